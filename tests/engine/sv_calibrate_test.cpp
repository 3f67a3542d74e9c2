// Per-camera calibration: world points, the eight-point and chessboard methods against
// known cameras, statuses and result records, range checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "sv_calibration_scene.h"
#include "sv_engine.h"
#include "sv_test_scene.h"

namespace {

// Footprint and board size from which the expected world points below are worked out.
const SV_VEHICLE_SIZE_S kVehicle = {280, 660};
constexpr int32_t kBoardSize = 120;

// True only when every byte is zero, which is also the case for size 0. Used to show that a failed
// result carries neither a camera block nor a pattern.
bool IsAllZero(const void* p, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(p);
    return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

// A tolerance of 0 demands exact equality. ExpectCameraNear uses it for distortion and
// CopyMatValues for the copied values.
void ExpectNear(const double* actual, const double* expected, int n, double tolerance, const char* what)
{
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << "[" << i << "]";
    }
}

// kTolerance covers all nine K entries and poseTolerance covers rotation and translation.
// Distortion must come back exactly zero and the image size exactly equal.
void ExpectCameraNear(const SV_CAMERA_PARAM_S& actual, const SV_CAMERA_PARAM_S& truth, double kTolerance,
                      double poseTolerance)
{
    ExpectNear(actual.K, truth.K, 9, kTolerance, "K");
    ExpectNear(actual.Rotate, truth.Rotate, 3, poseTolerance, "Rotate");
    ExpectNear(actual.Translate, truth.Translate, 3, poseTolerance, "Translate");
    const double zero[4] = {0, 0, 0, 0};
    ExpectNear(actual.Distortion, zero, 4, 0, "Distortion");
    EXPECT_EQ(actual.ImageSize[0], truth.ImageSize[0]);
    EXPECT_EQ(actual.ImageSize[1], truth.ImageSize[1]);
}

std::vector<SV_CALI_RESULT_S> Calibrate(const std::vector<SV_CALI_INPUT_S>& inputs)
{
    std::vector<SV_CALI_RESULT_S> results;
    // SV_s32CalibrateCameras appends to results, so a fresh vector holds exactly one result per
    // input. The return value is not used.
    SV_s32CalibrateCameras(inputs, kVehicle, results);
    return results;
}

SV_CALI_RESULT_S CalibrateOne(const SV_CALI_INPUT_S& input)
{
    // at(0) throws if nothing was appended, failing the test instead of reading an empty vector.
    return Calibrate({input}).at(0);
}

// The eight board corners as the camera sees them, all coordinates scaled; no pixels are needed.
SV_CALI_INPUT_S U8PInput(int32_t ch, const SV_CAMERA_PARAM_S& truth, float pixelScale = 1.0f,
                         int32_t boardCm = kBoardSize)
{
    SV_CALI_INPUT_S input{};
    // No pixel data, only a width and height scaled together with the points. Scaling every pixel
    // coordinate by 4 describes a camera with a K four times larger, which is what KOutOfRange
    // relies on.
    input.stImage = {nullptr, SV_ENUM_FORMAT_BGR, static_cast<int32_t>(truth.ImageSize[0] * pixelScale),
                     static_cast<int32_t>(truth.ImageSize[1] * pixelScale), {}};
    input.s32Chn = ch;
    input.s32CaliMethod = SV_ENUM_CALI_U8P;
    input.stCaliPatern.stU8P = svtest::EightPointPatern(truth, ch, kVehicle, boardCm);
    for (SV_POINT2F_S& p : input.stCaliPatern.stU8P.stf32ImagePoints) {
        p = {p.x * pixelScale, p.y * pixelScale};
    }
    return input;
}

SV_CALI_INPUT_S FrontU8P()
{
    // Uses the truth camera, not the carried one, as the log and status tests expect.
    return U8PInput(SV_ENUM_CAMERA_FRONT, svtest::TruthCamera(SV_ENUM_CAMERA_FRONT));
}

TEST(CalibrationFlags, AreTheFisheyeFlags)
{
    // Both returned values are pinned as they stand; the argument only chooses between them.
    EXPECT_EQ(ISV_s32CaliFlags(true), 254);
    EXPECT_EQ(ISV_s32CaliFlags(false), 250);
}

struct WorldPointCase {
    int32_t ch;
    float k, j, u, v;
};

TEST(U8PWorldPoints, AreTheCornerSquaresOfTheCameraFrame)
{
    // Worked for the front camera, in units of 1/330 cm: k = 140 (half the 280 cm width), j = 330
    // (half the length), u = 330 + 120 = 450, and v = 140 + 120 = 260. The side cameras swap
    // across and along.
    const WorldPointCase cases[] = {
        {SV_ENUM_CAMERA_FRONT, 140.0f / 330, 1.0f, 450.0f / 330, 260.0f / 330},
        {SV_ENUM_CAMERA_BACK, 140.0f / 330, 1.0f, 450.0f / 330, 260.0f / 330},
        {SV_ENUM_CAMERA_LEFT, 1.0f, 140.0f / 330, 260.0f / 330, 450.0f / 330},
        {SV_ENUM_CAMERA_RIGHT, 1.0f, 140.0f / 330, 260.0f / 330, 450.0f / 330},
    };
    for (const WorldPointCase& c : cases) {
        SCOPED_TRACE(c.ch);
        const std::array<cv::Point3f, 8> Y = ISV_GetU8PWorldPoints(c.ch, kVehicle, kBoardSize);
        // Y0 to Y3 run along the far line u from -v to v. Y4 to Y7 come back along the near line j
        // from v to -v. The left board holds Y0, Y1, Y6 and Y7; the right board holds Y2 to Y5.
        const cv::Point3f expected[8] = {{-c.v, c.u, 0}, {-c.k, c.u, 0}, {c.k, c.u, 0}, {c.v, c.u, 0},
                                         {c.v, c.j, 0},  {c.k, c.j, 0},  {-c.k, c.j, 0}, {-c.v, c.j, 0}};
        for (int i = 0; i < 8; ++i) {
            EXPECT_FLOAT_EQ(Y[i].x, expected[i].x) << "Y" << i;
            EXPECT_FLOAT_EQ(Y[i].y, expected[i].y) << "Y" << i;
            // z is exactly 0: the world points lie on the ground plane.
            EXPECT_EQ(Y[i].z, 0.0f) << "Y" << i;
        }
    }
}

// A square on the ground, vehicle frame, cm.
struct GroundSquare {
    double minX, maxX, minY, maxY;
};

struct CornerSquareCase {
    int32_t ch;
    GroundSquare left;   // Y0, Y1, Y6, Y7
    GroundSquare right;  // Y2, Y3, Y4, Y5
};

void ExpectOnSquare(const std::array<cv::Point3f, 8>& Y, int32_t ch, std::initializer_list<int> corners,
                    const GroundSquare& square)
{
    // Bounds start beyond any corner, so the first corner sets all four.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const int i : corners) {
        // Maps the camera-frame world point, in normalised units, back to vehicle cm for channel
        // ch.
        const cv::Point2d cm = svtest::CameraWorldToVehicleCm(ch, kVehicle, Y[i].x, Y[i].y);
        minX = std::min(minX, cm.x);
        maxX = std::max(maxX, cm.x);
        minY = std::min(minY, cm.y);
        maxY = std::max(maxY, cm.y);
    }
    EXPECT_NEAR(minX, square.minX, 1e-3);
    EXPECT_NEAR(maxX, square.maxX, 1e-3);
    EXPECT_NEAR(minY, square.minY, 1e-3);
    EXPECT_NEAR(maxY, square.maxY, 1e-3);
}

