// Calibrate-all: statuses per request, storing of the calibrated blocks, display layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

#include "sv_calibration_scene.h"
#include "sv_engine.h"
#include "sv_state.h"
#include "sv_test_output.h"
#include "sv_test_scene.h"

namespace {

// Footprint used by every request unless a test passes another. ExpectLayoutUntouched expects 280
// x 660 after runs that changed nothing, so the default parameter object holds this same
// footprint.
const SV_VEHICLE_SIZE_S kVehicle = {280, 660};
constexpr int32_t kBoardSize = 120;

// Builds an eight-point request from the image points of channel ch's carried camera, so a
// successful calibration should give that camera back. The vehicle given here must match the one
// passed to Run, or the picked points and the world corners describe different boards.
SV_CALI_REQUEST_S Request(int32_t ch, const SV_VEHICLE_SIZE_S& vehicle = kVehicle)
{
    SV_CALI_REQUEST_S request{};
    request.s32Chn = ch;
    request.s32CaliMethod = SV_ENUM_CALI_U8P;
    request.stCaliPatern.stU8P = svtest::EightPointPatern(svtest::CarriedCamera(ch), ch, vehicle, kBoardSize);
    return request;
}

std::vector<SV_CALI_REQUEST_S> FourRequests(const SV_VEHICLE_SIZE_S& vehicle = kVehicle)
{
    return {Request(0, vehicle), Request(1, vehicle), Request(2, vehicle), Request(3, vehicle)};
}

// A failed read fails the test through the EXPECT, but the value-initialised block is still
// returned.
SV_CAMERA_PARAM_S Block(int32_t ch)
{
    SV_CAMERA_PARAM_S block{};
    EXPECT_EQ(SV_s32GetCameraParam(&ch, &block), 0);
    return block;
}

// Compares bytes. A block counts as unchanged only if every field, the doubles included, is bit
// for bit the same.
bool SameBlock(const SV_CAMERA_PARAM_S& a, const SV_CAMERA_PARAM_S& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// Tolerances are 0.01 on all nine K entries and 1e-5 on rotation and translation. Distortion and
// image size are not checked here.
void ExpectNearTruth(int32_t ch)
{
    const SV_CAMERA_PARAM_S block = Block(ch);
    const SV_CAMERA_PARAM_S truth = svtest::CarriedCamera(ch);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(block.K[i], truth.K[i], 0.01) << "channel " << ch << " K[" << i << "]";
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(block.Rotate[i], truth.Rotate[i], 1e-5) << "channel " << ch << " Rotate[" << i << "]";
        EXPECT_NEAR(block.Translate[i], truth.Translate[i], 1e-5) << "channel " << ch << " Translate[" << i << "]";
    }
}

class CalibrateAll : public testing::Test {
protected:
    // Defaults from the parameter object, then every camera block marked so that a stored
    // block shows; pictures of 1920 x 1080 for every camera.
    void SetUp() override
    {
        // Loading from a path that does not exist leaves the defaults in place. Stdout is captured
        // only to keep the loader's messages out of the test log.
        testing::internal::CaptureStdout();
        SV_s32InitParam("/nonexistent/calibrate_all_param.xml");
        testing::internal::GetCapturedStdout();
        ASSERT_NE(g_pSvmParam, nullptr);
        for (int32_t ch = 0; ch < 4; ++ch) {
            SV_CAMERA_PARAM_S marker{};
            // K[0] of 100 to 103 makes each channel's marker distinct. A block that a failing
            // camera keeps can then be told apart from one written by calibration or taken from
            // another channel.
            marker.K[0] = 100 + ch;
            SV_s32SetCameraParam(&ch, &marker);
            // RemovePicture takes this picture away again. The NoPicture case and
            // StatusesFollowTheRequestOrder rely on that to make one camera fail.
            g_apCameraImage[ch] = new cv::Mat(1080, 1920, CV_8UC3, cv::Scalar::all(100));
        }
    }

