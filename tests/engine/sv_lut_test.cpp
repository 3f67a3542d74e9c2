/*
 * Tests the surround-view lookup table builder SV_GenLutOfNormalSvm on a 640x1080 mosaic. Each
 * test starts from an initialised parameter object, changes a camera or display region where
 * needed, and checks the table's single-camera entries, overlap blend entries, half-resolution UV
 * entries, header fields, back rows and printed log. WorldPointOf and AxisCamera together place a
 * synthetic camera so exactly one mosaic pixel lands inside its picture, which makes the source
 * index predictable. Every engine call runs inside Silently, so its standard output is captured,
 * and some tests compare that text line by line.
 */
#include <algorithm>
#include <climits>
#include <functional>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "sv_engine.h"
#include "sv_dst_pixels.h"
#include "sv_layout.h"
#include "svmparam/sv_param_class.h"

namespace {

// Mosaic width and height passed to every build; kWo is also the row stride that Dst and the
// invariant checks use.
constexpr int32_t kWo = 640;
constexpr int32_t kHo = 1080;

// Runs fn under gtest's stdout capture and returns the printed text, so log tests can inspect it
// and the other callers keep the console quiet.
std::string Silently(const std::function<void()>& fn)
{
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

// Holds a parameter object that has already been through InnerSV_Init; the death test at the end
// shows that building a table from an uninitialised object aborts.
struct DefaultParam {
    InnerSV_SvmParamClass param;
    DefaultParam()
    {
        Silently([this] { param.InnerSV_Init(); });
    }
};

// Builds a table into a value-initialised SV_SVM_LUT_S, so every call starts empty, and optionally
// hands back the captured log.
SV_SVM_LUT_S BuildLut(const InnerSV_SvmParamClass& param, std::string* log = nullptr)
{
    SV_SVM_LUT_S lut{};
    const std::string out = Silently([&] { SV_GenLutOfNormalSvm({&param, kWo, kHo}, &lut); });
    if (log != nullptr) {
        *log = out;
    }
    return lut;
}

// Ground point of a mosaic pixel in the frame of the k-th camera of its set.
cv::Point3f WorldPointOf(const InnerSV_SvmParamClass& param, cv::Point pixel, int k)
{
    // Recomputes the layout and destination sets from the same param. It searches the
    // single-camera sets first, then the overlap sets, and returns an empty point with a test
    // failure if the pixel is in no set.
    SV_LUT_LAYOUT_S layout{};
    SV_DST_VECT_S single[SV_SINGLE_DST_NUM];
    SV_MULTI_DST_VECT_S multi[SV_MULTI_DST_NUM];
    Silently([&] {
        ISV_CalcConsultsFromLut_S(param, kWo, kHo, &layout);
        ISV_InitDstVectsForFourChs(layout, ISV_CalVehiclePixRect(layout), single, multi);
    });
    for (const SV_DST_VECT_S& set : single) {
        const std::vector<cv::Point> pixels = PixelsOf(set.stPixels);
        const auto it = std::find(pixels.begin(), pixels.end(), pixel);
        if (it != pixels.end()) {
            // stPixels and stWorldPoints are parallel, so the pixel's position in one indexes the
            // other.
            return set.stWorldPoints[static_cast<size_t>(it - pixels.begin())];
        }
    }
    for (const SV_MULTI_DST_VECT_S& set : multi) {
        const std::vector<cv::Point> pixels = PixelsOf(set.stPixels);
        const auto it = std::find(pixels.begin(), pixels.end(), pixel);
        if (it != pixels.end()) {
            // k picks which camera of the overlap pair the point is expressed for; the tests pass
            // 0 for the side camera and 1 for the front one.
            return set.stWorldPoints[k][static_cast<size_t>(it - pixels.begin())];
        }
    }
    ADD_FAILURE() << "pixel " << pixel << " is in no set";
    return {};
}

// A camera looking along its z axis at the ground point, which projects exactly on (cx, cy);
// the huge focal length puts every other mosaic pixel far outside the picture. A negative
// depth puts the ground behind the camera.
SV_CAMERA_PARAM_S AxisCamera(const cv::Point3f& target, double cx, double cy, int32_t w, int32_t h, double depth = 1)
{
    // K is row-major with focal 1e6 and principal point (cx, cy). Translate shifts the target to
    // the optical axis at the given depth, and the remaining fields stay value-initialised. For
    // example, a neighbour point 1 mm off at depth 1 lands 1000 columns away.
    SV_CAMERA_PARAM_S camera{};
    const double K[9] = {1e6, 0, cx, 0, 1e6, cy, 0, 0, 1};
    std::copy(K, K + 9, camera.K);
    camera.Translate[0] = -static_cast<double>(target.x);
    camera.Translate[1] = -static_cast<double>(target.y);
    camera.Translate[2] = depth;
    camera.ImageSize[0] = w;
    camera.ImageSize[1] = h;
    return camera;
}

// A camera that sees no ground at all.
SV_CAMERA_PARAM_S BlindCamera()
{
    // Aims at the origin from depth -1 in a 64x48 picture, so the ground lies behind it.
    return AxisCamera({0, 0, 0}, 10, 10, 64, 48, -1);
}

// Returns the first single entry for the channel, or null when the build produced none; tests use
// null to mean "no entry".
const SV_LUT_SINGLE_S* SingleOf(const SV_SVM_LUT_S& lut, int32_t ch)
{
    const auto it = std::find_if(lut.stSingleLutVect.begin(), lut.stSingleLutVect.end(),
                                 [ch](const SV_LUT_SINGLE_S& e) { return e.s32Ch == ch; });
    return it == lut.stSingleLutVect.end() ? nullptr : &*it;
}

// Matches the ordered pair exactly: side in slot 0, end in slot 1.
const SV_LUT_BLEND_S* BlendOf(const SV_SVM_LUT_S& lut, int32_t side, int32_t end)
{
    const auto it = std::find_if(lut.stMultiLutVect.begin(), lut.stMultiLutVect.end(),
                                 [side, end](const SV_LUT_BLEND_S& e) { return e.s32Chn[0] == side && e.s32Chn[1] == end; });
    return it == lut.stMultiLutVect.end() ? nullptr : &*it;
}

// Row-major mosaic index, e.g. (320, 100) gives 100 * 640 + 320 = 64320.
int32_t Dst(cv::Point p)
{
    return p.y * kWo + p.x;
}

// One front-camera placement: principal point and depth, whether the pixel should be entered, and
// the expected source column u and row v.
struct RoundingCase {
    const char* name;
    double cx;
    double cy;
    double depth;
    bool entered;
    int u;
    int v;
};

class LutRounding : public testing::TestWithParam<RoundingCase> {};

// u = trunc(x + 0.5) must lie in [0, w): -0.7 enters as 0, -1.5 and w - 0.5 do not.
TEST_P(LutRounding, PixelEntersOnlyInsideThePicture)
{
    // The front camera is aimed so mosaic pixel (320, 100) projects onto (cx, cy) of a 64x48
    // picture; every other pixel falls far outside.
    const RoundingCase& rc = GetParam();
    DefaultParam d;
    const cv::Point pixel(320, 100);
    const int32_t w = 64;
    const int32_t h = 48;
    d.param.stCameraParams[SV_ENUM_CAMERA_FRONT] =
        AxisCamera(WorldPointOf(d.param, pixel, 0), rc.cx, rc.cy, w, h, rc.depth);
    const SV_SVM_LUT_S lut = BuildLut(d.param);
    const SV_LUT_SINGLE_S* entry = SingleOf(lut, SV_ENUM_CAMERA_FRONT);
    if (!rc.entered) {
        EXPECT_EQ(entry, nullptr);
        return;
    }
    ASSERT_NE(entry, nullptr);
    // Exactly one pair, because the huge focal length keeps all other pixels out of the picture.
    ASSERT_EQ(entry->stPixPairs.size(), 1u);
    EXPECT_EQ(entry->stPixPairs[0].s32DstIdx, Dst(pixel));
    // Source index is row-major in the camera picture: for XMinus07, 10 * 64 + 0 = 640.
    EXPECT_EQ(entry->stPixPairs[0].s32SrcIdx, rc.v * w + rc.u);
    EXPECT_EQ(entry->stSrcSize.s32Width, w);
    EXPECT_EQ(entry->stSrcSize.s32Height, h);
}

// Traces: 63.49 + 0.5 = 63.99 truncates to 63 and enters, 63.5 + 0.5 = 64 is out, and RoundsHalfUp
// gives 10.5 -> 11 and 20.49 -> 20. Each case name becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, LutRounding,
    testing::Values(RoundingCase{"XMinus07", -0.7, 10, 1, true, 0, 10}, RoundingCase{"XMinus15", -1.5, 10, 1, false, 0, 0},
                    RoundingCase{"XWidthMinusHalf", 63.5, 10, 1, false, 0, 0},
                    RoundingCase{"XJustBelowWidthMinusHalf", 63.49, 10, 1, true, 63, 10},
                    RoundingCase{"YMinus07", 10, -0.7, 1, true, 10, 0},
                    RoundingCase{"YHeightMinusHalf", 10, 47.5, 1, false, 0, 0},
                    RoundingCase{"RoundsHalfUp", 10.5, 20.49, 1, true, 11, 20},
                    RoundingCase{"BehindTheCamera", 10, 10, -1, false, 0, 0}),
    [](const testing::TestParamInfo<RoundingCase>& info) { return std::string(info.param.name); });

TEST(Lut, HalfResolutionIndices)
{
    DefaultParam d;
    const int32_t w = 101;  // odd: the half-resolution width is 50
    // The same d is reused; each pass only replaces the front camera and rebuilds.
    for (const cv::Point pixel : {cv::Point(2, 4), cv::Point(3, 4), cv::Point(2, 5)}) {
        d.param.stCameraParams[SV_ENUM_CAMERA_FRONT] = AxisCamera(WorldPointOf(d.param, pixel, 0), 7, 9, w, 60);
        const SV_SVM_LUT_S lut = BuildLut(d.param);
        const SV_LUT_SINGLE_S* entry = SingleOf(lut, SV_ENUM_CAMERA_FRONT);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->stPixPairs.size(), 1u);
        // Full-resolution source index is always 9 * 101 + 7 = 916, whatever the mosaic pixel.
        EXPECT_EQ(entry->stPixPairs[0].s32SrcIdx, 9 * w + 7);
        if (pixel == cv::Point(2, 4)) {
            ASSERT_EQ(entry->stUvPixPairs.size(), 1u);
            // Only a pixel with even column and even row gets a UV pair: (2, 4) maps to
            // destination (4 / 2) * 320 + 2 / 2 = 641, and source (7, 9) maps to (9 / 2) * 50 + 7
            // / 2 = 203.
            EXPECT_EQ(entry->stUvPixPairs[0].s32DstIdx, 641);
            EXPECT_EQ(entry->stUvPixPairs[0].s32SrcIdx, 4 * 50 + 3);
        } else {
            EXPECT_TRUE(entry->stUvPixPairs.empty()) << "odd pixel " << pixel;
        }
    }
}

