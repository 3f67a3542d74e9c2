// The mosaic's geometry: scale, origin, seams, the vehicle's rectangle and the sets of mosaic
// pixels that each camera, or pair of cameras, supplies. Internal to the look-up table.
#ifndef SV_LAYOUT_H
#define SV_LAYOUT_H

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "sv_types.h"

class InnerSV_SvmParamClass;

// a * x + b * y + c = 0 in the vehicle frame.
struct SV_LINE_S {
    float a;
    float b;
    float c;
};

struct SV_NORMAL_SIZE_S {
    float f32Width;
    float f32Length;
};

struct SV_LUT_LAYOUT_S {
    SV_NORMAL_SIZE_S stNormalVhicleSize;
    float stFrontEdgeY;
    float stBackEdgeY;
    SV_SIZE_S stOutSize;
    SV_POINT2F_S stOrginPoint;
    SV_POINT2F_S stUnitPerPix;
    SV_POINT2F_S stPixPerUnit;
    SV_LINE_S astBoundLine[4];  // front-left, front-right, rear-left, rear-right
    float f32SpanX;             // nW + nDR[0] + nDR[1]: the mosaic's width in normalised units
};

struct SV_RECT_S {
    int32_t s32X;
    int32_t s32Y;
    int32_t s32Width;
    int32_t s32Height;
};

// Rows [0, s32FrontEnd) front, then two side bands, then [s32SecondSideEnd, height) back;
// every bound lies within [0, height].
struct SV_ROW_BANDS_S {
    int32_t s32FrontEnd;
    int32_t s32FirstSideEnd;
    int32_t s32SecondSideEnd;
};

// Columns [s32ColBegin, s32ColEnd) of one mosaic row. A set's pixels are its runs in order,
// one world point per pixel: a run costs far less than a record per pixel.
struct SV_PIX_RUN_S {
    int32_t s32Row;
    int32_t s32ColBegin;
    int32_t s32ColEnd;
};

struct SV_DST_VECT_S {
    std::vector<SV_PIX_RUN_S> stPixels;
    std::vector<cv::Point3f> stWorldPoints;
    int32_t s32Ch;
};

struct SV_MULTI_DST_VECT_S {
    std::vector<SV_PIX_RUN_S> stPixels;
    std::vector<cv::Point3f> stWorldPoints[2];
    std::vector<int32_t> s32Weights;  // of camera s32Chn[0], in 1/32
    int32_t s32Chn[2];
};

constexpr int32_t SV_SINGLE_DST_NUM = 6;
constexpr int32_t SV_MULTI_DST_NUM = 4;

// False, with nothing logged, when the vehicle or the mosaic has no extent.
bool ISV_CalcConsultsFromLut_S(const InnerSV_SvmParamClass& stParam, int32_t s32OutWidth, int32_t s32OutHeight,
                               SV_LUT_LAYOUT_S* pstLayout);
SV_LINE_S ISV_InitBoundaryLine(SV_POINT2F_S stCorner, float f32Angle, bool bNegate);
SV_RECT_S ISV_CalVehiclePixRect(const SV_LUT_LAYOUT_S& stLayout);
SV_ROW_BANDS_S ISV_CalcRowBands(const SV_RECT_S& stRect, int32_t s32OutHeight);
// Every set emptied, with its channels; the memory the sets hold is kept for their next filling.
void ISV_ResetDstVects(SV_DST_VECT_S astSingle[SV_SINGLE_DST_NUM], SV_MULTI_DST_VECT_S astMulti[SV_MULTI_DST_NUM]);
// Replaces the sets' contents, reusing the memory they hold.
void ISV_InitDstVectsForFourChs(const SV_LUT_LAYOUT_S& stLayout, const SV_RECT_S& stRect,
                                SV_DST_VECT_S astSingle[SV_SINGLE_DST_NUM],
                                SV_MULTI_DST_VECT_S astMulti[SV_MULTI_DST_NUM]);
// The parts of a row above or below the vehicle: left overlap, single camera, right overlap.
enum SV_ROW_PART_E {
    SV_ENUM_ROW_PART_LEFT = 0,
    SV_ENUM_ROW_PART_MIDDLE = 1,
    SV_ENUM_ROW_PART_RIGHT = 2,
};

// Appends the row's pixels of one part to its set.
void ISV_InitDstVectsOfRow(int32_t s32Row, const SV_LUT_LAYOUT_S& stLayout, bool bFront, SV_ROW_PART_E ePart,
                           SV_DST_VECT_S astSingle[SV_SINGLE_DST_NUM], SV_MULTI_DST_VECT_S astMulti[SV_MULTI_DST_NUM]);
// Weight of the side camera: 0 on the seam, 32 on the prolonged vehicle edge.
int32_t ISV_s32CalcBlendWeight(const SV_LINE_S& stSeam, const SV_LINE_S& stEdge, bool bRising, float f32X, float f32Y);

#endif