    void TearDown() override
    {
        // Frees the pictures SetUp allocated before the parameter object goes. Slots emptied by
        // RemovePicture are already null.
        SV_FreeImages();
        SV_s32DeinitParam();
    }

    static int32_t Run(const std::vector<SV_CALI_REQUEST_S>& requests, std::vector<SV_CALI_STATUS_S>& statuses,
                       const SV_VEHICLE_SIZE_S& vehicle = kVehicle, int32_t regionMode = SV_ENUM_REGION_ALL)
    {
        testing::internal::CaptureStdout();
        // Gives 0 when every request calibrated or the list was empty, and -1 when any failed. The
        // statuses vector is replaced, not appended to: the stale entries prefilled by
        // EmptyRequestListChangesNothing and FourSuccesses are gone afterwards.
        const int32_t result = SV_s32CalibrateAll(requests, vehicle, statuses, regionMode);
        testing::internal::GetCapturedStdout();
        return result;
    }

    static void RemovePicture(int32_t ch)
    {
        // The slot is nulled after the delete, so the calibration sees no picture for that channel
        // and TearDown meets no dangling pointer.
        delete g_apCameraImage[ch];
        g_apCameraImage[ch] = nullptr;
    }

    static void ExpectLayoutUntouched()
    {
        // Defaults after a run that changed nothing: footprint 280 x 660, 330 in each display
        // region, triangle length 150 and angle 0.524. A full success changes the regions to
        // 446/330 and the length to 140.
        EXPECT_EQ(g_pSvmParam->VehicleSize.s32Width, 280);
        EXPECT_EQ(g_pSvmParam->VehicleSize.s32Length, 660);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(g_pSvmParam->DiplayRegion[i], 330);
            EXPECT_EQ(g_pSvmParam->OutTrigle[i].Lenth, 150);
            EXPECT_FLOAT_EQ(g_pSvmParam->OverlayAngle[i], 0.524f);
        }
    }

    static void ExpectStatuses(const std::vector<SV_CALI_STATUS_S>& statuses,
                               const std::vector<SV_CALI_STATUS_S>& expected)
    {
        // An ASSERT, so a wrong count stops the test before the loop indexes past the end of a
        // shorter statuses vector.
        ASSERT_EQ(statuses.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(statuses[i].s32Status, expected[i].s32Status) << "entry " << i;
            EXPECT_EQ(statuses[i].s32Chn, expected[i].s32Chn) << "entry " << i;
        }
    }

    // The four requests calibrated: the camera of request `index` fails with `expected` and keeps
    // its block, the three others are calibrated.
    static void ExpectOnlyThatCameraFails(const std::vector<SV_CALI_REQUEST_S>& requests, int32_t index,
                                          SV_CALI_STATUS_S expected)
    {
        // Block(index) reads channel index. The helper therefore relies on request i targeting
        // channel i, as FourRequests builds them.
        const SV_CAMERA_PARAM_S before = Block(index);
        std::vector<SV_CALI_STATUS_S> statuses;
        int32_t result = 0;
        EXPECT_NO_THROW(result = Run(requests, statuses));
        EXPECT_EQ(result, -1);
        // Status 4 is what the three good cameras report in every bad-camera and mistaken-point
        // case. Only the failing request's entry is replaced, with its expected status and
        // channel.
        std::vector<SV_CALI_STATUS_S> expectedStatuses = {{4, 0}, {4, 1}, {4, 2}, {4, 3}};
        expectedStatuses[index] = expected;
        ExpectStatuses(statuses, expectedStatuses);
        for (int32_t ch = 0; ch < 4; ++ch) {
            if (ch != index) {
                ExpectNearTruth(ch);
            }
        }
        EXPECT_TRUE(SameBlock(Block(index), before));
        // The layout is still derived from the three cameras that succeeded. Region 0 becomes 446,
        // the value of a full success, not the default 330.
        EXPECT_EQ(g_pSvmParam->DiplayRegion[0], 446);
    }
};

