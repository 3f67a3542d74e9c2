// Automatic point selection: the two tag16h5 boards (ids 11 and 23) in each camera picture.
#ifndef SV_TAGS_H
#define SV_TAGS_H

#include <cstdint>
#include <map>
#include <vector>

#include <opencv2/core.hpp>

#include "sv_types.h"

struct apriltag_detector;

// One detection as the detector reports it; corners p[0] to p[3] as (x, y).
struct SV_TAG_DETECTION_S {
    int32_t s32Id;
    float f32Margin;
    double f64Corners[8];
};

// A kept tag: its decision margin, then its corners p[0] to p[3] as (x, y).
struct SV_TAG_RECORD_S {
    double f64Margin;
    double f64Corners[8];
};

class SV_AutoSelectPoint {
public:
    // 0 when every frame was converted and detected; -1 for an empty map or a frame
    // without pixels (then nothing is detected). The frames are only read during the call.
    int32_t sv_detectPointStart(const std::map<int32_t, SV_IMAGE_S>& frames);
    std::map<int32_t, SV_TAG_POINTS_S> sv_detectPointResult() const;
    bool sv_isAllPointsFound() const;

    // The two steps of sv_detectPointStart.
    bool sv_convertFrames(const std::map<int32_t, SV_IMAGE_S>& frames);
    void sv_detectAllPoints();

private:
    std::map<int32_t, cv::Mat> bgrFrames;
    std::map<int32_t, SV_TAG_POINTS_S> tagPoints;
};

// The frame as an 8-bit BGR picture; empty for a format it cannot convert.
void SV_FrameToBgrMat(const SV_IMAGE_S& stFrame, cv::Mat& bgr);

// One detection pass (quad_sigma = pass) on an 8-bit gray picture, which the detector
// blurs in place; kept gets the tags 11 and 23 that pass the margin scan.
int32_t SV_s32DetectTags(cv::Mat& gray, const int32_t* ps32Pass, std::vector<SV_TAG_RECORD_S>& kept);

// Up to three passes; writes the eight corner values of the side a tag is assigned to.
int32_t SV_s32DetectTagCorners(const cv::Mat& gray, double* pf64Left, double* pf64Right);

// The detector settings of every pass; quad_sigma is the pass number.
void ISV_ConfigureTagDetector(apriltag_detector* pDetector, int32_t s32Pass);

// The margin scan over one pass's detections.
void ISV_KeepTagRecords(const std::vector<SV_TAG_DETECTION_S>& detections, std::vector<SV_TAG_RECORD_S>& kept);

// Left and right by the largest corner x, in a picture of s32Cols columns.
void ISV_AssignTagSides(const std::vector<SV_TAG_RECORD_S>& records, int32_t s32Cols, double* pf64Left,
                        double* pf64Right);

#endif
