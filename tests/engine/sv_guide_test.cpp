/*
 * Tests three engine calls: tracing the backward guide lines on a mosaic table, drawing them into
 * a picture file, and projecting them into the back camera's own picture. The trace tests build a
 * table header by hand. One header is a 640-column mosaic; the other has 100 columns per cm, so a
 * column reads back as a lateral position. Each point's row is checked against the table's sampled
 * back rows, and its column against the vehicle's sides or turning circles. The drawing tests run
 * in a temporary working directory because the drawing call writes backward.jpg there and they
 * read it back. The single-view tests recompute each expected pixel through the scene helper's
 * ground projection.
 */
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include "sv_engine.h"
#include "sv_test_scene.h"
#include "svmparam/sv_param_class.h"

namespace {

namespace fs = std::filesystem;

// Calls InnerSV_Init before handing the object out; the death test below expects the single-view
// call to refuse an object that skipped it.
std::unique_ptr<InnerSV_SvmParamClass> InitialisedParam()
{
    auto param = std::make_unique<InnerSV_SvmParamClass>();
    param->InnerSV_Init();
    return param;
}

// The 21 rows sampled from the 270-row back band of a 1080-row mosaic.
std::vector<int32_t> BackRows()
{
    std::vector<int32_t> rows;
    // Starting at 810, the top of the back quarter, steps of 13 give 810, 823, ..., 1070, which is
    // 21 rows; the next step, 1083, is past the last row.
    for (int32_t row = 810; row < 1080; row += 13) {
        rows.push_back(row);
    }
    return rows;
}

// Header of the table for a 280 x 660 cm vehicle with 330 cm all round on a 640-wide mosaic.
SV_SVM_LUT_S MosaicTable()
{
    // 660 cm of length maps to 2 units, so one cm is 2/660 unit: the width becomes 0.848485 unit
    // and each 330 cm region exactly 1 unit.
    const float unit = 2.0f / 660.0f;
    const float normalWidth = 280.0f * unit;
    const float normalRegion = 330.0f * unit;
    SV_SVM_LUT_S lut;
    lut.stVehicleSize = {280, 660};
    // 640 columns over 0.848485 + 2 units gives 224.68 columns per unit.
    lut.f32PixPerUnitX = 640.0f / (normalWidth + 2.0f * normalRegion);
    lut.s32DiplayRegion[0] = lut.s32DiplayRegion[1] = lut.s32DiplayRegion[2] = lut.s32DiplayRegion[3] = 330;
    // The left edge lies one region left of the vehicle's side: -0.424242 - 1 = -1.424242. The
    // sides then fall at 1 × 224.68 = 224.68 and 1.848485 × 224.68 = 415.32 columns, which the
    // straight test expects as 224 and 415.
    lut.f32OrginX = -0.5f * normalWidth - normalRegion;
    lut.s32BackRows = BackRows();
    return lut;
}

// The same vehicle with columns 0.01 cm wide and column 0 at -500 cm, so columns read back as
// lateral positions to within 0.01 cm.
constexpr double kColumnsPerCm = 100.0;
constexpr double kColumnZeroCm = -500.0;

SV_SVM_LUT_S CentimetreTable()
{
    SV_SVM_LUT_S lut = MosaicTable();
    const float unit = 2.0f / 660.0f;
    // Column = (x - origin) × columns per unit. With x = cm × unit and origin = -500 × unit the
    // unit cancels, leaving column = (cm + 500) × 100, so -140 cm lands on column 36000.
    lut.f32PixPerUnitX = static_cast<float>(kColumnsPerCm) / unit;
    lut.f32OrginX = static_cast<float>(kColumnZeroCm) * unit;
    return lut;
}

double PositionCm(const SV_OSD_POINT_S& point)
{
    // Inverts the centimetre table: column 36000 reads back as 360 - 500 = -140 cm.
    return point.s32X / kColumnsPerCm + kColumnZeroCm;
}

SV_OSD_PIX_POINTS_S Trace(const InnerSV_SvmParamClass& param, const SV_SVM_LUT_S& lut, float angle)
{
    SV_OSD_PIX_POINTS_S points;
    // The return code is dropped; the tests judge only the two point lists.
    SV_s32GenBackwardTrace(param, lut, angle, &points);
    return points;
}

void ExpectOnBackRows(const std::vector<SV_OSD_POINT_S>& line, const SV_SVM_LUT_S& lut)
{
    // A line may stop early, as the inner line of a tight turn does, but point j must still sit on
    // sampled row j.
    ASSERT_LE(line.size(), lut.s32BackRows.size());
    for (size_t j = 0; j < line.size(); ++j) {
        EXPECT_EQ(line[j].s32Y, lut.s32BackRows[j]) << "point " << j;
        // The trace gives each point colour 0, unlike the single view, which colours by distance.
        EXPECT_EQ(line[j].s32Color, 0) << "point " << j;
    }
}

// +1: every column at least the one before it, -1: at most.
void ExpectMonotonic(const std::vector<SV_OSD_POINT_S>& line, int direction)
{
    for (size_t j = 1; j < line.size(); ++j) {
        // Multiplying by the direction folds both orders into one non-negative check; equal
        // neighbours pass.
        EXPECT_GE(direction * (line[j].s32X - line[j - 1].s32X), 0) << "point " << j;
    }
}

class BackwardTraceTest : public ::testing::Test {
protected:
    // Built fresh for each test before its body runs.
    std::unique_ptr<InnerSV_SvmParamClass> param = InitialisedParam();
};

class StraightTraceTest : public BackwardTraceTest, public ::testing::WithParamInterface<float> {};

TEST_P(StraightTraceTest, FollowsTheVehicleSidesOnEverySampledRow)
{
    const SV_SVM_LUT_S lut = MosaicTable();
    const SV_OSD_PIX_POINTS_S points = Trace(*param, lut, GetParam());
    ASSERT_EQ(points.stLeftVect.size(), 21u);
    ASSERT_EQ(points.stRightVect.size(), 21u);
    ExpectOnBackRows(points.stLeftVect, lut);
    ExpectOnBackRows(points.stRightVect, lut);
    // The vehicle's sides lie 330 cm in from the mosaic's edges: columns 224 and 415.
    for (size_t j = 0; j < 21; ++j) {
        EXPECT_EQ(points.stLeftVect[j].s32X, 224) << "point " << j;
        EXPECT_EQ(points.stRightVect[j].s32X, 415) << "point " << j;
    }
}

// Magnitudes up to 1e-6 must give straight lines on the sides; the next test shows 2e-6 already
// bends.
INSTANTIATE_TEST_SUITE_P(AnglesUpToTheThreshold, StraightTraceTest, ::testing::Values(0.0f, 1e-6f, -1e-6f));

TEST_F(BackwardTraceTest, AngleJustAboveTheThresholdBends)
{
    // A long reach shows the bend of the huge radius of a 2e-6 turn: about y^2 / 2R.
    SV_SVM_LUT_S lut = CentimetreTable();
    // A 21000 cm back region spreads the samples 1000 cm apart, far enough for a huge radius to
    // move the last one measurably.
    lut.s32DiplayRegion[3] = 21000;
    // Radius is wheelbase 300 over the tangent of the angle: 300 / 2e-6 ≈ 1.5e8 cm.
    const double radius = 300.0 / std::tan(2e-6);
    const double farY = 150.0 + 20 * 1000.0;
    // The last sample lies 150 + 20 × 1000 = 20150 cm behind the axle, so bend = 20150² / 3e8 ≈
    // 1.353 cm, far above the 0.02 cm tolerance.
    const double bend = farY * farY / (2.0 * radius);

    const SV_OSD_PIX_POINTS_S points = Trace(*param, lut, 2e-6f);
    ASSERT_EQ(points.stLeftVect.size(), 21u);
    ASSERT_EQ(points.stRightVect.size(), 21u);
    // The first samples stay at ±140 cm, half the 280 cm width, while the last ones both shift by
    // the same bend towards +x.
    EXPECT_NEAR(PositionCm(points.stLeftVect.front()), -140.0, 0.02);
    EXPECT_NEAR(PositionCm(points.stRightVect.front()), 140.0, 0.02);
    EXPECT_NEAR(PositionCm(points.stLeftVect.back()), -140.0 + bend, 0.02);
    EXPECT_NEAR(PositionCm(points.stRightVect.back()), 140.0 + bend, 0.02);
    ExpectMonotonic(points.stLeftVect, 1);
    ExpectMonotonic(points.stRightVect, 1);
}

// One turn: its angle, how many points each line must have, where each line starts in cm, and
// whether columns rise (+1) or fall (-1) along the lines.
struct TurnCase {
    const char* name;
    float angle;
    size_t leftCount;
    size_t rightCount;
    double firstLeftCm;
    double firstRightCm;
    int direction;
};

class TurnTraceTest : public BackwardTraceTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTraceTest, FollowsTheTurningCircles)
{
    const TurnCase& turn = GetParam();
    const SV_SVM_LUT_S lut = CentimetreTable();
    const SV_OSD_PIX_POINTS_S points = Trace(*param, lut, turn.angle);
    ASSERT_EQ(points.stLeftVect.size(), turn.leftCount);
    ASSERT_EQ(points.stRightVect.size(), turn.rightCount);
    ExpectOnBackRows(points.stLeftVect, lut);
    ExpectOnBackRows(points.stRightVect, lut);
    EXPECT_NEAR(PositionCm(points.stLeftVect.front()), turn.firstLeftCm, 0.02);
    EXPECT_NEAR(PositionCm(points.stRightVect.front()), turn.firstRightCm, 0.02);
    ExpectMonotonic(points.stLeftVect, turn.direction);
    ExpectMonotonic(points.stRightVect, turn.direction);
    // Differing first and last left columns show that the line curves rather than following the
    // side.
    EXPECT_NE(points.stLeftVect.front().s32X, points.stLeftVect.back().s32X);
}