TEST_F(CalibrateAll, EmptyRequestListChangesNothing)
{
    // The stale entry must disappear even though no request runs.
    std::vector<SV_CALI_STATUS_S> statuses = {{4, 0}};
    const SV_CAMERA_PARAM_S before = Block(0);
    // An empty list is not a failure: the result is 0 and neither the blocks nor the layout
    // change.
    EXPECT_EQ(Run({}, statuses), 0);
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(SameBlock(Block(0), before));
    ExpectLayoutUntouched();
}

TEST_F(CalibrateAll, FourSuccessesStoreTheBlocksAndDeriveTheLayout)
{
    std::vector<SV_CALI_STATUS_S> statuses = {{1, 7}};
    EXPECT_EQ(Run(FourRequests(), statuses), 0);
    ExpectStatuses(statuses, {{4, 0}, {4, 1}, {4, 2}, {4, 3}});
    for (int32_t ch = 0; ch < 4; ++ch) {
        ExpectNearTruth(ch);
    }
    const InnerSV_SvmParamClass& param = *g_pSvmParam;
    EXPECT_EQ(param.VehicleSize.s32Width, 280);
    EXPECT_EQ(param.VehicleSize.s32Length, 660);
    const int32_t regions[4] = {446, 446, 330, 330};
    const float py[4] = {0.25f, 0.25f, 0.75f, 0.75f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(param.DiplayRegion[i], regions[i]) << i;
        uint32_t bits = 0;
        // The angle is compared as its exact bit pattern, pinning the very float the layout stores
        // rather than one within rounding of it.
        std::memcpy(&bits, &param.OverlayAngle[i], sizeof(bits));
        EXPECT_EQ(bits, 0x3F051EB8u) << i;
        // Exact float comparison is sound here because 0.25 and 0.75 are exact in binary.
        EXPECT_EQ(param.OutTrigle[i].Py, py[i]) << i;
        EXPECT_EQ(param.OutTrigle[i].Lenth, 140) << i;
        EXPECT_EQ(param.OutTrigle[i].Visable, 1) << i;
    }
}

struct LayoutCase {
    SV_VEHICLE_SIZE_S vehicle;
    int32_t regionMode;
    int32_t regions[4];
    int32_t outTrigleLength;
};

TEST_F(CalibrateAll, LayoutFollowsTheVehicleAndTheRegionMode)
{
    // Reading the table: NO_FRONT zeroes entry 2 and NO_BACK entry 3, the front and back positions
    // as MistakeName names the channels. Mode 3 gives the same as ALL. Width 281 changes nothing,
    // while lengths 798 and 800 change every region. The wide 1000 x 200 vehicle gives 55 in
    // entries 0 and 1 and a triangle length of 500.
    const LayoutCase cases[] = {
        {{280, 660}, SV_ENUM_REGION_ALL, {446, 446, 330, 330}, 140},
        {{280, 660}, SV_ENUM_REGION_NO_FRONT, {446, 446, 0, 330}, 140},
        {{280, 660}, SV_ENUM_REGION_NO_BACK, {446, 446, 330, 0}, 140},
        {{280, 660}, 3, {446, 446, 330, 330}, 140},
        {{200, 1000}, SV_ENUM_REGION_ALL, {700, 700, 400, 400}, 100},
        {{281, 660}, SV_ENUM_REGION_ALL, {446, 446, 330, 330}, 140},
        {{280, 798}, SV_ENUM_REGION_ALL, {569, 569, 399, 399}, 140},
        {{280, 800}, SV_ENUM_REGION_ALL, {571, 571, 400, 400}, 140},
        {{1000, 200}, SV_ENUM_REGION_ALL, {55, 55, 400, 400}, 500},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vehicle.s32Width << " x " << c.vehicle.s32Length << " mode "
                                        << c.regionMode);
        // A wide vehicle shows its corner boards to the side cameras as a long one does to the front camera.
        const int32_t ch = c.vehicle.s32Width > c.vehicle.s32Length ? SV_ENUM_CAMERA_LEFT : SV_ENUM_CAMERA_FRONT;
        std::vector<SV_CALI_STATUS_S> statuses;
        // A single request is enough for the layout to be derived. Its status is asserted first,
        // so a failed calibration cannot hide behind layout numbers.
        Run({Request(ch, c.vehicle)}, statuses, c.vehicle, c.regionMode);
        ASSERT_EQ(statuses.size(), 1u);
        ASSERT_EQ(statuses[0].s32Status, SV_ENUM_CALI_STATUS_FINISHED);
        EXPECT_EQ(g_pSvmParam->VehicleSize.s32Width, c.vehicle.s32Width);
        EXPECT_EQ(g_pSvmParam->VehicleSize.s32Length, c.vehicle.s32Length);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(g_pSvmParam->DiplayRegion[i], c.regions[i]) << i;
            EXPECT_EQ(g_pSvmParam->OutTrigle[i].Lenth, c.outTrigleLength) << i;
        }
    }
}

