/*
 * Builds the geometry of the surround mosaic and sorts every output pixel into ten destination
 * sets. ISV_CalcConsultsFromLut_S turns the vehicle size and display margins into normalised
 * units, where the larger side measures 2, with an origin at the top-left corner and one seam line
 * per vehicle corner. ISV_CalVehiclePixRect and ISV_CalcRowBands cut the rows into a front band,
 * two side bands and a back band. ISV_InitDstVectsForFourChs then clears, labels and reserves the
 * six single-camera sets and four overlap sets, and fills each in its own parallel task. A fill
 * writes pixel runs, ground points in each camera's frame and, for overlaps, blend weights from
 * ISV_s32CalcBlendWeight.
 */
#include "sv_layout.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "sv_parallel.h"
#include "svmparam/sv_param_class.h"

namespace {

// Pixel coordinates beyond this behave like it for any mosaic, and sums of two stay in range.
constexpr float kPixLimit = static_cast<float>(1 << 24);

// Clips to [lo, hi] in floating point, then truncates toward zero; NaN gives nanValue.
int32_t ISV_s32ClipTrunc(float f32Value, int32_t s32Lo, int32_t s32Hi, int32_t s32NanValue)
{
    if (std::isnan(f32Value)) {
        return s32NanValue;
    }
    // Clamping before the cast keeps out-of-range values, infinities included, away from the
    // undefined float-to-int conversion.
    return static_cast<int32_t>(std::clamp(f32Value, static_cast<float>(s32Lo), static_cast<float>(s32Hi)));
}

int32_t ISV_s32ClipPix(float f32Value)
{
    // Example: 3.0e9 becomes 16777216, -7.9 becomes -7.
    return ISV_s32ClipTrunc(f32Value, -static_cast<int32_t>(kPixLimit), static_cast<int32_t>(kPixLimit), 0);
}

int32_t ISV_s32ClipRow(int32_t s32Row, int32_t s32Height)
{
    // The upper bound is the height itself, so a band may end at the last row or be empty.
    return std::clamp(s32Row, 0, s32Height);
}

// A vehicle point in the ground frame of the camera.
inline cv::Point3f ISV_ToCameraWorld(int32_t s32Ch, float f32X, float f32Y)
{
    // Front keeps the vehicle frame, the back frame is turned half a turn and each side frame a
    // quarter turn; e.g. vehicle point (0.4, 1.0) is (1.0, -0.4) for the left camera. Any channel
    // other than left, right and front is treated as back.
    switch (s32Ch) {
    case SV_ENUM_CAMERA_LEFT:
        return {f32Y, -f32X, 0.0f};
    case SV_ENUM_CAMERA_RIGHT:
        return {-f32Y, f32X, 0.0f};
    case SV_ENUM_CAMERA_FRONT:
        return {f32X, f32Y, 0.0f};
    default:
        return {-f32X, -f32Y, 0.0f};
    }
}

float ISV_f32ColumnX(int32_t s32Col, const SV_LUT_LAYOUT_S& stLayout)
{
    // Example: with origin x -0.8 and 0.004 units per pixel, column 100 lies at -0.4.
    return static_cast<float>(s32Col) * stLayout.stUnitPerPix.x + stLayout.stOrginPoint.x;
}

float ISV_f32RowY(int32_t s32Row, const SV_LUT_LAYOUT_S& stLayout)
{
    // y falls as the row grows, so row 0 is the front edge of the mosaic.
    return stLayout.stOrginPoint.y - static_cast<float>(s32Row) * stLayout.stUnitPerPix.y;
}

// Columns [0, s32Left) left overlap, [s32Left, s32Right) single camera, [s32Right, width) right overlap.
struct SV_ROW_SPAN_S {
    int32_t s32Left;
    int32_t s32Right;
};

float ISV_f32SeamColumn(const SV_LINE_S& stSeam, float f32Y, const SV_LUT_LAYOUT_S& stLayout)
{
    // Solves a*x + b*y + c = 0 for x at this y, then turns x into a pixel column; callers pass
    // only lines with a non-zero.
    const float f32X = -(stSeam.c + stSeam.b * f32Y) / stSeam.a;
    return (f32X - stLayout.stOrginPoint.x) * stLayout.stPixPerUnit.x;
}

SV_ROW_SPAN_S ISV_CalcRowSpan(int32_t s32Row, const SV_LUT_LAYOUT_S& stLayout, bool bFront)
{
    const int32_t s32Width = stLayout.stOutSize.s32Width;
    const float f32Y = ISV_f32RowY(s32Row, stLayout);
    const SV_LINE_S& stL1 = stLayout.astBoundLine[bFront ? 0 : 2];
    const SV_LINE_S& stL2 = stLayout.astBoundLine[bFront ? 1 : 3];
    SV_ROW_SPAN_S stSpan{0, s32Width};
    // A line with a zero is horizontal and meets the row at no single column, so that side keeps
    // its full width.
    if (stL1.a != 0.0f) {
        stSpan.s32Left = ISV_s32ClipTrunc(ISV_f32SeamColumn(stL1, f32Y, stLayout), 0, s32Width, 0);
    }
    if (stL2.a != 0.0f) {
        // A NaN column counts as the far edge here, giving an empty right overlap, just as NaN on
        // the left gives 0 and an empty left overlap.
        stSpan.s32Right = ISV_s32ClipTrunc(ISV_f32SeamColumn(stL2, f32Y, stLayout), 0, s32Width, s32Width);
    }
    // Seams crossing inside the row would give a negative middle; e.g. left 260 and right 240
    // become 260 and 260, so all three widths stay nonnegative.
    stSpan.s32Right = std::max(stSpan.s32Right, stSpan.s32Left);
    return stSpan;
}

// Columns [0, s32Left) left strip, [s32Right, width) right strip; the vehicle lies between.
SV_ROW_SPAN_S ISV_CalcSideSpan(const SV_RECT_S& stRect, int32_t s32Width)
{
    const int32_t s32Left = std::clamp(stRect.s32X, 0, s32Width);
    // The right edge is never left of the left one, so the span between the strips has width zero
    // at worst.
    return {s32Left, std::clamp(stRect.s32X + stRect.s32Width, s32Left, s32Width)};
}

// Element counts per set, indexed like astSingle and astMulti, used only for reserving.
struct SV_DST_COUNTS_S {
    size_t single[SV_SINGLE_DST_NUM];
    size_t multi[SV_MULTI_DST_NUM];
};

void ISV_CountEndRows(int32_t s32Begin, int32_t s32End, const SV_LUT_LAYOUT_S& stLayout, bool bFront,
                      SV_DST_COUNTS_S* pstCounts)
{
    const int32_t s32Width = stLayout.stOutSize.s32Width;
    for (int32_t row = s32Begin; row < s32End; ++row) {
        const SV_ROW_SPAN_S stSpan = ISV_CalcRowSpan(row, stLayout, bFront);
        // These are the spans ISV_InitDstVectsOfRow uses when filling, so the counts equal the
        // world points appended: front rows feed multi 0, single 2 and multi 1, back rows multi 2,
        // single 3 and multi 3.
        pstCounts->multi[bFront ? 0 : 2] += static_cast<size_t>(stSpan.s32Left);
        pstCounts->single[bFront ? 2 : 3] += static_cast<size_t>(stSpan.s32Right - stSpan.s32Left);
        pstCounts->multi[bFront ? 1 : 3] += static_cast<size_t>(s32Width - stSpan.s32Right);
    }
}

void ISV_ReserveDstVects(const SV_LUT_LAYOUT_S& stLayout, const SV_RECT_S& stRect, const SV_ROW_BANDS_S& stBands,
                         SV_DST_VECT_S astSingle[SV_SINGLE_DST_NUM], SV_MULTI_DST_VECT_S astMulti[SV_MULTI_DST_NUM])
{
    const int32_t s32Width = stLayout.stOutSize.s32Width;
    SV_DST_COUNTS_S stCounts{};
    ISV_CountEndRows(0, stBands.s32FrontEnd, stLayout, true, &stCounts);
    ISV_CountEndRows(stBands.s32SecondSideEnd, stLayout.stOutSize.s32Height, stLayout, false, &stCounts);
    const SV_ROW_SPAN_S stSide = ISV_CalcSideSpan(stRect, s32Width);
    // Side bands hold only strips: rows of the band times strip width, single 0 and 1 for the
    // first band's left and right strips, 4 and 5 for the second's.
    const size_t aSideRows[2] = {static_cast<size_t>(stBands.s32FirstSideEnd - stBands.s32FrontEnd),
                                 static_cast<size_t>(stBands.s32SecondSideEnd - stBands.s32FirstSideEnd)};
    for (int32_t band = 0; band < 2; ++band) {
        stCounts.single[band * 4] = aSideRows[band] * static_cast<size_t>(stSide.s32Left);
        stCounts.single[band * 4 + 1] = aSideRows[band] * static_cast<size_t>(s32Width - stSide.s32Right);
    }
    const size_t aRows[3] = {static_cast<size_t>(stBands.s32FrontEnd), aSideRows[0] + aSideRows[1],
                             static_cast<size_t>(stLayout.stOutSize.s32Height - stBands.s32SecondSideEnd)};
    // Empty runs are dropped, so a set gets at most one run per row of its band and these are
    // upper bounds for stPixels.
    const size_t aSingleRows[SV_SINGLE_DST_NUM] = {aSideRows[0], aSideRows[0], aRows[0],
                                                   aRows[2],     aSideRows[1], aSideRows[1]};
    for (int32_t i = 0; i < SV_SINGLE_DST_NUM; ++i) {
        astSingle[i].stPixels.reserve(aSingleRows[i]);
        astSingle[i].stWorldPoints.reserve(stCounts.single[i]);
    }
    for (int32_t i = 0; i < SV_MULTI_DST_NUM; ++i) {
        // Overlap sets 0 and 1 lie in the front band, 2 and 3 in the back band.
        astMulti[i].stPixels.reserve(aRows[i < 2 ? 0 : 2]);
        astMulti[i].stWorldPoints[0].reserve(stCounts.multi[i]);
        astMulti[i].stWorldPoints[1].reserve(stCounts.multi[i]);
        astMulti[i].s32Weights.reserve(stCounts.multi[i]);
    }
}

void ISV_AppendRun(std::vector<SV_PIX_RUN_S>& stRuns, int32_t s32Row, int32_t s32ColBegin, int32_t s32ColEnd)
{
    // Empty or inverted ranges add no run, which is why a set can have fewer runs than rows.
    if (s32ColBegin < s32ColEnd) {
        stRuns.push_back({s32Row, s32ColBegin, s32ColEnd});
    }
}

void ISV_AppendSingleRun(SV_DST_VECT_S& stSet, int32_t s32Row, int32_t s32ColBegin, int32_t s32ColEnd,
                         const SV_LUT_LAYOUT_S& stLayout)
{
    ISV_AppendRun(stSet.stPixels, s32Row, s32ColBegin, s32ColEnd);
    const float f32Y = ISV_f32RowY(s32Row, stLayout);
    // Points follow the run's columns left to right, so walking the runs in order lines each pixel
    // up with its point.
    for (int32_t col = s32ColBegin; col < s32ColEnd; ++col) {
        stSet.stWorldPoints.push_back(ISV_ToCameraWorld(stSet.s32Ch, ISV_f32ColumnX(col, stLayout), f32Y));
    }
}

void ISV_AppendMultiRun(SV_MULTI_DST_VECT_S& stSet, int32_t s32Row, int32_t s32ColBegin, int32_t s32ColEnd,
                        const SV_LUT_LAYOUT_S& stLayout, const SV_LINE_S& stSeam, const SV_LINE_S& stEdge,
                        bool bRising)
{
    ISV_AppendRun(stSet.stPixels, s32Row, s32ColBegin, s32ColEnd);
    const float f32Y = ISV_f32RowY(s32Row, stLayout);
    for (int32_t col = s32ColBegin; col < s32ColEnd; ++col) {
        const float f32X = ISV_f32ColumnX(col, stLayout);
        // Each overlap pixel gets one ground point per camera of the pair and one weight, keeping
        // the three vectors the same length.
        stSet.stWorldPoints[0].push_back(ISV_ToCameraWorld(stSet.s32Chn[0], f32X, f32Y));
        stSet.stWorldPoints[1].push_back(ISV_ToCameraWorld(stSet.s32Chn[1], f32X, f32Y));
        stSet.s32Weights.push_back(ISV_s32CalcBlendWeight(stSeam, stEdge, bRising, f32X, f32Y));
    }
}

// The rows [begin, end) of band 0 (front), 1 and 2 (the side bands) or 3 (back).
struct SV_ROW_RANGE_S {
    int32_t s32Begin;
    int32_t s32End;
};

SV_ROW_RANGE_S ISV_BandRows(int32_t s32Band, const SV_ROW_BANDS_S& stBands, int32_t s32Height)
{
    // ISV_CalcRowBands keeps these bounds nondecreasing, so each range is at worst empty.
    const int32_t as32Bounds[5] = {0, stBands.s32FrontEnd, stBands.s32FirstSideEnd, stBands.s32SecondSideEnd,
                                   s32Height};
    return {as32Bounds[s32Band], as32Bounds[s32Band + 1]};
}

// Where each of the ten sets lies: its band and its part of the band's rows; single sets first.
struct SV_SET_PLACE_S {
    int32_t s32Band;
    SV_ROW_PART_E ePart;
};

// Entries 0 to 5 are the single sets and 6 to 9 overlap sets 0 to 3; e.g. entry 6, the front
// band's left part, goes through ISV_InitDstVectsOfRow into overlap set 0.
constexpr SV_SET_PLACE_S kSetPlaces[SV_SINGLE_DST_NUM + SV_MULTI_DST_NUM] = {
    {1, SV_ENUM_ROW_PART_LEFT}, {1, SV_ENUM_ROW_PART_RIGHT}, {0, SV_ENUM_ROW_PART_MIDDLE},
    {3, SV_ENUM_ROW_PART_MIDDLE}, {2, SV_ENUM_ROW_PART_LEFT}, {2, SV_ENUM_ROW_PART_RIGHT},
    {0, SV_ENUM_ROW_PART_LEFT}, {0, SV_ENUM_ROW_PART_RIGHT}, {3, SV_ENUM_ROW_PART_LEFT},
    {3, SV_ENUM_ROW_PART_RIGHT}};

// Fills set s32Set (single sets 0 to 5, then the overlap sets) and no other.
void ISV_InitDstVect(int32_t s32Set, const SV_LUT_LAYOUT_S& stLayout, const SV_RECT_S& stRect,
                     const SV_ROW_BANDS_S& stBands, SV_DST_VECT_S astSingle[SV_SINGLE_DST_NUM],
                     SV_MULTI_DST_VECT_S astMulti[SV_MULTI_DST_NUM])
{
    // Each call writes only the vectors of its own set, which is what lets ISV_ParallelFor run the
    // ten calls together.
    const SV_SET_PLACE_S& stPlace = kSetPlaces[s32Set];
    const SV_ROW_RANGE_S stRows = ISV_BandRows(stPlace.s32Band, stBands, stLayout.stOutSize.s32Height);
    // End bands split each row at the seams; side bands split it at the vehicle's columns and have
    // no overlap.
    if (stPlace.s32Band == 0 || stPlace.s32Band == 3) {
        for (int32_t row = stRows.s32Begin; row < stRows.s32End; ++row) {
            ISV_InitDstVectsOfRow(row, stLayout, stPlace.s32Band == 0, stPlace.ePart, astSingle, astMulti);
        }
        return;
    }
    const int32_t s32Width = stLayout.stOutSize.s32Width;
    const SV_ROW_SPAN_S stSide = ISV_CalcSideSpan(stRect, s32Width);
    const bool bLeft = stPlace.ePart == SV_ENUM_ROW_PART_LEFT;
    for (int32_t row = stRows.s32Begin; row < stRows.s32End; ++row) {
        // Left strip is [0, vehicle left), right strip [vehicle right, width).
        ISV_AppendSingleRun(astSingle[s32Set], row, bLeft ? 0 : stSide.s32Right, bLeft ? stSide.s32Left : s32Width,
                            stLayout);
    }
}

// Where the 45-degree diagonal y = g * x + f meets the line.
SV_POINT2F_S ISV_IntersectDiagonal(const SV_LINE_S& stLine, float f32G, float f32F)
{
    // Substitutes y = g * x + f into a*x + b*y + c = 0; the denominator is zero when the line runs
    // parallel to the diagonal, and the coordinates are then not finite.
    const float f32Den = -stLine.a - f32G * stLine.b;
    return {(stLine.c + f32F * stLine.b) / f32Den, (f32G * stLine.c - f32F * stLine.a) / f32Den};
}

}  // namespace