// The default table: every invariant that the renderer relies on, over all of its entries.
TEST(Lut, DefaultTableInvariants)
{
    DefaultParam d;
    const SV_SVM_LUT_S lut = BuildLut(d.param);
    // The default build has six single entries, with channels 0 and 1 appearing twice, and four
    // blend entries in a fixed order.
    ASSERT_EQ(lut.stSingleLutVect.size(), 6u);
    ASSERT_EQ(lut.stMultiLutVect.size(), 4u);
    const int32_t channels[6] = {0, 1, 2, 3, 0, 1};
    const int32_t pairs[4][2] = {{0, 2}, {1, 2}, {0, 3}, {1, 3}};
    // One flag per mosaic pixel; claim fails if any pixel appears in two entries, singles and
    // blends together.
    std::vector<bool> used(kWo * kHo, false);
    const auto claim = [&used](int32_t dst) {
        ASSERT_TRUE(dst >= 0 && dst < kWo * kHo) << dst;
        ASSERT_FALSE(used[dst]) << "pixel " << dst << " in two entries";
        used[dst] = true;
    };
    // Maps a full-resolution index to half resolution: mosaic index 2562, which is (2, 4), gives 2
    // * 320 + 1 = 641.
    const auto half = [](int32_t idx, int32_t width) { return (idx / width / 2) * (width / 2) + (idx % width) / 2; };
    // A pixel has a UV counterpart only when both its column and its row are even.
    const auto even = [](int32_t dst) { return (dst % kWo) % 2 == 0 && (dst / kWo) % 2 == 0; };
    for (size_t i = 0; i < 6; ++i) {
        const SV_LUT_SINGLE_S& e = lut.stSingleLutVect[i];
        EXPECT_EQ(e.s32Ch, channels[i]);
        EXPECT_EQ(e.stSrcSize.s32Width, 1920);
        EXPECT_EQ(e.stSrcSize.s32Height, 1080);
        std::vector<SV_PIX_PAIR_S> expectedUv;
        for (const SV_PIX_PAIR_S& p : e.stPixPairs) {
            claim(p.s32DstIdx);
            ASSERT_TRUE(p.s32SrcIdx >= 0 && p.s32SrcIdx < 1920 * 1080);
            if (even(p.s32DstIdx)) {
                // Expected UV pairs follow the order of the full-resolution pairs, filtered to
                // even pixels.
                expectedUv.push_back({half(p.s32DstIdx, kWo), half(p.s32SrcIdx, 1920)});
            }
        }
        ASSERT_EQ(e.stUvPixPairs.size(), expectedUv.size()) << "entry " << i;
        for (size_t j = 0; j < expectedUv.size(); ++j) {
            ASSERT_EQ(e.stUvPixPairs[j].s32DstIdx, expectedUv[j].s32DstIdx);
            ASSERT_EQ(e.stUvPixPairs[j].s32SrcIdx, expectedUv[j].s32SrcIdx);
        }
        // Single entries are kept in ascending destination order.
        EXPECT_TRUE(std::is_sorted(e.stPixPairs.begin(), e.stPixPairs.end(),
                                   [](const SV_PIX_PAIR_S& a, const SV_PIX_PAIR_S& b) { return a.s32DstIdx < b.s32DstIdx; }));
    }
    for (size_t i = 0; i < 4; ++i) {
        const SV_LUT_BLEND_S& e = lut.stMultiLutVect[i];
        EXPECT_EQ(e.s32Chn[0], pairs[i][0]);
        EXPECT_EQ(e.s32Chn[1], pairs[i][1]);
        size_t uv = 0;
        for (const SV_BLEND_ITEM_S& item : e.stBlendItems) {
            claim(item.s32DstIdx);
            // Blend weights are out of 32, each within [0, 32], and the pair always sums to 32.
            ASSERT_EQ(item.s32Weight[0] + item.s32Weight[1], 32);
            ASSERT_TRUE(item.s32Weight[0] >= 0 && item.s32Weight[0] <= 32);
            if (even(item.s32DstIdx)) {
                // uv walks the UV list in step with the even pixels; at() fails on too few items
                // and the check after the loop catches extras.
                const SV_BLEND_ITEM_S& h = e.stUvBlendItems.at(uv++);
                ASSERT_EQ(h.s32DstIdx, half(item.s32DstIdx, kWo));
                ASSERT_EQ(h.s32SrcIdx[0], half(item.s32SrcIdx[0], 1920));
                ASSERT_EQ(h.s32SrcIdx[1], half(item.s32SrcIdx[1], 1920));
                ASSERT_EQ(h.s32Weight[0], item.s32Weight[0]);
            }
        }
        EXPECT_EQ(uv, e.stUvBlendItems.size());
    }
}

