// Rendering of the all-camera and the selected-camera mosaics through the look-up table.
#ifndef SV_RENDER_H
#define SV_RENDER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sv_lut.h"
#include "sv_types.h"

// A camera picture as the renderer reads it; the list of four holds channel c at position c.
struct SV_CHN_IMAGE_S {
    SV_IMAGE_S stImage;
    int32_t s32Ch;
};

// Rebuilds the table from the parameter object and renders both mosaics of the module state.
void SV_UpdateSvmImage(const int32_t* pSelectedCh, bool bShowGrid, int32_t s32GridCm);

// The bytes that the last render keeps for the next one: its table and the table's workspace.
size_t ISV_KeptRenderBytes();

// Both return 0. An entry is applied only when its pictures have exactly the entry's source size.
int32_t SV_s32ApplyLutAll(const SV_SVM_LUT_S* pstLut, const std::vector<SV_CHN_IMAGE_S>& stSrcList,
                          const SV_IMAGE_S* pstDst);
int32_t SV_s32ApplyLutOfChannel(const SV_SVM_LUT_S* pstLut, const std::vector<SV_CHN_IMAGE_S>& stSrcList,
                                int32_t s32Ch, const SV_IMAGE_S* pstDst);

// Green lines every s32GridCm x 2 / max(width, height) x height pixels on both mosaics.
void SV_DrawGridLines(bool bShowGrid, int32_t s32GridCm, SV_SIZE_S stSize);

#endif
