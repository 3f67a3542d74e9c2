#include "sv_lut.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>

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
// [kFull] counts every pixel, [kHalf] the pixels with an even column and an even row.
struct SV_CHUNK_S {
    size_t runBegin;
    size_t runEnd;
    size_t pointBegin[2];  // pixels of the set before the chunk (also the index of its first world point)
    size_t points[2];
};

constexpr int32_t kFull = 0;
constexpr int32_t kHalf = 1;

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
    SV_CHUNK_S stChunk{0, 0, {0, 0}, {0, 0}};
    for (size_t r = 0; r < stRuns.size(); ++r) {
        stChunk.runEnd = r + 1;
        stChunk.points[kFull] += static_cast<size_t>(stRuns[r].s32ColEnd - stRuns[r].s32ColBegin);
        stChunk.points[kHalf] += ISV_EvenPointsOf(stRuns[r]);
        if (stChunk.points[kFull] >= target) {
            stChunks.push_back(stChunk);
            stChunk = {r + 1,
                       r + 1,
                       {stChunk.pointBegin[kFull] + stChunk.points[kFull],
                        stChunk.pointBegin[kHalf] + stChunk.points[kHalf]},
                       {0, 0}};
        }
    }
    if (stChunk.points[kFull] > 0) {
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

// At least n elements to be overwritten. Memory the list already holds is reused; when it holds
// too little, its old elements are dropped rather than copied.
template <typename T>
T* ISV_Room(std::vector<T>& stList, size_t n)
{
    if (stList.capacity() < n) {
        stList.clear();
    }
    if (stList.size() < n) {
        stList.resize(n);
    }
    return stList.data();
}

// Filled in place: building the record first and copying it stalls on the copy.
inline void ISV_PutPair(SV_PIX_PAIR_S& stPair, int32_t s32Dst, int32_t s32Src)
{
    stPair.s32DstIdx = s32Dst;
    stPair.s32SrcIdx = s32Src;
}

inline void ISV_PutItem(SV_BLEND_ITEM_S& stItem, int32_t s32Dst, int32_t s32SrcA, int32_t s32SrcB,
                        const int32_t as32Weight[2])
{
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

// The image points of n world points into pstImage, one projectPoints call; nothing for a camera
// without a usable picture.
void ISV_ProjectPoints(const SV_PROJECTION_S& stProj, const cv::Point3f* pstWorld, size_t n, cv::Point2f* pstImage)
{
    if (stProj.bUsable) {
        const int s32N = static_cast<int>(n);
        cv::fisheye::projectPoints(cv::_InputArray(pstWorld, s32N), cv::_OutputArray(pstImage, s32N), stProj.rvec,
                                   stProj.tvec, stProj.K, stProj.D, 0.0);
    }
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

// The elements one chunk wrote to the full- and to the half-resolution list, each from the
// chunk's own offset there (its pointBegin).
struct SV_CHUNK_FILL_S {
    size_t written[2];
};

// A chunk's pixels projected into its stretch of pstImage (the set's image points) and written to
// the entry's lists.
SV_CHUNK_FILL_S ISV_FillSingleChunk(const SV_PROJECTION_S& stProj, int32_t s32OutWidth, const SV_DST_VECT_S& stSet,
                                    const SV_CHUNK_S& stChunk, cv::Point2f* pstImage, SV_LUT_SINGLE_S* pstEntry)
{
    const cv::Point3f* pstWorld = stSet.stWorldPoints.data() + stChunk.pointBegin[kFull];
    cv::Point2f* pstChunkImage = pstImage + stChunk.pointBegin[kFull];
    ISV_ProjectPoints(stProj, pstWorld, stChunk.points[kFull], pstChunkImage);
    SV_PIX_PAIR_S* pstPairs = pstEntry->stPixPairs.data() + stChunk.pointBegin[kFull];
    SV_PIX_PAIR_S* pstUvPairs = pstEntry->stUvPixPairs.data() + stChunk.pointBegin[kHalf];
    const int32_t s32SrcWidth = stProj.stSize.s32Width;
    SV_CHUNK_FILL_S stFill{{0, 0}};
    ISV_ForEachPixel(stSet.stPixels, stChunk, [&](size_t j, const cv::Point& stDst) {
        const cv::Point stSrc = ISV_CameraPixel(stProj, pstWorld, pstChunkImage, j);
        if (stSrc.x == kNoPixel) {
            return;
        }
        ISV_PutPair(pstPairs[stFill.written[kFull]++], ISV_s32Index(stDst, s32OutWidth),
                    ISV_s32Index(stSrc, s32SrcWidth));
        if (ISV_bEvenPixel(stDst)) {
            ISV_PutPair(pstUvPairs[stFill.written[kHalf]++], ISV_s32HalfIndex(stDst, s32OutWidth),
                        ISV_s32HalfIndex(stSrc, s32SrcWidth));
        }
    });
    return stFill;
}

// As for one camera, with camera k's image points from apstImage[k].
SV_CHUNK_FILL_S ISV_FillBlendChunk(const SV_PROJECTION_S astProj[2], int32_t s32OutWidth,
                                   const SV_MULTI_DST_VECT_S& stSet, const SV_CHUNK_S& stChunk,
                                   cv::Point2f* const apstImage[2], SV_LUT_BLEND_S* pstEntry)
{
    const cv::Point3f* apstWorld[2];
    const cv::Point2f* apstChunkImage[2];
    for (int32_t k = 0; k < 2; ++k) {
        apstWorld[k] = stSet.stWorldPoints[k].data() + stChunk.pointBegin[kFull];
        cv::Point2f* pstChunkImage = apstImage[k] + stChunk.pointBegin[kFull];
        ISV_ProjectPoints(astProj[k], apstWorld[k], stChunk.points[kFull], pstChunkImage);
        apstChunkImage[k] = pstChunkImage;
    }
    const int32_t* ps32Weight = stSet.s32Weights.data() + stChunk.pointBegin[kFull];
    SV_BLEND_ITEM_S* pstItems = pstEntry->stBlendItems.data() + stChunk.pointBegin[kFull];
    SV_BLEND_ITEM_S* pstUvItems = pstEntry->stUvBlendItems.data() + stChunk.pointBegin[kHalf];
    const int32_t s32WidthA = astProj[0].stSize.s32Width;
    const int32_t s32WidthB = astProj[1].stSize.s32Width;
    SV_CHUNK_FILL_S stFill{{0, 0}};
    ISV_ForEachPixel(stSet.stPixels, stChunk, [&](size_t j, const cv::Point& stDst) {
        const cv::Point stPixA = ISV_CameraPixel(astProj[0], apstWorld[0], apstChunkImage[0], j);
        const cv::Point stPixB = ISV_CameraPixel(astProj[1], apstWorld[1], apstChunkImage[1], j);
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
        ISV_PutItem(pstItems[stFill.written[kFull]++], ISV_s32Index(stDst, s32OutWidth), ISV_s32Index(stA, s32WidthA),
                    ISV_s32Index(stB, s32WidthB), as32Weight);
        if (ISV_bEvenPixel(stDst)) {
            ISV_PutItem(pstUvItems[stFill.written[kHalf]++], ISV_s32HalfIndex(stDst, s32OutWidth),
                        ISV_s32HalfIndex(stA, s32WidthA), ISV_s32HalfIndex(stB, s32WidthB), as32Weight);
        }
    });
    return stFill;
}

// Each chunk's elements moved down behind those of the chunks before it: the list that one
// thread would have written.
template <typename T>
void ISV_CloseUp(std::vector<T>& stList, const std::vector<SV_CHUNK_S>& stChunks,
                 const std::vector<SV_CHUNK_FILL_S>& stFills, int32_t s32Res)
{
    T* pList = stList.data();
    size_t end = 0;
    for (size_t k = 0; k < stChunks.size(); ++k) {
        const size_t begin = stChunks[k].pointBegin[s32Res];
        const size_t written = stFills[k].written[s32Res];
        std::copy(pList + begin, pList + begin + written, pList + end);
        end += written;
    }
    stList.resize(end);
}

// The set's chunks filled on OpenCV's threads, each into its own stretch of the entry's two
// lists (as long as its pixels), which are then closed up.
template <typename T, typename FillFn>
void ISV_FillInChunks(const std::vector<SV_PIX_RUN_S>& stRuns, std::vector<T>& stList, std::vector<T>& stUvList,
                      FillFn&& fillChunk)
{
    const std::vector<SV_CHUNK_S> stChunks = ISV_SplitIntoChunks(stRuns);
    const SV_CHUNK_S& stLast = stChunks.back();
    ISV_Room(stList, stLast.pointBegin[kFull] + stLast.points[kFull]);
    ISV_Room(stUvList, stLast.pointBegin[kHalf] + stLast.points[kHalf]);
    std::vector<SV_CHUNK_FILL_S> stFills(stChunks.size());
    ISV_ParallelFor(static_cast<int32_t>(stChunks.size()), [&](int32_t k) { stFills[k] = fillChunk(stChunks[k]); });
    ISV_CloseUp(stList, stChunks, stFills, kFull);
    ISV_CloseUp(stUvList, stChunks, stFills, kHalf);
}

// The lists of the entry built before in this place, or none.
template <typename Entry>
Entry ISV_TakeSpare(std::vector<Entry>& stSpares)
{
    if (stSpares.empty()) {
        return Entry{};
    }
    Entry stEntry = std::move(stSpares.front());
    stSpares.erase(stSpares.begin());
    return stEntry;
}

// Appended to the table, or, when it stayed empty, kept for the next set's entry.
template <typename Entry>
void ISV_AppendOrSpare(Entry&& stEntry, bool bEmpty, std::vector<Entry>& stEntries, std::vector<Entry>& stSpares)
{
    if (bEmpty) {
        stSpares.insert(stSpares.begin(), std::move(stEntry));
    } else {
        stEntries.push_back(std::move(stEntry));
    }
}

void ISV_AppendSingleEntry(const InnerSV_SvmParamClass* pstParam, int32_t s32OutWidth, const SV_DST_VECT_S& stSet,
                           SV_LUT_WORKSPACE_S& stWorkspace, SV_SVM_LUT_S* pstLut)
{
    const int32_t s32Ch = stSet.s32Ch;
    const SV_CAMERA_PARAM_S stCamera = ISV_CheckedCamera(pstParam, s32Ch);
    const SV_PROJECTION_S stProj = ISV_PrepareProjection(stCamera);
    cv::Point2f* pstImage = ISV_Room(stWorkspace.stImagePoints, stSet.stWorldPoints.size());
    SV_LUT_SINGLE_S stEntry = ISV_TakeSpare(stWorkspace.stSingleSpares);
    stEntry.s32Ch = s32Ch;
    stEntry.stSrcSize = stProj.stSize;
    ISV_FillInChunks(stSet.stPixels, stEntry.stPixPairs, stEntry.stUvPixPairs, [&](const SV_CHUNK_S& stChunk) {
        return ISV_FillSingleChunk(stProj, s32OutWidth, stSet, stChunk, pstImage, &stEntry);
    });
    const bool bEmpty = stEntry.stPixPairs.empty();
    ISV_AppendOrSpare(std::move(stEntry), bEmpty, pstLut->stSingleLutVect, stWorkspace.stSingleSpares);
}

void ISV_AppendBlendEntry(const InnerSV_SvmParamClass* pstParam, int32_t s32OutWidth, const SV_MULTI_DST_VECT_S& stSet,
                          SV_LUT_WORKSPACE_S& stWorkspace, SV_SVM_LUT_S* pstLut)
{
    SV_PROJECTION_S astProj[2];
    for (int32_t k = 0; k < 2; ++k) {
        astProj[k] = ISV_PrepareProjection(ISV_CheckedCamera(pstParam, stSet.s32Chn[k]));
    }
    const size_t points = stSet.stWorldPoints[0].size();
    cv::Point2f* pstImage = ISV_Room(stWorkspace.stImagePoints, 2 * points);
    cv::Point2f* const apstImage[2] = {pstImage, pstImage + points};
    SV_LUT_BLEND_S stEntry = ISV_TakeSpare(stWorkspace.stBlendSpares);
    for (int32_t k = 0; k < 2; ++k) {
        stEntry.s32Chn[k] = stSet.s32Chn[k];
        stEntry.stSrcSize[k] = astProj[k].stSize;
    }
    ISV_FillInChunks(stSet.stPixels, stEntry.stBlendItems, stEntry.stUvBlendItems, [&](const SV_CHUNK_S& stChunk) {
        return ISV_FillBlendChunk(astProj, s32OutWidth, stSet, stChunk, apstImage, &stEntry);
    });
    const bool bEmpty = stEntry.stBlendItems.empty();
    ISV_AppendOrSpare(std::move(stEntry), bEmpty, pstLut->stMultiLutVect, stWorkspace.stBlendSpares);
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

// The earlier entries become the spares, in their order and ahead of older spares, so that the
// k-th entry built reuses the lists of the k-th one before.
template <typename Entry>
void ISV_KeepAsSpares(std::vector<Entry>& stEntries, std::vector<Entry>& stSpares)
{
    stSpares.insert(stSpares.begin(), std::make_move_iterator(stEntries.begin()),
                    std::make_move_iterator(stEntries.end()));
    stEntries.clear();
}

void ISV_ResetLut(const InnerSV_SvmParamClass& stParam, SV_LUT_WORKSPACE_S& stWorkspace, SV_SVM_LUT_S* pstLut)
{
    ISV_KeepAsSpares(pstLut->stSingleLutVect, stWorkspace.stSingleSpares);
    ISV_KeepAsSpares(pstLut->stMultiLutVect, stWorkspace.stBlendSpares);
    pstLut->s32BackRows.clear();
    pstLut->stVehicleSize = stParam.VehicleSize;
    std::copy(stParam.DiplayRegion, stParam.DiplayRegion + 4, pstLut->s32DiplayRegion);
    pstLut->f32PixPerUnitX = 0.0f;
    pstLut->f32OrginX = 0.0f;
}

template <typename T>
size_t ISV_Bytes(const std::vector<T>& stList)
{
    return stList.capacity() * sizeof(T);
}

size_t ISV_ListBytes(const SV_LUT_SINGLE_S& stEntry)
{
    return ISV_Bytes(stEntry.stPixPairs) + ISV_Bytes(stEntry.stUvPixPairs);
}

size_t ISV_ListBytes(const SV_LUT_BLEND_S& stEntry)
{
    return ISV_Bytes(stEntry.stBlendItems) + ISV_Bytes(stEntry.stUvBlendItems);
}

template <typename Entry>
size_t ISV_EntryBytes(const std::vector<Entry>& stEntries)
{
    size_t bytes = ISV_Bytes(stEntries);
    for (const Entry& stEntry : stEntries) {
        bytes += ISV_ListBytes(stEntry);
    }
    return bytes;
}

}  // namespace

void SV_GenLutOfNormalSvm(const SV_LUT_PARAM_S& stLutParam, SV_SVM_LUT_S* pstLut)
{
    SV_LUT_WORKSPACE_S stWorkspace;
    ISV_GenLutInWorkspace(stLutParam, &stWorkspace, pstLut);
}

void ISV_GenLutInWorkspace(const SV_LUT_PARAM_S& stLutParam, SV_LUT_WORKSPACE_S* pstWorkspace, SV_SVM_LUT_S* pstLut)
{
    if (pstLut == nullptr) {
        return;
    }
    const InnerSV_SvmParamClass* pstParam = stLutParam.pstParam;
    if (pstParam == nullptr || !pstParam->bInitialized) {
        InnerSV_Abort("InnerSV_SvmParamClass Used Befor Init");
    }
    SV_LUT_WORKSPACE_S& stWorkspace = *pstWorkspace;
    ISV_ResetLut(*pstParam, stWorkspace, pstLut);

    // Without a layout (no vehicle or mosaic extent) the sets stay empty and so does the table.
    SV_DST_VECT_S* astSingle = stWorkspace.astSingle;
    SV_MULTI_DST_VECT_S* astMulti = stWorkspace.astMulti;
    ISV_ResetDstVects(astSingle, astMulti);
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

    for (int32_t i = 0; i < SV_SINGLE_DST_NUM; ++i) {
        if (!astSingle[i].stPixels.empty()) {
            ISV_AppendSingleEntry(pstParam, stLutParam.s32OutWidth, astSingle[i], stWorkspace, pstLut);
        }
    }
    for (int32_t i = 0; i < SV_MULTI_DST_NUM; ++i) {
        const SV_MULTI_DST_VECT_S& stSet = astMulti[i];
        if (stSet.stPixels.empty()) {
            std::printf("**********stMultDst is empty**************\n");
            continue;
        }
        std::printf("chn[0]:%d  chn[1]:%d\n", stSet.s32Chn[0], stSet.s32Chn[1]);
        ISV_AppendBlendEntry(pstParam, stLutParam.s32OutWidth, stSet, stWorkspace, pstLut);
    }
    std::cout << "SV_GenLutOfNormalSvm finished" << std::endl;
}

size_t ISV_LutBytes(const SV_SVM_LUT_S& stLut)
{
    return ISV_EntryBytes(stLut.stSingleLutVect) + ISV_EntryBytes(stLut.stMultiLutVect) + ISV_Bytes(stLut.s32BackRows);
}

size_t ISV_WorkspaceBytes(const SV_LUT_WORKSPACE_S& stWorkspace)
{
    size_t bytes = ISV_Bytes(stWorkspace.stImagePoints) + ISV_EntryBytes(stWorkspace.stSingleSpares) +
                   ISV_EntryBytes(stWorkspace.stBlendSpares);
    for (const SV_DST_VECT_S& stSet : stWorkspace.astSingle) {
        bytes += ISV_Bytes(stSet.stPixels) + ISV_Bytes(stSet.stWorldPoints);
    }
    for (const SV_MULTI_DST_VECT_S& stSet : stWorkspace.astMulti) {
        bytes += ISV_Bytes(stSet.stPixels) + ISV_Bytes(stSet.stWorldPoints[0]) + ISV_Bytes(stSet.stWorldPoints[1]) +
                 ISV_Bytes(stSet.s32Weights);
    }
    return bytes;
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
