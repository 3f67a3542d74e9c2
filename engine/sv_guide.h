// Reversing guide lines: the tracks of the vehicle's sides behind it, as mosaic pixels or as
// pixels of the back camera's picture, and a drawing of such a point set for inspection.
#ifndef SV_GUIDE_H
#define SV_GUIDE_H

#include <cstdint>
#include <vector>

#include "sv_lut.h"

class InnerSV_SvmParamClass;

struct SV_OSD_POINT_S {
    int32_t s32X;
    int32_t s32Y;
    int32_t s32Color;  // 0 near, 1 middle, 2 far
};

struct SV_OSD_PIX_POINTS_S {
    std::vector<SV_OSD_POINT_S> stLeftVect;
    std::vector<SV_OSD_POINT_S> stRightVect;
};

// Tracks on the mosaic's sampled back rows for a steering angle in radians (positive turns right).
void SV_s32GenBackwardTrace(const InnerSV_SvmParamClass& stParam, const SV_SVM_LUT_S& stLut, float f32Angle,
                            SV_OSD_PIX_POINTS_S* pstPoints);

// Draws the point set into "./backward.jpg": 0 when written, -1 when there is nothing to draw.
int32_t SV_s32DrawOsdPixPoints(const SV_OSD_PIX_POINTS_S& stPoints);

// Straight guide lines from the back edge to the reach behind it, in the back camera's picture.
void SV_GenLutOfSingleView(const InnerSV_SvmParamClass& stParam, SV_OSD_PIX_POINTS_S* pstPoints);

#endif
