#include "sv_guide.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <utility>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "sv_pixel.h"
#include "svmparam/sv_param_class.h"

namespace {

constexpr int32_t kSingleViewSamples = 21;

void ISV_RequireInitialized(const InnerSV_SvmParamClass& stParam)
{
    if (!stParam.bInitialized) {
        InnerSV_Abort("InnerSV_SvmParamClass Used Befor Init");
    }
}

// Both sides positive: every guide-line computation divides by the larger one.
bool ISV_HasVehicleSize(const SV_VEHICLE_SIZE_S& stSize)
{
    return stSize.s32Width > 0 && stSize.s32Length > 0;
}

// Centimetres to normalised units.
float ISV_UnitPerCm(const SV_VEHICLE_SIZE_S& stSize)
{
    return 2.0f / static_cast<float>(std::max(stSize.s32Width, stSize.s32Length));
}

void ISV_ClearPoints(SV_OSD_PIX_POINTS_S* pstPoints)
{
    pstPoints->stLeftVect.clear();
    pstPoints->stRightVect.clear();
}

// Lateral positions (cm, vehicle frame) of the two tracks, one per kept sample.
struct ISV_TRACKS_S {
    std::vector<float> left;
    std::vector<float> right;
};

// Lateral offset from the turning centre of the track circle of radius r where it crosses
// the line y behind the rear axle; false when the circle does not reach that far, or when the
// radius has no value (an angle that is not a number). Double precision: at large radii single
// precision cancels the offset away completely.
bool ISV_CircleOffset(double f64Radius, double f64CentreX, double f64Y, float* pf32Offset)
{
    const double f64Square = f64Radius * f64Radius - f64Y * f64Y;
    if (!(f64Square >= 0.0)) {
        return false;
    }
    *pf32Offset = static_cast<float>(std::sqrt(f64Square) - f64CentreX);
    return true;
}

ISV_TRACKS_S ISV_CurvedTracks(const InnerSV_SvmParamClass& stParam, const SV_SVM_LUT_S& stLut, float f32Angle,
                              float f32HalfWidth)
{
    const int32_t s32Samples = static_cast<int32_t>(stLut.s32BackRows.size());
    const float f32Radius = static_cast<float>(stParam.WheelBase) / std::tan(std::fabs(f32Angle));
    const double f64Inner = static_cast<double>(f32Radius) - f32HalfWidth;
    const double f64Outer = static_cast<double>(f32Radius) + f32HalfWidth;
    const float f32Step = static_cast<float>(stLut.s32DiplayRegion[3] / s32Samples);

    // Offsets for a turn to the right; a turn to the left mirrors them onto the other side.
    std::vector<float> outer;
    std::vector<float> inner;
    float f32Y = static_cast<float>(stParam.RearWheelOffset);
    for (int32_t i = 0; i < s32Samples; ++i) {
        float f32Offset = 0.0f;
        if (ISV_CircleOffset(f64Outer, f32Radius, f32Y, &f32Offset)) {
            outer.push_back(f32Offset);
        }
        if (ISV_CircleOffset(f64Inner, f32Radius, f32Y, &f32Offset)) {
            inner.push_back(f32Offset);
        }
        f32Y += f32Step;
    }
    if (f32Angle > 0.0f) {
        for (float& f32X : outer) {
            f32X = -f32X;
        }
        for (float& f32X : inner) {
            f32X = -f32X;
        }
        return {std::move(outer), std::move(inner)};
    }
    return {std::move(inner), std::move(outer)};
}

// The j-th position lands on the j-th sampled back row.
void ISV_AppendMosaicPoints(const std::vector<float>& positions, const SV_SVM_LUT_S& stLut, float f32UnitPerCm,
                            std::vector<SV_OSD_POINT_S>* pstOut)
{
    for (size_t j = 0; j < positions.size(); ++j) {
        const float f32Column = (f32UnitPerCm * positions[j] - stLut.f32OrginX) * stLut.f32PixPerUnitX;
        pstOut->push_back({static_cast<int32_t>(f32Column), stLut.s32BackRows[j], 0});
    }
}

struct ISV_EXTENT_S {
    int32_t s32MinLeftX = INT32_MAX;
    int32_t s32MaxRightX = INT32_MIN;
    int32_t s32MinY = INT32_MAX;
    int32_t s32MaxY = INT32_MIN;
};

void ISV_LogAndMeasure(const char* pcName, const std::vector<SV_OSD_POINT_S>& points, bool bLeft,
                       ISV_EXTENT_S* pstExtent)
{
    for (size_t i = 0; i < points.size(); ++i) {
        const SV_OSD_POINT_S& stPoint = points[i];
        std::cout << pcName << "[" << i << "]=" << stPoint.s32X << ":" << stPoint.s32Y << std::endl;
        if (bLeft) {
            pstExtent->s32MinLeftX = std::min(pstExtent->s32MinLeftX, stPoint.s32X);
        } else {
            pstExtent->s32MaxRightX = std::max(pstExtent->s32MaxRightX, stPoint.s32X);
        }
        pstExtent->s32MinY = std::min(pstExtent->s32MinY, stPoint.s32Y);
        pstExtent->s32MaxY = std::max(pstExtent->s32MaxY, stPoint.s32Y);
    }
}

// Channel order of the picture before its first and third channels are swapped for writing:
// the file shows 0 red, 1 yellow, 2 green. Indices outside 0..2 take the nearest colour.
cv::Scalar ISV_OsdColour(int32_t s32Color)
{
    static const cv::Scalar kColours[3] = {
        cv::Scalar(255, 0, 0, 125), cv::Scalar(255, 255, 0, 125), cv::Scalar(0, 255, 0, 125)};
    return kColours[std::clamp(s32Color, 0, 2)];
}

// Each point becomes a short horizontal tick pointing towards the other line.
void ISV_DrawTicks(const std::vector<SV_OSD_POINT_S>& points, const ISV_EXTENT_S& stExtent, int32_t s32Tick,
                   bool bLogPositions, cv::Mat* pImage)
{
    for (const SV_OSD_POINT_S& stPoint : points) {
        const cv::Point start(stPoint.s32X - stExtent.s32MinLeftX, stPoint.s32Y - stExtent.s32MinY);
        if (bLogPositions) {
            std::cout << "u:" << start.x << " v:" << start.y << std::endl;
        }
        cv::line(*pImage, start, start + cv::Point(s32Tick, 0), ISV_OsdColour(stPoint.s32Color), 3, cv::LINE_8, 0);
    }
}

std::vector<cv::Point2f> ISV_ProjectToCamera(const SV_CAMERA_PARAM_S& stCamera,
                                             const std::vector<cv::Point3f>& worldPoints)
{
    const cv::Mat rvec = ISV_GetRotTransMat(stCamera, false);
    const cv::Mat tvec = ISV_GetRotTransMat(stCamera, true);
    const cv::Mat K = ISV_GetKMat(stCamera);
    const cv::Mat D = cv::Mat::zeros(1, 4, CV_64FC1);
    std::vector<cv::Point2f> imagePoints;
    cv::fisheye::projectPoints(worldPoints, imagePoints, rvec, tvec, K, D, 0.0);
    return imagePoints;
}

int32_t ISV_SingleViewColour(int32_t s32Sample)
{
    if (s32Sample < 5) {
        return 0;
    }
    return s32Sample < 11 ? 1 : 2;
}

// Keeps the points that fall inside the picture, coloured by their sample number.
void ISV_AppendPicturePoints(const std::vector<cv::Point2f>& imagePoints, const SV_CAMERA_PARAM_S& stCamera,
                             std::vector<SV_OSD_POINT_S>* pstOut)
{
    const SV_SIZE_S stSize{stCamera.ImageSize[0], stCamera.ImageSize[1]};
    for (size_t j = 0; j < imagePoints.size(); ++j) {
        const cv::Point stPixel = ISV_PixelOf(imagePoints[j], stSize);
        if (stPixel.x != kNoPixel) {
            pstOut->push_back({stPixel.x, stPixel.y, ISV_SingleViewColour(static_cast<int32_t>(j))});
        }
    }
}

}  // namespace

