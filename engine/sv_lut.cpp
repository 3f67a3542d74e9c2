#include "sv_lut.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include <opencv2/calib3d.hpp>

#include "sv_layout.h"
#include "sv_parallel.h"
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

// Consecutive pixels of a set, made of whole runs: the unit of work that one thread projects.
struct SV_CHUNK_S {
    size_t runBegin;
    size_t runEnd;
    size_t pointBegin;  // index of the chunk's first pixel (and world point) in the set
    size_t points;
    size_t evenPoints;  // pixels with an even column and an even row
};

// Even integers in [0, x) for x >= 0.
size_t ISV_EvensBelow(int32_t x)
{
    return static_cast<size_t>(x + 1) / 2;
}

size_t ISV_EvenPointsOf(const SV_PIX_RUN_S& stRun)
{
    return stRun.s32Row % 2 != 0 ? 0 : ISV_EvensBelow(stRun.s32ColEnd) - ISV_EvensBelow(stRun.s32ColBegin);
}

// Chunks of about equal size, in the set's order; a single chunk when the work is not split.
std::vector<SV_CHUNK_S> ISV_SplitIntoChunks(const std::vector<SV_PIX_RUN_S>& stRuns)
{
    constexpr size_t kMinChunkPoints = 2048;
    size_t total = 0;
    for (const SV_PIX_RUN_S& stRun : stRuns) {
        total += static_cast<size_t>(stRun.s32ColEnd - stRun.s32ColBegin);
    }
    const size_t parts = static_cast<size_t>(ISV_s32PartCount(total, kMinChunkPoints));
    const size_t target = (total + parts - 1) / parts;
    std::vector<SV_CHUNK_S> stChunks;
    stChunks.reserve(parts);
    SV_CHUNK_S stChunk{0, 0, 0, 0, 0};
    for (size_t r = 0; r < stRuns.size(); ++r) {
        stChunk.runEnd = r + 1;
        stChunk.points += static_cast<size_t>(stRuns[r].s32ColEnd - stRuns[r].s32ColBegin);
        stChunk.evenPoints += ISV_EvenPointsOf(stRuns[r]);
        if (stChunk.points >= target) {
            stChunks.push_back(stChunk);
            stChunk = {r + 1, r + 1, stChunk.pointBegin + stChunk.points, 0, 0};
        }
    }
    if (stChunk.points > 0) {
        stChunks.push_back(stChunk);
    }
    return stChunks;
}

