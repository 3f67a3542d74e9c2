// The calibration scene through the engine: the tag detector finds the boards' corners where
// the scene lays them, and the eight-point calibration of those corners, ordered as the page
// orders them, gives back the scene's cameras, while the same corners in a consistently wrong
// order are refused. The committed demo directory likewise.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sv_calibration_scene.h"
#include "sv_engine.h"
#include "sv_state.h"

namespace {

// The detector fits straight edges to the sides of a board, which the fisheye model curves:
// on the 120 cm boards of the demo its corners come up to about 6.5 px off (0.5 px for a board
// straight below a camera). A board laid a white border off would be tens of pixels off.
constexpr double kCornerTolerancePx = 8.0;
// Where the calibrated blocks put the ground each camera faces, against the truth.
constexpr double kReprojectionTolerancePx = 8.0;
// The engine's defaults miss the demo's ground by at least this much in every camera.
constexpr double kDefaultsOffPx = 25.0;
constexpr double kFacingDepthCm = 200.0;
constexpr double kGridCm = 10.0;

const char* const kCameraNames[4] = {"left", "right", "front", "back"};

using Pictures = std::array<cv::Mat, 4>;
using TagPoints = std::map<int32_t, SV_TAG_POINTS_S>;

TagPoints DetectTags(Pictures& pictures)
{
    std::map<int32_t, SV_IMAGE_S> frames;
    for (int32_t ch = 0; ch < 4; ++ch) {
        frames[ch] = {pictures[ch].data, SV_ENUM_FORMAT_BGR, pictures[ch].cols, pictures[ch].rows, {}};
    }
    SV_AutoSelectPoint selector;
    testing::internal::CaptureStdout();
    const int32_t s32Result = selector.sv_detectPointStart(frames);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(s32Result, 0);
    return selector.sv_detectPointResult();
}

cv::Point2d Point(const SV_POINT2F_S& p)
{
    return {p.x, p.y};
}

void ExpectCornersNearTruth(const TagPoints& detected, const svtest::CalibrationScene& scene)
{
    for (int32_t ch = 0; ch < 4; ++ch) {
        ASSERT_EQ(detected.count(ch), 1u) << kCameraNames[ch];
        const SV_CALI_U8P_PATERN_S patern = svtest::PageOrderedPatern(detected.at(ch), scene.boardCm);
        const std::vector<cv::Point2d> truth = svtest::TrueBoardCorners(scene, ch);
        for (int i = 0; i < 8; ++i) {
            EXPECT_LT(cv::norm(Point(patern.stf32ImagePoints[i]) - truth[i]), kCornerTolerancePx)
                << kCameraNames[ch] << " point " << i << " at " << Point(patern.stf32ImagePoints[i]) << ", truth "
                << truth[i];
        }
    }
}

std::vector<SV_CALI_STATUS_S> CalibrateAll(const TagPoints& detected, const svtest::CalibrationScene& scene)
{
    std::vector<SV_CALI_REQUEST_S> requests;
    for (int32_t ch = 0; ch < 4; ++ch) {
        SV_CALI_REQUEST_S request{};
        request.s32Chn = ch;
        request.s32CaliMethod = SV_ENUM_CALI_U8P;
        request.stCaliPatern.stU8P = svtest::PageOrderedPatern(detected.at(ch), scene.boardCm);
        requests.push_back(request);
    }
    std::vector<SV_CALI_STATUS_S> statuses;
    testing::internal::CaptureStdout();
    const int32_t s32Result = SV_s32CalibrateAll(requests, scene.vehicle, statuses, SV_ENUM_REGION_ALL);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(s32Result, 0);
    return statuses;
}

// The detected corners of each camera in the three consistent wrong orders: each fits its
// points as exactly as the true order, and each is refused.
void ExpectRelabelingsRefused(const TagPoints& detected, const svtest::CalibrationScene& scene)
{
    const std::pair<const char*, svtest::PointOrder> relabelings[] = {
        {"near for far", svtest::kNearForFar},
        {"left for right", svtest::kLeftForRight},
        {"near for far and left for right", svtest::kNearForFarAndLeftForRight},
    };
    for (int32_t ch = 0; ch < 4; ++ch) {
        for (const auto& [name, order] : relabelings) {
            SV_CALI_INPUT_S input{};
            input.stImage = {nullptr, SV_ENUM_FORMAT_BGR, 1920, 1080, {}};
            input.s32Chn = ch;
            input.s32CaliMethod = SV_ENUM_CALI_U8P;
            input.stCaliPatern.stU8P = svtest::PageOrderedPatern(detected.at(ch), scene.boardCm);
            svtest::Relabel(input.stCaliPatern.stU8P.stf32ImagePoints, order);
            std::vector<SV_CALI_RESULT_S> results;
            testing::internal::CaptureStdout();
            SV_s32CalibrateCameras({input}, scene.vehicle, results);
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(results.at(0).s32Status, SV_ENUM_CALI_STATUS_CALC_ERROR) << kCameraNames[ch] << ", " << name;
        }
    }
}

double GapToTruth(const svtest::CalibrationScene& scene, int32_t ch, const SV_CAMERA_PARAM_S& block)
{
    return svtest::ReprojectionGapPx(scene.cameras[ch], block, ch, scene.vehicle,
                                     svtest::FacingGround(ch, scene.vehicle, kFacingDepthCm, kGridCm));
}

void ExpectStoredBlocksNearTruth(const std::vector<SV_CALI_STATUS_S>& statuses, const svtest::CalibrationScene& scene)
{
    ASSERT_EQ(statuses.size(), 4u);
    for (int32_t ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(statuses[ch].s32Chn, ch);
        EXPECT_EQ(statuses[ch].s32Status, SV_ENUM_CALI_STATUS_FINISHED) << kCameraNames[ch];
        SV_CAMERA_PARAM_S block{};
        ASSERT_EQ(SV_s32GetCameraParam(&ch, &block), 0);
        EXPECT_LT(GapToTruth(scene, ch, block), kReprojectionTolerancePx) << kCameraNames[ch];
    }
}

// The engine with its defaults; the pictures are the test's to load.
class SceneThroughEngine : public testing::Test {
protected:
    void SetUp() override
    {
        testing::internal::CaptureStdout();
        SV_s32InitParam("/nonexistent/calibration_scene.xml");
        testing::internal::GetCapturedStdout();
    }