SV_LINE_S ISV_InitBoundaryLine(SV_POINT2F_S stCorner, float f32Angle, bool bNegate)
{
    // The result is the line a*x - y + c = 0 through the corner with slope a; e.g. corner (0.4,
    // 1.0), angle pi/4, no negation give a = 1, c = 0.6.
    const float f32Slope = std::tan(f32Angle);
    const float f32A = bNegate ? -f32Slope : f32Slope;
    return {f32A, -1.0f, stCorner.y - f32A * stCorner.x};
}

bool ISV_CalcConsultsFromLut_S(const InnerSV_SvmParamClass& stParam, int32_t s32OutWidth, int32_t s32OutHeight,
                               SV_LUT_LAYOUT_S* pstLayout)
{
    const int32_t s32W = stParam.VehicleSize.s32Width;
    const int32_t s32L = stParam.VehicleSize.s32Length;
    // The product is taken in 64 bits so that every pixel index of the mosaic fits an int32.
    const bool bIndexable = static_cast<int64_t>(s32OutWidth) * s32OutHeight <= INT32_MAX;
    if (s32W <= 0 || s32L <= 0 || s32OutWidth <= 0 || s32OutHeight <= 0 || !bIndexable) {
        // On failure the layout is left untouched.
        return false;
    }
    const float f32M = static_cast<float>(std::max(s32W, s32L));
    // The larger vehicle side maps to 2 units: width 200 cm and length 500 cm give NW 0.8 and NL
    // 2.0, and a 100 cm margin gives 0.4.
    const auto normalise = [f32M](int32_t s32Cm) { return static_cast<float>(s32Cm) * 2.0f / f32M; };
    const float f32NW = normalise(s32W);
    const float f32NL = normalise(s32L);
    float af32NDR[4];
    for (int32_t i = 0; i < 4; ++i) {
        // Margins are used as 0 left, 1 right, 2 front, 3 back.
        af32NDR[i] = normalise(stParam.DiplayRegion[i]);
    }
    std::cout << "ISV_CalcConsultsFromLut_S" << std::endl;
    std::cout << "stNormalVhicleSize:" << f32NW << ";" << f32NL << std::endl;

    SV_LUT_LAYOUT_S& stLayout = *pstLayout;
    stLayout.stNormalVhicleSize = {f32NW, f32NL};
    stLayout.stFrontEdgeY = f32NL * 0.5f;
    stLayout.stBackEdgeY = f32NL * -0.5f;
    stLayout.stOutSize = {s32OutWidth, s32OutHeight};
    // The origin is the mosaic's top-left corner, margin 0 left of the vehicle and margin 2 ahead
    // of it; with the numbers above, (-0.8, 1.4).
    stLayout.stOrginPoint = {-0.5f * f32NW - af32NDR[0], f32NL * 0.5f + af32NDR[2]};
    std::cout << "stOrginPoint:" << "[" << stLayout.stOrginPoint.x << ", " << stLayout.stOrginPoint.y << "]"
              << std::endl;
    stLayout.f32SpanX = f32NW + af32NDR[0] + af32NDR[1];
    // With f32SpanX 1.6 and 400 columns one pixel covers 0.004 units, so stPixPerUnit.x is 250.
    stLayout.stUnitPerPix = {stLayout.f32SpanX / static_cast<float>(s32OutWidth),
                             (f32NL + af32NDR[2] + af32NDR[3]) / static_cast<float>(s32OutHeight)};
    stLayout.stPixPerUnit = {1.0f / stLayout.stUnitPerPix.x, 1.0f / stLayout.stUnitPerPix.y};

    const float f32HalfW = f32NW * 0.5f;
    const float f32HalfL = f32NL * 0.5f;
    const SV_POINT2F_S astCorner[4] = {{-f32HalfW, f32HalfL}, {f32HalfW, f32HalfL}, {-f32HalfW, -f32HalfL},
                                       {f32HalfW, -f32HalfL}};
    const bool abNegate[4] = {true, false, false, true};
    for (int32_t i = 0; i < 4; ++i) {
        const SV_LINE_S stLine = ISV_InitBoundaryLine(astCorner[i], stParam.OverlayAngle[i], abNegate[i]);
        stLayout.astBoundLine[i] = stLine;
        std::cout << "line" << i << "=" << "[" << stLine.a << ", " << stLine.b << ", " << stLine.c << "]" << std::endl;
    }
    return true;
}