// Each corner square of 120 cm lies diagonally outside a corner of the 280 x 660 cm footprint and
// is the same ground square for the two cameras that meet at that corner.
TEST(U8PWorldPoints, NameTheSameCornerSquareInBothCameras)
{
    // For example, front left runs in x from -(140 + 120) = -260 to -140, and in y from 330 to 330
    // + 120 = 450.
    const GroundSquare frontLeft = {-260, -140, 330, 450};
    const GroundSquare frontRight = {140, 260, 330, 450};
    const GroundSquare rearLeft = {-260, -140, -450, -330};
    const GroundSquare rearRight = {140, 260, -450, -330};
    // The back camera looks the other way, so its left board is the rear-right square and its
    // right board the rear-left. The left camera sees rear-left then front-left; the right camera
    // sees front-right then rear-right.
    const CornerSquareCase cases[] = {
        {SV_ENUM_CAMERA_FRONT, frontLeft, frontRight},
        {SV_ENUM_CAMERA_BACK, rearRight, rearLeft},
        {SV_ENUM_CAMERA_LEFT, rearLeft, frontLeft},
        {SV_ENUM_CAMERA_RIGHT, frontRight, rearRight},
    };
    for (const CornerSquareCase& c : cases) {
        SCOPED_TRACE(c.ch);
        const std::array<cv::Point3f, 8> Y = ISV_GetU8PWorldPoints(c.ch, kVehicle, kBoardSize);
        ExpectOnSquare(Y, c.ch, {0, 1, 6, 7}, c.left);
        ExpectOnSquare(Y, c.ch, {2, 3, 4, 5}, c.right);
    }
}

struct ChessWorldCase {
    int32_t ch;
    int index;
    double xCm, yCm;  // camera ground frame
};

TEST(ChessBoardWorldPoints, CentreTheBoardOnItsPosition)
{
    SV_CALI_UCHESSBOARD_PATERN_S patern{};
    patern.ChessBoardPosition = 380;
    patern.ChessBoardCenter[0] = 9;  // 8 x 6 inner corners
    patern.ChessBoardCenter[1] = 7;
    patern.GridSize = 25;
    // First row (r + 0.5) squares beyond the vehicle line, last row 1.5 squares; across centred on x0.
    const ChessWorldCase cases[] = {
        {SV_ENUM_CAMERA_FRONT, 0, -87.5, 492.5},  {SV_ENUM_CAMERA_FRONT, 47, 87.5, 367.5},
        {SV_ENUM_CAMERA_BACK, 9, -62.5, 467.5},   {SV_ENUM_CAMERA_LEFT, 0, -37.5, 302.5},
        {SV_ENUM_CAMERA_LEFT, 47, 137.5, 177.5},  {SV_ENUM_CAMERA_RIGHT, 0, -137.5, 302.5},
        {SV_ENUM_CAMERA_RIGHT, 47, 37.5, 177.5},
    };
    // s = 2 / 660 turns cm into normalised units, one unit per 330 cm. Front corner 0 lies 3.5
    // squares left (-3.5 x 25 = -87.5) and 6.5 squares beyond the 330 cm line (330 + 162.5 =
    // 492.5). Corner 47, the last of 8 x 6, lies 1.5 squares beyond (367.5). Back corner 9 is row
    // 1, column 1: (-62.5, 467.5).
    const double s = 2.0 / 660;
    for (const ChessWorldCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.ch << " corner " << c.index);
        const std::vector<cv::Point3f> points = ISV_GetChessBoardWorldPoints(c.ch, kVehicle, patern);
        // 48 = 8 x 6 inner corners, one fewer each way than the 9 x 7 squares in ChessBoardCenter.
        ASSERT_EQ(points.size(), 48u);
        EXPECT_FLOAT_EQ(points[c.index].x, static_cast<float>(c.xCm * s));
        EXPECT_FLOAT_EQ(points[c.index].y, static_cast<float>(c.yCm * s));
        EXPECT_EQ(points[c.index].z, 0.0f);
    }
}

class EightPointRoundTrip : public testing::TestWithParam<int32_t> {};