    void TearDown() override
    {
        SV_FreeImages();
        SV_s32DeinitParam();
    }
};

// ---------------------------------------------------------------------------------------------
// The scene's geometry, without rendering.

struct SceneCase {
    const char* name;
    SV_VEHICLE_SIZE_S vehicle;
    int32_t boardCm;
};

// The demo's vehicle and boards, and the widget fixture's vehicle with smaller boards.
const SceneCase kSceneCases[] = {{"Demo", {280, 660}, 120}, {"LongerVehicleSmallerBoards", {300, 700}, 100}};

svtest::CalibrationScene MakeScene(const SceneCase& c)
{
    return svtest::MakeCalibrationScene(c.vehicle, c.boardCm, svtest::NearDefaultCameras());
}

// The detector lists a tag's corners going round it from any corner; the page sorts them by
// picture row and column. That must give the calibration's order, and the left board must be
// the one the detector puts on the left (the smaller largest x).
TEST(CalibrationScene, ThePagesOrderOfTheDetectedCornersIsTheCalibrationsOrder)
{
    for (const SceneCase& c : kSceneCases) {
        const svtest::CalibrationScene scene = MakeScene(c);
        for (int32_t ch = 0; ch < 4; ++ch) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << kCameraNames[ch] << " camera");
            const std::vector<cv::Point2d> truth = svtest::TrueBoardCorners(scene, ch);
            const int goingRound[8] = {7, 0, 1, 6, 4, 5, 2, 3};
            SV_TAG_POINTS_S detected{};
            for (int i = 0; i < 8; ++i) {
                detected.f64Points[2 * i] = truth[goingRound[i]].x;
                detected.f64Points[2 * i + 1] = truth[goingRound[i]].y;
            }
            const SV_CALI_U8P_PATERN_S patern = svtest::PageOrderedPatern(detected, scene.boardCm);
            EXPECT_EQ(patern.U8PatternSize, c.boardCm);
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(Point(patern.stf32ImagePoints[i]), cv::Point2d(cv::Point2f(truth[i]))) << "point " << i;
                EXPECT_TRUE(cv::Rect2d(0, 0, 1920, 1080).contains(truth[i])) << "point " << i << " " << truth[i];
            }
            const double leftMost = std::max({truth[0].x, truth[1].x, truth[6].x, truth[7].x});
            const double rightMost = std::max({truth[2].x, truth[3].x, truth[4].x, truth[5].x});
            EXPECT_LT(leftMost, rightMost);
        }
    }
}

