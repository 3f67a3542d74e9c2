// The engine's parameter object: camera blocks, vehicle and display values, patterns.
#ifndef SV_PARAM_CLASS_H
#define SV_PARAM_CLASS_H

#include <cstdint>
#include <string>

#include "sv_types.h"

namespace cv {
class FileStorage;
class FileNode;
}

// Writes the message and a flushed line end to standard output, then aborts.
[[noreturn]] void InnerSV_Abort(const char* pcMessage);

// Owns the malloc'd blocks in pstCaliPatern, so copying is deleted: two copies would free the same
// blocks.
class InnerSV_SvmParamClass {
public:
    InnerSV_SvmParamClass();
    ~InnerSV_SvmParamClass();
    InnerSV_SvmParamClass(const InnerSV_SvmParamClass&) = delete;
    InnerSV_SvmParamClass& operator=(const InnerSV_SvmParamClass&) = delete;

    // Fills the live values from the default tables and marks the object initialized.
    void InnerSV_Init();
    // The copy handed out comes from std::malloc; the caller releases it with std::free.
    int32_t InnerSV_s32GetCaliPatern(const int32_t* ps32Ch, void** ppPatern, int32_t* ps32Method);
    // Stores a copy of pPatern sized by *ps32Method. It aborts for an object not yet initialized
    // or a channel outside 0 to 3, and returns SV_ERR_MALLOC while keeping the old record.
    int32_t InnerSV_s32SetCaliPatern(const int32_t* ps32Method, const int32_t* ps32Ch, const void* pPatern);

    // *pbReadPattern selects whether the method and pattern nodes are read, and success marks the
    // object initialized. A failure returns SV_ERR_OPEN_READ, SV_ERR_NODE_LOST, SV_ERR_MALLOC or
    // -1, and values read before the failure stay.
    int32_t InnerSV_s32ReadFromXml(const std::string& path, const bool* pbReadPattern);
    // Returns 0, or SV_ERR_OPEN_WRITE when building the text or writing the file fails.
    int32_t InnerSV_s32WriteToXml(const std::string& path);

    bool bInitialized;
    const char* pcKeyName[15];
    double f64DefaultK[9];
    double f64DefaultDistortion[4];
    // Rows are indexed by camera block, 0 to 5, as are the rows of f64DefaultRotate.
    double f64DefaultTranslate[6][3];
    double f64DefaultRotate[6][3];
    int32_t s32DefaultImageSize[2];
    float f32DefaultOverlayAngle[4];
    int32_t s32CameraNum;
    SV_CAMERA_PARAM_S stCameraParams[6];
    float OverlayAngle[4];
    int32_t DiplayRegion[4];
    SV_OUT_TRIGLE_S OutTrigle[4];
    int32_t WheelBase;
    int32_t RearWheelOffset;
    SV_VEHICLE_SIZE_S VehicleSize;
    // One entry per camera block: 0 chessboard, 1 eight points, 2 none. It decides the size and
    // type of the block in pstCaliPatern.
    int32_t CaiMethod[6];
    void* pstCaliPatern[6];
    // Each points to a local storage only during a read or write call and is null otherwise.
    cv::FileStorage* pReadStorage;
    cv::FileStorage* pWriteStorage;

private:
    int32_t InnerSV_s32ReadNodes(bool bReadPattern);
    int32_t InnerSV_s32ReadVehicleSize();
    int32_t InnerSV_s32ReadCameraParam(int32_t s32Ch);
    int32_t InnerSV_s32ReadParamComp(const cv::FileNode& param, int32_t s32Comp, double* pf64Dst);
    int32_t InnerSV_s32ReadCaiMethod(int32_t s32Ch);
    int32_t InnerSV_s32ReadChessBordPatern(int32_t s32Ch, SV_CALI_UCHESSBOARD_PATERN_S* pstPatern);
    int32_t InnerSV_s32ReadU8PPatern(int32_t s32Ch, SV_CALI_U8P_PATERN_S* pstPatern);
    int32_t InnerSV_s32ReadOverlayAngle(int32_t s32Index);
    int32_t InnerSV_s32ReadDiplayRegion(int32_t s32Index);
    int32_t InnerSV_s32ReadOutTrigle(int32_t s32Ch);
    int32_t InnerSV_s32ReadBackwardTrace();

    void InnerSV_WriteNodes();
    void InnerSV_WriteVehicleSize();
    void InnerSV_WriteCameraParam(int32_t s32Ch);
    void InnerSV_WriteCaiMethod(int32_t s32Ch);
    void InnerSV_WriteChessBordPatern(int32_t s32Ch);
    void InnerSV_WriteU8PPatern(int32_t s32Ch);
    void InnerSV_WriteOverlayAngle(int32_t s32Index);
    void InnerSV_WriteDiplayRegion(int32_t s32Index);
    void InnerSV_WriteOutTrigle(int32_t s32Ch);
    void InnerSV_WriteBackwardTrace();

    void InnerSV_ReplacePatern(int32_t s32Ch, void* pNewPatern);
};

#endif
