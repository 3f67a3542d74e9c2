#include "sv_lut.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include <opencv2/calib3d.hpp>

#include "sv_layout.h"
#include "sv_pixel.h"
#include "svmparam/sv_param_class.h"

namespace {

const SV_CAMERA_PARAM_S& ISV_CheckedCamera(const InnerSV_SvmParamClass* pstParam, int32_t s32Ch)
{
    if (pstParam == nullptr || !pstParam->bInitialized) {
        InnerSV_Abort("InnerSV_SvmParamClass Used Befor Init");
    }
    if (s32Ch < SV_ENUM_CAMERA_LEFT || s32Ch > SV_ENUM_CAMERA_BACK) {
        InnerSV_Abort("Camera Channel disvalid");
    }
    return pstParam->stCameraParams[s32Ch];
}

SV_SIZE_S ISV_ImageSize(const SV_CAMERA_PARAM_S& stCamera)
{
    return {stCamera.ImageSize[0], stCamera.ImageSize[1]};
}

// Every pixel of the picture must have an index that an int holds.
bool ISV_bIndexable(const SV_SIZE_S& stSize)
{
    return stSize.s32Width > 0 && stSize.s32Height > 0 &&
           static_cast<int64_t>(stSize.s32Width) * stSize.s32Height <= INT32_MAX;
}

int32_t ISV_s32Index(const cv::Point& stPix, int32_t s32Width)
{
    return static_cast<int32_t>(static_cast<int64_t>(stPix.y) * s32Width + stPix.x);
}

int32_t ISV_s32HalfIndex(const cv::Point& stPix, int32_t s32Width)
{
    return ISV_s32Index(cv::Point(stPix.x / 2, stPix.y / 2), s32Width / 2);
}

bool ISV_bEvenPixel(const cv::Point& stPix)
{
    return stPix.x % 2 == 0 && stPix.y % 2 == 0;
}

// fn(j, pixel) for the j-th pixel of a set, in order.
template <typename Fn>
inline void ISV_ForEachPixel(const std::vector<SV_PIX_RUN_S>& stRuns, Fn&& fn)
{
    size_t j = 0;
    for (const SV_PIX_RUN_S& stRun : stRuns) {
        for (int32_t col = stRun.s32ColBegin; col < stRun.s32ColEnd; ++col, ++j) {
            fn(j, cv::Point(col, stRun.s32Row));
        }
    }
}

// Filled in place: building the record first and copying it stalls on the copy.
inline void ISV_AppendPair(std::vector<SV_PIX_PAIR_S>& stList, int32_t s32Dst, int32_t s32Src)
{
    SV_PIX_PAIR_S& stPair = stList.emplace_back();
    stPair.s32DstIdx = s32Dst;
    stPair.s32SrcIdx = s32Src;
}

inline void ISV_AppendItem(std::vector<SV_BLEND_ITEM_S>& stList, int32_t s32Dst, int32_t s32SrcA, int32_t s32SrcB,
                    const int32_t as32Weight[2])
{
    SV_BLEND_ITEM_S& stItem = stList.emplace_back();
    stItem.s32DstIdx = s32Dst;
    stItem.s32SrcIdx[0] = s32SrcA;
    stItem.s32SrcIdx[1] = s32SrcB;
    stItem.s32Weight[0] = as32Weight[0];
    stItem.s32Weight[1] = as32Weight[1];
}

// One camera's projection of one destination set; the image buffer is reused from set to set.
struct SV_PROJECTION_S {
    std::vector<cv::Point2f> stImage;
    double af64DepthRow[3];  // third row of the rotation
    double f64DepthOffset;
    SV_SIZE_S stSize;
    bool bUsable;
};

void ISV_ProjectSet(const SV_CAMERA_PARAM_S& stCamera, const std::vector<cv::Point3f>& stWorld,
                    SV_PROJECTION_S* pstProj)
{
    pstProj->stSize = ISV_ImageSize(stCamera);
    pstProj->bUsable = ISV_bIndexable(pstProj->stSize);
    if (!pstProj->bUsable) {
        return;
    }
    const cv::Mat rvec = ISV_GetRotTransMat(stCamera, false);
    const cv::Mat tvec = ISV_GetRotTransMat(stCamera, true);
    const cv::Mat D = cv::Mat::zeros(1, 4, CV_64FC1);
    cv::fisheye::projectPoints(stWorld, pstProj->stImage, rvec, tvec, ISV_GetKMat(stCamera), D, 0.0);
    cv::Matx33d R;
    cv::Rodrigues(rvec, R);
    for (int32_t k = 0; k < 3; ++k) {
        pstProj->af64DepthRow[k] = R(2, k);
    }
    pstProj->f64DepthOffset = stCamera.Translate[2];
}

// The picture pixel of world point j, x = kNoPixel where the camera has none. The fisheye
// projection maps points behind the camera as if they lay in front, so those are refused.
inline cv::Point ISV_CameraPixel(const SV_PROJECTION_S& stProj, const cv::Point3f& stWorld, size_t j)
{
    if (!stProj.bUsable) {
        return {kNoPixel, kNoPixel};
    }
    const double* pf64Row = stProj.af64DepthRow;
    const double f64Depth = pf64Row[0] * stWorld.x + pf64Row[1] * stWorld.y + pf64Row[2] * stWorld.z +
                            stProj.f64DepthOffset;
    return f64Depth > 0.0 ? ISV_PixelOf(stProj.stImage[j], stProj.stSize) : cv::Point(kNoPixel, kNoPixel);
}

void ISV_AppendSingleEntry(const InnerSV_SvmParamClass* pstParam, int32_t s32OutWidth, const SV_DST_VECT_S& stSet,
                           SV_PROJECTION_S* pstProj, SV_SVM_LUT_S* pstLut)
{
    const SV_CAMERA_PARAM_S stCamera = ISV_CheckedCamera(pstParam, stSet.s32Ch);
    ISV_ProjectSet(stCamera, stSet.stWorldPoints, pstProj);
    SV_LUT_SINGLE_S stEntry{{}, {}, stSet.s32Ch, ISV_ImageSize(stCamera)};
    const size_t n = stSet.stWorldPoints.size();
    stEntry.stPixPairs.reserve(n);
    stEntry.stUvPixPairs.reserve(n / 2 + 1);
    const int32_t s32SrcWidth = stEntry.stSrcSize.s32Width;
    ISV_ForEachPixel(stSet.stPixels, [&](size_t j, const cv::Point& stDst) {
        const cv::Point stSrc = ISV_CameraPixel(*pstProj, stSet.stWorldPoints[j], j);
        if (stSrc.x == kNoPixel) {
            return;
        }
        ISV_AppendPair(stEntry.stPixPairs, ISV_s32Index(stDst, s32OutWidth), ISV_s32Index(stSrc, s32SrcWidth));
        if (ISV_bEvenPixel(stDst)) {
            ISV_AppendPair(stEntry.stUvPixPairs, ISV_s32HalfIndex(stDst, s32OutWidth),
                           ISV_s32HalfIndex(stSrc, s32SrcWidth));
        }
    });
    if (!stEntry.stPixPairs.empty()) {
        pstLut->stSingleLutVect.push_back(std::move(stEntry));
    }
}

void ISV_AppendBlendEntry(const InnerSV_SvmParamClass* pstParam, int32_t s32OutWidth,
                          const SV_MULTI_DST_VECT_S& stSet, SV_PROJECTION_S astProj[2], SV_SVM_LUT_S* pstLut)
{
    SV_LUT_BLEND_S stEntry{{}, {}, {stSet.s32Chn[0], stSet.s32Chn[1]}, {}};
    for (int32_t k = 0; k < 2; ++k) {
        const SV_CAMERA_PARAM_S stCamera = ISV_CheckedCamera(pstParam, stSet.s32Chn[k]);
        stEntry.stSrcSize[k] = ISV_ImageSize(stCamera);
        ISV_ProjectSet(stCamera, stSet.stWorldPoints[k], &astProj[k]);
    }
    const size_t n = stSet.s32Weights.size();
    stEntry.stBlendItems.reserve(n);
    stEntry.stUvBlendItems.reserve(n / 2 + 1);
    const int32_t s32WidthA = stEntry.stSrcSize[0].s32Width;
    const int32_t s32WidthB = stEntry.stSrcSize[1].s32Width;
    ISV_ForEachPixel(stSet.stPixels, [&](size_t j, const cv::Point& stDst) {
        const cv::Point stPixA = ISV_CameraPixel(astProj[0], stSet.stWorldPoints[0][j], j);
        const cv::Point stPixB = ISV_CameraPixel(astProj[1], stSet.stWorldPoints[1][j], j);
        const bool bSeenA = stPixA.x != kNoPixel;
        const bool bSeenB = stPixB.x != kNoPixel;
        const cv::Point stA = bSeenA ? stPixA : cv::Point(0, 0);
        const cv::Point stB = bSeenB ? stPixB : cv::Point(0, 0);
        if (stA == cv::Point(0, 0) && stB == cv::Point(0, 0)) {
            return;
        }
        const int32_t s32W = stSet.s32Weights[j];
        const int32_t s32WeightA = bSeenA ? (bSeenB ? s32W : 32) : 0;
        const int32_t s32WeightB = bSeenB ? 32 - s32WeightA : 0;
        const int32_t as32Weight[2] = {s32WeightA, s32WeightB};
        ISV_AppendItem(stEntry.stBlendItems, ISV_s32Index(stDst, s32OutWidth), ISV_s32Index(stA, s32WidthA),
                       ISV_s32Index(stB, s32WidthB), as32Weight);
        if (ISV_bEvenPixel(stDst)) {
            ISV_AppendItem(stEntry.stUvBlendItems, ISV_s32HalfIndex(stDst, s32OutWidth),
                           ISV_s32HalfIndex(stA, s32WidthA), ISV_s32HalfIndex(stB, s32WidthB), as32Weight);
        }
    });
    if (!stEntry.stBlendItems.empty()) {
        pstLut->stMultiLutVect.push_back(std::move(stEntry));
    }
}

// Every n x 0.05-th row of the back band, at least every row.
void ISV_FillBackRows(int32_t s32First, int32_t s32OutHeight, std::vector<int32_t>& stRows)
{
    const int32_t s32Rows = s32OutHeight - s32First;
    if (s32Rows < 1) {
        return;
    }
    const int32_t s32Step = std::max(1, static_cast<int32_t>(s32Rows * 0.05));
    stRows.reserve(static_cast<size_t>(s32Rows / s32Step + 1));
    for (int32_t row = s32First; row < s32OutHeight; row += s32Step) {
        stRows.push_back(row);
    }
}

void ISV_ResetLut(const InnerSV_SvmParamClass& stParam, SV_SVM_LUT_S* pstLut)
{
    pstLut->stSingleLutVect.clear();
    pstLut->stMultiLutVect.clear();
    pstLut->s32BackRows.clear();
    pstLut->stVehicleSize = stParam.VehicleSize;
    std::copy(stParam.DiplayRegion, stParam.DiplayRegion + 4, pstLut->s32DiplayRegion);
    pstLut->f32PixPerUnitX = 0.0f;
    pstLut->f32OrginX = 0.0f;
}

}  // namespace