SV_RECT_S ISV_CalVehiclePixRect(const SV_LUT_LAYOUT_S& stLayout)
{
    std::cout << "ISV_CalVehiclePixRect" << std::endl;
    const float f32NW = stLayout.stNormalVhicleSize.f32Width;
    const float f32NL = stLayout.stNormalVhicleSize.f32Length;
    const SV_POINT2F_S& stOrigin = stLayout.stOrginPoint;
    const SV_POINT2F_S& stScale = stLayout.stPixPerUnit;
    // The offsets come out as margin widths in pixels: with the numbers above the vehicle starts
    // 0.4 * 250 = 100 columns in and is 200 columns wide.
    return {ISV_s32ClipPix((-stOrigin.x - f32NW * 0.5f) * stScale.x),
            ISV_s32ClipPix((stOrigin.y - f32NL * 0.5f) * stScale.y), ISV_s32ClipPix(f32NW * stScale.x),
            ISV_s32ClipPix(f32NL * stScale.y)};
}

SV_ROW_BANDS_S ISV_CalcRowBands(const SV_RECT_S& stRect, int32_t s32OutHeight)
{
    const int32_t s32FrontEnd = ISV_s32ClipRow(stRect.s32Y, s32OutHeight);
    // Halving rounds down, so for an odd height the last vehicle row falls into the back band;
    // e.g. height 101 gives two side bands of 50 rows.
    const int32_t s32HalfRows = stRect.s32Height / 2;
    // The max calls keep 0 <= front end <= first side end <= second side end <= height even for
    // negative or oversized rects, which the band ranges and the size_t reserve counts rely on.
    const int32_t s32FirstSideEnd = std::max(s32FrontEnd, ISV_s32ClipRow(stRect.s32Y + s32HalfRows, s32OutHeight));
    const int32_t s32SecondSideEnd =
        std::max(s32FirstSideEnd, ISV_s32ClipRow(stRect.s32Y + 2 * s32HalfRows, s32OutHeight));
    return {s32FrontEnd, s32FirstSideEnd, s32SecondSideEnd};
}

