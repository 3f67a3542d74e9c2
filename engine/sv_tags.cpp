/*
 * Turns camera frames of several pixel formats into BGR pictures, finds tag16h5 tags in their gray
 * versions and reports the corners of the two board tags per channel. sv_detectPointStart converts
 * every frame into bgrFrames, then sv_detectAllPoints walks those pictures, and
 * SV_s32DetectTagCorners runs up to three detector passes with rising blur. Each pass keeps only
 * board tags above a margin threshold, and the survivors are split into a left and a right tag by
 * corner x. Each channel's 16 values hold eight for the left tag, then eight for the right, and -1
 * marks any tag not found; sv_isAllPointsFound looks for that mark.
 */
#include "sv_tags.h"

#include <algorithm>
#include <cfloat>
#include <iostream>

#include <apriltag/apriltag.h>
#include <apriltag/tag16h5.h>
#include <opencv2/imgproc.hpp>

namespace {

constexpr int32_t kTagPasses = 3;
constexpr int32_t kBoardTagIds[2] = {11, 23};
constexpr double kFirstThreshold = 60.0;
constexpr int32_t kThresholdScans = 40;
// tag16h5 with its white border is 8 cells a side: a smaller picture holds no tag, and on the
// smallest ones the detector reads outside its buffers.
constexpr int32_t kSmallestTagPixels = 8;

bool ISV_IsBoardTag(int32_t s32Id)
{
    return s32Id == kBoardTagIds[0] || s32Id == kBoardTagIds[1];
}

// Packed YUV 4:2:2 pairs pixels and NV21 stacks half-size chroma rows under the luma:
// other sizes would make the conversion read past the buffer or fail.
bool ISV_IsConvertible(const SV_IMAGE_S& stFrame)
{
    if (stFrame.pu8Data == nullptr || stFrame.s32Width <= 0 || stFrame.s32Height <= 0) {
        return false;
    }
    switch (stFrame.s32Format) {
    case SV_ENUM_FORMAT_UYVY:
        return stFrame.s32Width % 2 == 0;
    case SV_ENUM_FORMAT_NV21:
        return stFrame.s32Width % 2 == 0 && stFrame.s32Height % 3 == 0;
    default:
        return true;
    }
}

cv::Mat ISV_WrapFrame(const SV_IMAGE_S& stFrame, int32_t s32Type)
{
    return cv::Mat(stFrame.s32Height, stFrame.s32Width, s32Type, stFrame.pu8Data);
}

std::vector<SV_TAG_DETECTION_S> ISV_DetectionRecords(zarray_t* pDetections)
{
    // Each record holds a tag's id, its decision margin and its four corners as x, y pairs.
    std::vector<SV_TAG_DETECTION_S> records(static_cast<size_t>(zarray_size(pDetections)));
    for (size_t i = 0; i < records.size(); ++i) {
        apriltag_detection_t* pDetection = nullptr;
        zarray_get(pDetections, static_cast<int>(i), &pDetection);
        records[i].s32Id = pDetection->id;
        records[i].f32Margin = pDetection->decision_margin;
        for (int corner = 0; corner < 4; ++corner) {
            records[i].f64Corners[2 * corner] = pDetection->p[corner][0];
            records[i].f64Corners[2 * corner + 1] = pDetection->p[corner][1];
        }
    }
    return records;
}

template <typename T>
T ISV_LargestCornerX(const SV_TAG_RECORD_S& record, T start)
{
    T largest = start;
    for (int corner = 0; corner < 4; ++corner) {
        largest = std::max(largest, static_cast<T>(record.f64Corners[2 * corner]));
    }
    return largest;
}

void ISV_LogDetectionCount(int32_t s32Count)
{
    std::cout << s32Count << " tags detected" << std::endl;
}

void ISV_CopyCorners(const SV_TAG_RECORD_S& record, double* pf64Side)
{
    std::copy(record.f64Corners, record.f64Corners + 8, pf64Side);
}

}  // namespace

