#include "sv_render.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include <opencv2/imgproc.hpp>

#include "sv_parallel.h"
#include "sv_state.h"

namespace {

constexpr int32_t kSvmWidth = 640;
constexpr int32_t kSvmHeight = 1080;

enum SV_BLEND_MODE_E {
    SV_ENUM_BLEND_FIRST = 0,
    SV_ENUM_BLEND_SECOND = 1,
    SV_ENUM_BLEND_STORED = 2,
};

size_t ISV_PlaneBytes(const SV_IMAGE_S& stImage)
{
    return static_cast<size_t>(stImage.s32Width) * static_cast<size_t>(stImage.s32Height);
}

// Byte offsets in a type that cannot overflow for any int index.
size_t ISV_Offset(int32_t s32Idx, size_t bytesPerIdx)
{
    return static_cast<size_t>(static_cast<uint32_t>(s32Idx)) * bytesPerIdx;
}

// The elements of a list that one row band of the destination owns.
template <typename T>
struct SV_LIST_PART_S {
    const T* pBegin;
    const T* pEnd;

    const T* begin() const { return pBegin; }
    const T* end() const { return pEnd; }
};

// Destination indices [from, to) of one row band, at full and at half resolution. The first band
// starts below every index and the last one ends above, so that the bands share out every element.
struct SV_DST_BAND_S {
    int64_t as64Full[2];
    int64_t as64Half[2];
};

// A list's elements follow the destination order (by row, columns ascending), so each band owns
// one stretch of it.
template <typename T>
SV_LIST_PART_S<T> ISV_BandPart(const std::vector<T>& stList, const int64_t as64Range[2])
{
    const auto below = [](const T& stElem, int64_t s64Idx) { return stElem.s32DstIdx < s64Idx; };
    const T* pBegin = std::lower_bound(stList.data(), stList.data() + stList.size(), as64Range[0], below);
    const T* pEnd = std::lower_bound(pBegin, stList.data() + stList.size(), as64Range[1], below);
    return {pBegin, pEnd};
}

template <size_t N>
void ISV_CopyPairs(const uint8_t* pu8Src, const SV_LIST_PART_S<SV_PIX_PAIR_S>& stPairs, uint8_t* pu8Dst)
{
    for (const SV_PIX_PAIR_S& stPair : stPairs) {
        std::memcpy(pu8Dst + ISV_Offset(stPair.s32DstIdx, N), pu8Src + ISV_Offset(stPair.s32SrcIdx, N), N);
    }
}

// (p * x + q * y) / 32 rounded toward minus infinity, limited to a byte.
uint8_t ISV_u8Blend(int64_t s64P, uint8_t u8X, int64_t s64Q, uint8_t u8Y)
{
    const int64_t s64V = (s64P * u8X + s64Q * u8Y) >> 5;
    return static_cast<uint8_t>(std::clamp<int64_t>(s64V, 0, 255));
}

template <size_t N>
void ISV_BlendItems(const uint8_t* pu8A, const uint8_t* pu8B, const SV_LIST_PART_S<SV_BLEND_ITEM_S>& stItems,
                    int32_t s32BlendMode, uint8_t* pu8Dst)
{
    for (const SV_BLEND_ITEM_S& stItem : stItems) {
        int64_t s64P = stItem.s32Weight[0];
        int64_t s64Q = stItem.s32Weight[1];
        if (s32BlendMode == SV_ENUM_BLEND_FIRST) {
            s64P = 32;
            s64Q = 0;
        } else if (s32BlendMode == SV_ENUM_BLEND_SECOND) {
            s64P = 0;
            s64Q = 32;
        }
        const uint8_t* pu8X = pu8A + ISV_Offset(stItem.s32SrcIdx[0], N);
        const uint8_t* pu8Y = pu8B + ISV_Offset(stItem.s32SrcIdx[1], N);
        uint8_t* pu8Out = pu8Dst + ISV_Offset(stItem.s32DstIdx, N);
        for (size_t k = 0; k < N; ++k) {
            pu8Out[k] = ISV_u8Blend(s64P, pu8X[k], s64Q, pu8Y[k]);
        }
    }
}

void ISV_ApplySingleLut(const SV_IMAGE_S& stSrc, const SV_LIST_PART_S<SV_PIX_PAIR_S>& stPairs,
                        const SV_LIST_PART_S<SV_PIX_PAIR_S>& stUvPairs, const SV_IMAGE_S& stDst)
{
    if (stSrc.s32Format != stDst.s32Format) {
        return;
    }
    if (stSrc.s32Format == SV_ENUM_FORMAT_BGR) {
        ISV_CopyPairs<3>(stSrc.pu8Data, stPairs, stDst.pu8Data);
        return;
    }
    ISV_CopyPairs<1>(stSrc.pu8Data, stPairs, stDst.pu8Data);
    if (stSrc.s32Format == SV_ENUM_FORMAT_NV21) {
        ISV_CopyPairs<2>(stSrc.pu8Data + ISV_PlaneBytes(stSrc), stUvPairs, stDst.pu8Data + ISV_PlaneBytes(stDst));
    }
}

void ISV_ApplyBlendLut(const SV_IMAGE_S& stSrcA, const SV_IMAGE_S& stSrcB,
                       const SV_LIST_PART_S<SV_BLEND_ITEM_S>& stItems, const SV_LIST_PART_S<SV_BLEND_ITEM_S>& stUvItems,
                       const SV_IMAGE_S& stDst, int32_t s32BlendMode)
{
    const int32_t s32Format = stDst.s32Format;
    if (stSrcA.s32Format != s32Format || stSrcB.s32Format != s32Format ||
        (s32Format != SV_ENUM_FORMAT_BGR && s32Format != SV_ENUM_FORMAT_NV21)) {
        return;
    }
    if (s32Format == SV_ENUM_FORMAT_BGR) {
        ISV_BlendItems<3>(stSrcA.pu8Data, stSrcB.pu8Data, stItems, s32BlendMode, stDst.pu8Data);
        return;
    }
    ISV_BlendItems<1>(stSrcA.pu8Data, stSrcB.pu8Data, stItems, s32BlendMode, stDst.pu8Data);
    ISV_BlendItems<2>(stSrcA.pu8Data + ISV_PlaneBytes(stSrcA), stSrcB.pu8Data + ISV_PlaneBytes(stSrcB), stUvItems,
                      s32BlendMode, stDst.pu8Data + ISV_PlaneBytes(stDst));
}

bool ISV_bHasSize(const SV_IMAGE_S& stImage, const SV_SIZE_S& stSize)
{
    return stImage.pu8Data != nullptr && stImage.s32Width == stSize.s32Width && stImage.s32Height == stSize.s32Height;
}

// The first record of the entry's channel, when it has the entry's source size.
void ISV_ApplySingleEntry(const SV_LUT_SINGLE_S& stEntry, const std::vector<SV_CHN_IMAGE_S>& stSrcList,
                          const SV_IMAGE_S& stDst, const SV_DST_BAND_S& stBand)
{
    const auto it = std::find_if(stSrcList.begin(), stSrcList.end(),
                                 [&stEntry](const SV_CHN_IMAGE_S& stSrc) { return stSrc.s32Ch == stEntry.s32Ch; });
    if (it != stSrcList.end() && ISV_bHasSize(it->stImage, stEntry.stSrcSize)) {
        ISV_ApplySingleLut(it->stImage, ISV_BandPart(stEntry.stPixPairs, stBand.as64Full),
                           ISV_BandPart(stEntry.stUvPixPairs, stBand.as64Half), stDst);
    }
}

// The records at the positions of the entry's two channels, when both have the entry's sizes.
void ISV_ApplyBlendEntry(const SV_LUT_BLEND_S& stEntry, const std::vector<SV_CHN_IMAGE_S>& stSrcList,
                         const SV_IMAGE_S& stDst, int32_t s32BlendMode, const SV_DST_BAND_S& stBand)
{
    const SV_IMAGE_S* apstSrc[2] = {nullptr, nullptr};
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t s32Pos = stEntry.s32Chn[k];
        if (s32Pos < 0 || static_cast<size_t>(s32Pos) >= stSrcList.size() ||
            !ISV_bHasSize(stSrcList[s32Pos].stImage, stEntry.stSrcSize[k])) {
            return;
        }
        apstSrc[k] = &stSrcList[s32Pos].stImage;
    }
    ISV_ApplyBlendLut(*apstSrc[0], *apstSrc[1], ISV_BandPart(stEntry.stBlendItems, stBand.as64Full),
                      ISV_BandPart(stEntry.stUvBlendItems, stBand.as64Half), stDst, s32BlendMode);
}