void ISV_InitDstVectsOfRow(int32_t s32Row, const SV_LUT_LAYOUT_S& stLayout, bool bFront, SV_ROW_PART_E ePart,
                           SV_DST_VECT_S astSingle[SV_SINGLE_DST_NUM], SV_MULTI_DST_VECT_S astMulti[SV_MULTI_DST_NUM])
{
    const SV_LINE_S& stL1 = stLayout.astBoundLine[bFront ? 0 : 2];
    const SV_LINE_S& stL2 = stLayout.astBoundLine[bFront ? 1 : 3];
    // With a zero and b -1 this is the horizontal line through the vehicle's front or back edge.
    const SV_LINE_S stEdge{0.0f, -1.0f, bFront ? stLayout.stFrontEdgeY : stLayout.stBackEdgeY};
    const SV_ROW_SPAN_S stSpan = ISV_CalcRowSpan(s32Row, stLayout, bFront);
    switch (ePart) {
    case SV_ENUM_ROW_PART_LEFT:
        // The diagonal used for weights rises in the front-left and back-right overlaps and falls
        // in the front-right and back-left ones.
        ISV_AppendMultiRun(astMulti[bFront ? 0 : 2], s32Row, 0, stSpan.s32Left, stLayout, stL1, stEdge, bFront);
        break;
    case SV_ENUM_ROW_PART_MIDDLE:
        ISV_AppendSingleRun(astSingle[bFront ? 2 : 3], s32Row, stSpan.s32Left, stSpan.s32Right, stLayout);
        break;
    case SV_ENUM_ROW_PART_RIGHT:
        ISV_AppendMultiRun(astMulti[bFront ? 1 : 3], s32Row, stSpan.s32Right, stLayout.stOutSize.s32Width, stLayout,
                           stL2, stEdge, !bFront);
        break;
    }
}