// The default back camera sees the ground mirrored: its left board lies right in its picture,
// so tags found there would calibrate a mirror of it. Its mirror sees the boards as they lie.
TEST(CalibrationScene, TheDefaultBackCameraSeesItsBoardsSwappedAndItsMirrorDoesNot)
{
    const SV_VEHICLE_SIZE_S vehicle{280, 660};
    const SV_CAMERA_PARAM_S defaults = svtest::TruthCamera(SV_ENUM_CAMERA_BACK);
    const auto leftBoardIsLeft = [&vehicle](const SV_CAMERA_PARAM_S& camera) {
        const std::vector<cv::Point2d> corners = svtest::ProjectGroundPoints(
            camera, SV_ENUM_CAMERA_BACK, vehicle, svtest::CornerBoardGroundPoints(SV_ENUM_CAMERA_BACK, vehicle, 120));
        return corners[0].x < corners[3].x;
    };
    EXPECT_FALSE(leftBoardIsLeft(defaults));
    EXPECT_TRUE(leftBoardIsLeft(svtest::MirroredCamera(defaults)));

    const cv::Point2d groundCm(150, -400);
    const cv::Point2d mirroredCm(-150, -400);
    const cv::Point2d seen = svtest::ProjectGroundPoints(defaults, SV_ENUM_CAMERA_BACK, vehicle, {groundCm})[0];
    const cv::Point2d seenByMirror =
        svtest::ProjectGroundPoints(svtest::MirroredCamera(defaults), SV_ENUM_CAMERA_BACK, vehicle, {mirroredCm})[0];
    EXPECT_LT(cv::norm(seen - seenByMirror), 1e-6);
}

// So that a mosaic drawn with the defaults shows the offsets plainly.
TEST(CalibrationScene, TheDefaultsMissTheDemoGroundByTensOfPixels)
{
    const svtest::CalibrationScene& scene = svtest::DemoScene();
    for (int32_t ch = 0; ch < 4; ++ch) {
        EXPECT_GT(GapToTruth(scene, ch, svtest::TruthCamera(ch)), kDefaultsOffPx) << kCameraNames[ch];
    }
}

// ---------------------------------------------------------------------------------------------
// Rendered pictures through the detector and the calibration; one rendering per case.

class RenderedScene : public SceneThroughEngine, public testing::WithParamInterface<SceneCase> {};

TEST_P(RenderedScene, TagsGiveTheCornersAndTheCornersGiveTheCameras)
{
    const svtest::CalibrationScene scene = MakeScene(GetParam());
    Pictures pictures;
    for (int32_t ch = 0; ch < 4; ++ch) {
        pictures[ch] = svtest::RenderScenePicture(scene, ch, 1);
        g_apCameraImage[ch] = new cv::Mat(pictures[ch]);
    }

    const TagPoints detected = DetectTags(pictures);
    ExpectCornersNearTruth(detected, scene);
    ExpectStoredBlocksNearTruth(CalibrateAll(detected, scene), scene);
    ExpectRelabelingsRefused(detected, scene);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RenderedScene, testing::ValuesIn(kSceneCases),
                         [](const testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The committed demo directory: what an operator opens.

using DemoDirectory = SceneThroughEngine;

TEST_F(DemoDirectory, HoldsFourPicturesThatCalibrateToTheDemoCameras)
{
    const std::filesystem::path demo(SV_DEMO_DIR);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(demo)) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"demo_b.jpg", "demo_f.jpg", "demo_l.jpg", "demo_r.jpg"}));

    testing::internal::CaptureStdout();
    SV_LoadImages((demo / "demo_l.jpg").string(), (demo / "demo_r.jpg").string(), (demo / "demo_f.jpg").string(),
                  (demo / "demo_b.jpg").string());
    testing::internal::GetCapturedStdout();
    Pictures pictures;
    for (int32_t ch = 0; ch < 4; ++ch) {
        ASSERT_NE(SV_GetCameraImage(ch), nullptr) << kCameraNames[ch];
        pictures[ch] = *SV_GetCameraImage(ch);
        EXPECT_EQ(pictures[ch].size(), cv::Size(1920, 1080)) << kCameraNames[ch];
    }

    const svtest::CalibrationScene& scene = svtest::DemoScene();
    const TagPoints detected = DetectTags(pictures);
    ExpectCornersNearTruth(detected, scene);
    ExpectStoredBlocksNearTruth(CalibrateAll(detected, scene), scene);
    ExpectRelabelingsRefused(detected, scene);
}

}  // namespace
