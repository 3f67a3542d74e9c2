// The engine's interface: pictures, parameter file and parameter blocks.
#ifndef SV_INTERFACE_H
#define SV_INTERFACE_H

#include <cstdint>
#include <string>

#include <opencv2/core.hpp>

#include "sv_types.h"

void SV_FreeImages();
// An empty path leaves that channel without a picture; all earlier pictures are released first.
void SV_LoadImages(std::string left, std::string right, std::string front, std::string back);
int32_t SV_s32GetImageSize(int32_t s32Ch, SV_SIZE_S* pstSize);

// Returns -1 only when the object cannot be allocated; an unreadable file leaves it set up by
// InnerSV_Init instead.
int32_t SV_s32InitParam(const std::string& path);
int32_t SV_s32DeinitParam();
int32_t SV_s32SaveParam(const std::string& path);

int32_t SV_s32GetCameraParam(const int32_t* ps32Ch, SV_CAMERA_PARAM_S* pstParam);
int32_t SV_s32SetCameraParam(const int32_t* ps32Ch, const SV_CAMERA_PARAM_S* pstParam);
int32_t SV_s32GetVehicleSize(SV_VEHICLE_SIZE_S* pstSize);
int32_t SV_s32SetVehicleSize(const SV_VEHICLE_SIZE_S* pstSize);

// The engine owns these matrices: mosaic pointers are deleted by SV_FreeSvmImages, camera pointers
// by SV_FreeImages or SV_LoadImages.
cv::Mat* SV_GetSvmImage();
cv::Mat* SV_GetSingleViewImage();
cv::Mat* SV_GetCameraImage(int32_t s32Ch);
void SV_FreeSvmImages();

// The size scaled so that its larger side is 1.
cv::Point2f SV_GetUnitAspect(SV_SIZE_S stSize);

#endif
