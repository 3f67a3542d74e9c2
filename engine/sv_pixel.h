// Camera pixels of projected points: trunc(x + 0.5), trunc(y + 0.5) inside the picture.
#ifndef SV_PIXEL_H
#define SV_PIXEL_H

#include <opencv2/core.hpp>

#include "sv_types.h"

constexpr int kNoPixel = -1;

// Tested in floating point first, so that NaN, infinite or huge projections simply have no
// pixel (kNoPixel in both coordinates) instead of being converted to an integer.
inline cv::Point ISV_PixelOf(const cv::Point2f& stImagePoint, const SV_SIZE_S& stSize)
{
    const double f64U = static_cast<double>(stImagePoint.x) + 0.5;
    const double f64V = static_cast<double>(stImagePoint.y) + 0.5;
    const bool bInside = f64U > -1.0 && f64U < stSize.s32Width && f64V > -1.0 && f64V < stSize.s32Height;
    return bInside ? cv::Point(static_cast<int>(f64U), static_cast<int>(f64V)) : cv::Point(kNoPixel, kNoPixel);
}

#endif