TEST(Lut, LogLinesOfTheWorkedExample)
{
    DefaultParam d;
    std::string log;
    BuildLut(d.param, &log);
    // One line per blend pair, in the same order as stMultiLutVect.
    const std::string chn = "chn[0]:0  chn[1]:2\nchn[0]:1  chn[1]:2\nchn[0]:0  chn[1]:3\nchn[0]:1  chn[1]:3\n";
    const size_t sizeLine = log.find("stMultiDstVect[3].size");
    ASSERT_NE(sizeLine, std::string::npos);
    // rfind from position 0 only matches at the start, so this checks that the log begins with
    // this line.
    EXPECT_EQ(log.rfind("ISV_CalcConsultsFromLut_S\n", 0), 0u);
    // Everything after the line holding stMultiDstVect[3].size must be exactly the pair lines
    // followed by the finished line.
    EXPECT_EQ(log.substr(log.find('\n', sizeLine) + 1), chn + "SV_GenLutOfNormalSvm finished\n");
}

TEST(Lut, EmptyOverlapSetsAreReported)
{
    DefaultParam d;
    // A zero display region removes the front camera's own area.
    d.param.DiplayRegion[SV_ENUM_CAMERA_FRONT] = 0;
    std::string log;
    const SV_SVM_LUT_S lut = BuildLut(d.param, &log);
    const std::string empty = "**********stMultDst is empty**************\n";
    const size_t tail = log.find(empty);
    ASSERT_NE(tail, std::string::npos);
    EXPECT_EQ(log.substr(tail),
              empty + empty + "chn[0]:0  chn[1]:3\nchn[0]:1  chn[1]:3\nSV_GenLutOfNormalSvm finished\n");
    EXPECT_EQ(lut.stMultiLutVect.size(), 2u);
    EXPECT_EQ(SingleOf(lut, SV_ENUM_CAMERA_FRONT), nullptr);
}