void SV_GenLutOfNormalSvm(const SV_LUT_PARAM_S& stLutParam, SV_SVM_LUT_S* pstLut)
{
    if (pstLut == nullptr) {
        return;
    }
    const InnerSV_SvmParamClass* pstParam = stLutParam.pstParam;
    if (pstParam == nullptr || !pstParam->bInitialized) {
        InnerSV_Abort("InnerSV_SvmParamClass Used Befor Init");
    }
    ISV_ResetLut(*pstParam, pstLut);

    // Without a layout (no vehicle or mosaic extent) the sets stay empty and so does the table.
    SV_DST_VECT_S astSingle[SV_SINGLE_DST_NUM] = {};
    SV_MULTI_DST_VECT_S astMulti[SV_MULTI_DST_NUM] = {};
    SV_LUT_LAYOUT_S stLayout{};
    if (ISV_CalcConsultsFromLut_S(*pstParam, stLutParam.s32OutWidth, stLutParam.s32OutHeight, &stLayout)) {
        // Its own quotient: 1 / ux can differ from it in the last bit.
        pstLut->f32PixPerUnitX = static_cast<float>(stLutParam.s32OutWidth) / stLayout.f32SpanX;
        pstLut->f32OrginX = stLayout.stOrginPoint.x;
        const SV_RECT_S stRect = ISV_CalVehiclePixRect(stLayout);
        ISV_InitDstVectsForFourChs(stLayout, stRect, astSingle, astMulti);
        const int32_t s32BackStart = ISV_CalcRowBands(stRect, stLutParam.s32OutHeight).s32SecondSideEnd;
        ISV_FillBackRows(s32BackStart, stLutParam.s32OutHeight, pstLut->s32BackRows);
    }

    SV_PROJECTION_S astProj[2] = {};
    // Each set is released once projected, so that the entries reuse its memory.
    for (SV_DST_VECT_S& stSet : astSingle) {
        if (!stSet.stPixels.empty()) {
            ISV_AppendSingleEntry(pstParam, stLutParam.s32OutWidth, stSet, &astProj[0], pstLut);
        }
        stSet = SV_DST_VECT_S{};
    }
    for (SV_MULTI_DST_VECT_S& stSet : astMulti) {
        if (stSet.stPixels.empty()) {
            std::printf("**********stMultDst is empty**************\n");
            continue;
        }
        std::printf("chn[0]:%d  chn[1]:%d\n", stSet.s32Chn[0], stSet.s32Chn[1]);
        ISV_AppendBlendEntry(pstParam, stLutParam.s32OutWidth, stSet, astProj, pstLut);
        stSet = SV_MULTI_DST_VECT_S{};
    }
    std::cout << "SV_GenLutOfNormalSvm finished" << std::endl;
}

cv::Mat ISV_GetKMat(const SV_CAMERA_PARAM_S& stCameraParam)
{
    return cv::Mat(3, 3, CV_64FC1, const_cast<double*>(stCameraParam.K)).clone();
}

cv::Mat ISV_GetRotTransMat(const SV_CAMERA_PARAM_S& stCameraParam, bool bTranslate)
{
    const double* pf64Values = bTranslate ? stCameraParam.Translate : stCameraParam.Rotate;
    return cv::Mat(1, 3, CV_64FC1, const_cast<double*>(pf64Values)).clone();
}
