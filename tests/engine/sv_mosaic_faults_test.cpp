// Parameter files and camera blocks outside what the system writes: the table stays inside the
// mosaic and the pictures, and rendering returns.
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sv_engine.h"
#include "sv_state.h"

namespace {

// The mosaic the tests build and check is 640 columns by 1080 rows, 691200 pixels. Chroma
// destinations are checked against a quarter of this, 172800.
constexpr int32_t kMosaicPixels = 640 * 1080;

// Runs fn while gtest captures standard output and returns what was printed, which keeps the
// engine's progress lines out of the test log.
std::string Silently(const std::function<void()>& fn)
{
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

// The default parameter file with the text of some nodes replaced.
std::string FixtureFile(const std::string& name, const std::vector<std::pair<std::string, std::string>>& nodes)
{
    // The case name goes into the file name, so each parameterised case writes its own file in the
    // test temporary directory.
    const std::string path = testing::TempDir() + "sv_mosaic_faults_" + name + ".xml";
    InnerSV_SvmParamClass param;
    Silently([&] { param.InnerSV_Init(); });
    // Starts from what the parameter class itself writes after InnerSV_Init, so every node not
    // listed keeps its default text.
    EXPECT_EQ(param.InnerSV_s32WriteToXml(path), 0);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    for (const auto& [node, value] : nodes) {
        const std::string open = "<" + node + ">";
        // Only the first opening tag and the first closing tag are found, so each node name must
        // occur once. E.g. for OverlayAngle0 the text between "<OverlayAngle0>" and
        // "</OverlayAngle0>" is replaced by the new value, whatever its length.
        const size_t begin = xml.find(open);
        const size_t end = xml.find("</" + node + ">");
        EXPECT_TRUE(begin != std::string::npos && end != std::string::npos) << node;
        xml.replace(begin + open.size(), end - begin - open.size(), value);
    }
    // The edited text overwrites the same file, and the caller then hands that path to
    // SV_s32InitParam.
    std::ofstream(path, std::ios::trunc) << xml;
    return path;
}

// Builds the lookup table for a 640 x 1080 mosaic from the parameter object currently in
// g_pSvmParam, so parameters must already be loaded.
SV_SVM_LUT_S BuildLut()
{
    SV_SVM_LUT_S lut{};
    Silently([&] { SV_GenLutOfNormalSvm({g_pSvmParam, 640, 1080}, &lut); });
    return lut;
}

// With half set, both sides are halved as for a 4:2:0 chroma plane; e.g. 1920 x 1080 gives 960 x
// 540 = 518400 valid indices. The product is taken in 64 bits so that two 32-bit sides cannot
// wrap.
bool InPicture(int32_t idx, const SV_SIZE_S& size, bool half)
{
    const int64_t w = half ? size.s32Width / 2 : size.s32Width;
    const int64_t h = half ? size.s32Height / 2 : size.s32Height;
    return idx >= 0 && idx < w * h;
}

// Every index inside the mosaic and its pictures, every mosaic pixel in at most one entry.
void ExpectTableInBounds(const SV_SVM_LUT_S& lut)
{
    // One flag per mosaic pixel. Claiming a luma destination twice, across single and blended
    // entries together, fails the test.
    std::vector<bool> used(kMosaicPixels, false);
    const auto claim = [&used](int32_t dst) {
        ASSERT_TRUE(dst >= 0 && dst < kMosaicPixels) << dst;
        ASSERT_FALSE(used[dst]) << "pixel " << dst << " in two entries";
        used[dst] = true;
    };
    // Chroma destinations are only range-checked against a quarter of the mosaic. Reuse is not
    // checked for them.
    const auto halfDst = [](int32_t dst) { return dst >= 0 && dst < kMosaicPixels / 4; };
    for (const SV_LUT_SINGLE_S& e : lut.stSingleLutVect) {
        // Each single entry must name one of the four channels and carry at least one luma pair.
        ASSERT_TRUE(e.s32Ch >= 0 && e.s32Ch <= 3);
        ASSERT_FALSE(e.stPixPairs.empty());
        for (const SV_PIX_PAIR_S& p : e.stPixPairs) {
            claim(p.s32DstIdx);
            ASSERT_TRUE(InPicture(p.s32SrcIdx, e.stSrcSize, false)) << p.s32SrcIdx;
        }
        for (const SV_PIX_PAIR_S& p : e.stUvPixPairs) {
            ASSERT_TRUE(halfDst(p.s32DstIdx) && InPicture(p.s32SrcIdx, e.stSrcSize, true));
        }
    }
    for (const SV_LUT_BLEND_S& e : lut.stMultiLutVect) {
        ASSERT_FALSE(e.stBlendItems.empty());
        for (const SV_BLEND_ITEM_S& item : e.stBlendItems) {
            claim(item.s32DstIdx);
            ASSERT_TRUE(InPicture(item.s32SrcIdx[0], e.stSrcSize[0], false));
            ASSERT_TRUE(InPicture(item.s32SrcIdx[1], e.stSrcSize[1], false));
            // Weights must both be non-negative and add up to exactly 32; e.g. 20 and 12 pass,
            // while 33 and -1 fail even though they sum to 32.
            ASSERT_TRUE(item.s32Weight[0] >= 0 && item.s32Weight[1] >= 0 &&
                        item.s32Weight[0] + item.s32Weight[1] == 32);
        }
        for (const SV_BLEND_ITEM_S& item : e.stUvBlendItems) {
            ASSERT_TRUE(halfDst(item.s32DstIdx));
            ASSERT_TRUE(InPicture(item.s32SrcIdx[0], e.stSrcSize[0], true));
            ASSERT_TRUE(InPicture(item.s32SrcIdx[1], e.stSrcSize[1], true));
        }
    }
}

class MosaicFaults : public testing::Test {
protected:
    // Gives each of the four channels a uniform 1920 x 1080 picture, so a render has a source for
    // every camera whatever the table holds.
    void SetUp() override
    {
        for (int32_t ch = 0; ch < 4; ++ch) {
            g_apCameraImage[ch] = new cv::Mat(1080, 1920, CV_8UC3, cv::Scalar(50, 100, 150));
        }
    }

    // Frees the pictures and both mosaics and drops the parameter object, so the next case starts
    // with nothing loaded.
    void TearDown() override
    {
        SV_FreeImages();
        SV_FreeSvmImages();
        SV_s32DeinitParam();
    }

    // Renders with the front camera selected and a 20 cm grid. The only demand is that the call
    // returns and leaves both mosaics allocated.
    static void ExpectRenderReturns()
    {
        const int32_t ch = SV_ENUM_CAMERA_FRONT;
        Silently([&] { SV_UpdateSvmImage(&ch, true, 20); });
        ASSERT_NE(SV_GetSvmImage(), nullptr);
        ASSERT_NE(SV_GetSingleViewImage(), nullptr);
    }
};

// One parameter-file case: the nodes to replace and their new text, a check that the parsed value
// reached the parameter object, the expected state of the table, and optionally the exact back
// rows.
struct FileCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> nodes;
    std::function<bool(const InnerSV_SvmParamClass&)> read;  // the file's value arrived
    // kFilled requires single-camera entries, kEmpty requires the whole table to be empty, and
    // kAny accepts either as long as every index stays in bounds.
    enum Table { kFilled, kEmpty, kAny } table;
    std::vector<int32_t> backRows;  // checked when not empty
};

std::vector<int32_t> Rows(int32_t first, int32_t last)
{
    std::vector<int32_t> rows;
    for (int32_t row = first; row <= last; ++row) {
        rows.push_back(row);
    }
    return rows;
}

class MosaicFaultFiles : public MosaicFaults, public testing::WithParamInterface<FileCase> {};

TEST_P(MosaicFaultFiles, TableStaysInsideAndRenderReturns)
{
    const FileCase& fc = GetParam();
    const std::string path = FixtureFile(fc.name, fc.nodes);
    Silently([&] { ASSERT_EQ(SV_s32InitParam(path), 0); });
    // Without this check, a node the reader rejected could quietly keep its default and the case
    // would test nothing.
    ASSERT_TRUE(fc.read(*g_pSvmParam)) << "the fixture did not reach the parameter object";
    const SV_SVM_LUT_S lut = BuildLut();
    ExpectTableInBounds(lut);
    if (fc.table == FileCase::kEmpty) {
        EXPECT_TRUE(lut.stSingleLutVect.empty());
        EXPECT_TRUE(lut.stMultiLutVect.empty());
        // An empty table carries no back rows either.
        EXPECT_TRUE(lut.s32BackRows.empty());
    }
    if (fc.table == FileCase::kFilled) {
        EXPECT_FALSE(lut.stSingleLutVect.empty());
    }
    // E.g. BackDepth5 expects rows 1074 to 1079, the last six of the 1080 rows, and BackDepth10
    // the last twelve.
    if (!fc.backRows.empty()) {
        EXPECT_EQ(lut.s32BackRows, fc.backRows);
    }
    ExpectRenderReturns();
    // An empty table leaves only the green grid, so the blue channel of both mosaics must be zero
    // everywhere.
    if (fc.table == FileCase::kEmpty) {
        // Black but for the green grid.
        cv::Mat blue;
        for (const cv::Mat* mosaic : {SV_GetSvmImage(), SV_GetSingleViewImage()}) {
            cv::extractChannel(*mosaic, blue, 0);
            EXPECT_EQ(cv::countNonZero(blue), 0);
        }
    }
}

// Factories for the read checks. Each returns a predicate that compares one parsed field exactly,
// so the file's text must parse to that very float or integer.
const auto kAngle0 = [](float v) {
    return [v](const InnerSV_SvmParamClass& p) { return p.OverlayAngle[0] == v; };
};
const auto kRegion = [](int i, int32_t v) {
    return [i, v](const InnerSV_SvmParamClass& p) { return p.DiplayRegion[i] == v; };
};
const auto kVehicle = [](int32_t w, int32_t l) {
    return [w, l](const InnerSV_SvmParamClass& p) { return p.VehicleSize.s32Width == w && p.VehicleSize.s32Length == l; };
};

// The cases hold values the writer never produces: negative or obtuse angles, 1e39, which is
// beyond the float range and is expected to read as infinity, and -1e12, expected to saturate to
// INT_MIN. Others give both DiplayRegion0 and DiplayRegion1 -140, or a vehicle size of zero or
// with a third number. A third number is expected to read as 0 x 0 and to give an empty table.
INSTANTIATE_TEST_SUITE_P(
    Files, MosaicFaultFiles,
    testing::Values(
        FileCase{"AngleNegative", {{"OverlayAngle0", "-0.5"}}, kAngle0(-0.5f), FileCase::kFilled, {}},
        FileCase{"AngleObtuse", {{"OverlayAngle0", "2.0"}}, kAngle0(2.0f), FileCase::kFilled, {}},
        FileCase{"AngleAlongDiagonal", {{"OverlayAngle0", "2.3561945"}}, kAngle0(2.3561945f), FileCase::kFilled, {}},
        FileCase{"AngleInfinite",
                 {{"OverlayAngle1", "1e39"}},
                 [](const InnerSV_SvmParamClass& p) { return std::isinf(p.OverlayAngle[1]); },
                 FileCase::kFilled,
                 {}},
        FileCase{"BackDepthNegative", {{"DiplayRegion3", "-400"}}, kRegion(3, -400), FileCase::kFilled, {}},
        FileCase{"BackDepth5", {{"DiplayRegion3", "5"}}, kRegion(3, 5), FileCase::kFilled, Rows(1074, 1079)},
        FileCase{"BackDepth10", {{"DiplayRegion3", "10"}}, kRegion(3, 10), FileCase::kFilled, Rows(1068, 1079)},
        FileCase{"LeftStripIntMax", {{"DiplayRegion0", "2147483647"}}, kRegion(0, INT_MAX), FileCase::kAny, {}},
        FileCase{"FrontDepthHugeReal", {{"DiplayRegion2", "-1e12"}}, kRegion(2, INT_MIN), FileCase::kAny, {}},
        FileCase{"NoLateralSpan",
                 {{"DiplayRegion0", "-140"}, {"DiplayRegion1", "-140"}},
                 kRegion(1, -140),
                 FileCase::kFilled,
                 {}},
        FileCase{"VehicleZero", {{"VehicleSize", "0 0"}}, kVehicle(0, 0), FileCase::kEmpty, {}},
        FileCase{"VehicleThreeNumbers", {{"VehicleSize", "280 660 5"}}, kVehicle(0, 0), FileCase::kEmpty, {}}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Camera blocks as the adjust panel may write them, bypassing the file's range checks.
TEST_F(MosaicFaults, NonFiniteCameraValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each tweak puts one non-finite or extreme value into every camera block. 1e300 and -1e300 go
    // into K, and 1e-300 makes a translation nearly zero.
    const std::vector<std::function<void(SV_CAMERA_PARAM_S&)>> tweaks = {
        [nan](SV_CAMERA_PARAM_S& c) { c.Rotate[0] = nan; },
        [inf](SV_CAMERA_PARAM_S& c) { c.Translate[2] = inf; },
        [](SV_CAMERA_PARAM_S& c) { c.K[0] = 1e300; },
        [](SV_CAMERA_PARAM_S& c) { c.K[2] = -1e300; },
        [](SV_CAMERA_PARAM_S& c) { c.Translate[2] = 1e-300; },
    };
    for (size_t i = 0; i < tweaks.size(); ++i) {
        // Each round reloads from a path that does not exist, as the render tests do to get
        // defaults, so tweaks do not pile up from one round to the next.
        Silently([] { SV_s32InitParam("/nonexistent/parvelle.xml"); });
        for (int32_t ch = 0; ch < 4; ++ch) {
            SV_CAMERA_PARAM_S camera{};
            // Each block is read back and written with only the one field changed, through the set
            // call and not through a parameter file.
            SV_s32GetCameraParam(&ch, &camera);
            tweaks[i](camera);
            SV_s32SetCameraParam(&ch, &camera);
        }
        // The table built from the tweaked cameras must still meet every bound, and rendering must
        // return.
        ExpectTableInBounds(BuildLut());
        ExpectRenderReturns();
        SCOPED_TRACE("tweak " + std::to_string(i));
    }
}

}  // namespace
