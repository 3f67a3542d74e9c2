// Work split over OpenCV's own threads. With one thread there is one part, run on the
// caller's thread: the plain sequential path.
#ifndef SV_PARALLEL_H
#define SV_PARALLEL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <opencv2/core/utility.hpp>

// A few parts per thread even out parts of unequal cost; each part keeps at least
// minUnitsPerPart units so that its fixed cost stays small.
inline int32_t ISV_s32PartCount(size_t units, size_t minUnitsPerPart)
{
    constexpr size_t kPartsPerThread = 4;
    const int32_t s32Threads = cv::getNumThreads();
    if (s32Threads <= 1) {
        return 1;
    }
    const size_t maxParts = static_cast<size_t>(s32Threads) * kPartsPerThread;
    return static_cast<int32_t>(std::clamp<size_t>(units / minUnitsPerPart, 1, maxParts));
}

// fn(k) for every part k in [0, s32Parts); parts run in any order, on any of OpenCV's threads.
template <typename Fn>
void ISV_ParallelFor(int32_t s32Parts, Fn&& fn)
{
    cv::parallel_for_(
        cv::Range(0, s32Parts),
        [&fn](const cv::Range& stRange) {
            for (int32_t k = stRange.start; k < stRange.end; ++k) {
                fn(k);
            }
        },
        s32Parts);
}

#endif