// fn(j, pixel) for the j-th pixel of the chunk, in order.
template <typename Fn>
inline void ISV_ForEachPixel(const std::vector<SV_PIX_RUN_S>& stRuns, const SV_CHUNK_S& stChunk, Fn&& fn)
{
    size_t j = 0;
    for (size_t r = stChunk.runBegin; r < stChunk.runEnd; ++r) {
        const SV_PIX_RUN_S& stRun = stRuns[r];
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

// What one camera's projection needs, prepared once per set and shared by its chunks.
struct SV_PROJECTION_S {
    cv::Mat rvec;
    cv::Mat tvec;
    cv::Mat K;
    cv::Mat D;
    double af64DepthRow[3];  // third row of the rotation
    double f64DepthOffset;
    SV_SIZE_S stSize;
    bool bUsable;
};

SV_PROJECTION_S ISV_PrepareProjection(const SV_CAMERA_PARAM_S& stCamera)
{
    SV_PROJECTION_S stProj{};
    stProj.stSize = ISV_ImageSize(stCamera);
    stProj.bUsable = ISV_bIndexable(stProj.stSize);
    if (!stProj.bUsable) {
        return stProj;
    }
    stProj.rvec = ISV_GetRotTransMat(stCamera, false);
    stProj.tvec = ISV_GetRotTransMat(stCamera, true);
    stProj.K = ISV_GetKMat(stCamera);
    stProj.D = cv::Mat::zeros(1, 4, CV_64FC1);
    cv::Matx33d R;
    cv::Rodrigues(stProj.rvec, R);
    for (int32_t k = 0; k < 3; ++k) {
        stProj.af64DepthRow[k] = R(2, k);
    }
    stProj.f64DepthOffset = stCamera.Translate[2];
    return stProj;
}

// The image points of n world points, one projectPoints call; empty for a camera without a usable picture.
cv::Mat ISV_ProjectPoints(const SV_PROJECTION_S& stProj, const cv::Point3f* pstWorld, size_t n)
{
    cv::Mat stImage;
    if (stProj.bUsable) {
        cv::fisheye::projectPoints(cv::_InputArray(pstWorld, static_cast<int>(n)), stImage, stProj.rvec, stProj.tvec,
                                   stProj.K, stProj.D, 0.0);
    }
    return stImage;
}

// The picture pixel of world point j of a chunk, x = kNoPixel where the camera has none. The
// fisheye projection maps points behind the camera as if they lay in front, so those are refused.
inline cv::Point ISV_CameraPixel(const SV_PROJECTION_S& stProj, const cv::Point3f* pstWorld,
                                 const cv::Point2f* pstImage, size_t j)
{
    if (!stProj.bUsable) {
        return {kNoPixel, kNoPixel};
    }
    const double* pf64Row = stProj.af64DepthRow;
    const cv::Point3f& stWorld = pstWorld[j];
    const double f64Depth = pf64Row[0] * stWorld.x + pf64Row[1] * stWorld.y + pf64Row[2] * stWorld.z +
                            stProj.f64DepthOffset;
    return f64Depth > 0.0 ? ISV_PixelOf(pstImage[j], stProj.stSize) : cv::Point(kNoPixel, kNoPixel);
}

void ISV_FillSinglePart(const SV_PROJECTION_S& stProj, int32_t s32OutWidth, const SV_DST_VECT_S& stSet,
                        const SV_CHUNK_S& stChunk, SV_LUT_SINGLE_S* pstPart)
{
    const cv::Point3f* pstWorld = stSet.stWorldPoints.data() + stChunk.pointBegin;
    const cv::Mat stImage = ISV_ProjectPoints(stProj, pstWorld, stChunk.points);
    const cv::Point2f* pstImage = stImage.ptr<cv::Point2f>();
    pstPart->stPixPairs.reserve(stChunk.points);
    pstPart->stUvPixPairs.reserve(stChunk.evenPoints);
    const int32_t s32SrcWidth = stProj.stSize.s32Width;
    ISV_ForEachPixel(stSet.stPixels, stChunk, [&](size_t j, const cv::Point& stDst) {
        const cv::Point stSrc = ISV_CameraPixel(stProj, pstWorld, pstImage, j);
        if (stSrc.x == kNoPixel) {
            return;
        }
        ISV_AppendPair(pstPart->stPixPairs, ISV_s32Index(stDst, s32OutWidth), ISV_s32Index(stSrc, s32SrcWidth));
        if (ISV_bEvenPixel(stDst)) {
            ISV_AppendPair(pstPart->stUvPixPairs, ISV_s32HalfIndex(stDst, s32OutWidth),
                           ISV_s32HalfIndex(stSrc, s32SrcWidth));
        }
    });
}

void ISV_FillBlendPart(const SV_PROJECTION_S astProj[2], int32_t s32OutWidth, const SV_MULTI_DST_VECT_S& stSet,
                       const SV_CHUNK_S& stChunk, SV_LUT_BLEND_S* pstPart)
{
    const cv::Point3f* apstWorld[2];
    cv::Mat astImage[2];
    const cv::Point2f* apstImage[2];
    for (int32_t k = 0; k < 2; ++k) {
        apstWorld[k] = stSet.stWorldPoints[k].data() + stChunk.pointBegin;
        astImage[k] = ISV_ProjectPoints(astProj[k], apstWorld[k], stChunk.points);
        apstImage[k] = astImage[k].ptr<cv::Point2f>();
    }
    const int32_t* ps32Weight = stSet.s32Weights.data() + stChunk.pointBegin;
    pstPart->stBlendItems.reserve(stChunk.points);
    pstPart->stUvBlendItems.reserve(stChunk.evenPoints);
    const int32_t s32WidthA = astProj[0].stSize.s32Width;
    const int32_t s32WidthB = astProj[1].stSize.s32Width;
    ISV_ForEachPixel(stSet.stPixels, stChunk, [&](size_t j, const cv::Point& stDst) {
        const cv::Point stPixA = ISV_CameraPixel(astProj[0], apstWorld[0], apstImage[0], j);
        const cv::Point stPixB = ISV_CameraPixel(astProj[1], apstWorld[1], apstImage[1], j);
        const bool bSeenA = stPixA.x != kNoPixel;
        const bool bSeenB = stPixB.x != kNoPixel;
        const cv::Point stA = bSeenA ? stPixA : cv::Point(0, 0);
        const cv::Point stB = bSeenB ? stPixB : cv::Point(0, 0);
        if (stA == cv::Point(0, 0) && stB == cv::Point(0, 0)) {
            return;
        }
        const int32_t s32W = ps32Weight[j];
        const int32_t s32WeightA = bSeenA ? (bSeenB ? s32W : 32) : 0;
        const int32_t s32WeightB = bSeenB ? 32 - s32WeightA : 0;
        const int32_t as32Weight[2] = {s32WeightA, s32WeightB};
        ISV_AppendItem(pstPart->stBlendItems, ISV_s32Index(stDst, s32OutWidth), ISV_s32Index(stA, s32WidthA),
                       ISV_s32Index(stB, s32WidthB), as32Weight);
        if (ISV_bEvenPixel(stDst)) {
            ISV_AppendItem(pstPart->stUvBlendItems, ISV_s32HalfIndex(stDst, s32OutWidth),
                           ISV_s32HalfIndex(stA, s32WidthA), ISV_s32HalfIndex(stB, s32WidthB), as32Weight);
        }
    });
}

// The parts' lists one after the other, each part released once copied; a single part is taken over.
template <typename Part, typename T>
std::vector<T> ISV_JoinParts(std::vector<Part>& stParts, std::vector<T> Part::*pstList)
{
    if (stParts.size() == 1) {
        return std::move(stParts[0].*pstList);
    }
    size_t total = 0;
    for (const Part& stPart : stParts) {
        total += (stPart.*pstList).size();
    }
    std::vector<T> stJoined;
    stJoined.reserve(total);
    for (Part& stPart : stParts) {
        std::vector<T>& stList = stPart.*pstList;
        stJoined.insert(stJoined.end(), stList.begin(), stList.end());
        std::vector<T>().swap(stList);
    }
    return stJoined;
}

// The set's chunks filled on OpenCV's threads, one part each; the set is released before its
// parts are joined, so that the entry can take over its memory.
template <typename Part, typename Set, typename FillFn>
std::vector<Part> ISV_FillInChunks(Set& stSet, FillFn&& fillPart)
{
    const std::vector<SV_CHUNK_S> stChunks = ISV_SplitIntoChunks(stSet.stPixels);
    std::vector<Part> stParts(stChunks.size());
    ISV_ParallelFor(static_cast<int32_t>(stChunks.size()), [&](int32_t k) { fillPart(stChunks[k], &stParts[k]); });
    stSet = Set{};
    return stParts;
}

void ISV_AppendSingleEntry(const InnerSV_SvmParamClass* pstParam, int32_t s32OutWidth, SV_DST_VECT_S& stSet,
                           SV_SVM_LUT_S* pstLut)
{
    const int32_t s32Ch = stSet.s32Ch;
    const SV_CAMERA_PARAM_S stCamera = ISV_CheckedCamera(pstParam, s32Ch);
    const SV_PROJECTION_S stProj = ISV_PrepareProjection(stCamera);
    std::vector<SV_LUT_SINGLE_S> stParts =
        ISV_FillInChunks<SV_LUT_SINGLE_S>(stSet, [&](const SV_CHUNK_S& stChunk, SV_LUT_SINGLE_S* pstPart) {
            ISV_FillSinglePart(stProj, s32OutWidth, stSet, stChunk, pstPart);
        });
    SV_LUT_SINGLE_S stEntry{ISV_JoinParts(stParts, &SV_LUT_SINGLE_S::stPixPairs),
                            ISV_JoinParts(stParts, &SV_LUT_SINGLE_S::stUvPixPairs), s32Ch, stProj.stSize};
    if (!stEntry.stPixPairs.empty()) {
        pstLut->stSingleLutVect.push_back(std::move(stEntry));
    }
}

void ISV_AppendBlendEntry(const InnerSV_SvmParamClass* pstParam, int32_t s32OutWidth, SV_MULTI_DST_VECT_S& stSet,
                          SV_SVM_LUT_S* pstLut)
{
    const int32_t as32Chn[2] = {stSet.s32Chn[0], stSet.s32Chn[1]};
    SV_PROJECTION_S astProj[2];
    for (int32_t k = 0; k < 2; ++k) {
        astProj[k] = ISV_PrepareProjection(ISV_CheckedCamera(pstParam, as32Chn[k]));
    }
    std::vector<SV_LUT_BLEND_S> stParts =
        ISV_FillInChunks<SV_LUT_BLEND_S>(stSet, [&](const SV_CHUNK_S& stChunk, SV_LUT_BLEND_S* pstPart) {
            ISV_FillBlendPart(astProj, s32OutWidth, stSet, stChunk, pstPart);
        });
    SV_LUT_BLEND_S stEntry{ISV_JoinParts(stParts, &SV_LUT_BLEND_S::stBlendItems),
                           ISV_JoinParts(stParts, &SV_LUT_BLEND_S::stUvBlendItems),
                           {as32Chn[0], as32Chn[1]},
                           {astProj[0].stSize, astProj[1].stSize}};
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

    for (SV_DST_VECT_S& stSet : astSingle) {
        if (!stSet.stPixels.empty()) {
            ISV_AppendSingleEntry(pstParam, stLutParam.s32OutWidth, stSet, pstLut);
        }
    }
    for (SV_MULTI_DST_VECT_S& stSet : astMulti) {
        if (stSet.stPixels.empty()) {
            std::printf("**********stMultDst is empty**************\n");
            continue;
        }
        std::printf("chn[0]:%d  chn[1]:%d\n", stSet.s32Chn[0], stSet.s32Chn[1]);
        ISV_AppendBlendEntry(pstParam, stLutParam.s32OutWidth, stSet, pstLut);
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