void ISV_ResetDstVects(SV_DST_VECT_S astSingle[SV_SINGLE_DST_NUM], SV_MULTI_DST_VECT_S astMulti[SV_MULTI_DST_NUM])
{
    // Strips 0 and 4 take camera 0, strips 1 and 5 camera 1, the front middle 2 and the back
    // middle 3; each overlap pairs the side camera with the front or back one. The appends read
    // these numbers to pick each point's frame.
    constexpr int32_t as32SingleCh[SV_SINGLE_DST_NUM] = {0, 1, 2, 3, 0, 1};
    constexpr int32_t as32MultiCh[SV_MULTI_DST_NUM][2] = {{0, 2}, {1, 2}, {0, 3}, {1, 3}};
    for (int32_t i = 0; i < SV_SINGLE_DST_NUM; ++i) {
        astSingle[i].stPixels.clear();
        astSingle[i].stWorldPoints.clear();
        astSingle[i].s32Ch = as32SingleCh[i];
    }
    for (int32_t i = 0; i < SV_MULTI_DST_NUM; ++i) {
        SV_MULTI_DST_VECT_S& stSet = astMulti[i];
        stSet.stPixels.clear();
        stSet.stWorldPoints[0].clear();
        stSet.stWorldPoints[1].clear();
        stSet.s32Weights.clear();
        stSet.s32Chn[0] = as32MultiCh[i][0];
        stSet.s32Chn[1] = as32MultiCh[i][1];
    }
}

