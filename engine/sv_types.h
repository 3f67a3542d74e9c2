// Records and enumerations shared by the engine and its caller.
#ifndef SV_TYPES_H
#define SV_TYPES_H

#include <cstdint>

// Camera channels; the pattern calls of the parameter object accept only 0 to 3 as a channel.
enum SV_CAMERA_E {
    SV_ENUM_CAMERA_LEFT = 0,
    SV_ENUM_CAMERA_RIGHT = 1,
    SV_ENUM_CAMERA_FRONT = 2,
    SV_ENUM_CAMERA_BACK = 3,
};

// Calibration method of a channel: CHESSBOARD and U8P each carry a pattern record, NONE carries
// none, and the file reader treats any value from NONE upward as having no pattern.
enum SV_CALI_METHOD_E {
    SV_ENUM_CALI_CHESSBOARD = 0,
    SV_ENUM_CALI_U8P = 1,
    SV_ENUM_CALI_NONE = 2,
};

enum SV_CALI_STATUS_E {
    SV_ENUM_CALI_STATUS_NONE = 0,
    SV_ENUM_CALI_STATUS_NOT_FOUND = 1,
    SV_ENUM_CALI_STATUS_CALC_ERROR = 2,
    SV_ENUM_CALI_STATUS_CHECK_FAILED = 3,
    SV_ENUM_CALI_STATUS_FINISHED = 4,
    SV_ENUM_CALI_STATUS_NO_PARAM = 5,
};

enum SV_REGION_MODE_E {
    SV_ENUM_REGION_NO_BACK = 0,
    SV_ENUM_REGION_NO_FRONT = 1,
    SV_ENUM_REGION_ALL = 2,
};

enum SV_IMAGE_FORMAT_E {
    SV_ENUM_FORMAT_UYVY = 0,
    SV_ENUM_FORMAT_BGR = 2,
    SV_ENUM_FORMAT_BGRA = 3,
    SV_ENUM_FORMAT_NV21 = 4,
};

// Result codes of the parameter object.
constexpr int32_t SV_ERR_MALLOC = 0x1011;
constexpr int32_t SV_ERR_OPEN_READ = 0x2010;
constexpr int32_t SV_ERR_OPEN_WRITE = 0x2011;
constexpr int32_t SV_ERR_NODE_LOST = 0x2012;

struct SV_IMAGE_S {
    uint8_t* pu8Data;
    int32_t s32Format;
    int32_t s32Width;
    int32_t s32Height;
    uint8_t au8Reserved[8];
};

struct SV_SIZE_S {
    int32_t s32Width;
    int32_t s32Height;
};

// Centimetres.
struct SV_VEHICLE_SIZE_S {
    int32_t s32Width;
    int32_t s32Length;
};

// K is nine values handled as a 9×1 double matrix, Distortion four, Rotate and Translate three
// each; the reader accepts K from 0 up to 1920, Distortion from -1 to 1 and the other two from -10
// to 10.
struct SV_CAMERA_PARAM_S {
    double K[9];
    double Distortion[4];
    double Rotate[3];
    double Translate[3];
    int32_t ImageSize[2];  // width, height
};

struct SV_POINT2F_S {
    float x;
    float y;
};

struct SV_CALI_U8P_PATERN_S {
    int32_t U8PatternSize;
    // The eight points are read and written as an 8×1 two-channel float matrix.
    SV_POINT2F_S stf32ImagePoints[8];
};

struct SV_CALI_UCHESSBOARD_PATERN_S {
    int32_t ChessBoardPosition;
    int32_t ChessBoardCenter[2];
    int32_t ChessBoardEdge[2];
    int32_t GridSize;
};

// Which member is live follows the channel's CaiMethod, and the parameter object copies only the
// size of that member.
union SV_CALI_PATERN_U {
    SV_CALI_U8P_PATERN_S stU8P;
    SV_CALI_UCHESSBOARD_PATERN_S stChessBoard;
};

struct SV_CALI_REQUEST_S {
    int32_t s32Chn;
    int32_t s32CaliMethod;
    SV_CALI_PATERN_U stCaliPatern;
};

struct SV_CALI_STATUS_S {
    int32_t s32Status;
    int32_t s32Chn;
};

struct SV_TAG_POINTS_S {
    double f64Points[16];
};

struct SV_OUT_TRIGLE_S {
    float Py;
    int32_t Lenth;
    int32_t Visable;
};

#endif