void SV_s32GenBackwardTrace(const InnerSV_SvmParamClass& stParam, const SV_SVM_LUT_S& stLut, float f32Angle,
                            SV_OSD_PIX_POINTS_S* pstPoints)
{
    if (pstPoints == nullptr) {
        return;
    }
    ISV_ClearPoints(pstPoints);
    const size_t samples = stLut.s32BackRows.size();
    if (samples == 0 || !ISV_HasVehicleSize(stLut.stVehicleSize)) {
        return;
    }
    const float f32HalfWidth = static_cast<float>(stLut.stVehicleSize.s32Width) * 0.5f;
    ISV_TRACKS_S stTracks;
    if (std::fabs(f32Angle) <= 1e-6) {
        stTracks.left.assign(samples, -f32HalfWidth);
        stTracks.right.assign(samples, f32HalfWidth);
    } else {
        stTracks = ISV_CurvedTracks(stParam, stLut, f32Angle, f32HalfWidth);
    }
    const float f32UnitPerCm = ISV_UnitPerCm(stLut.stVehicleSize);
    ISV_AppendMosaicPoints(stTracks.left, stLut, f32UnitPerCm, &pstPoints->stLeftVect);
    ISV_AppendMosaicPoints(stTracks.right, stLut, f32UnitPerCm, &pstPoints->stRightVect);
}