void ISV_InitDstVectsForFourChs(const SV_LUT_LAYOUT_S& stLayout, const SV_RECT_S& stRect,
                                SV_DST_VECT_S astSingle[SV_SINGLE_DST_NUM],
                                SV_MULTI_DST_VECT_S astMulti[SV_MULTI_DST_NUM])
{
    std::cout << "ISV_InitDstVectsForFourChs" << std::endl;
    // Resetting must come first: the fill only appends, and it reads the channel numbers set here.
    ISV_ResetDstVects(astSingle, astMulti);
    const int32_t s32Height = stLayout.stOutSize.s32Height;
    const SV_ROW_BANDS_S stBands = ISV_CalcRowBands(stRect, s32Height);
    ISV_ReserveDstVects(stLayout, stRect, stBands, astSingle, astMulti);

    // Each set is filled by a task of its own, so the sets are classified side by side.
    ISV_ParallelFor(SV_SINGLE_DST_NUM + SV_MULTI_DST_NUM,
                    [&](int32_t s32Set) { ISV_InitDstVect(s32Set, stLayout, stRect, stBands, astSingle, astMulti); });
    std::cout << "stMultiDstVect[3].size" << astMulti[3].s32Weights.size() << std::endl;
}

int32_t ISV_s32CalcBlendWeight(const SV_LINE_S& stSeam, const SV_LINE_S& stEdge, bool bRising, float f32X, float f32Y)
{
    // The diagonal through the point: rising y = x + (y - x), falling y = -x + (x + y).
    const float f32G = bRising ? 1.0f : -1.0f;
    const float f32F = bRising ? (f32Y - f32X) : (f32X + f32Y);
    const SV_POINT2F_S stI1 = ISV_IntersectDiagonal(stSeam, f32G, f32F);
    const SV_POINT2F_S stI2 = ISV_IntersectDiagonal(stEdge, f32G, f32F);
    // Along a 45-degree line the taxicab length is a fixed multiple of the straight length, so the
    // ratio is the point's share of the way from seam to edge; e.g. seam hit (-1.0, 1.0), edge hit
    // (-0.6, 1.4) and point (-0.9, 1.1) give 0.2 / 0.8 and weight 8.
    const float f32FromSeam = std::abs(stI1.x - f32X) + std::abs(stI1.y - f32Y);
    const float f32SeamToEdge = std::abs(stI2.x - stI1.x) + std::abs(stI2.y - stI1.y);
    // Points beyond the edge (seams outside a right angle) or a degenerate diagonal stay in 0..32.
    return ISV_s32ClipTrunc(32.0f * f32FromSeam / f32SeamToEdge, 0, 32, 0);
}
