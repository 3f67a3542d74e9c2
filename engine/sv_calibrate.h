// Fisheye calibration of each camera from chessboards or from eight points on two
// ground boards, and the calibrate-all entry point that files the results.
#ifndef SV_CALIBRATE_H
#define SV_CALIBRATE_H

#include <array>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "sv_types.h"

struct SV_CALI_INPUT_S {
    SV_IMAGE_S stImage;  // read only; the caller owns the pixels
    int32_t s32Chn;
    int32_t s32CaliMethod;
    SV_CALI_PATERN_U stCaliPatern;
};

struct SV_CALI_RESULT_S {
    int32_t s32Status;
    int32_t s32Chn;
    SV_CAMERA_PARAM_S stCameraParam;  // only with status 4, else zero
    int32_t s32CaliMethod;
    SV_CALI_PATERN_U stCaliPatern;    // only with status 4, else zero
};

// Appends one result per input, in input order.
void SV_s32CalibrateCameras(const std::vector<SV_CALI_INPUT_S>& inputs, const SV_VEHICLE_SIZE_S& vehicle,
                            std::vector<SV_CALI_RESULT_S>& results);

// Calibrates the requested cameras from their loaded pictures, stores the successful blocks
// and derives the display layout; 0 when every request succeeded, else -1.
int32_t SV_s32CalibrateAll(const std::vector<SV_CALI_REQUEST_S>& requests, const SV_VEHICLE_SIZE_S& vehicle,
                           std::vector<SV_CALI_STATUS_S>& statuses, int32_t s32RegionMode);

// Steps of the calibration, offered for the tests.
using SV_VIEW_POINTS_2D = std::vector<std::vector<cv::Point2f>>;
using SV_VIEW_POINTS_3D = std::vector<std::vector<cv::Point3f>>;

// cv::fisheye flags: 254 with the condition check, 250 without.
int32_t ISV_s32CaliFlags(bool bCheck);
// 4 when the result is in range, explains the points and is a camera a vehicle can carry; else 2.
int32_t ISV_s32CalibrateCamera(const SV_VIEW_POINTS_2D& imagePoints, const SV_VIEW_POINTS_3D& objectPoints,
                               SV_SIZE_S stImageSize, const bool* pbCheck, SV_CAMERA_PARAM_S* pstParam);
// K in [0, 1920), the first view's translation and rotation vector in [-10, 10).
bool ISV_bCaliResultInRange(const cv::Mat& K, const cv::Mat& rvecs, const cv::Mat& tvecs);
bool ISV_bFindChessBoard(const cv::Mat& picture, cv::Size patternSize, const float* pf32OffsetX,
                         SV_VIEW_POINTS_2D& boards);
void ISV_FillCaliResult(const SV_CALI_INPUT_S& input, const SV_CAMERA_PARAM_S& stParam, const int32_t* ps32Status,
                        SV_CALI_RESULT_S* pstResult);
void ISV_CopyMatValues(const cv::Mat& values, const int32_t* ps32Count, double* pf64Dst);

// Ground points in the camera's own frame, normalised units: Y0 to Y7 of the two corner boards.
std::array<cv::Point3f, 8> ISV_GetU8PWorldPoints(int32_t s32Chn, const SV_VEHICLE_SIZE_S& vehicle,
                                                 int32_t s32BoardSize);
// Inner corners of the centre chessboard, row by row.
std::vector<cv::Point3f> ISV_GetChessBoardWorldPoints(int32_t s32Chn, const SV_VEHICLE_SIZE_S& vehicle,
                                                      const SV_CALI_UCHESSBOARD_PATERN_S& patern);

#endif