// Row band b of s32Bands, its row bounds even so that a chroma row belongs to one band only.
SV_DST_BAND_S ISV_DstBand(const SV_IMAGE_S& stDst, int32_t b, int32_t s32Bands)
{
    const int64_t s64Width = stDst.s32Width;
    const auto bandRow = [&](int32_t k) { return static_cast<int64_t>(stDst.s32Height) * k / s32Bands / 2 * 2; };
    const int64_t as64Rows[2] = {bandRow(b), bandRow(b + 1)};
    SV_DST_BAND_S stBand{};
    for (int32_t k = 0; k < 2; ++k) {
        stBand.as64Full[k] = as64Rows[k] * s64Width;
        stBand.as64Half[k] = as64Rows[k] / 2 * (s64Width / 2);
    }
    if (b == 0) {
        stBand.as64Full[0] = stBand.as64Half[0] = INT64_MIN;
    }
    if (b == s32Bands - 1) {
        stBand.as64Full[1] = stBand.as64Half[1] = INT64_MAX;
    }
    return stBand;
}

// fn(band) for row bands of the destination on OpenCV's threads. Every destination pixel belongs
// to one band, and within its band the entries come in table order, as on one thread.
template <typename Fn>
void ISV_ForEachRowBand(const SV_IMAGE_S& stDst, Fn&& fn)
{
    constexpr size_t kMinBandRows = 16;
    const int32_t s32Bands = ISV_s32PartCount(static_cast<size_t>(std::max(stDst.s32Height, 0)), kMinBandRows);
    ISV_ParallelFor(s32Bands, [&](int32_t b) { fn(ISV_DstBand(stDst, b, s32Bands)); });
}

