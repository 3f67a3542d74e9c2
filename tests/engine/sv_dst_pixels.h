// The pixels of a destination set, one record each, for checks that look pixels up.
#ifndef SV_DST_PIXELS_H
#define SV_DST_PIXELS_H

#include <vector>

#include "sv_layout.h"

inline std::vector<cv::Point> PixelsOf(const std::vector<SV_PIX_RUN_S>& runs)
{
    std::vector<cv::Point> pixels;
    for (const SV_PIX_RUN_S& run : runs) {
        for (int32_t col = run.s32ColBegin; col < run.s32ColEnd; ++col) {
            pixels.emplace_back(col, run.s32Row);
        }
    }
    return pixels;
}

#endif