// WheelBase 300 and angle 0.3: R = 969.82 cm; the first sample lies 150 cm behind the axle and
// the samples are 15 cm apart. R = 447 cm puts the inner track at 307 cm: it reaches only the
// samples up to 300 cm, so the inner line ends early on the first rows.
const float kShortCircleAngle = static_cast<float>(std::atan(300.0 / 447.0));
// First points follow x = R - sqrt((R ± 140)² - 150²). For R = 969.82 the left side gives 969.82 -
// 1099.64 = -129.82 and the right 969.82 - 816.15 = 153.67. For R = 447 they give -120.51 and
// 179.14, with the inner samples j = 0 to 10 giving 11 points. Negative angles mirror each case:
// the sides swap and negate and the direction reverses.
INSTANTIATE_TEST_SUITE_P(
    Cases, TurnTraceTest,
    ::testing::Values(TurnCase{"Right", 0.3f, 21, 21, -129.82, 153.67, 1},
                      TurnCase{"Left", -0.3f, 21, 21, -153.67, 129.82, -1},
                      TurnCase{"TightRight", kShortCircleAngle, 21, 11, -120.51, 179.14, 1},
                      TurnCase{"TightLeft", -kShortCircleAngle, 11, 21, -179.14, 120.51, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackwardTraceTest, AngleWithoutAValueGivesNoPoints)
{
    const SV_SVM_LUT_S lut = MosaicTable();
    // NaN and both infinities must leave both lists empty.
    for (float angle : {std::nanf(""), INFINITY, -INFINITY}) {
        const SV_OSD_PIX_POINTS_S points = Trace(*param, lut, angle);
        EXPECT_TRUE(points.stLeftVect.empty()) << "angle " << angle;
        EXPECT_TRUE(points.stRightVect.empty()) << "angle " << angle;
    }
}

// A table the trace cannot use: the vehicle size is replaced, and when withRows is false the
// sampled back rows are removed too.
struct NoTraceCase {
    const char* name;
    SV_VEHICLE_SIZE_S vehicle;
    bool withRows;
};

class NoTraceTest : public BackwardTraceTest, public ::testing::WithParamInterface<NoTraceCase> {};

TEST_P(NoTraceTest, ReplacesEarlierPointsWithNothing)
{
    SV_SVM_LUT_S lut = MosaicTable();
    lut.stVehicleSize = GetParam().vehicle;
    if (!GetParam().withRows) {
        lut.s32BackRows.clear();
    }
    // Both the straight and the turning path are tried, since each must clear the lists.
    for (float angle : {0.0f, 0.3f}) {
        SV_OSD_PIX_POINTS_S points;
        // Stale points go in first, so an untouched list would fail the emptiness checks.
        points.stLeftVect.push_back({1, 2, 0});
        points.stRightVect.push_back({3, 4, 0});
        SV_s32GenBackwardTrace(*param, lut, angle, &points);
        EXPECT_TRUE(points.stLeftVect.empty()) << "angle " << angle;
        EXPECT_TRUE(points.stRightVect.empty()) << "angle " << angle;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NoTraceTest,
                         ::testing::Values(NoTraceCase{"NoBackRows", {280, 660}, false},
                                           NoTraceCase{"ZeroWidth", {0, 660}, true},
                                           NoTraceCase{"ZeroLength", {280, 0}, true},
                                           NoTraceCase{"NegativeSize", {-1, -1}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs a test in a fresh working directory and removes it afterwards.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "sv_guide_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern names the created directory afterwards;
        // a null result means none was made.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        // The drawing call writes ./backward.jpg into the working directory, so each test starts
        // with no file from an earlier one.
        fs::current_path(directory);
    }

    void TearDown() override
    {
        // The old directory is restored before removal, so the process does not stay inside a
        // deleted directory.
        fs::current_path(previous);
        fs::remove_all(directory);
    }

    fs::path previous;
    fs::path directory;
};

// The written colours: 0 red, 1 yellow, 2 green (BGR).
cv::Vec3b FileColour(int32_t colour)
{
    // BGR order as OpenCV stores it, so red is (0, 0, 255); only codes 0 to 2 index this table.
    static const cv::Vec3b kColours[3] = {{0, 0, 255}, {0, 255, 255}, {0, 255, 0}};
    return kColours[colour];
}

void ExpectColourNear(const cv::Mat& picture, cv::Point at, cv::Vec3b expected)
{
    const cv::Vec3b actual = picture.at<cv::Vec3b>(at);
    for (int c = 0; c < 3; ++c) {
        // The 60 tolerance absorbs JPEG compression error around the strokes.
        EXPECT_NEAR(actual[c], expected[c], 60) << "channel " << c << " at " << at;
    }
}

TEST_F(DrawingTest, DrawsEveryPointOfBothListsInItsColour)
{
    SV_OSD_PIX_POINTS_S points;
    points.stLeftVect = {{100, 10, 0}, {104, 50, 1}, {108, 90, 2}};
    points.stRightVect = {{300, 30, 2}, {296, 70, 0}};
    ASSERT_EQ(SV_s32DrawOsdPixPoints(points), 0);

    const cv::Mat picture = cv::imread("./backward.jpg", cv::IMREAD_COLOR);
    ASSERT_FALSE(picture.empty());
    // The picture spans the points: columns 100 to 300 give width 200 and rows 10 to 90 give
    // height 80, so point (x, y) lands at (x - 100, y - 10).
    EXPECT_EQ(picture.size(), cv::Size(200, 80));
    // Ticks of 20 pixels, 3 thick: left ones point right from the point, right ones left. The
    // lowest point lies on the row just below the picture; its stroke shows on the last row.
    const auto row = [&](const SV_OSD_POINT_S& p) { return std::min(p.s32Y - 10, picture.rows - 1); };
    for (const SV_OSD_POINT_S& p : points.stLeftVect) {
        // 10 pixels along the tick must carry the point's colour; 40 pixels away, beyond the
        // 20-pixel tick, must stay black.
        ExpectColourNear(picture, {p.s32X - 100 + 10, row(p)}, FileColour(p.s32Color));
        ExpectColourNear(picture, {p.s32X - 100 + 40, row(p)}, {0, 0, 0});
    }
    for (const SV_OSD_POINT_S& p : points.stRightVect) {
        ExpectColourNear(picture, {p.s32X - 100 - 10, row(p)}, FileColour(p.s32Color));
        ExpectColourNear(picture, {p.s32X - 100 - 40, row(p)}, {0, 0, 0});
    }
}

TEST_F(DrawingTest, LogsThePointsSizesAndPicture)
{
    SV_OSD_PIX_POINTS_S points;
    points.stLeftVect = {{100, 10, 0}};
    points.stRightVect = {{300, 90, 1}};
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(SV_s32DrawOsdPixPoints(points), 0);
    // The log must match exactly: each point as x:y, then width and height equal to the spans 300
    // - 100 and 90 - 10.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "stLeftVect[0]=100:10\n"
              "stRightVect[0]=300:90\n"
              "s32W:200\n"
              "s32H:80\n"
              "u:0 v:0\n"
              "tmpsize:[200 x 80]\n");
}

// Point lists the drawing call rejects: an empty list, all points on one row so the height is
// zero, or a right line lying left of the left line so the width is negative.
struct NoDrawingCase {
    const char* name;
    std::vector<SV_OSD_POINT_S> left;
    std::vector<SV_OSD_POINT_S> right;
};

class NoDrawingTest : public DrawingTest, public ::testing::WithParamInterface<NoDrawingCase> {};

TEST_P(NoDrawingTest, ReturnsMinusOneWithoutAFile)
{
    SV_OSD_PIX_POINTS_S points;
    points.stLeftVect = GetParam().left;
    points.stRightVect = GetParam().right;
    EXPECT_EQ(SV_s32DrawOsdPixPoints(points), -1);
    // Rejection must come before any file is written.
    EXPECT_FALSE(fs::exists("backward.jpg"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoDrawingTest,
    ::testing::Values(NoDrawingCase{"EmptyLeft", {}, {{300, 30, 0}}},
                      NoDrawingCase{"EmptyRight", {{100, 10, 0}}, {}},
                      NoDrawingCase{"AllOnOneRow", {{100, 50, 0}, {110, 50, 1}}, {{300, 50, 0}, {290, 50, 2}}},
                      NoDrawingCase{"RightLeftOfLeft", {{300, 10, 0}}, {{100, 90, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, UnwritableFileIsNotReportedAsWritten)
{
    // A directory under the output file's name makes the write fail, which must surface as -1.
    fs::create_directory("backward.jpg");
    SV_OSD_PIX_POINTS_S points;
    points.stLeftVect = {{100, 10, 0}};
    points.stRightVect = {{300, 90, 0}};
    EXPECT_EQ(SV_s32DrawOsdPixPoints(points), -1);
}

// Where the back camera sees the vehicle's sides (vehicle frame, cm), sample j lying
// j x reach / 20 behind the back edge, kept when inside the picture.
struct ExpectedSample {
    // Index of the sample among the 21, kept so the colour check can use it after samples outside
    // the picture are dropped.
    int32_t sample;
    cv::Point pixel;
};

// Builds one side's 21 ground samples in the vehicle frame, centred on the vehicle with y falling
// backwards, so the back edge is at -length/2. It projects them with the back camera and keeps
// those whose rounded pixel lies inside the picture.
std::vector<ExpectedSample> ExpectedSide(const SV_CAMERA_PARAM_S& camera, const SV_VEHICLE_SIZE_S& vehicle,
                                         double sideXCm, double reachCm)
{
    std::vector<cv::Point2d> ground;
    for (int j = 0; j < 21; ++j) {
        ground.emplace_back(sideXCm, -0.5 * vehicle.s32Length - j * reachCm / 20.0);
    }
    const std::vector<cv::Point2d> image =
        svtest::ProjectGroundPoints(camera, SV_ENUM_CAMERA_BACK, vehicle, ground);
    std::vector<ExpectedSample> kept;
    for (int j = 0; j < 21; ++j) {
        // Adding 0.5 before truncation rounds non-negative coordinates to the nearest pixel.
        const cv::Point pixel(static_cast<int>(image[j].x + 0.5), static_cast<int>(image[j].y + 0.5));
        if (pixel.x >= 0 && pixel.x < camera.ImageSize[0] && pixel.y >= 0 && pixel.y < camera.ImageSize[1]) {
            kept.push_back({j, pixel});
        }
    }
    return kept;
}

// 0 up to a fifth of the reach behind the back edge, 1 up to half of it, 2 beyond.
int32_t DistanceColour(int32_t sample)
{
    // Sample 4 gives 0.2 and stays 0, sample 10 gives 0.5 and is 1, and sample 11 gives 0.55 and
    // is 2.
    const double fraction = sample / 20.0;
    if (fraction <= 0.2) {
        return 0;
    }
    return fraction <= 0.5 ? 1 : 2;
}

void ExpectSide(const std::vector<SV_OSD_POINT_S>& actual, const std::vector<ExpectedSample>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        // One pixel of slack allows for rounding differences between the engine and the scene
        // helper.
        EXPECT_NEAR(actual[i].s32X, expected[i].pixel.x, 1) << "point " << i;
        EXPECT_NEAR(actual[i].s32Y, expected[i].pixel.y, 1) << "point " << i;
        EXPECT_EQ(actual[i].s32Color, DistanceColour(expected[i].sample)) << "point " << i;
    }
}

// The cases pair a 400 cm reach with lengths 660 and 100, and 40 cm with length 99. minimumKept
// keeps the comparison from passing on a projection that dropped most samples.
struct SingleViewCase {
    const char* name;
    SV_VEHICLE_SIZE_S vehicle;
    int32_t imageHeight;
    double reachCm;
    size_t minimumKept;
};

class SingleViewTest : public ::testing::TestWithParam<SingleViewCase> {};

TEST_P(SingleViewTest, ProjectsBothSidesIntoTheBackPicture)
{
    const SingleViewCase& view = GetParam();
    auto param = InitialisedParam();
    param->VehicleSize = view.vehicle;
    // Only the height changes; the width keeps its initialised value.
    param->stCameraParams[SV_ENUM_CAMERA_BACK].ImageSize[1] = view.imageHeight;
    const SV_CAMERA_PARAM_S& camera = param->stCameraParams[SV_ENUM_CAMERA_BACK];
    const std::vector<ExpectedSample> left = ExpectedSide(camera, view.vehicle, -0.5 * view.vehicle.s32Width,
                                                          view.reachCm);
    const std::vector<ExpectedSample> right = ExpectedSide(camera, view.vehicle, 0.5 * view.vehicle.s32Width,
                                                           view.reachCm);
    ASSERT_GE(left.size(), view.minimumKept);
    ASSERT_GE(right.size(), view.minimumKept);

    SV_OSD_PIX_POINTS_S points;
    // A stale left point must be replaced, not appended to.
    points.stLeftVect.push_back({1, 2, 0});
    SV_GenLutOfSingleView(*param, &points);
    ExpectSide(points.stLeftVect, left);
    ExpectSide(points.stRightVect, right);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SingleViewTest,
    ::testing::Values(SingleViewCase{"LongVehicle", {280, 660}, 1080, 400.0, 21},
                      SingleViewCase{"LengthJustOver99", {280, 100}, 1080, 400.0, 21},
                      SingleViewCase{"ShortVehicle", {280, 99}, 1080, 40.0, 21},
                      SingleViewCase{"NearSamplesCropped", {280, 660}, 900, 400.0, 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SingleViewColourTest, FollowsTheSampleNotThePositionInTheList)
{
    // A picture cut at row 900 loses the left line's samples 0 to 2 (rows 991, 951 and 910).
    auto param = InitialisedParam();
    param->stCameraParams[SV_ENUM_CAMERA_BACK].ImageSize[1] = 900;
    SV_OSD_PIX_POINTS_S points;
    SV_GenLutOfSingleView(*param, &points);
    // Index i is sample i + 3. Indices 0 and 1 (samples 3 and 4) give colour 0, indices 2 and 5
    // (samples 5 and 8) give 1, and index 8 (sample 11) gives 2.
    ASSERT_EQ(points.stLeftVect.size(), 18u);
    EXPECT_EQ(points.stLeftVect[0].s32Color, 0);
    EXPECT_EQ(points.stLeftVect[1].s32Color, 0);
    EXPECT_EQ(points.stLeftVect[2].s32Color, 1);
    EXPECT_EQ(points.stLeftVect[5].s32Color, 1);
    EXPECT_EQ(points.stLeftVect[8].s32Color, 2);
}

TEST(SingleViewLogTest, EndsWithThePictureSize)
{
    auto param = InitialisedParam();
    SV_OSD_PIX_POINTS_S points;
    ::testing::internal::CaptureStdout();
    SV_GenLutOfSingleView(*param, &points);
    const std::string log = ::testing::internal::GetCapturedStdout();
    // 1920 × 1080 is the back picture size the initialised parameters hold, logged as the last
    // line.
    const std::string last = "s32W0:1920;s32H0:1080\n";
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
    // Four matrices of 21 rows each: world points, then picture points, of both sides.
    EXPECT_EQ(std::count(log.begin(), log.end(), '['), 4);
    // Each matrix prints its 21 rows on separate lines, and the final size line adds one more.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4 * 21 + 1);
}

struct EmptyViewCase {
    const char* name;
    SV_VEHICLE_SIZE_S vehicle;
    int32_t imageWidth;
    int32_t imageHeight;
};

class EmptyViewTest : public ::testing::TestWithParam<EmptyViewCase> {};

TEST_P(EmptyViewTest, GivesTwoEmptyLists)
{
    auto param = InitialisedParam();
    param->VehicleSize = GetParam().vehicle;
    param->stCameraParams[SV_ENUM_CAMERA_BACK].ImageSize[0] = GetParam().imageWidth;
    param->stCameraParams[SV_ENUM_CAMERA_BACK].ImageSize[1] = GetParam().imageHeight;
    SV_OSD_PIX_POINTS_S points;
    points.stLeftVect.push_back({1, 2, 0});
    points.stRightVect.push_back({3, 4, 0});
    SV_GenLutOfSingleView(*param, &points);
    EXPECT_TRUE(points.stLeftVect.empty());
    EXPECT_TRUE(points.stRightVect.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyViewTest,
                         ::testing::Values(EmptyViewCase{"ZeroImageSize", {280, 660}, 0, 0},
                                           EmptyViewCase{"ZeroWidth", {0, 660}, 1920, 1080},
                                           EmptyViewCase{"ZeroLength", {280, 0}, 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SingleViewDeathTest, RefusesAnUninitialisedParameterObject)
{
    InnerSV_SvmParamClass param;
    SV_OSD_PIX_POINTS_S points;
    // The message goes to standard output; route it where the death test looks.
    EXPECT_DEATH(
        {
            std::cout.rdbuf(std::cerr.rdbuf());
            SV_GenLutOfSingleView(param, &points);
        },
        "InnerSV_SvmParamClass Used Befor Init");
}

}  // namespace