void ISV_ConfigureTagDetector(apriltag_detector* pDetector, int32_t s32Pass)
{
    pDetector->nthreads = 1;
    pDetector->quad_decimate = 1.0f;
    // Pass 1, 2 and 3 give the detector a quad blur sigma of 1, 2 and 3.
    pDetector->quad_sigma = static_cast<float>(s32Pass);
    pDetector->refine_edges = true;
    pDetector->decode_sharpening = 0.5;
    pDetector->debug = false;
}

void SV_FrameToBgrMat(const SV_IMAGE_S& stFrame, cv::Mat& bgr)
{
    // Released first, so a frame that cannot be converted leaves an empty picture for the caller
    // to test.
    bgr.release();
    if (!ISV_IsConvertible(stFrame)) {
        return;
    }
    switch (stFrame.s32Format) {
    case SV_ENUM_FORMAT_UYVY:
        cv::cvtColor(ISV_WrapFrame(stFrame, CV_8UC2), bgr, cv::COLOR_YUV2BGR_UYVY);
        break;
    case SV_ENUM_FORMAT_BGR:
        // Copied rather than wrapped, so the picture does not depend on the frame's buffer.
        ISV_WrapFrame(stFrame, CV_8UC3).copyTo(bgr);
        break;
    case SV_ENUM_FORMAT_BGRA:
        cv::cvtColor(ISV_WrapFrame(stFrame, CV_8UC4), bgr, cv::COLOR_RGBA2BGR);
        break;
    case SV_ENUM_FORMAT_NV21:
        cv::cvtColor(ISV_WrapFrame(stFrame, CV_8UC1), bgr, cv::COLOR_YUV2BGR_NV21);
        break;
    default:
        break;
    }
}

void ISV_KeepTagRecords(const std::vector<SV_TAG_DETECTION_S>& detections, std::vector<SV_TAG_RECORD_S>& kept)
{
    // The threshold rises by one per scan until at most two board tags pass or the 40th scan is
    // reached, so it runs from 60 to 99. For example, three tags with margins 62, 70 and 80 leave
    // two after the scan at 62. After the last scan more than two may remain.
    double f64Threshold = kFirstThreshold;
    for (int32_t s32Scan = 1;; ++s32Scan, f64Threshold += 1.0) {
        kept.clear();
        for (const SV_TAG_DETECTION_S& detection : detections) {
            if (detection.f32Margin > f64Threshold && ISV_IsBoardTag(detection.s32Id)) {
                SV_TAG_RECORD_S record;
                record.f64Margin = detection.f32Margin;
                std::copy(detection.f64Corners, detection.f64Corners + 8, record.f64Corners);
                kept.push_back(record);
            }
        }
        if (kept.size() <= 2 || s32Scan == kThresholdScans) {
            return;
        }
    }
}

void ISV_AssignTagSides(const std::vector<SV_TAG_RECORD_S>& records, int32_t s32Cols, double* pf64Left,
                        double* pf64Right)
{
    if (records.empty()) {
        return;
    }
    // A lone tag is placed by its largest corner x against half the width: with 1280 columns, an x
    // of 700 is right.
    if (records.size() == 1) {
        const bool bRight = ISV_LargestCornerX(records[0], FLT_MIN) > s32Cols * 0.5;
        ISV_CopyCorners(records[0], bRight ? pf64Right : pf64Left);
        return;
    }
    // With two or more records, only the first two are compared; the one whose largest corner x is
    // smaller goes left.
    const bool bFirstIsLeft = ISV_LargestCornerX(records[1], DBL_MIN) > ISV_LargestCornerX(records[0], DBL_MIN);
    ISV_CopyCorners(records[bFirstIsLeft ? 0 : 1], pf64Left);
    ISV_CopyCorners(records[bFirstIsLeft ? 1 : 0], pf64Right);
}