// The back camera cannot be calibrated; the three others can.
struct BadCameraCase {
    // spoil alters request 3 before the run. A false hasPicture removes camera 3's picture.
    // expected is that request's status entry, status first and channel second.
    const char* name;
    std::function<void(SV_CALI_REQUEST_S&)> spoil;
    bool hasPicture;
    SV_CALI_STATUS_S expected;
};

// Puts all eight image points on one spot, so they carry no shape to fit.
std::function<void(SV_CALI_REQUEST_S&)> AllPointsAt(float x, float y)
{
    return [x, y](SV_CALI_REQUEST_S& request) {
        for (SV_POINT2F_S& p : request.stCaliPatern.stU8P.stf32ImagePoints) {
            p = {x, y};
        }
    };
}

std::function<void(SV_CALI_REQUEST_S&)> PointXAt(float x)
{
    // Only point 4's x changes, so a single non-finite coordinate must be enough to fail the
    // camera.
    return [x](SV_CALI_REQUEST_S& request) { request.stCaliPatern.stU8P.stf32ImagePoints[4].x = x; };
}

std::function<void(SV_CALI_REQUEST_S&)> BoardSize(int32_t size)
{
    return [size](SV_CALI_REQUEST_S& request) { request.stCaliPatern.stU8P.U8PatternSize = size; };
}

// ChannelOutOfRange echoes channel 7 in its status. The block checked as unchanged is still
// channel 3's, the request's position in the list.
const BadCameraCase kBadCameraCases[] = {
    {"NoPicture", [](SV_CALI_REQUEST_S&) {}, false, {SV_ENUM_CALI_STATUS_NONE, 3}},
    {"ChannelOutOfRange", [](SV_CALI_REQUEST_S& request) { request.s32Chn = 7; }, true,
     {SV_ENUM_CALI_STATUS_NONE, 7}},
    {"AllPointsEqual", AllPointsAt(700, 600), true, {SV_ENUM_CALI_STATUS_CALC_ERROR, 3}},
    {"AllPointsZero", AllPointsAt(0, 0), true, {SV_ENUM_CALI_STATUS_CALC_ERROR, 3}},
    {"NaNPoint", PointXAt(std::numeric_limits<float>::quiet_NaN()), true, {SV_ENUM_CALI_STATUS_CALC_ERROR, 3}},
    {"InfinitePoint", PointXAt(std::numeric_limits<float>::infinity()), true, {SV_ENUM_CALI_STATUS_CALC_ERROR, 3}},
    {"BoardSizeZero", BoardSize(0), true, {SV_ENUM_CALI_STATUS_CALC_ERROR, 3}},
    {"BoardSizeNegative", BoardSize(-120), true, {SV_ENUM_CALI_STATUS_CALC_ERROR, 3}},
};

// SetUp and TearDown come from CalibrateAll, so each parameter starts with fresh marker blocks and
// pictures.
class CalibrateAllBadCamera : public CalibrateAll, public testing::WithParamInterface<BadCameraCase> {};

