// What the parameter file accepts when it is read back.
#ifndef SV_PARAM_FILE_H
#define SV_PARAM_FILE_H

#include <cstdint>

#include "sv_types.h"

// 0 when the reader would accept the block's K, Distortion, Rotate and Translate (every value
// finite and in its component's range), else -1. The picture size is not checked.
int32_t SV_s32CheckCameraParam(const SV_CAMERA_PARAM_S* pstParam);

#endif