// Which camera of the left-front pair still sees the ground; the other becomes BlindCamera.
struct Visibility {
    const char* name;
    bool sideSees;
    bool frontSees;
};

class LutOverlapVisibility : public testing::TestWithParam<Visibility> {};

// Front-left overlap: a camera that does not see a pixel gets source index 0 and weight 0.
TEST_P(LutOverlapVisibility, WeightsFollowWhoSeesThePixel)
{
    const Visibility& vc = GetParam();
    DefaultParam d;
    if (!vc.sideSees) {
        d.param.stCameraParams[SV_ENUM_CAMERA_LEFT] = BlindCamera();
    }
    if (!vc.frontSees) {
        d.param.stCameraParams[SV_ENUM_CAMERA_FRONT] = BlindCamera();
    }
    const SV_SVM_LUT_S lut = BuildLut(d.param);
    const SV_LUT_BLEND_S* entry = BlendOf(lut, SV_ENUM_CAMERA_LEFT, SV_ENUM_CAMERA_FRONT);
    // With neither camera seeing, the overlap gives no blend entry at all.
    if (!vc.sideSees && !vc.frontSees) {
        EXPECT_EQ(entry, nullptr);
        return;
    }
    ASSERT_NE(entry, nullptr);
    for (const SV_BLEND_ITEM_S& item : entry->stBlendItems) {
        if (!vc.sideSees) {
            // The blind slot keeps source index 0 and weight 0, and the other camera takes the
            // full 32.
            ASSERT_EQ(item.s32SrcIdx[0], 0);
            ASSERT_EQ(item.s32Weight[0], 0);
            ASSERT_EQ(item.s32Weight[1], 32);
        }
        if (!vc.frontSees) {
            ASSERT_EQ(item.s32SrcIdx[1], 0);
            ASSERT_EQ(item.s32Weight[0], 32);
            ASSERT_EQ(item.s32Weight[1], 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LutOverlapVisibility,
                         testing::Values(Visibility{"SideOnly", true, false}, Visibility{"FrontOnly", false, true},
                                         Visibility{"Neither", false, false}),
                         [](const testing::TestParamInfo<Visibility>& info) { return std::string(info.param.name); });

// An overlap pixel in the front-left corner, seen by two cameras of different picture sizes.
class LutOverlapPixel : public testing::Test {
protected:
    // Mosaic pixel shared by both tests; the comment on the class places it in the front-left
    // overlap.
    const cv::Point pixel{40, 250};
    DefaultParam d;

    // Replaces both cameras and rebuilds into the member lut. The returned pointer points into
    // lut, so it is only valid until the next Build.
    const SV_LUT_BLEND_S* Build(const SV_CAMERA_PARAM_S& side, const SV_CAMERA_PARAM_S& front)
    {
        d.param.stCameraParams[SV_ENUM_CAMERA_LEFT] = side;
        d.param.stCameraParams[SV_ENUM_CAMERA_FRONT] = front;
        lut = BuildLut(d.param);
        return BlendOf(lut, SV_ENUM_CAMERA_LEFT, SV_ENUM_CAMERA_FRONT);
    }

    // Recomputes the destination sets and reads the weight that multi[0] stores for pixel, which
    // the test expects to match the built blend item.
    int32_t StoredWeight()
    {
        SV_LUT_LAYOUT_S layout{};
        SV_DST_VECT_S single[SV_SINGLE_DST_NUM];
        SV_MULTI_DST_VECT_S multi[SV_MULTI_DST_NUM];
        Silently([&] {
            ISV_CalcConsultsFromLut_S(d.param, kWo, kHo, &layout);
            ISV_InitDstVectsForFourChs(layout, ISV_CalVehiclePixRect(layout), single, multi);
        });
        const std::vector<cv::Point> pixels = PixelsOf(multi[0].stPixels);
        const auto it = std::find(pixels.begin(), pixels.end(), pixel);
        EXPECT_NE(it, pixels.end()) << "pixel not in the front-left overlap";
        return multi[0].s32Weights[static_cast<size_t>(it - pixels.begin())];
    }

    // Owns the table that Build's returned pointer refers to.
    SV_SVM_LUT_S lut{};
};

TEST_F(LutOverlapPixel, EachCameraUsesItsOwnPictureSize)
{
    // Side picture 50x40 with the pixel at (3, 5); front picture 101x60 with the pixel at (7, 9).
    const SV_CAMERA_PARAM_S side = AxisCamera(WorldPointOf(d.param, pixel, 0), 3, 5, 50, 40);
    const SV_CAMERA_PARAM_S front = AxisCamera(WorldPointOf(d.param, pixel, 1), 7, 9, 101, 60);
    const SV_LUT_BLEND_S* entry = Build(side, front);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->stBlendItems.size(), 1u);
    const SV_BLEND_ITEM_S& item = entry->stBlendItems[0];
    EXPECT_EQ(item.s32DstIdx, Dst(pixel));
    // Each source index uses its own camera's width: 5 * 50 + 3 = 253 and 9 * 101 + 7 = 916.
    EXPECT_EQ(item.s32SrcIdx[0], 5 * 50 + 3);
    EXPECT_EQ(item.s32SrcIdx[1], 9 * 101 + 7);
    const int32_t weight = StoredWeight();
    // A weight strictly between 0 and 32 means both cameras contribute.
    EXPECT_GT(weight, 0);
    EXPECT_LT(weight, 32);
    EXPECT_EQ(item.s32Weight[0], weight);
    EXPECT_EQ(item.s32Weight[1], 32 - weight);
    EXPECT_EQ(entry->stSrcSize[0].s32Width, 50);
    EXPECT_EQ(entry->stSrcSize[0].s32Height, 40);
    EXPECT_EQ(entry->stSrcSize[1].s32Width, 101);
    EXPECT_EQ(entry->stSrcSize[1].s32Height, 60);
    ASSERT_EQ(entry->stUvBlendItems.size(), 1u);
    // (40, 250) is even, so UV items exist: the side gives (5 / 2) * 25 + 3 / 2 = 51 and the front
    // gives (9 / 2) * 50 + 7 / 2 = 203.
    EXPECT_EQ(entry->stUvBlendItems[0].s32SrcIdx[0], 2 * 25 + 1);
    EXPECT_EQ(entry->stUvBlendItems[0].s32SrcIdx[1], 4 * 50 + 3);

    // Column 60 lies inside the front picture but outside the 50 columns of the side picture.
    const SV_LUT_BLEND_S* outside = Build(AxisCamera(WorldPointOf(d.param, pixel, 0), 60, 5, 50, 40), front);
    // Here the side slot gets source 0, weight 0, and the front takes all 32.
    ASSERT_NE(outside, nullptr);
    ASSERT_EQ(outside->stBlendItems.size(), 1u);
    EXPECT_EQ(outside->stBlendItems[0].s32SrcIdx[0], 0);
    EXPECT_EQ(outside->stBlendItems[0].s32Weight[0], 0);
    EXPECT_EQ(outside->stBlendItems[0].s32Weight[1], 32);
}

TEST_F(LutOverlapPixel, OnlyVisibleProjectionOnPixelZeroGivesNoItem)
{
    const cv::Point3f frontPoint = WorldPointOf(d.param, pixel, 1);
    // With the side blind and the front pixel at (0, 0), the only projection is source index 0,
    // and no blend entry appears.
    EXPECT_EQ(Build(BlindCamera(), AxisCamera(frontPoint, 0, 0, 64, 48)), nullptr);
    // Moving the principal point to column 1 gives source index 1, and the item appears.
    const SV_LUT_BLEND_S* entry = Build(BlindCamera(), AxisCamera(frontPoint, 1, 0, 64, 48));
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->stBlendItems.size(), 1u);
    EXPECT_EQ(entry->stBlendItems[0].s32SrcIdx[0], 0);
    EXPECT_EQ(entry->stBlendItems[0].s32SrcIdx[1], 1);
}

TEST(Lut, CameraBlocksWithoutIndexablePictureGiveNoEntry)
{
    // Back picture sizes with zero or negative sides, or with an area too large for a 32-bit
    // index.
    const int32_t sizes[][2] = {{0, 1080}, {1920, 0}, {-1920, 1080}, {-1920, -1080}, {65536, 65536}, {INT_MAX, 2}};
    for (const auto& size : sizes) {
        // A fresh parameter object for each size, so changes do not carry over.
        DefaultParam d;
        d.param.stCameraParams[SV_ENUM_CAMERA_BACK].ImageSize[0] = size[0];
        d.param.stCameraParams[SV_ENUM_CAMERA_BACK].ImageSize[1] = size[1];
        const SV_SVM_LUT_S lut = BuildLut(d.param);
        EXPECT_EQ(SingleOf(lut, SV_ENUM_CAMERA_BACK), nullptr) << size[0] << " x " << size[1];
        for (const SV_LUT_BLEND_S& e : lut.stMultiLutVect) {
            if (e.s32Chn[1] == SV_ENUM_CAMERA_BACK) {
                for (const SV_BLEND_ITEM_S& item : e.stBlendItems) {
                    // Where the back camera is the end of a pair, its slot stays at source 0 and
                    // weight 0.
                    ASSERT_EQ(item.s32Weight[1], 0);
                    ASSERT_EQ(item.s32SrcIdx[1], 0);
                }
            }
        }
    }
}

TEST(Lut, HeaderAndBackRows)
{
    DefaultParam d;
    const SV_SVM_LUT_S lut = BuildLut(d.param);
    EXPECT_EQ(lut.stVehicleSize.s32Width, 280);
    EXPECT_EQ(lut.stVehicleSize.s32Length, 660);
    // Wo / (nW + nDR[0] + nDR[1]) in single precision, not 1 / ux (224.680832).
    const float normalWidth = 280.0f * 2.0f / 660.0f;
    // normalWidth = 560 / 660 ≈ 0.848485, so the divisor is about 2.848485.
    EXPECT_EQ(lut.f32PixPerUnitX, 640.0f / (normalWidth + 1.0f + 1.0f));
    // Numerically -(1 + 0.424242), where 0.424242 is half of normalWidth.
    EXPECT_NEAR(lut.f32OrginX, -1.424242, 1e-5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lut.s32DiplayRegion[i], 330);
    }
    std::vector<int32_t> expected;
    // Rows 810, 823, and so on up to 1070, which is 810 + 13 * 20, so 21 rows.
    for (int32_t row = 810; row < 1080; row += 13) {
        expected.push_back(row);
    }
    EXPECT_EQ(expected.size(), 21u);
    EXPECT_EQ(lut.s32BackRows, expected);

    d.param.DiplayRegion[0] = 446;
    d.param.DiplayRegion[1] = 446;
    d.param.DiplayRegion[3] = 0;
    // This display layout yields no back rows at all.
    EXPECT_TRUE(BuildLut(d.param).s32BackRows.empty());
}