TEST_P(CalibrateAllBadCamera, StoresTheGoodBlocksOnly)
{
    const BadCameraCase& c = GetParam();
    std::vector<SV_CALI_REQUEST_S> requests = FourRequests();
    // The spoiling must happen before the run. The picture is removed only for NoPicture.
    c.spoil(requests[3]);
    if (!c.hasPicture) {
        RemovePicture(3);
    }
    ExpectOnlyThatCameraFails(requests, 3, c.expected);
}

// The name field becomes the test-name suffix, so names must stay unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Requests, CalibrateAllBadCamera, testing::ValuesIn(kBadCameraCases),
                         [](const testing::TestParamInfo<BadCameraCase>& info) { return info.param.name; });

// Points an operator can get wrong, on each camera in turn: every one gives a calibration that
// does not explain its own points, a camera that no vehicle can carry, or none at all.
struct MistakeCase {
    const char* name;
    // spoil gets the chosen request's eight image points by reference and moves or reorders them
    // in place.
    std::function<void(SV_POINT2F_S (&)[8])> spoil;
};

std::function<void(SV_POINT2F_S (&)[8])> Relabeled(const svtest::PointOrder& from)
{
    return [from](SV_POINT2F_S (&p)[8]) { svtest::Relabel(p, from); };
}

// FarOutlier moves one point 300 px. PointAtTheLargestFloat gives one x the largest finite float:
// finite, but far beyond any picture.
const MistakeCase kMistakeCases[] = {
    // The two lower corners of the left board lie closest together in the right camera's picture.
    {"NeighboursSwapped", [](SV_POINT2F_S (&p)[8]) { std::swap(p[6], p[7]); }},
    {"PointsOfBothBoardsSwapped", [](SV_POINT2F_S (&p)[8]) { std::swap(p[1], p[2]); }},
    {"LeftBoardReversed",
     [](SV_POINT2F_S (&p)[8]) {
         std::swap(p[0], p[7]);
         std::swap(p[1], p[6]);
     }},
    {"PointsOnTheBoardsTopLine",
     [](SV_POINT2F_S (&p)[8]) {
         const SV_POINT2F_S from = p[0];
         const SV_POINT2F_S to = p[3];
         for (int i = 0; i < 8; ++i) {
             // Points step in sevenths from p[0] to p[3]: i = 0 gives p[0], i = 7 gives p[3], and
             // all eight lie on that one segment.
             p[i] = {from.x + (to.x - from.x) * i / 7, from.y + (to.y - from.y) * i / 7};
         }
     }},
    {"PointsOnTheFirstPointsSpot", [](SV_POINT2F_S (&p)[8]) { std::fill(std::begin(p), std::end(p), p[0]); }},
    {"FarOutlier", [](SV_POINT2F_S (&p)[8]) { p[4].x += 300; }},
    {"PointAtTheLargestFloat", [](SV_POINT2F_S (&p)[8]) { p[3].x = std::numeric_limits<float>::max(); }},
    // Orders that fit their points as exactly as the true one. Near and far edges confused, or
    // the picture's left and right: the camera comes back below the ground. Both at once: above
    // it, but beyond the boards and looking back toward the vehicle.
    {"NearForFar", Relabeled(svtest::kNearForFar)},
    {"LeftForRight", Relabeled(svtest::kLeftForRight)},
    {"NearForFarAndLeftForRight", Relabeled(svtest::kNearForFarAndLeftForRight)},
};

// Lets gtest print a MistakeCase parameter by its name in failure messages instead of dumping its
// bytes.
void PrintTo(const MistakeCase& c, std::ostream* os)
{
    *os << c.name;
}

class CalibrateAllMistakenPoints : public CalibrateAll,
                                   public testing::WithParamInterface<std::tuple<MistakeCase, int32_t>> {};

TEST_P(CalibrateAllMistakenPoints, FailThatCameraWhichKeepsItsBlock)
{
    // ch is both the request's index and its channel, because FourRequests orders requests by
    // channel.
    const auto& [c, ch] = GetParam();
    std::vector<SV_CALI_REQUEST_S> requests = FourRequests();
    c.spoil(requests[ch].stCaliPatern.stU8P.stf32ImagePoints);
    ExpectOnlyThatCameraFails(requests, ch, {SV_ENUM_CALI_STATUS_CALC_ERROR, ch});
}