int32_t SV_s32DrawOsdPixPoints(const SV_OSD_PIX_POINTS_S& stPoints)
{
    if (stPoints.stLeftVect.empty() || stPoints.stRightVect.empty()) {
        std::cout << "stOsdPixPoints empty" << std::endl;
        return -1;
    }
    ISV_EXTENT_S stExtent;
    ISV_LogAndMeasure("stLeftVect", stPoints.stLeftVect, true, &stExtent);
    ISV_LogAndMeasure("stRightVect", stPoints.stRightVect, false, &stExtent);

    const int64_t s64Width = static_cast<int64_t>(stExtent.s32MaxRightX) - stExtent.s32MinLeftX;
    const int64_t s64Height = static_cast<int64_t>(stExtent.s32MaxY) - stExtent.s32MinY;
    std::cout << "s32W:" << s64Width << std::endl;
    std::cout << "s32H:" << s64Height << std::endl;
    // Points all on one row, or right points left of the left ones: no picture to draw into.
    if (s64Width <= 0 || s64Height <= 0 || s64Width > INT32_MAX || s64Height > INT32_MAX) {
        return -1;
    }

    cv::Mat image(static_cast<int>(s64Height), static_cast<int>(s64Width), CV_8UC4, cv::Scalar::all(0));
    const int32_t s32Tick = std::min(static_cast<int32_t>(static_cast<double>(s64Width) * 0.1), 20);
    ISV_DrawTicks(stPoints.stLeftVect, stExtent, s32Tick, true, &image);
    ISV_DrawTicks(stPoints.stRightVect, stExtent, -s32Tick, false, &image);
    std::cout << "tmpsize:" << "[" << image.cols << " x " << image.rows << "]" << std::endl;

    cv::cvtColor(image, image, cv::COLOR_BGRA2RGBA);
    // A picture that could not be written is not reported as written.
    return cv::imwrite("./backward.jpg", image) ? 0 : -1;
}

void SV_GenLutOfSingleView(const InnerSV_SvmParamClass& stParam, SV_OSD_PIX_POINTS_S* pstPoints)
{
    ISV_RequireInitialized(stParam);
    if (pstPoints == nullptr) {
        return;
    }
    const SV_VEHICLE_SIZE_S& stSize = stParam.VehicleSize;
    if (!ISV_HasVehicleSize(stSize)) {
        ISV_ClearPoints(pstPoints);
        return;
    }

    // Back camera world frame: x towards the vehicle's left, y backwards; sample 0 on the back edge.
    const float f32ReachCm = stSize.s32Length > 99 ? 400.0f : 40.0f;
    const float f32LargerSide = static_cast<float>(std::max(stSize.s32Width, stSize.s32Length));
    const float f32Step = f32ReachCm / (f32LargerSide * 0.5f) * 0.05f;
    const float f32UnitPerCm = ISV_UnitPerCm(stSize);
    const float f32X = static_cast<float>(stSize.s32Width) * f32UnitPerCm * 0.5f;
    float f32Y = static_cast<float>(stSize.s32Length) * f32UnitPerCm * 0.5f;
    std::vector<cv::Point3f> leftWorld;
    std::vector<cv::Point3f> rightWorld;
    for (int32_t j = 0; j < kSingleViewSamples; ++j) {
        leftWorld.emplace_back(f32X, f32Y, 0.0f);
        rightWorld.emplace_back(-f32X, f32Y, 0.0f);
        f32Y += f32Step;
    }
    std::cout << cv::Mat(leftWorld) << std::endl;
    std::cout << cv::Mat(rightWorld) << std::endl;

    ISV_RequireInitialized(stParam);
    const SV_CAMERA_PARAM_S stCamera = stParam.stCameraParams[SV_ENUM_CAMERA_BACK];
    const std::vector<cv::Point2f> leftImage = ISV_ProjectToCamera(stCamera, leftWorld);
    const std::vector<cv::Point2f> rightImage = ISV_ProjectToCamera(stCamera, rightWorld);
    std::cout << cv::Mat(leftImage) << std::endl;
    std::cout << cv::Mat(rightImage) << std::endl;
    std::cout << "s32W0:" << stCamera.ImageSize[0] << ";s32H0:" << stCamera.ImageSize[1] << std::endl;

    ISV_ClearPoints(pstPoints);
    ISV_AppendPicturePoints(leftImage, stCamera, &pstPoints->stLeftVect);
    ISV_AppendPicturePoints(rightImage, stCamera, &pstPoints->stRightVect);
}
