// The look-up table from mosaic pixels to camera pixels, with blend weights in the overlaps.
#ifndef SV_LUT_H
#define SV_LUT_H

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "sv_layout.h"
#include "sv_types.h"

class InnerSV_SvmParamClass;

struct SV_LUT_PARAM_S {
    const InnerSV_SvmParamClass* pstParam;
    int32_t s32OutWidth;
    int32_t s32OutHeight;
};

struct SV_PIX_PAIR_S {
    int32_t s32DstIdx;
    int32_t s32SrcIdx;
};

struct SV_BLEND_ITEM_S {
    int32_t s32DstIdx;
    int32_t s32SrcIdx[2];
    int32_t s32Weight[2];  // in 1/32
};

struct SV_LUT_SINGLE_S {
    std::vector<SV_PIX_PAIR_S> stPixPairs;
    std::vector<SV_PIX_PAIR_S> stUvPixPairs;
    int32_t s32Ch;
    SV_SIZE_S stSrcSize;
};

struct SV_LUT_BLEND_S {
    std::vector<SV_BLEND_ITEM_S> stBlendItems;
    std::vector<SV_BLEND_ITEM_S> stUvBlendItems;
    int32_t s32Chn[2];  // side camera, then front or back camera
    SV_SIZE_S stSrcSize[2];
};

struct SV_SVM_LUT_S {
    std::vector<SV_LUT_SINGLE_S> stSingleLutVect;
    std::vector<SV_LUT_BLEND_S> stMultiLutVect;
    SV_VEHICLE_SIZE_S stVehicleSize;
    float f32PixPerUnitX;
    int32_t s32DiplayRegion[4];
    float f32OrginX;
    std::vector<int32_t> s32BackRows;
};

// The memory that building a table takes, kept by a caller that builds tables again: the
// destination sets, the projected points and the lists of entries not needed last time.
struct SV_LUT_WORKSPACE_S {
    SV_DST_VECT_S astSingle[SV_SINGLE_DST_NUM];
    SV_MULTI_DST_VECT_S astMulti[SV_MULTI_DST_NUM];
    std::vector<cv::Point2f> stImagePoints;
    std::vector<SV_LUT_SINGLE_S> stSingleSpares;
    std::vector<SV_LUT_BLEND_S> stBlendSpares;
};

void SV_GenLutOfNormalSvm(const SV_LUT_PARAM_S& stLutParam, SV_SVM_LUT_S* pstLut);
// The same table, built in the workspace and in the lists of the table's earlier entries: their
// memory is reused where it holds enough and grown where it does not.
void ISV_GenLutInWorkspace(const SV_LUT_PARAM_S& stLutParam, SV_LUT_WORKSPACE_S* pstWorkspace, SV_SVM_LUT_S* pstLut);
// The bytes their lists hold.
size_t ISV_LutBytes(const SV_SVM_LUT_S& stLut);
size_t ISV_WorkspaceBytes(const SV_LUT_WORKSPACE_S& stWorkspace);

// Own copies of a camera block's values: K as 3 x 3, Rotate or Translate as 1 x 3 (doubles).
cv::Mat ISV_GetKMat(const SV_CAMERA_PARAM_S& stCameraParam);
cv::Mat ISV_GetRotTransMat(const SV_CAMERA_PARAM_S& stCameraParam, bool bTranslate);

#endif