TEST_P(EightPointRoundTrip, RecoversTheCamera)
{
    const int32_t ch = GetParam();
    const SV_CAMERA_PARAM_S truth = svtest::CarriedCamera(ch);
    const SV_CALI_INPUT_S input = U8PInput(ch, truth);
    const SV_CALI_RESULT_S result = CalibrateOne(input);
    ASSERT_EQ(result.s32Status, SV_ENUM_CALI_STATUS_FINISHED);
    EXPECT_EQ(result.s32Chn, ch);
    EXPECT_EQ(result.s32CaliMethod, SV_ENUM_CALI_U8P);
    // The result echoes the eight-point pattern byte for byte.
    EXPECT_EQ(std::memcmp(&result.stCaliPatern.stU8P, &input.stCaliPatern.stU8P, sizeof(SV_CALI_U8P_PATERN_S)), 0);
    // Exact points must give the camera back almost exactly: within 0.01 on K and 1e-5 on the
    // pose.
    ExpectCameraNear(result.stCameraParam, truth, 0.01, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(EveryCamera, EightPointRoundTrip,
                         testing::Values(SV_ENUM_CAMERA_LEFT, SV_ENUM_CAMERA_RIGHT, SV_ENUM_CAMERA_FRONT,
                                         SV_ENUM_CAMERA_BACK));

// Corners picked three or four pixels off (times scale), each in another direction.
void MoveAFewPixelsOff(SV_CALI_INPUT_S& input, float scale = 1.0f)
{
    // Each offset is 3 or 1.5 px per axis; corner 4, for instance, moves (3, 3), about 4.2 px.
    // scale multiplies them all, so 0.5 halves every move.
    const float offsets[8][2] = {{3, -1.5}, {-3, 1.5}, {1.5, 3}, {-1.5, -3}, {3, 3}, {-3, -3}, {0, 3}, {3, 0}};
    for (int i = 0; i < 8; ++i) {
        input.stCaliPatern.stU8P.stf32ImagePoints[i].x += scale * offsets[i][0];
        input.stCaliPatern.stU8P.stf32ImagePoints[i].y += scale * offsets[i][1];
    }
}

TEST(EightPointFit, PointsAFewPixelsOffStillCalibrate)
{
    for (const int32_t ch : {SV_ENUM_CAMERA_LEFT, SV_ENUM_CAMERA_RIGHT, SV_ENUM_CAMERA_FRONT, SV_ENUM_CAMERA_BACK}) {
        SV_CALI_INPUT_S input = U8PInput(ch, svtest::CarriedCamera(ch));
        MoveAFewPixelsOff(input);
        // Stdout is captured only to keep the calibration log out of the test output.
        testing::internal::CaptureStdout();
        EXPECT_EQ(CalibrateOne(input).s32Status, SV_ENUM_CALI_STATUS_FINISHED) << "channel " << ch;
        testing::internal::GetCapturedStdout();
    }
}

// Where vehicles carry their cameras, in the camera's ground frame: acrossCm from the middle of
// the view, outsideCm beyond the vehicle line the camera faces, heightCm above the ground,
// looking away from the vehicle downDeg below the horizon (90 straight down). The corners off
// by offScale times a few pixels must calibrate too.
struct MountCase {
    const char* name;
    int32_t ch;
    int32_t boardCm;
    double acrossCm, outsideCm, heightCm, downDeg;
    float offScale;
};

const MountCase kMountCases[] = {
    {"SideStraightDownOver120cmBoards", SV_ENUM_CAMERA_LEFT, 120, 0, 30, 100, 90, 1},
    // Seen from the middle of the side, a 40 cm board 330 cm away is 15 px wide: 3 px off, the
    // fit runs away (to an error of 444 px) and its limit refuses it.
    {"SideStraightDownOver40cmBoards", SV_ENUM_CAMERA_LEFT, 40, 0, 30, 100, 90, 0.5},
    {"SideStraightDownNearTheFrontOver40cmBoards", SV_ENUM_CAMERA_RIGHT, 40, -150, 30, 100, 90, 1},
    {"SideLooking80DegreesDownOver40cmBoards", SV_ENUM_CAMERA_LEFT, 40, 0, 25, 100, 80, 1},
    {"OtherSideLooking80DegreesDownOver40cmBoards", SV_ENUM_CAMERA_RIGHT, 40, 0, 25, 100, 80, 1},
    {"FrontAtTheBumper", SV_ENUM_CAMERA_FRONT, 120, 0, 0, 40, 20, 1},
    {"FrontAtTheBumperOver40cmBoards", SV_ENUM_CAMERA_FRONT, 40, 0, 0, 40, 20, 1},
    {"BackHighUp", SV_ENUM_CAMERA_BACK, 120, 0, 0, 220, 80, 1},
};

void PrintTo(const MountCase& c, std::ostream* os)
{
    *os << c.name;
}

struct CameraPose {
    cv::Vec3d centre;  // camera ground frame, normalised units
    cv::Vec3d axis;    // where the camera looks
};

CameraPose PoseOf(const SV_CAMERA_PARAM_S& camera)
{
    cv::Matx33d R;
    cv::Rodrigues(cv::Vec3d(camera.Rotate), R);
    // centre = -R^T t is the camera's position in the ground frame, and R's third row is its
    // optical axis in ground coordinates. Comparing these instead of rvec and tvec ignores
    // differences in how the same rotation is written.
    return {-(R.t() * cv::Vec3d(camera.Translate)), cv::Vec3d(R(2, 0), R(2, 1), R(2, 2))};
}

// The engine's lens on the mount: picture right is the ground frame's x, the picture's top
// the far side.
SV_CAMERA_PARAM_S MountedCamera(const MountCase& c)
{
    const double unit = svtest::UnitPerCm(kVehicle);
    const double down = c.downDeg * CV_PI / 180;
    // The rows of R are the camera axes in ground coordinates, with x kept as ground x. The
    // optical axis (0, cos d, -sin d) points away from the vehicle, d below the horizon: at 90
    // degrees it is (0, 0, -1), straight down. The second row, at 90 degrees (0, -1, 0), makes
    // picture-down point toward the vehicle.
    const cv::Matx33d R(1, 0, 0, 0, -std::sin(down), -std::cos(down), 0, std::cos(down), -std::sin(down));
    // y is the vehicle line the camera faces plus outsideCm, and z is the height above ground, all
    // scaled to normalised units.
    const cv::Vec3d centre(c.acrossCm * unit, (svtest::HalfVehicleSeenBy(c.ch, kVehicle).y + c.outsideCm) * unit,
                           c.heightCm * unit);
    cv::Vec3d rotate;
    cv::Rodrigues(R, rotate);
    // t = -R c, so the mapping R X + t sends the camera centre to the camera origin.
    const cv::Vec3d translate = -(R * centre);
    // Only the pose is replaced; K, distortion and image size stay those of the carried camera.
    SV_CAMERA_PARAM_S camera = svtest::CarriedCamera(c.ch);
    std::copy(rotate.val, rotate.val + 3, camera.Rotate);
    std::copy(translate.val, translate.val + 3, camera.Translate);
    return camera;
}

// A null pstBlock skips copying the result's camera block.
int32_t CalibrateQuietly(const SV_CALI_INPUT_S& input, SV_CAMERA_PARAM_S* pstBlock = nullptr)
{
    testing::internal::CaptureStdout();
    const SV_CALI_RESULT_S result = CalibrateOne(input);
    testing::internal::GetCapturedStdout();
    if (pstBlock != nullptr) {
        *pstBlock = result.stCameraParam;
    }
    return result.s32Status;
}

class MountedCameras : public testing::TestWithParam<MountCase> {};

// Every mount calibrates from its exact corners, back to where it stands and looks, and from
// corners a few pixels off; its points labeled near for far, or left for right, put it below
// the ground and are refused.
TEST_P(MountedCameras, CalibrateAndTheirRelabeledPointsDoNot)
{
    const MountCase& c = GetParam();
    const SV_CAMERA_PARAM_S truth = MountedCamera(c);
    const SV_CALI_INPUT_S exact = U8PInput(c.ch, truth, 1.0f, c.boardCm);
    for (const SV_POINT2F_S& p : exact.stCaliPatern.stU8P.stf32ImagePoints) {
        // Guards the cases themselves: a mount whose corners fall outside a 1920 x 1080 picture
        // would prove nothing.
        ASSERT_TRUE(cv::Rect2f(0, 0, 1920, 1080).contains({p.x, p.y})) << "the boards are in the picture";
    }

    SV_CAMERA_PARAM_S block{};
    ASSERT_EQ(CalibrateQuietly(exact, &block), SV_ENUM_CALI_STATUS_FINISHED);
    const CameraPose expected = PoseOf(truth);
    const CameraPose found = PoseOf(block);
    // 1e-4 normalised units is about 0.033 cm at 330 cm per unit.
    EXPECT_LT(cv::norm(found.centre - expected.centre), 1e-4) << found.centre << " against " << expected.centre;
    EXPECT_LT(cv::norm(found.axis - expected.axis), 1e-4) << found.axis << " against " << expected.axis;

    SV_CALI_INPUT_S offCorners = exact;
    // offScale shrinks the moves for mounts whose boards look small; the 40 cm side case uses 0.5.
    MoveAFewPixelsOff(offCorners, c.offScale);
    EXPECT_EQ(CalibrateQuietly(offCorners), SV_ENUM_CALI_STATUS_FINISHED) << "corners a few pixels off";

    const std::pair<const char*, svtest::PointOrder> relabelings[] = {{"near for far", svtest::kNearForFar},
                                                                       {"left for right", svtest::kLeftForRight}};
    for (const auto& [name, order] : relabelings) {
        SV_CALI_INPUT_S relabeled = exact;
        svtest::Relabel(relabeled.stCaliPatern.stU8P.stf32ImagePoints, order);
        // Each relabeling must be refused with a calculation error, not calibrated.
        EXPECT_EQ(CalibrateQuietly(relabeled), SV_ENUM_CALI_STATUS_CALC_ERROR) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Vehicles, MountedCameras, testing::ValuesIn(kMountCases),
                         [](const testing::TestParamInfo<MountCase>& info) { return std::string(info.param.name); });

// A picture flipped left to right, its corners labeled in the picture's order as the page
// labels them: the eight points fit the camera mirrored across the middle of its boards, above
// the ground and looking out, so nothing tells them from a true picture's and they calibrate.
TEST(EightPointFit, AMirroredPictureCalibratesTheMirroredCamera)
{
    for (const int32_t ch : {SV_ENUM_CAMERA_LEFT, SV_ENUM_CAMERA_RIGHT, SV_ENUM_CAMERA_FRONT, SV_ENUM_CAMERA_BACK}) {
        const SV_CAMERA_PARAM_S truth = svtest::CarriedCamera(ch);
        SV_CALI_INPUT_S flipped = U8PInput(ch, truth);
        for (SV_POINT2F_S& p : flipped.stCaliPatern.stU8P.stf32ImagePoints) {
            // x becomes width - 1 - x; in a picture 1920 wide, column 0 goes to 1919 and 1919 to
            // 0.
            p.x = static_cast<float>(truth.ImageSize[0] - 1) - p.x;
        }
        // After the flip, relabeling left for right puts the labels back into the picture's own
        // left-to-right order.
        svtest::Relabel(flipped.stCaliPatern.stU8P.stf32ImagePoints, svtest::kLeftForRight);

        SV_CAMERA_PARAM_S block{};
        ASSERT_EQ(CalibrateQuietly(flipped, &block), SV_ENUM_CALI_STATUS_FINISHED) << "channel " << ch;
        const CameraPose expected = PoseOf(truth);
        // Mirroring across the middle of the boards changes the sign of x only.
        const cv::Vec3d mirrored(-expected.centre[0], expected.centre[1], expected.centre[2]);
        const cv::Vec3d found = PoseOf(block).centre;
        EXPECT_LT(cv::norm(found - mirrored), 1e-4) << "channel " << ch << ": " << found << " against " << mirrored;
    }
}

// Y0, Y1, Y2, Y7, Y6, Y5 of the front camera for 280 x 660 cm and boards of 120 cm.
const std::string kFrontWorldLine = "{-0.787879,1.36364}, {-0.424242,1.36364}, {0.424242,1.36364}, {-0.787879,1}, "
                                    "{-0.424242,1}, {0.424242,1}, \n";

TEST(EightPointLog, ShowsBothViewsAndTheRotation)
{
    const SV_CALI_INPUT_S input = U8PInput(SV_ENUM_CAMERA_FRONT, svtest::TruthCamera(SV_ENUM_CAMERA_FRONT));
    testing::internal::CaptureStdout();
    CalibrateOne(input);
    const std::string log = testing::internal::GetCapturedStdout();
    // rfind at position 0 tests whether the log starts with this text.
    EXPECT_EQ(log.rfind("image point:0\n{", 0), 0u) << log;
    EXPECT_NE(log.find("\nword point:0\n" + kFrontWorldLine + "image point:1\n{"), std::string::npos) << log;
    EXPECT_NE(log.find("\nword point:1\n" + kFrontWorldLine + "stCameraParam:\nR:2.4012;-0.0537229;-0.155045"),
              std::string::npos)
        << log;
    // The log ends right after the last printed digit of the rotation, with no newline.
    EXPECT_EQ(log.back(), '5') << "no line end after the rotation";
}

TEST(EightPointLog, PairsThePickedPointsInBothViews)
{
    SV_CALI_INPUT_S input = FrontU8P();
    for (int i = 0; i < 8; ++i) {
        // Distinct values (x = 10 i + 1.5, y = 100 + i) show which picked point goes where. View 0
        // lists points 0, 1, 2, 7, 6, 5 and view 1 lists 3, 2, 1, 4, 5, 6, both against the same
        // six world points.
        input.stCaliPatern.stU8P.stf32ImagePoints[i] = {10.0f * i + 1.5f, 100.0f + i};
    }
    testing::internal::CaptureStdout();
    CalibrateOne(input);
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string expected = "image point:0\n"
                                 "{1.5,100}, {11.5,101}, {21.5,102}, {71.5,107}, {61.5,106}, {51.5,105}, \n"
                                 "word point:0\n" +
                                 kFrontWorldLine +
                                 "image point:1\n"
                                 "{31.5,103}, {21.5,102}, {11.5,101}, {41.5,104}, {51.5,105}, {61.5,106}, \n"
                                 "word point:1\n" +
                                 kFrontWorldLine + "stCameraParam:\nR:";
    EXPECT_EQ(log.substr(0, expected.size()), expected);
}

// The left board's corners in reverse order: in range, but the fit leaves them hundreds of
// pixels off.
void ReverseLeftBoard(SV_CALI_INPUT_S& input)
{
    SV_POINT2F_S* p = input.stCaliPatern.stU8P.stf32ImagePoints;
    // Swapping 0 with 7 and 1 with 6 reverses the order of the left board's four corners.
    std::swap(p[0], p[7]);
    std::swap(p[1], p[6]);
}

TEST(EightPointLog, ShowsZeroRotationWhenTheCalibrationFails)
{
    SV_CALI_INPUT_S reversed = FrontU8P();
    ReverseLeftBoard(reversed);
    // Two failing inputs, a K out of range (scale 4) and a reversed board: both must still print
    // the rotation, as zeros at the log's end.
    const SV_CALI_INPUT_S inputs[] = {
        U8PInput(SV_ENUM_CAMERA_FRONT, svtest::TruthCamera(SV_ENUM_CAMERA_FRONT), 4.0f),
        reversed,
    };
    for (const SV_CALI_INPUT_S& input : inputs) {
        testing::internal::CaptureStdout();
        const SV_CALI_RESULT_S result = CalibrateOne(input);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result.s32Status, SV_ENUM_CALI_STATUS_CALC_ERROR);
        const std::string tail = "stCameraParam:\nR:0;0;0";
        ASSERT_GE(log.size(), tail.size());
        EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
    }
}

// Inputs that cannot be calibrated, with the status and the result fields they give.
struct StatusCase {
    const char* name;
    // input builds a fresh value each time, since the parameter is const; spoil then changes the
    // copy.
    std::function<SV_CALI_INPUT_S()> input;
    std::function<void(SV_CALI_INPUT_S&)> spoil;
    int32_t status;
};

SV_CALI_INPUT_S WithMethod(SV_CALI_INPUT_S input, int32_t method)
{
    input.s32CaliMethod = method;
    return input;
}

cv::Mat& GrayPicture()
{
    // Built on first use and shared by every test. Its uniform gray holds no chessboard, so the
    // search always fails on it.
    static cv::Mat picture(1080, 1920, CV_8UC3, cv::Scalar(120, 120, 120));
    return picture;
}

SV_CALI_INPUT_S ChessBoardInput(const cv::Mat& picture, int32_t ch, int32_t format = SV_ENUM_FORMAT_BGR)
{
    SV_CALI_INPUT_S input{};
    // Only the picture's data pointer is stored, so the picture must outlive the calibration.
    input.stImage = {picture.data, format, picture.cols, picture.rows, {}};
    input.s32Chn = ch;
    input.s32CaliMethod = SV_ENUM_CALI_CHESSBOARD;
    SV_CALI_UCHESSBOARD_PATERN_S& patern = input.stCaliPatern.stChessBoard;
    // Centre board of 9 x 7 squares, edge boards of 7 x 5, each square 25 cm, at position 380.
    patern.ChessBoardPosition = 380;
    patern.ChessBoardCenter[0] = 9;
    patern.ChessBoardCenter[1] = 7;
    patern.ChessBoardEdge[0] = 7;
    patern.ChessBoardEdge[1] = 5;
    patern.GridSize = 25;
    return input;
}

SV_CALI_INPUT_S GrayChessBoardInput()
{
    return ChessBoardInput(GrayPicture(), SV_ENUM_CAMERA_FRONT);
}

void ExpectResultFields(const SV_CALI_RESULT_S& result, int32_t status, int32_t ch)
{
    EXPECT_EQ(result.s32Status, status);
    EXPECT_EQ(result.s32Chn, ch);
    // A calculation error reports SV_ENUM_CALI_NONE as its method, while the other failures leave
    // the method 0. In every case the camera block and the pattern are all zero.
    EXPECT_EQ(result.s32CaliMethod, status == SV_ENUM_CALI_STATUS_CALC_ERROR ? SV_ENUM_CALI_NONE : 0);
    EXPECT_TRUE(IsAllZero(&result.stCameraParam, sizeof(result.stCameraParam)));
    EXPECT_TRUE(IsAllZero(&result.stCaliPatern, sizeof(result.stCaliPatern)));
}

using Spoil = std::function<void(SV_CALI_INPUT_S&)>;

Spoil ChessBoardSquares(int32_t across, int32_t down)
{
    return [across, down](SV_CALI_INPUT_S& input) {
        input.stCaliPatern.stChessBoard.ChessBoardCenter[0] = across;
        input.stCaliPatern.stChessBoard.ChessBoardCenter[1] = down;
    };
}

Spoil EdgeBoardSquares(int32_t across, int32_t down)
{
    return [across, down](SV_CALI_INPUT_S& input) {
        input.stCaliPatern.stChessBoard.ChessBoardEdge[0] = across;
        input.stCaliPatern.stChessBoard.ChessBoardEdge[1] = down;
    };
}

Spoil ImageSize(int32_t width, int32_t height)
{
    return [width, height](SV_CALI_INPUT_S& input) {
        // Only the size changes; the data pointer still points at the original picture.
        input.stImage.s32Width = width;
        input.stImage.s32Height = height;
    };
}

const Spoil kNothing = [](SV_CALI_INPUT_S&) {};
// kMaxInt and kMinInt feed extreme square counts that must end in a status rather than a crash.
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();

// Reading the table: missing data, a zero width or height, or an unknown method give NONE. An
// unsupported format, no board, edge boards larger than the centre board, or more squares than
// pixels give NOT_FOUND. Grid 0, too few squares (9 x 1 leaves no inner row), a non-positive size
// for eight points, K out of range, or an unexplained fit give CALC_ERROR.
const StatusCase kStatusCases[] = {
    {"MethodNone", FrontU8P, [](SV_CALI_INPUT_S& in) { in.s32CaliMethod = SV_ENUM_CALI_NONE; },
     SV_ENUM_CALI_STATUS_NONE},
    {"MethodUnknown", FrontU8P, [](SV_CALI_INPUT_S& in) { in.s32CaliMethod = 7; }, SV_ENUM_CALI_STATUS_NONE},
    {"ChessBoardWithoutPixels", GrayChessBoardInput, [](SV_CALI_INPUT_S& in) { in.stImage.pu8Data = nullptr; },
     SV_ENUM_CALI_STATUS_NONE},
    {"ChessBoardWidthZero", GrayChessBoardInput, ImageSize(0, 1080), SV_ENUM_CALI_STATUS_NONE},
    {"ChessBoardHeightZero", GrayChessBoardInput, ImageSize(1920, 0), SV_ENUM_CALI_STATUS_NONE},
    {"ChessBoardFormatNotSupported", GrayChessBoardInput,
     [](SV_CALI_INPUT_S& in) { in.stImage.s32Format = SV_ENUM_FORMAT_NV21; }, SV_ENUM_CALI_STATUS_NOT_FOUND},
    {"ChessBoardNoBoardInSight", GrayChessBoardInput, kNothing, SV_ENUM_CALI_STATUS_NOT_FOUND},
    {"EdgeBoardWiderThanCentre", GrayChessBoardInput, EdgeBoardSquares(10, 5), SV_ENUM_CALI_STATUS_NOT_FOUND},
    {"EdgeBoardDeeperThanCentre", GrayChessBoardInput, EdgeBoardSquares(7, 8), SV_ENUM_CALI_STATUS_NOT_FOUND},
    {"ChessBoardMoreSquaresThanPixels", GrayChessBoardInput, ChessBoardSquares(kMaxInt, kMaxInt),
     SV_ENUM_CALI_STATUS_NOT_FOUND},
    {"ChessBoardGridSizeZero", GrayChessBoardInput,
     [](SV_CALI_INPUT_S& in) { in.stCaliPatern.stChessBoard.GridSize = 0; }, SV_ENUM_CALI_STATUS_CALC_ERROR},
    {"ChessBoardTooFewSquares", GrayChessBoardInput, ChessBoardSquares(9, 1), SV_ENUM_CALI_STATUS_CALC_ERROR},
    {"ChessBoardSquaresMostNegative", GrayChessBoardInput, ChessBoardSquares(kMinInt, 7),
     SV_ENUM_CALI_STATUS_CALC_ERROR},
    {"EdgeBoardTooFewSquares", GrayChessBoardInput, EdgeBoardSquares(0, 5), SV_ENUM_CALI_STATUS_CALC_ERROR},
    {"EightPointsImageSizeZero", FrontU8P, ImageSize(0, 0), SV_ENUM_CALI_STATUS_CALC_ERROR},
    {"EightPointsImageSizeNegative", FrontU8P, ImageSize(-1920, 1080), SV_ENUM_CALI_STATUS_CALC_ERROR},
    // The points of a camera with K beyond 1920: the range check refuses the result.
    {"KOutOfRange", [] { return U8PInput(SV_ENUM_CAMERA_FRONT, svtest::TruthCamera(SV_ENUM_CAMERA_FRONT), 4.0f); },
     kNothing, SV_ENUM_CALI_STATUS_CALC_ERROR},
    {"EightPointsTheFitCannotExplain", FrontU8P, ReverseLeftBoard, SV_ENUM_CALI_STATUS_CALC_ERROR},
};

class CalibrationStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(CalibrationStatus, LeavesTheResultEmpty)
{
    SV_CALI_INPUT_S input = GetParam().input();
    GetParam().spoil(input);
    testing::internal::CaptureStdout();
    const SV_CALI_RESULT_S result = CalibrateOne(input);
    testing::internal::GetCapturedStdout();
    // input.s32Chn is read after spoiling: the result must echo whatever channel went in.
    ExpectResultFields(result, GetParam().status, input.s32Chn);
}

INSTANTIATE_TEST_SUITE_P(Inputs, CalibrationStatus, testing::ValuesIn(kStatusCases),
                         [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

TEST(CalibrationStatus, UnsupportedFormatIsReported)
{
    SV_CALI_INPUT_S input = GrayChessBoardInput();
    // Raw formats 1 and 4 both give NOT_FOUND and print the same message followed by an empty
    // line.
    for (const int32_t format : {1, 4}) {
        input.stImage.s32Format = format;
        testing::internal::CaptureStdout();
        EXPECT_EQ(CalibrateOne(input).s32Status, SV_ENUM_CALI_STATUS_NOT_FOUND);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "InnerSV_ImageToGray:Format Not Support\n\n");
    }
}

TEST(CalibrateCameras, AppendsOneResultPerInputInOrder)
{
    // The old entry with channel 9 must survive both calls: results are only appended to.
    std::vector<SV_CALI_RESULT_S> results(1);
    results[0].s32Chn = 9;
    SV_s32CalibrateCameras({}, kVehicle, results);
    ASSERT_EQ(results.size(), 1u);

    const SV_CALI_INPUT_S good = FrontU8P();
    const SV_CALI_INPUT_S bad = U8PInput(SV_ENUM_CAMERA_FRONT, svtest::TruthCamera(SV_ENUM_CAMERA_FRONT), 4.0f);
    testing::internal::CaptureStdout();
    // bad (scale 4) fails its range check, the NONE method copy reports NONE, and good finishes.
    // The results must follow input order after the old entry.
    SV_s32CalibrateCameras({bad, WithMethod(good, SV_ENUM_CALI_NONE), good, bad}, kVehicle, results);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0].s32Chn, 9);
    const int32_t expected[4] = {SV_ENUM_CALI_STATUS_CALC_ERROR, SV_ENUM_CALI_STATUS_NONE,
                                 SV_ENUM_CALI_STATUS_FINISHED, SV_ENUM_CALI_STATUS_CALC_ERROR};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(results[i + 1].s32Status, expected[i]) << i;
        EXPECT_EQ(results[i + 1].s32Chn, SV_ENUM_CAMERA_FRONT) << i;
    }
}