// Both mosaics, created on first use; false when either cannot be allocated.
bool ISV_bCreateSvmImages()
{
    if (g_pSvmImage != nullptr) {
        return true;
    }
    std::unique_ptr<cv::Mat> pAll(new (std::nothrow) cv::Mat());
    std::unique_ptr<cv::Mat> pSingle(pAll ? new (std::nothrow) cv::Mat() : nullptr);
    if (!pAll || !pSingle) {
        return false;
    }
    pAll->create(kSvmHeight, kSvmWidth, CV_8UC3);
    pSingle->create(kSvmHeight, kSvmWidth, CV_8UC3);
    g_pSvmImage = pAll.release();
    g_pSingleViewImage = pSingle.release();
    return true;
}

void ISV_ClearSvmImages()
{
    for (cv::Mat* pImage : {g_pSvmImage, g_pSingleViewImage}) {
        if (pImage != nullptr) {
            std::memset(pImage->data, 0, pImage->total() * pImage->elemSize());
        }
    }
}

SV_IMAGE_S ISV_ImageRecord(const cv::Mat& stMat)
{
    return {stMat.data, SV_ENUM_FORMAT_BGR, stMat.cols, stMat.rows, {}};
}

// Channel c at position c; a channel without a usable picture gives an all-zero record.
std::vector<SV_CHN_IMAGE_S> ISV_SourceList()
{
    std::vector<SV_CHN_IMAGE_S> stSrcList(4, SV_CHN_IMAGE_S{});
    for (int32_t ch = 0; ch < 4; ++ch) {
        const cv::Mat* pImage = g_apCameraImage[ch];
        if (pImage != nullptr && !pImage->empty() && pImage->type() == CV_8UC3 && pImage->isContinuous()) {
            stSrcList[ch] = {ISV_ImageRecord(*pImage), ch};
        }
    }
    return stSrcList;
}

void ISV_RenderSvmImages(int32_t s32SelectedCh, bool bShowGrid, int32_t s32GridCm)
{
    // Created before the table, so that a table that fails still leaves two black mosaics.
    if (!ISV_bCreateSvmImages()) {
        return;
    }
    // Built in the memory of the render before, so that it does not come fresh from the system.
    SV_RENDER_STATE_S& stState = g_stRenderState;
    ISV_GenLutInWorkspace({g_pSvmParam, kSvmWidth, kSvmHeight}, &stState.stWorkspace, &stState.stLut);
    const SV_SVM_LUT_S& stLut = stState.stLut;
    ISV_ClearSvmImages();
    std::cout << "step3:" << std::endl;
    const SV_IMAGE_S stAllDst = ISV_ImageRecord(*g_pSvmImage);
    const std::vector<SV_CHN_IMAGE_S> stSrcList = ISV_SourceList();
    std::cout << "step3:" << std::endl;
    SV_s32ApplyLutAll(&stLut, stSrcList, &stAllDst);
    const SV_IMAGE_S stSingleDst = ISV_ImageRecord(*g_pSingleViewImage);
    SV_s32ApplyLutOfChannel(&stLut, stSrcList, s32SelectedCh, &stSingleDst);
    std::cout << "step7:" << std::endl;
    SV_DrawGridLines(bShowGrid, s32GridCm, {kSvmWidth, kSvmHeight});
}

std::string ISV_FirstLine(const char* pcText)
{
    const std::string text(pcText);
    return text.substr(0, text.find('\n'));
}

