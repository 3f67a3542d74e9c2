/*
 * Tests the mosaic layout of a 640 × 1080 picture. From vehicle size, display regions and overlay
 * angles, ISV_CalcConsultsFromLut_S derives the layout, ISV_CalVehiclePixRect the vehicle's pixel
 * rectangle, and ISV_InitDstVectsForFourChs six single-camera and four overlap pixel sets stored
 * as runs. Classified runs that chain once per input while capturing the log, then expands each
 * set's runs into pixels. OwnerMap marks each mosaic pixel with its set, so tests can check
 * coverage, duplicates and bands. Other tests compare the sets' ground points with the scene
 * helper's camera frames, and their blend weights with ISV_s32CalcBlendWeight.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sv_dst_pixels.h"
#include "sv_layout.h"
#include "sv_test_scene.h"
#include "svmparam/sv_param_class.h"

namespace {

// Regions in cm ordered left, right, front, back; angles ordered front-left, front-right,
// rear-left, rear-right, as WithRegions and WithAngles fill them.
struct LayoutInput {
    SV_VEHICLE_SIZE_S stVehicle;
    int32_t as32Region[4];
    float af32Angle[4];
};

// tan(0.524) ≈ 0.577885, the slope coefficient of every seam in the worked log.
constexpr float kAngle = 0.524f;
const LayoutInput kExample{{280, 660}, {330, 330, 330, 330}, {kAngle, kAngle, kAngle, kAngle}};

LayoutInput WithRegions(int32_t left, int32_t right, int32_t front, int32_t back)
{
    LayoutInput input = kExample;
    const int32_t regions[4] = {left, right, front, back};
    std::copy(regions, regions + 4, input.as32Region);
    return input;
}

LayoutInput WithAngles(float frontLeft, float frontRight, float rearLeft, float rearRight)
{
    LayoutInput input = kExample;
    const float angles[4] = {frontLeft, frontRight, rearLeft, rearRight};
    std::copy(angles, angles + 4, input.af32Angle);
    return input;
}

// The layout and its ten sets, with the lines written on the way.
struct Classified {
    // When false, the rectangle and sets are never filled.
    bool bHasLayout = false;
    SV_LUT_LAYOUT_S stLayout{};
    SV_RECT_S stRect{};
    SV_DST_VECT_S astSingle[SV_SINGLE_DST_NUM];
    SV_MULTI_DST_VECT_S astMulti[SV_MULTI_DST_NUM];
    std::vector<cv::Point> singlePixels[SV_SINGLE_DST_NUM];
    std::vector<cv::Point> multiPixels[SV_MULTI_DST_NUM];
    std::string log;

    explicit Classified(const LayoutInput& input)
    {
        // Only the three fields these tests vary are set on the parameter object.
        InnerSV_SvmParamClass param;
        param.VehicleSize = input.stVehicle;
        std::copy(input.as32Region, input.as32Region + 4, param.DiplayRegion);
        std::copy(input.af32Angle, input.af32Angle + 4, param.OverlayAngle);
        // Capture spans the whole chain, so log holds what all three calls print, in order.
        testing::internal::CaptureStdout();
        bHasLayout = ISV_CalcConsultsFromLut_S(param, 640, 1080, &stLayout);
        if (bHasLayout) {
            stRect = ISV_CalVehiclePixRect(stLayout);
            // Needs the layout and rectangle from the two calls before it.
            ISV_InitDstVectsForFourChs(stLayout, stRect, astSingle, astMulti);
        }
        log = testing::internal::GetCapturedStdout();
        for (int i = 0; i < SV_SINGLE_DST_NUM; ++i) {
            singlePixels[i] = PixelsOf(astSingle[i].stPixels);
        }
        for (int i = 0; i < SV_MULTI_DST_NUM; ++i) {
            multiPixels[i] = PixelsOf(astMulti[i].stPixels);
        }
    }

    // Set of each mosaic pixel: 0..5 single, 6..9 overlap, -1 none, -2 claimed twice.
    std::vector<int> OwnerMap() const
    {
        std::vector<int> owner(640 * 1080, -1);
        const auto claim = [&owner](const std::vector<cv::Point>& pixels, int id) {
            for (const cv::Point& p : pixels) {
                // Out-of-mosaic pixels fail here; at() still throws if the computed index leaves
                // the map.
                EXPECT_TRUE(p.x >= 0 && p.x < 640 && p.y >= 0 && p.y < 1080) << p;
                int& o = owner.at(static_cast<size_t>(p.y) * 640 + p.x);
                // A second claim, even by the same set, turns the owner into -2, so duplicates
                // inside one set are caught too.
                o = (o == -1) ? id : -2;
            }
        };
        for (int i = 0; i < SV_SINGLE_DST_NUM; ++i) {
            claim(singlePixels[i], i);
        }
        for (int i = 0; i < SV_MULTI_DST_NUM; ++i) {
            claim(multiPixels[i], 6 + i);
        }
        return owner;
    }

    const std::vector<cv::Point>& Pixels(int id) const
    {
        // Ids follow OwnerMap: below 6 a single set, 6 to 9 the overlaps.
        return id < 6 ? singlePixels[id] : multiPixels[id - 6];
    }
};

bool RowHasOnly(const std::vector<int>& owner, int row, const std::vector<int>& ids)
{
    for (int col = 0; col < 640; ++col) {
        if (std::find(ids.begin(), ids.end(), owner[static_cast<size_t>(row) * 640 + col]) == ids.end()) {
            return false;
        }
    }
    return true;
}

std::pair<int, int> RowRange(const std::vector<cv::Point>& pixels)
{
    // An empty set gives (-1, -1), which matches no expected band.
    if (pixels.empty()) {
        return {-1, -1};
    }
    // Reads the rows at the list's two ends, relying on the row-major order the bands test checks.
    return {pixels.front().y, pixels.back().y};
}

size_t Count(const std::vector<int>& owner, int id)
{
    return static_cast<size_t>(std::count(owner.begin(), owner.end(), id));
}

TEST(MosaicLayout, WorkedExampleLogsEveryQuantity)
{
    const Classified c(kExample);
    ASSERT_TRUE(c.bHasLayout);
    // line0 is a x + b y + c = 0: y = -0.577885 x + 0.754836 passes the front-left corner, since
    // 0.245163 + 0.754836 ≈ 1 at x = -0.424242. The origin (-1.42424, 2) is the mosaic's top-left
    // corner in units.
    EXPECT_EQ(c.log,
              "ISV_CalcConsultsFromLut_S\n"
              "stNormalVhicleSize:0.848485;2\n"
              "stOrginPoint:[-1.42424, 2]\n"
              "line0=[-0.577885, -1, 0.754836]\n"
              "line1=[0.577885, -1, 0.754836]\n"
              "line2=[0.577885, -1, -0.754836]\n"
              "line3=[-0.577885, -1, -0.754836]\n"
              "ISV_CalVehiclePixRect\n"
              "ISV_InitDstVectsForFourChs\n"
              "stMultiDstVect[3].size" +
                  std::to_string(c.multiPixels[3].size()) + "\n");
    // 2.848485 units over 640 columns gives 0.004451 per column; 2 + 1 + 1 = 4 units over 1080
    // rows gives 0.0037037, i.e. 270 rows per unit.
    EXPECT_NEAR(c.stLayout.stUnitPerPix.x, 0.004451, 1e-6);
    EXPECT_NEAR(c.stLayout.stUnitPerPix.y, 0.0037037, 1e-7);
    EXPECT_NEAR(c.stLayout.stPixPerUnit.y, 270.0, 1e-3);
    // The front and back edges sit at ±1 unit, half the 2-unit length.
    EXPECT_FLOAT_EQ(c.stLayout.stFrontEdgeY, 1.0f);
    EXPECT_FLOAT_EQ(c.stLayout.stBackEdgeY, -1.0f);
}

struct RectCase {
    const char* name;
    LayoutInput input;
    SV_RECT_S stRect;
};

class VehicleRect : public testing::TestWithParam<RectCase> {};

// Every pixel outside the vehicle rectangle in exactly one set, the rectangle in none.
TEST_P(VehicleRect, RectangleAndCoverage)
{
    const RectCase& rc = GetParam();
    const Classified c(rc.input);
    EXPECT_EQ(c.stRect.s32X, rc.stRect.s32X);
    EXPECT_EQ(c.stRect.s32Y, rc.stRect.s32Y);
    EXPECT_EQ(c.stRect.s32Width, rc.stRect.s32Width);
    EXPECT_EQ(c.stRect.s32Height, rc.stRect.s32Height);
    const std::vector<int> owner = c.OwnerMap();
    const SV_RECT_S& r = rc.stRect;
    for (int row = 0; row < 1080; ++row) {
        for (int col = 0; col < 640; ++col) {
            // 2 × (height / 2) leaves out the last row of an odd-height rectangle, which the back
            // band covers instead.
            const bool inVehicle = col >= r.s32X && col < r.s32X + r.s32Width && row >= r.s32Y &&
                                   row < r.s32Y + 2 * (r.s32Height / 2);
            const int o = owner[static_cast<size_t>(row) * 640 + col];
            ASSERT_EQ(o == -1, inVehicle) << "col " << col << " row " << row << " owner " << o;
            ASSERT_NE(o, -2);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, VehicleRect,
    testing::Values(RectCase{"Regions330", kExample, {224, 270, 190, 540}},
                    RectCase{"Regions446", WithRegions(446, 446, 330, 330), {243, 270, 152, 540}},
                    RectCase{"NoFrontDepth", WithRegions(330, 330, 0, 330), {224, 0, 190, 720}},
                    RectCase{"NoBackDepth", WithRegions(446, 446, 330, 0), {243, 360, 152, 720}},
                    RectCase{"OddHeight", WithRegions(330, 330, 331, 331), {224, 270, 190, 539}}),
    [](const testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

TEST(MosaicLayout, WorkedExampleBands)
{
    const Classified c(kExample);
    const std::vector<int> owner = c.OwnerMap();
    // The 102600 uncovered pixels are exactly the 190 × 540 rectangle; 691200 - 102600 = 588600
    // are covered.
    EXPECT_EQ(640u * 1080u - Count(owner, -1), 588600u);
    EXPECT_EQ(Count(owner, -1), 102600u);
    // Sets 0 and 1 hold the upper half of the vehicle's rows beside it, and sets 4 and 5 the lower
    // half. Set 2 is the front band and set 3 the back band; overlaps 6 and 7 lie in the front
    // band, 8 and 9 in the back.
    const std::pair<int, int> expected[10] = {{270, 539}, {270, 539}, {0, 269},   {810, 1079}, {540, 809},
                                              {540, 809}, {0, 269},   {0, 269},   {810, 1079}, {810, 1079}};
    for (int id = 0; id < 10; ++id) {
        const std::vector<cv::Point>& pixels = c.Pixels(id);
        const std::pair<int, int> rows = RowRange(pixels);
        if (id < 6) {
            EXPECT_EQ(rows, expected[id]) << "set " << id;
        } else {
            // An overlap lies within its band and reaches the vehicle's edge.
            const bool inBand = rows.first >= expected[id].first && rows.second <= expected[id].second;
            EXPECT_TRUE(inBand && (rows.first == 810 || rows.second == 269)) << "set " << id;
        }
        // Classification order: by row from the top, columns ascending.
        EXPECT_TRUE(std::is_sorted(pixels.begin(), pixels.end(), [](const cv::Point& a, const cv::Point& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        })) << "set " << id;
    }
    // With this angle no seam reaches the outer rows: line0 meets y = 2 only at x = (0.754836 - 2)
    // / 0.577885 = -2.15, left of the mosaic's edge at -1.42.
    EXPECT_TRUE(RowHasOnly(owner, 0, {2}));
    EXPECT_TRUE(RowHasOnly(owner, 1079, {3}));
}

// Each set's ground points lie in its camera's frame at its pixel's ground point.
TEST(MosaicLayout, WorldPointsInEachCameraFrame)
{
    const Classified c(kExample);
    const SV_LUT_LAYOUT_S& l = c.stLayout;
    // Two units stand for 660 cm, so one unit is 330 cm.
    const double cmPerUnit = 330.0;
    const auto check = [&](const cv::Point& p, const cv::Point3f& world, int32_t ch) {
        // Column and row go back to units through the layout's origin and step, with rows counting
        // down from the top edge.
        const double xCm = (p.x * l.stUnitPerPix.x + l.stOrginPoint.x) * cmPerUnit;
        const double yCm = (l.stOrginPoint.y - p.y * l.stUnitPerPix.y) * cmPerUnit;
        const cv::Point3f truth = svtest::VehicleToCameraWorld(ch, {280, 660}, xCm, yCm);
        EXPECT_NEAR(world.x, truth.x, 1e-5) << "channel " << ch << " pixel " << p;
        EXPECT_NEAR(world.y, truth.y, 1e-5) << "channel " << ch << " pixel " << p;
        EXPECT_EQ(world.z, 0.0f);
    };
    for (int i = 0; i < SV_SINGLE_DST_NUM; ++i) {
        const SV_DST_VECT_S& set = c.astSingle[i];
        const std::vector<cv::Point>& pixels = c.singlePixels[i];
        ASSERT_EQ(set.stWorldPoints.size(), pixels.size());
        // Every 997th pixel samples the whole set at a fraction of the cost.
        for (size_t j = 0; j < pixels.size(); j += 997) {
            check(pixels[j], set.stWorldPoints[j], set.s32Ch);
        }
    }
    for (int i = 0; i < SV_MULTI_DST_NUM; ++i) {
        const SV_MULTI_DST_VECT_S& set = c.astMulti[i];
        const std::vector<cv::Point>& pixels = c.multiPixels[i];
        ASSERT_EQ(set.stWorldPoints[0].size(), pixels.size());
        ASSERT_EQ(set.stWorldPoints[1].size(), pixels.size());
        ASSERT_EQ(set.s32Weights.size(), pixels.size());
        for (size_t j = 0; j < pixels.size(); j += 499) {
            check(pixels[j], set.stWorldPoints[0][j], set.s32Chn[0]);
            check(pixels[j], set.stWorldPoints[1][j], set.s32Chn[1]);
        }
    }
    // Channels 0 and 1 serve both halves of the sides; each overlap pairs one of them with front
    // channel 2 or back channel 3.
    const int32_t expectedCh[6] = {0, 1, 2, 3, 0, 1};
    const int32_t expectedChn[4][2] = {{0, 2}, {1, 2}, {0, 3}, {1, 3}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(c.astSingle[i].s32Ch, expectedCh[i]);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.astMulti[i].s32Chn[0], expectedChn[i][0]);
        EXPECT_EQ(c.astMulti[i].s32Chn[1], expectedChn[i][1]);
    }
}

TEST(MosaicLayout, BlendWeightZeroOnSeamAndFullOnEdge)
{
    const Classified c(kExample);
    const SV_LUT_LAYOUT_S& l = c.stLayout;
    struct Corner {
        int line;
        float edgeY;
        bool rising;
        float edgeX;  // a point of the prolonged edge beside this corner
    };
    const Corner corners[4] = {{0, 1.0f, true, -1.0f}, {1, 1.0f, false, 1.0f}, {2, -1.0f, false, -1.0f},
                               {3, -1.0f, true, 1.0f}};
    for (const Corner& k : corners) {
        const SV_LINE_S& seam = l.astBoundLine[k.line];
        // 0·x - y + edgeY = 0 is the horizontal line through the vehicle's front or back edge.
        const SV_LINE_S edge{0.0f, -1.0f, k.edgeY};
        // On the prolonged edge beside the corner the weight is full: 32.
        EXPECT_EQ(ISV_s32CalcBlendWeight(seam, edge, k.rising, k.edgeX, k.edgeY), 32) << "corner " << k.line;
        const float seamY = k.edgeY * 1.5f;
        // Solves a x + b y + c = 0 for x at y = 1.5 × edgeY, a seam point beyond the vehicle,
        // where the weight must be 0.
        const float seamX = -(seam.c + seam.b * seamY) / seam.a;
        EXPECT_EQ(ISV_s32CalcBlendWeight(seam, edge, k.rising, seamX, seamY), 0) << "corner " << k.line;
    }
    for (const SV_MULTI_DST_VECT_S& set : c.astMulti) {
        const auto [lo, hi] = std::minmax_element(set.s32Weights.begin(), set.s32Weights.end());
        EXPECT_EQ(*lo, 0);
        // Each set touches 0, and its largest weight is 31 or 32, never above.
        EXPECT_GE(*hi, 31);
        EXPECT_LE(*hi, 32);
    }
}

// Inside an overlap the weight depends on the diagonal: at (-1.2, 1.1) the rising one meets the
// front-left seam at (-0.979263, 1.320737) and the edge at (-1.3, 1): 32 x 0.441474 / 0.641474
// = 22.02; the falling one would give 28. The other corners are its mirror images.
TEST(MosaicLayout, EachOverlapBlendsAlongItsDiagonal)
{
    const Classified c(kExample);
    const SV_LUT_LAYOUT_S& l = c.stLayout;
    const bool rising[4] = {true, false, false, true};
    const float sideX[4] = {-1.2f, 1.2f, -1.2f, 1.2f};
    const float edgeY[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    for (int i = 0; i < 4; ++i) {
        const SV_LINE_S edge{0.0f, -1.0f, edgeY[i]};
        EXPECT_EQ(ISV_s32CalcBlendWeight(l.astBoundLine[i], edge, rising[i], sideX[i], 1.1f * edgeY[i]), 22)
            << "corner " << i;
    }
    // The classifier hands each overlap its own diagonal.
    for (int i = 0; i < 4; ++i) {
        const SV_MULTI_DST_VECT_S& set = c.astMulti[i];
        const std::vector<cv::Point>& pixels = c.multiPixels[i];
        const SV_LINE_S edge{0.0f, -1.0f, edgeY[i]};
        size_t differing = 0;
        for (size_t j = 0; j < pixels.size(); j += 37) {
            const float x = pixels[j].x * l.stUnitPerPix.x + l.stOrginPoint.x;
            const float y = l.stOrginPoint.y - pixels[j].y * l.stUnitPerPix.y;
            const int32_t own = ISV_s32CalcBlendWeight(l.astBoundLine[i], edge, rising[i], x, y);
            ASSERT_EQ(set.s32Weights[j], own) << "overlap " << i << " pixel " << pixels[j];
            // Counting the sampled pixels where the other diagonal gives a different weight shows
            // that the choice matters inside every set.
            differing += own != ISV_s32CalcBlendWeight(l.astBoundLine[i], edge, !rising[i], x, y);
        }
        EXPECT_GT(differing, 100u) << "overlap " << i;
    }
}

TEST(MosaicLayout, ZeroAngleGivesNoFrontLeftOverlap)
{
    // A zero front-left angle removes that overlap while the front-right one remains.
    const Classified c(WithAngles(0.0f, kAngle, kAngle, kAngle));
    EXPECT_TRUE(c.multiPixels[0].empty());
    EXPECT_FALSE(c.multiPixels[1].empty());
    const std::vector<int> owner = c.OwnerMap();
    for (int row = 0; row < c.stRect.s32Y; ++row) {
        // Column 0 of every front-band row then belongs to the front set.
        ASSERT_EQ(owner[static_cast<size_t>(row) * 640], 2) << "row " << row;
    }
}

TEST(MosaicLayout, CrossingSeamsLeaveNoSingleCameraPixels)
{
    // Front angles of -0.5 make the two front seams cross, so the top row holds only the two front
    // overlaps.
    const Classified c(WithAngles(-0.5f, -0.5f, kAngle, kAngle));
    const std::vector<int> owner = c.OwnerMap();
    EXPECT_TRUE(RowHasOnly(owner, 0, {6, 7}));
    // The right overlap starts where the left one ends.
    int firstRight = 640;
    // Walks row 0 leftwards from column 639 while the right overlap owns the pixel; firstRight
    // ends at its leftmost column.
    for (int col = 639; col >= 0 && owner[col] == 7; --col) {
        firstRight = col;
    }
    // owner's first 640 entries are row 0, so every column left of the right overlap must belong
    // to the left one.
    EXPECT_TRUE(std::all_of(owner.begin(), owner.begin() + firstRight, [](int o) { return o == 6; }));
    EXPECT_EQ(Count(owner, -2), 0u);
    for (const SV_MULTI_DST_VECT_S& set : c.astMulti) {
        for (int32_t w : set.s32Weights) {
            // Crossing seams must still keep every weight within 0 to 32.
            ASSERT_TRUE(w >= 0 && w <= 32) << w;
        }
    }
}

TEST(MosaicLayout, OddVehicleHeightPutsLastVehicleRowInBackBand)
{
    const Classified c(WithRegions(330, 330, 331, 331));
    ASSERT_EQ(c.stRect.s32Height % 2, 1);
    // For OddHeight this is row 270 + 539 - 1 = 808.
    const int lastVehicleRow = c.stRect.s32Y + c.stRect.s32Height - 1;
    EXPECT_TRUE(RowHasOnly(c.OwnerMap(), lastVehicleRow, {3, 8, 9}));
    // The back set must begin on that row rather than on one in the rectangle's middle.
    EXPECT_EQ(c.singlePixels[3].front().y, lastVehicleRow) << "no back row in the vehicle's middle";
}

TEST(MosaicLayout, VehicleWithoutExtentHasNoLayout)
{
    // Zero or negative width or length must each be refused.
    const SV_VEHICLE_SIZE_S sizes[] = {{0, 0}, {280, 0}, {0, 660}, {-280, 660}, {280, -1}};
    for (const SV_VEHICLE_SIZE_S& size : sizes) {
        LayoutInput input = kExample;
        input.stVehicle = size;
        const Classified c(input);
        EXPECT_FALSE(c.bHasLayout) << size.s32Width << " x " << size.s32Length;
        // Refused input logs nothing, not even the function name the worked example shows first.
        EXPECT_EQ(c.log, "");
    }
}

}  // namespace