std::string MistakeName(const testing::TestParamInfo<std::tuple<MistakeCase, int32_t>>& info)
{
    // Indexed by channel, so test names read, for example, FarOutlierBack for channel 3.
    const char* const cameras[4] = {"Left", "Right", "Front", "Back"};
    return std::string(std::get<0>(info.param).name) + cameras[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Points, CalibrateAllMistakenPoints,
                         testing::Combine(testing::ValuesIn(kMistakeCases), testing::Range(0, 4)), MistakeName);

TEST_F(CalibrateAll, DegenerateVehicleFailsEveryCamera)
{
    // Zero width, zero length, both zero, or a negative width must each fail all four cameras
    // before anything is stored.
    const SV_VEHICLE_SIZE_S vehicles[] = {{0, 0}, {0, 660}, {280, 0}, {-280, 660}};
    for (const SV_VEHICLE_SIZE_S& vehicle : vehicles) {
        SCOPED_TRACE(testing::Message() << vehicle.s32Width << " x " << vehicle.s32Length);
        const SV_CAMERA_PARAM_S before = Block(0);
        std::vector<SV_CALI_STATUS_S> statuses;
        int32_t result = 0;
        EXPECT_NO_THROW(result = Run(FourRequests(), statuses, vehicle));
        EXPECT_EQ(result, -1);
        // Status 2 for every request, each entry keeping its own channel.
        ExpectStatuses(statuses, {{2, 0}, {2, 1}, {2, 2}, {2, 3}});
        EXPECT_TRUE(SameBlock(Block(0), before));
        // Also shows that the degenerate footprint did not replace the stored one.
        ExpectLayoutUntouched();
    }
}

TEST_F(CalibrateAll, StatusesFollowTheRequestOrder)
{
    std::vector<SV_CALI_REQUEST_S> requests = {Request(3), Request(0), Request(2)};
    // requests[1] is channel 0's request: board size 0 makes it report 2. Channel 2 loses its
    // picture and reports 0. Channel 3 still calibrates (4) and is stored, so statuses follow list
    // order, not channel numbers.
    requests[1].stCaliPatern.stU8P.U8PatternSize = 0;
    RemovePicture(2);
    const SV_CAMERA_PARAM_S before = Block(0);
    std::vector<SV_CALI_STATUS_S> statuses;
    EXPECT_EQ(Run(requests, statuses), -1);
    ExpectStatuses(statuses, {{4, 3}, {2, 0}, {0, 2}});
    ExpectNearTruth(3);
    EXPECT_TRUE(SameBlock(Block(0), before));
}

TEST_F(CalibrateAll, WithoutParameterObjectNothingIsStored)
{
    // Without the parameter object, cameras with pictures report 5. Channel 1, whose picture is
    // removed, reports 0, so a missing picture is reported ahead of the missing parameter object.
    SV_s32DeinitParam();
    RemovePicture(1);
    std::vector<SV_CALI_STATUS_S> statuses;
    EXPECT_EQ(Run(FourRequests(), statuses), -1);
    ExpectStatuses(statuses, {{5, 0}, {0, 1}, {5, 2}, {5, 3}});
    // An empty list still returns 0 with no parameter object at all.
    EXPECT_EQ(Run({}, statuses), 0);
}

TEST_F(CalibrateAll, UninitialisedParameterObjectIsMisuse)
{
    SV_s32DeinitParam();
    // A default-constructed object that was never initialised differs from none: instead of status
    // 5, the call must end the process with this message on stdout.
    g_pSvmParam = new InnerSV_SvmParamClass();
    std::vector<SV_CALI_STATUS_S> statuses;
    SV_EXPECT_STDOUT_DEATH(SV_s32CalibrateAll({Request(0)}, kVehicle, statuses, SV_ENUM_REGION_ALL),
                           "InnerSV_SvmParamClass Used Befor Init");
}

}  // namespace