int32_t SV_s32DetectTags(cv::Mat& gray, const int32_t* ps32Pass, std::vector<SV_TAG_RECORD_S>& kept)
{
    CV_Assert(!gray.empty() && gray.type() == CV_8UC1 && gray.isContinuous());
    kept.clear();
    if (gray.cols < kSmallestTagPixels || gray.rows < kSmallestTagPixels) {
        ISV_LogDetectionCount(0);
        return 0;
    }
    apriltag_family_t* pFamily = tag16h5_create();
    apriltag_detector_t* pDetector = apriltag_detector_create();
    // The detector may correct up to two bits of a tag's code.
    apriltag_detector_add_family_bits(pDetector, pFamily, 2);
    ISV_ConfigureTagDetector(pDetector, *ps32Pass);

    // The stride equals the column count, which holds only for the continuous picture the
    // assertion demands.
    image_u8_t image = {gray.cols, gray.rows, gray.cols, gray.data};
    zarray_t* pDetections = apriltag_detector_detect(pDetector, &image);
    ISV_LogDetectionCount(zarray_size(pDetections));
    ISV_KeepTagRecords(ISV_DetectionRecords(pDetections), kept);

    apriltag_detections_destroy(pDetections);
    apriltag_detector_destroy(pDetector);
    tag16h5_destroy(pFamily);
    return 0;
}

int32_t SV_s32DetectTagCorners(const cv::Mat& gray, double* pf64Left, double* pf64Right)
{
    std::vector<SV_TAG_RECORD_S> kept;
    for (int32_t s32Pass = 1; s32Pass <= kTagPasses; ++s32Pass) {
        // Each pass gets its own copy, so the caller's gray picture is left as it was.
        cv::Mat blurredByDetector = gray.clone();
        SV_s32DetectTags(blurredByDetector, &s32Pass, kept);
        // kept is cleared on every pass, so when no pass finds exactly two tags, the last pass's
        // records are the ones assigned.
        if (kept.size() == 2) {
            break;
        }
    }
    ISV_AssignTagSides(kept, gray.cols, pf64Left, pf64Right);
    return 0;
}

bool SV_AutoSelectPoint::sv_convertFrames(const std::map<int32_t, SV_IMAGE_S>& frames)
{
    // A frame without data stops the loop early, leaving the channels before it converted.
    // Channels absent from frames keep what earlier calls stored.
    for (const auto& [s32Ch, stFrame] : frames) {
        if (stFrame.pu8Data == nullptr) {
            return false;
        }
        cv::Mat bgr;
        SV_FrameToBgrMat(stFrame, bgr);
        bgrFrames[s32Ch] = bgr;
    }
    return true;
}

void SV_AutoSelectPoint::sv_detectAllPoints()
{
    for (const auto& [s32Ch, bgr] : bgrFrames) {
        SV_TAG_POINTS_S stPoints;
        std::fill(stPoints.f64Points, stPoints.f64Points + 16, -1.0);
        // A frame that could not be converted has nothing to detect in.
        if (!bgr.empty()) {
            cv::Mat gray;
            cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
            SV_s32DetectTagCorners(gray, stPoints.f64Points, stPoints.f64Points + 8);
        }
        // Unconverted frames still get an entry, with all 16 values at -1.
        tagPoints[s32Ch] = stPoints;
    }
}

int32_t SV_AutoSelectPoint::sv_detectPointStart(const std::map<int32_t, SV_IMAGE_S>& frames)
{
    if (frames.empty() || !sv_convertFrames(frames)) {
        return -1;
    }
    sv_detectAllPoints();
    return 0;
}

std::map<int32_t, SV_TAG_POINTS_S> SV_AutoSelectPoint::sv_detectPointResult() const
{
    return tagPoints;
}

bool SV_AutoSelectPoint::sv_isAllPointsFound() const
{
    for (const auto& entry : tagPoints) {
        const double* pf64Values = entry.second.f64Points;
        // A single -1 in any channel's corner values counts as missing. With no channels at all,
        // the result is true.
        if (std::find(pf64Values, pf64Values + 16, -1.0) != pf64Values + 16) {
            return false;
        }
    }
    return true;
}