TEST(CalibrateCameras, EightPointsNeedNoPixels)
{
    SV_CALI_INPUT_S input = FrontU8P();
    // FrontU8P carries no pixel data at all.
    ASSERT_EQ(input.stImage.pu8Data, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(CalibrateOne(input).s32Status, SV_ENUM_CALI_STATUS_FINISHED);
    testing::internal::GetCapturedStdout();
}

struct RangeCase {
    const char* name;
    int matrix;  // 0 K, 1 translation, 2 rotation
    double value;
    bool inRange;
};

TEST(CaliResultRange, LimitsKPoseAndNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Limits shown by the table: a K entry from 0 up to but not including 1920; translation below
    // 10, with -10 accepted; rotation from -10 inclusive to below 10. NaN is refused in each.
    const RangeCase cases[] = {
        {"K 1920", 0, 1920, false},        {"K below 1920", 0, 1919.999, true}, {"K negative", 0, -1e-9, false},
        {"K NaN", 0, nan, false},          {"t 10", 1, 10, false},              {"t -10", 1, -10, true},
        {"t NaN", 1, nan, false},          {"r 10", 2, 10, false},              {"r -10", 2, -10, true},
        {"r below -10", 2, -10.001, false}, {"r NaN", 2, nan, false},
    };
    for (const RangeCase& c : cases) {
        cv::Mat K = (cv::Mat_<double>(3, 3) << 500, 0, 960, 0, 480, 540, 0, 0, 1);
        cv::Mat rvecs(2, 1, CV_64FC3, cv::Scalar(2.4, -0.05, -0.15));
        cv::Mat tvecs(2, 1, CV_64FC3, cv::Scalar(0.1, 1.1, -0.16));
        cv::Mat* target[3] = {&K, &tvecs, &rvecs};
        // The value goes into K's element 4, the (1,1) entry, or into component 1 of the first
        // view's vector.
        target[c.matrix]->ptr<double>(0)[c.matrix == 0 ? 4 : 1] = c.value;
        EXPECT_EQ(ISV_bCaliResultInRange(K, rvecs, tvecs), c.inRange) << c.name;
    }
    // Only the first view counts.
    cv::Mat K = (cv::Mat_<double>(3, 3) << 500, 0, 960, 0, 480, 540, 0, 0, 1);
    cv::Mat rvecs(2, 1, CV_64FC3, cv::Scalar(2.4, -0.05, 30));
    cv::Mat tvecs(2, 1, CV_64FC3, cv::Scalar(0.1, 1.1, -0.16));
    // The second view's z rotation of 30 would be out of range. Only the first view is set back in
    // range, and the result is still accepted.
    rvecs.at<cv::Vec3d>(0) = cv::Vec3d(2.4, -0.05, -0.15);
    EXPECT_TRUE(ISV_bCaliResultInRange(K, rvecs, tvecs));
}

TEST(CopyMatValues, CopiesAtMostTheMatrixValues)
{
    const cv::Mat vec(1, 1, CV_64FC3, cv::Scalar(1, 2, 3));
    double dst[5] = {9, 9, 9, 9, 9};
    const int32_t five = 5;
    // The count is 5 but the vector holds 3 values: 3 are copied and the two 9s stay.
    ISV_CopyMatValues(vec, &five, dst);
    const double expected[5] = {1, 2, 3, 9, 9};
    ExpectNear(dst, expected, 5, 0, "dst");

    const cv::Mat pair(1, 2, CV_64FC2, cv::Scalar(4, 5));
    const int32_t three = 3;
    // A 1 x 2 two-channel matrix holds 4 values (4, 5, 4, 5). A count of 3 copies the first three.
    ISV_CopyMatValues(pair, &three, dst);
    const double expectedPair[5] = {4, 5, 4, 9, 9};
    ExpectNear(dst, expectedPair, 5, 0, "dst");
}

TEST(CopyMatValuesDeathTest, EndsTheProcessForOtherTypes)
{
    const cv::Mat floats(1, 3, CV_32FC1, cv::Scalar(1));
    double dst[3];
    const int32_t three = 3;
    // A single-precision matrix ends the process with exit code 255.
    EXPECT_EXIT(ISV_CopyMatValues(floats, &three, dst), testing::ExitedWithCode(255), "");
}

// Chessboards laid on the ground where the chessboard method expects them, drawn through
// the known cameras. Each picture is rendered once for the whole suite.
struct BoardLayout {
    bool left;
    bool right;
};

class ChessBoardScene : public testing::Test {
protected:
    // Matches the GridSize of 25 that ChessBoardInput sets.
    static constexpr double kGrid = 25;
    static constexpr double kEdgeShift = 300;  // cm from the centre board to an edge board

    // The map is static, so the cached pictures are released at the end of the suite.
    static void TearDownTestSuite() { Pictures().clear(); }

    static std::map<std::pair<int32_t, int>, cv::Mat>& Pictures()
    {
        // Keyed by channel and by the layout code left * 2 + right, from 0 to 3.
        static std::map<std::pair<int32_t, int>, cv::Mat> pictures;
        return pictures;
    }

    static const cv::Mat& Picture(int32_t ch, BoardLayout layout)
    {
        const std::pair<int32_t, int> key(ch, layout.left * 2 + layout.right);
        // std::map references stay valid when other keys are inserted, so a returned picture
        // survives later renders.
        cv::Mat& picture = Pictures()[key];
        if (picture.empty()) {
            picture = Render(ch, layout);
        }
        return picture;
    }

    // A board of the given inner corners whose first corner lies at firstCorner (camera ground
    // frame, cm), rows running towards the vehicle.
    static svtest::GroundTexture LayBoard(svtest::GroundTexture base, int32_t ch, cv::Size inner,
                                          cv::Point2d firstCorner)
    {
        const double unit = svtest::UnitPerCm(kVehicle);
        const auto toVehicle = [&](cv::Point2d p) {
            return svtest::CameraWorldToVehicleCm(ch, kVehicle, p.x * unit, p.y * unit);
        };
        // The board's outer corner lies one square before and one square beyond the first inner
        // corner. A board of w x h inner corners has (w + 1) x (h + 1) squares, so the 8 x 6
        // centre board spans 225 x 175 cm.
        const cv::Point2d corner(firstCorner.x - kGrid, firstCorner.y + kGrid);
        const cv::Point2d origin = toVehicle(corner);
        const cv::Point2d across = toVehicle(corner + cv::Point2d((inner.width + 1) * kGrid, 0)) - origin;
        // across runs along +x over the full width; down runs toward the vehicle, -y. Both become
        // vehicle-cm vectors relative to origin, which places the decal.
        const cv::Point2d down = toVehicle(corner + cv::Point2d(0, -(inner.height + 1) * kGrid)) - origin;
        return svtest::WithDecal(base, svtest::ChessboardPicture(inner.width + 1, inner.height + 1), origin, across,
                                 down);
    }

    // The first inner corner of the centre board (camera ground frame, cm) for the pattern of
    // ChessBoardInput: centred on the board position across, 6.5 squares beyond the vehicle line.
    static cv::Point2d CentreFirstCorner(int32_t ch)
    {
        // Indexed by channel. The left, right and front entries equal corner 0 in
        // ChessBoardWorldPoints; for example, left y = 140 + 6.5 x 25 = 302.5.
        const cv::Point2d firstCorners[4] = {{-37.5, 302.5}, {-137.5, 302.5}, {-87.5, 492.5}, {-87.5, 492.5}};
        return firstCorners[ch];
    }

    static cv::Point2d RightBoardFirstCorner(int32_t ch)
    {
        const cv::Point2d centre = CentreFirstCorner(ch);
        // For the front camera: -87.5 + 175 + 300 - 125 = 262.5. The right board's last inner
        // corner, 5 squares on at 387.5, lies 300 cm beyond the centre board's last (87.5),
        // mirroring the left board's first corner 300 cm before the centre's first.
        return {centre.x + 7 * kGrid + kEdgeShift - 5 * kGrid, centre.y};
    }

    static cv::Mat Render(int32_t ch, BoardLayout layout)
    {
        // 6 x 4 inner corners, matching the 7 x 5 squares of ChessBoardEdge.
        const cv::Size edge(6, 4);
        const cv::Point2d centre = CentreFirstCorner(ch);
        svtest::GroundTexture texture = svtest::Uniform(cv::Vec3b(120, 130, 125));
        texture = LayBoard(texture, ch, {8, 6}, centre);
        if (layout.left) {
            texture = LayBoard(texture, ch, edge, {centre.x - kEdgeShift, centre.y});
        }
        if (layout.right) {
            texture = LayBoard(texture, ch, edge, RightBoardFirstCorner(ch));
        }
        // Rendered through the truth camera, so a correct calibration returns it.
        return svtest::RenderCameraPicture(svtest::TruthCamera(ch), ch, kVehicle, texture, 2);
    }
};

struct ChessBoardCase {
    const char* name;
    int32_t ch;
    BoardLayout layout;
};

class ChessBoardRoundTrip : public ChessBoardScene, public testing::WithParamInterface<ChessBoardCase> {};

TEST_P(ChessBoardRoundTrip, RecoversTheCamera)
{
    const ChessBoardCase& c = GetParam();
    const cv::Mat& picture = Picture(c.ch, c.layout);
    const SV_CALI_INPUT_S input = ChessBoardInput(picture, c.ch);
    const SV_CALI_RESULT_S result = CalibrateOne(input);
    ASSERT_EQ(result.s32Status, SV_ENUM_CALI_STATUS_FINISHED);
    EXPECT_EQ(result.s32Chn, c.ch);
    EXPECT_EQ(result.s32CaliMethod, SV_ENUM_CALI_CHESSBOARD);
    // The chessboard pattern is echoed byte for byte.
    EXPECT_EQ(std::memcmp(&result.stCaliPatern.stChessBoard, &input.stCaliPatern.stChessBoard,
                          sizeof(SV_CALI_UCHESSBOARD_PATERN_S)),
              0);
    // The corners are found to a fraction of a pixel, without refinement.
    ExpectCameraNear(result.stCameraParam, svtest::TruthCamera(c.ch), 4.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Boards, ChessBoardRoundTrip,
                         testing::Values(ChessBoardCase{"FrontBothEdges", SV_ENUM_CAMERA_FRONT, {true, true}},
                                         ChessBoardCase{"FrontRightEdgeOnly", SV_ENUM_CAMERA_FRONT, {false, true}},
                                         ChessBoardCase{"FrontLeftEdgeOnly", SV_ENUM_CAMERA_FRONT, {true, false}},
                                         ChessBoardCase{"LeftBothEdges", SV_ENUM_CAMERA_LEFT, {true, true}}),
                         [](const testing::TestParamInfo<ChessBoardCase>& info) { return info.param.name; });

// The chessboard method's last step on the centre board's corners and those of a board
// beside it: the fit must explain all the corners of every view.
struct ChessBoardFitCase {
    const char* name;
    float scatterPx;
    int32_t status;
};

// The corners where the camera sees them, each moved by scatterPx in a direction of its own.
std::vector<cv::Point2f> SeenCorners(const SV_CAMERA_PARAM_S& camera, const std::vector<cv::Point3f>& world,
                                     float scatterPx)
{
    // The Mats wrap the camera's arrays without copying. The const_cast only suits the Mat
    // constructor; nothing writes through it.
    const cv::Mat K(3, 3, CV_64F, const_cast<double*>(camera.K));
    const cv::Mat D(1, 4, CV_64F, const_cast<double*>(camera.Distortion));
    const cv::Vec3d rvec(camera.Rotate[0], camera.Rotate[1], camera.Rotate[2]);
    const cv::Vec3d tvec(camera.Translate[0], camera.Translate[1], camera.Translate[2]);
    std::vector<cv::Point2f> corners;
    cv::fisheye::projectPoints(world, corners, rvec, tvec, K, D);
    for (size_t i = 0; i < corners.size(); ++i) {
        // Each corner moves by scatterPx times (sin 1.7 i, cos 2.3 i), a direction of its own.
        // Corner 0 moves (0, scatterPx), and no move is longer than about 1.41 scatterPx.
        corners[i] += scatterPx * cv::Point2f(std::sin(1.7f * i), std::cos(2.3f * i));
    }
    return corners;
}

TEST(ChessBoardFit, CornersTheFitCannotExplainAreACalculationError)
{
    const ChessBoardFitCase cases[] = {
        {"exact corners", 0, SV_ENUM_CALI_STATUS_FINISHED},
        {"corners a few pixels off", 3, SV_ENUM_CALI_STATUS_FINISHED},
        {"corners twenty pixels off", 20, SV_ENUM_CALI_STATUS_CALC_ERROR},
    };
    const SV_CAMERA_PARAM_S truth = svtest::TruthCamera(SV_ENUM_CAMERA_FRONT);
    const std::vector<cv::Point3f> centre = ISV_GetChessBoardWorldPoints(
        SV_ENUM_CAMERA_FRONT, kVehicle, GrayChessBoardInput().stCaliPatern.stChessBoard);
    std::vector<cv::Point3f> beside = centre;
    for (cv::Point3f& p : beside) {
        // 0.6 normalised units is 198 cm at 330 cm per unit.
        p.x += 0.6f;
    }
    const bool bCheck = true;
    for (const ChessBoardFitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SV_VIEW_POINTS_2D images = {SeenCorners(truth, centre, c.scatterPx),
                                          SeenCorners(truth, beside, c.scatterPx)};
        SV_CAMERA_PARAM_S block{};
        // Both views are fitted against the centre board's world points. The second view therefore
        // looks like the same board seen from a camera shifted 198 cm along -x.
        EXPECT_EQ(ISV_s32CalibrateCamera(images, {centre, centre}, {1920, 1080}, &bCheck, &block), c.status);
        // Only a calibration that finished writes the block.
        EXPECT_EQ(block.ImageSize[0], c.status == SV_ENUM_CALI_STATUS_FINISHED ? 1920 : 0);
    }
}

// The boards' corners listed from their other end, or each row from its other side: both fit
// as exactly as the true order, but the first gives a camera turned half round beyond the
// board and looking back toward the vehicle, the second one below the ground.
TEST(ChessBoardOrder, CornersInAnotherOrderAreACalculationError)
{
    const SV_CALI_UCHESSBOARD_PATERN_S patern = GrayChessBoardInput().stCaliPatern.stChessBoard;
    // ChessBoardCenter counts squares, so a row has 9 - 1 = 8 corners.
    const int across = patern.ChessBoardCenter[0] - 1;
    using Reorder = std::function<void(std::vector<cv::Point2f>&)>;
    const std::pair<const char*, Reorder> orders[] = {
        {"from the other end", [](std::vector<cv::Point2f>& c) { std::reverse(c.begin(), c.end()); }},
        {"rows from the other side",
         [across](std::vector<cv::Point2f>& c) {
             // 48 corners make 6 whole rows of 8, so row lands exactly on end. A count that is not
             // a multiple of across would step past the end.
             for (auto row = c.begin(); row != c.end(); row += across) {
                 std::reverse(row, row + across);
             }
         }},
    };
    const SV_CAMERA_PARAM_S truth = svtest::TruthCamera(SV_ENUM_CAMERA_FRONT);
    const std::vector<cv::Point3f> centre = ISV_GetChessBoardWorldPoints(SV_ENUM_CAMERA_FRONT, kVehicle, patern);
    std::vector<cv::Point3f> beside = centre;
    for (cv::Point3f& p : beside) {
        p.x += 0.6f;
    }
    const bool bCheck = true;
    for (const auto& [name, reorder] : orders) {
        SCOPED_TRACE(name);
        SV_VIEW_POINTS_2D images = {SeenCorners(truth, centre, 0), SeenCorners(truth, beside, 0)};
        for (std::vector<cv::Point2f>& board : images) {
            reorder(board);
        }
        SV_CAMERA_PARAM_S block{};
        EXPECT_EQ(ISV_s32CalibrateCamera(images, {centre, centre}, {1920, 1080}, &bCheck, &block),
                  SV_ENUM_CALI_STATUS_CALC_ERROR);
    }
}

TEST_F(ChessBoardScene, CentreBoardAloneIsNotEnough)
{
    // Only the centre board is drawn. Without any edge board the method reports NOT_FOUND.
    const SV_CALI_RESULT_S result = CalibrateOne(ChessBoardInput(Picture(SV_ENUM_CAMERA_FRONT, {false, false}),
                                                                 SV_ENUM_CAMERA_FRONT));
    ExpectResultFields(result, SV_ENUM_CALI_STATUS_NOT_FOUND, SV_ENUM_CAMERA_FRONT);
}

// Boards pasted flat into the picture at known columns. The centre board's inner corners run
// from column 679.5 to 1239.5, so the left strip ends at column 819 and the right one starts at
// 1099; an edge board of 224 columns is pasted below it, 16 columns clear of a strip bound.
struct StripCase {
    const char* name;
    int edgeBoardColumn;
    bool found;
};

cv::Mat PastedBoards(int edgeBoardColumn)
{
    // Worked columns: the left case starts at 819 - 16 - 224 = 579 and ends 16 columns before 819.
    // The right case starts at 1099 + 16 = 1115. Column 847 puts the board between the strips.
    cv::Mat picture(1080, 1920, CV_8UC3, cv::Scalar::all(120));
    svtest::PastePicture(picture, svtest::ChessboardPicture(9, 7), {600, 40}, 5);
    // The edge board is pasted at row 700, below the centre board pasted at row 40.
    svtest::PastePicture(picture, svtest::ChessboardPicture(7, 5), {edgeBoardColumn, 700}, 2);
    return picture;
}

TEST(ChessBoardStrips, EdgeBoardsAreSoughtOutsideTheCentreBoardsMiddleHalf)
{
    const StripCase cases[] = {
        {"left strip, up to its end", 819 - 16 - 224, true},
        {"right strip, from its start", 1099 + 16, true},
        {"between the strips", 847, false},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat picture = PastedBoards(c.edgeBoardColumn);
        const int32_t status = CalibrateOne(ChessBoardInput(picture, SV_ENUM_CAMERA_FRONT)).s32Status;
        if (c.found) {
            // Any status other than NOT_FOUND passes: the flat pasted boards need only be found,
            // not give a valid camera.
            EXPECT_NE(status, SV_ENUM_CALI_STATUS_NOT_FOUND);
        } else {
            EXPECT_EQ(status, SV_ENUM_CALI_STATUS_NOT_FOUND);
        }
    }
}

// The search for an edge board of 2 x 2 inner corners raises an OpenCV error once the centre
// board is found: that input fails with status 2, the next one is still calibrated.
TEST(CalibrateCameras, AnOpenCvErrorFailsThatInputOnly)
{
    // Reuses the left-strip placement, column 579, where an edge board is found.
    const cv::Mat picture = PastedBoards(579);
    SV_CALI_INPUT_S tinyEdgeBoards = ChessBoardInput(picture, SV_ENUM_CAMERA_LEFT);
    // 3 x 3 squares leave 2 x 2 inner corners.
    EdgeBoardSquares(3, 3)(tinyEdgeBoards);
    testing::internal::CaptureStdout();
    const std::vector<SV_CALI_RESULT_S> results = Calibrate({tinyEdgeBoards, FrontU8P()});
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(results.size(), 2u);
    ExpectResultFields(results[0], SV_ENUM_CALI_STATUS_CALC_ERROR, SV_ENUM_CAMERA_LEFT);
    EXPECT_EQ(results[1].s32Status, SV_ENUM_CALI_STATUS_FINISHED);
}

// UYVY with neutral chroma carries the picture's gray values.
std::vector<uint8_t> ToUyvy(const cv::Mat& bgr)
{
    cv::Mat gray;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    // Two bytes per pixel, every byte starting at 128 (neutral chroma).
    std::vector<uint8_t> uyvy(gray.total() * 2, 128);
    for (size_t i = 0; i < gray.total(); ++i) {
        // In U Y V Y order the luma bytes sit at odd offsets, so pixel i's gray value goes to byte
        // 2 i + 1.
        uyvy[2 * i + 1] = gray.data[i];
    }
    return uyvy;
}

TEST_F(ChessBoardScene, EveryFrameFormatFindsTheBoards)
{
    const cv::Mat& bgr = Picture(SV_ENUM_CAMERA_FRONT, {true, true});
    cv::Mat bgra;
    cv::cvtColor(bgr, bgra, cv::COLOR_BGR2BGRA);
    std::vector<uint8_t> uyvy = ToUyvy(bgr);
    // The BGR result is the reference; the other formats are compared with it, not with the truth
    // camera.
    const SV_CAMERA_PARAM_S expected = CalibrateOne(ChessBoardInput(bgr, SV_ENUM_CAMERA_FRONT)).stCameraParam;

    SV_CALI_INPUT_S fromBgra = ChessBoardInput(bgra, SV_ENUM_CAMERA_FRONT, SV_ENUM_FORMAT_BGRA);
    SV_CALI_INPUT_S fromUyvy = ChessBoardInput(bgr, SV_ENUM_CAMERA_FRONT, SV_ENUM_FORMAT_UYVY);
    // The size comes from bgr, but the data pointer is switched to the UYVY buffer, which must
    // live until the loop ends.
    fromUyvy.stImage.pu8Data = uyvy.data();
    for (const SV_CALI_INPUT_S& input : {fromBgra, fromUyvy}) {
        SCOPED_TRACE(input.stImage.s32Format);
        const SV_CALI_RESULT_S result = CalibrateOne(input);
        ASSERT_EQ(result.s32Status, SV_ENUM_CALI_STATUS_FINISHED);
        // Within 2.0 on K and 0.005 on the pose of the BGR result.
        ExpectCameraNear(result.stCameraParam, expected, 2.0, 0.005);
    }
}

TEST_F(ChessBoardScene, RightStripCornersComeBackInPictureColumns)
{
    const cv::Mat& bgr = Picture(SV_ENUM_CAMERA_FRONT, {false, true});
    cv::Mat gray;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    const int32_t start = gray.cols / 2;
    const float offset = static_cast<float>(start);
    SV_VIEW_POINTS_2D boards;
    // Only the right half is searched. Passing its start column as the offset makes the corners
    // come back in full-picture columns.
    ASSERT_TRUE(ISV_bFindChessBoard(gray.colRange(start, gray.cols), {6, 4}, &offset, boards));
    ASSERT_EQ(boards.size(), 1u);
    ASSERT_EQ(boards[0].size(), 24u);

    const cv::Point2d first = RightBoardFirstCorner(SV_ENUM_CAMERA_FRONT);
    const std::vector<cv::Point2d> truth = svtest::ProjectGroundPoints(
        svtest::TruthCamera(SV_ENUM_CAMERA_FRONT), SV_ENUM_CAMERA_FRONT, kVehicle,
        {first, {first.x + 5 * kGrid, first.y - 3 * kGrid}});
    EXPECT_NEAR(boards[0].front().x, truth[0].x, 1.0);
    EXPECT_NEAR(boards[0].front().y, truth[0].y, 1.0);
    EXPECT_NEAR(boards[0].back().x, truth[1].x, 1.0);
    EXPECT_NEAR(boards[0].back().y, truth[1].y, 1.0);

    EXPECT_FALSE(ISV_bFindChessBoard(gray.colRange(0, start), {6, 4}, &offset, boards));
    // The failed search in the left half neither clears boards nor appends to it, so the one board
    // found before remains.
    EXPECT_EQ(boards.size(), 1u);
}

}  // namespace