// A second call replaces everything the first one left in the table.
TEST(Lut, SecondCallOnTheSameTable)
{
    // The first build uses changed display regions and a 1280-wide right camera; the second uses
    // defaults. Matching a fresh default build shows nothing from the first remains.
    DefaultParam first;
    first.param.DiplayRegion[0] = 446;
    first.param.DiplayRegion[1] = 446;
    first.param.DiplayRegion[2] = 0;
    first.param.stCameraParams[SV_ENUM_CAMERA_RIGHT].ImageSize[0] = 1280;
    DefaultParam second;
    SV_SVM_LUT_S lut{};
    Silently([&] {
        SV_GenLutOfNormalSvm({&first.param, kWo, kHo}, &lut);
        SV_GenLutOfNormalSvm({&second.param, kWo, kHo}, &lut);
    });
    const SV_SVM_LUT_S fresh = BuildLut(second.param);
    ASSERT_EQ(lut.stSingleLutVect.size(), fresh.stSingleLutVect.size());
    for (size_t i = 0; i < fresh.stSingleLutVect.size(); ++i) {
        const SV_LUT_SINGLE_S& a = lut.stSingleLutVect[i];
        const SV_LUT_SINGLE_S& b = fresh.stSingleLutVect[i];
        EXPECT_EQ(a.s32Ch, b.s32Ch);
        EXPECT_EQ(a.stSrcSize.s32Width, b.stSrcSize.s32Width);
        ASSERT_EQ(a.stPixPairs.size(), b.stPixPairs.size());
        EXPECT_TRUE(std::equal(a.stPixPairs.begin(), a.stPixPairs.end(), b.stPixPairs.begin(),
                               [](const SV_PIX_PAIR_S& x, const SV_PIX_PAIR_S& y) {
                                   return x.s32DstIdx == y.s32DstIdx && x.s32SrcIdx == y.s32SrcIdx;
                               }));
        EXPECT_EQ(a.stUvPixPairs.size(), b.stUvPixPairs.size());
    }
    ASSERT_EQ(lut.stMultiLutVect.size(), fresh.stMultiLutVect.size());
    for (size_t i = 0; i < fresh.stMultiLutVect.size(); ++i) {
        EXPECT_EQ(lut.stMultiLutVect[i].stBlendItems.size(), fresh.stMultiLutVect[i].stBlendItems.size());
        EXPECT_EQ(lut.stMultiLutVect[i].stUvBlendItems.size(), fresh.stMultiLutVect[i].stUvBlendItems.size());
    }
    EXPECT_EQ(lut.s32BackRows, fresh.s32BackRows);
    // The display region returns to the default 330 after the second call.
    EXPECT_EQ(lut.s32DiplayRegion[0], 330);
    EXPECT_EQ(lut.f32OrginX, fresh.f32OrginX);
    EXPECT_EQ(lut.f32PixPerUnitX, fresh.f32PixPerUnitX);
}

TEST(Lut, WithoutTableNothingHappens)
{
    DefaultParam d;
    // With a null table the call returns without printing anything.
    EXPECT_EQ(Silently([&] { SV_GenLutOfNormalSvm({&d.param, kWo, kHo}, nullptr); }), "");
}

TEST(LutDeathTest, ParameterObjectUsedBeforeInit)
{
    // Never passed through InnerSV_Init.
    InnerSV_SvmParamClass param;
    SV_SVM_LUT_S lut{};
    // The misuse message goes to standard output; the death test reads standard error.
    EXPECT_DEATH(
        {
            std::cout.rdbuf(std::cerr.rdbuf());
            SV_GenLutOfNormalSvm({&param, kWo, kHo}, &lut);
        },
        "InnerSV_SvmParamClass Used Befor Init");
}

}  // namespace