void ISV_DrawGridLine(cv::Point stFrom, cv::Point stTo)
{
    for (cv::Mat* pImage : {g_pSvmImage, g_pSingleViewImage}) {
        cv::line(*pImage, stFrom, stTo, cv::Scalar(0, 255, 0), 1, cv::LINE_AA, 0);
    }
}

}  // namespace

size_t ISV_KeptRenderBytes()
{
    return ISV_LutBytes(g_stRenderState.stLut) + ISV_WorkspaceBytes(g_stRenderState.stWorkspace);
}

void SV_UpdateSvmImage(const int32_t* pSelectedCh, bool bShowGrid, int32_t s32GridCm)
{
    if (g_pSvmParam == nullptr) {
        return;
    }
    std::cout << "update image" << std::endl;
    std::cout << "step1:" << std::endl;
    // An error here would otherwise leave the caller's slot and end the program.
    try {
        ISV_RenderSvmImages(*pSelectedCh, bShowGrid, s32GridCm);
    } catch (const std::exception& e) {
        ISV_ClearSvmImages();
        std::cout << "SV_UpdateSvmImage failed: " << ISV_FirstLine(e.what()) << std::endl;
    }
}

int32_t SV_s32ApplyLutAll(const SV_SVM_LUT_S* pstLut, const std::vector<SV_CHN_IMAGE_S>& stSrcList,
                          const SV_IMAGE_S* pstDst)
{
    ISV_ForEachRowBand(*pstDst, [&](const SV_DST_BAND_S& stBand) {
        for (const SV_LUT_SINGLE_S& stEntry : pstLut->stSingleLutVect) {
            ISV_ApplySingleEntry(stEntry, stSrcList, *pstDst, stBand);
        }
        for (const SV_LUT_BLEND_S& stEntry : pstLut->stMultiLutVect) {
            ISV_ApplyBlendEntry(stEntry, stSrcList, *pstDst, SV_ENUM_BLEND_STORED, stBand);
        }
    });
    return 0;
}

int32_t SV_s32ApplyLutOfChannel(const SV_SVM_LUT_S* pstLut, const std::vector<SV_CHN_IMAGE_S>& stSrcList,
                                int32_t s32Ch, const SV_IMAGE_S* pstDst)
{
    const auto bTakesPart = [s32Ch](const SV_LUT_BLEND_S& stEntry) {
        return stEntry.s32Chn[0] == s32Ch || stEntry.s32Chn[1] == s32Ch;
    };
    std::printf("============s32MulIdx:%d\n", static_cast<int>(pstLut->stMultiLutVect.size()));
    for (size_t i = 0; i < pstLut->stMultiLutVect.size(); ++i) {
        if (!bTakesPart(pstLut->stMultiLutVect[i])) {
            std::printf("============s32MulIdx is null:%d\n", static_cast<int>(i));
        }
    }
    ISV_ForEachRowBand(*pstDst, [&](const SV_DST_BAND_S& stBand) {
        for (const SV_LUT_SINGLE_S& stEntry : pstLut->stSingleLutVect) {
            if (stEntry.s32Ch == s32Ch) {
                ISV_ApplySingleEntry(stEntry, stSrcList, *pstDst, stBand);
            }
        }
        for (const SV_LUT_BLEND_S& stEntry : pstLut->stMultiLutVect) {
            if (bTakesPart(stEntry)) {
                // The selected camera's own pixels fill the whole overlap.
                const int32_t s32Mode = (stEntry.s32Chn[0] == s32Ch) ? SV_ENUM_BLEND_FIRST : SV_ENUM_BLEND_SECOND;
                ISV_ApplyBlendEntry(stEntry, stSrcList, *pstDst, s32Mode, stBand);
            }
        }
    });
    return 0;
}

void SV_DrawGridLines(bool bShowGrid, int32_t s32GridCm, SV_SIZE_S stSize)
{
    if (!bShowGrid || g_pSvmImage == nullptr) {
        return;
    }
    const int32_t s32Larger = std::max(stSize.s32Width, stSize.s32Height);
    const double f64Spacing = static_cast<double>(s32GridCm) * 2.0 * stSize.s32Height / s32Larger;
    // Below one pixel (a negative or overflowed spacing included) the lines would never advance.
    if (!(f64Spacing >= 1.0)) {
        return;
    }
    const auto s32Step = static_cast<int32_t>(std::min(f64Spacing, static_cast<double>(s32Larger)));
    for (int32_t y = 0; y < stSize.s32Height; y += s32Step) {
        ISV_DrawGridLine({0, y}, {stSize.s32Width - 1, y});
    }
    for (int32_t x = 0; x < stSize.s32Width; x += s32Step) {
        ISV_DrawGridLine({x, 0}, {x, stSize.s32Height - 1});
    }
}
