/*
 * Tests how camera pictures become tag corner points. The margin filter ISV_KeepTagRecords and the
 * side split ISV_AssignTagSides are driven with fabricated records, and ISV_ConfigureTagDetector
 * is checked field by field on a freshly created apriltag detector. The real detector runs through
 * SV_s32DetectTags, SV_s32DetectTagCorners and SV_AutoSelectPoint, on flat pictures with pasted
 * 16h5 tags, on pictures without tags and on fisheye pictures of tags lying on the ground.
 * SV_FrameToBgrMat is tested for each frame format and for frames it must refuse, and the Selector
 * fixture checks how results persist from one sv_detectPointStart to the next. Each tag takes
 * eight values, four corners as x,y pairs, and -1 marks a value that was not found.
 */
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <apriltag/apriltag.h>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "sv_engine.h"
#include "sv_test_scene.h"

namespace {

// The allowed distance, per coordinate, between a detected corner and its expected position. It
// also takes in the half-pixel offset described at FlatCorners.
constexpr double kCornerTolerancePx = 2.0;
constexpr int kTagScale = 20;  // 160 pixels a side on the flat pictures
const cv::Size kPictureSize(1920, 1080);

struct PlacedTag {
    int id;
    cv::Point topLeft;
};

// A mid-grey 1920 x 1080 picture with each tag pasted at its top-left point and scaled by
// kTagScale.
cv::Mat FlatPicture(const std::vector<PlacedTag>& tags)
{
    cv::Mat picture(kPictureSize, CV_8UC3, cv::Scalar(128, 128, 128));
    for (const PlacedTag& tag : tags) {
        svtest::PastePicture(picture, svtest::Tag16h5Picture(tag.id), tag.topLeft, kTagScale);
    }
    return picture;
}

// With pixel centres at whole coordinates, as the renderer draws them. The detector counts from
// pixel edges, half a pixel further on, which the tolerance takes in.
std::vector<cv::Point2d> FlatCorners(const PlacedTag& tag)
{
    // The side in pixels is the tag picture's width times kTagScale. The scene helper's corner
    // fractions place the corners within it.
    const double side = svtest::Tag16h5Picture(tag.id).cols * kTagScale;
    std::vector<cv::Point2d> corners;
    for (const cv::Point2d& f : svtest::Tag16h5CornerFractions()) {
        // E.g. a tag at (300, 400) with a corner at fraction (0, 0) would be expected at (299.5,
        // 399.5).
        corners.emplace_back(tag.topLeft.x + f.x * side - 0.5, tag.topLeft.y + f.y * side - 0.5);
    }
    return corners;
}

cv::Mat Gray(const cv::Mat& bgr)
{
    cv::Mat gray;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    return gray;
}

// The record points at the Mat's own bytes without copying, so the Mat must outlive the detection
// call.
SV_IMAGE_S BgrFrame(cv::Mat& bgr)
{
    return SV_IMAGE_S{bgr.data, SV_ENUM_FORMAT_BGR, bgr.cols, bgr.rows, {}};
}

// Reads four corners as x,y pairs in order and compares each one with the truth to within
// kCornerTolerancePx.
void ExpectCornersNear(const double* pf64Values, const std::vector<cv::Point2d>& truth)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(pf64Values[2 * i], truth[i].x, kCornerTolerancePx) << "corner " << i;
        EXPECT_NEAR(pf64Values[2 * i + 1], truth[i].y, kCornerTolerancePx) << "corner " << i;
    }
}

// All eight values at -1 mark a side that was not filled.
void ExpectUnset(const double* pf64Values)
{
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pf64Values[i], -1.0) << "value " << i;
    }
}

std::vector<double> Unset()
{
    return std::vector<double>(8, -1.0);
}

int CountLines(const std::string& text, const std::string& line)
{
    int count = 0;
    // Counts non-overlapping occurrences by resuming the search after each match. The tests use it
    // to count how many passes printed a given line.
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) {
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// The margin scan over fabricated detections.

struct ScanCase {
    // A fabricated set of detections as id and margin pairs, with the margins expected to remain
    // in the order they are kept. The name also becomes the test name.
    const char* name;
    std::vector<std::pair<int32_t, float>> idsAndMargins;
    std::vector<double> keptMargins;
};

class TagScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(TagScan, KeepsTheBoardTagsOfTheFirstThresholdLeavingAtMostTwo)
{
    std::vector<SV_TAG_DETECTION_S> detections;
    for (const auto& [s32Id, f32Margin] : GetParam().idsAndMargins) {
        SV_TAG_DETECTION_S detection{s32Id, f32Margin, {}};
        for (int i = 0; i < 8; ++i) {
            // Corner i is margin * 10 + i, so the corners identify the detection they came from;
            // e.g. margin 75 gives 750 to 757.
            detection.f64Corners[i] = f32Margin * 10 + i;
        }
        detections.push_back(detection);
    }
    // Five placeholder records show that the call replaces the vector's contents instead of
    // appending to them.
    std::vector<SV_TAG_RECORD_S> kept(5, SV_TAG_RECORD_S{1.0, {}});

    ISV_KeepTagRecords(detections, kept);

    std::vector<double> margins;
    for (const SV_TAG_RECORD_S& record : kept) {
        margins.push_back(record.f64Margin);
        for (int i = 0; i < 8; ++i) {
            // The corners must have stayed with their own margin through all the filtering and
            // copying.
            EXPECT_EQ(record.f64Corners[i], record.f64Margin * 10 + i) << "corners travel with their margin";
        }
    }
    EXPECT_EQ(margins, GetParam().keptMargins);
}

// Only ids 11 and 23 are ever kept. The expectations follow a threshold that rises from 60,
// keeping a margin only when it is strictly above the threshold and stopping at the first
// threshold that leaves at most two. So 61, 75 and 80 lose 61, three equal margins of 70 vanish
// together, and the scan ends at 99 with 100, 101 and 102 all still in place. In each case the
// kept records keep their input order.
INSTANTIATE_TEST_SUITE_P(
    Margins, TagScan,
    ::testing::Values(
        ScanCase{"ThreeCandidatesLoseTheLowestAt61", {{11, 61}, {23, 75}, {11, 80}}, {75, 80}},
        ScanCase{"OneAboveSixty", {{23, 65}}, {65}},
        ScanCase{"SixtyItselfDoesNotPass", {{11, 60}, {23, 59}}, {}},
        ScanCase{"OtherIdsAreNeverKept", {{5, 200}, {11, 70}, {7, 150}}, {70}},
        ScanCase{"EqualMarginsDropOutTogether", {{11, 70}, {23, 70}, {11, 70}}, {}},
        ScanCase{"TheLastScanAt99CanStillLeaveTwo", {{11, 99}, {23, 99.5f}, {11, 120}}, {99.5, 120}},
        ScanCase{"ThreeAbove99StayAfterTheLastScan", {{11, 100}, {23, 101}, {23, 102}}, {100, 101, 102}},
        ScanCase{"NoDetections", {}, {}}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Left and right assignment of fabricated records in a 1920-column picture.

struct SideCase {
    const char* name;
    std::vector<double> largestX;  // one record each
    int leftRecord;                // -1: left untouched
    int rightRecord;
};

class TagSides : public ::testing::TestWithParam<SideCase> {};

// Builds a record whose largest corner x sits at corner 1, with the other corners 5 to 85 columns
// to its left, so only the largest x can decide the side. The y values differ for each record and
// corner, so any mix-up between records shows.
SV_TAG_RECORD_S RecordWithLargestX(int index, double largestX)
{
    SV_TAG_RECORD_S record{70.0 + index, {}};
    const double xs[4] = {largestX - 80, largestX, largestX - 5, largestX - 85};
    for (int i = 0; i < 4; ++i) {
        record.f64Corners[2 * i] = xs[i];
        record.f64Corners[2 * i + 1] = 100.0 * (index + 1) + i;
    }
    return record;
}

TEST_P(TagSides, GoesByTheLargestCornerX)
{
    const SideCase& c = GetParam();
    std::vector<SV_TAG_RECORD_S> records;
    for (size_t i = 0; i < c.largestX.size(); ++i) {
        records.push_back(RecordWithLargestX(static_cast<int>(i), c.largestX[i]));
    }
    std::vector<double> left = Unset();
    std::vector<double> right = Unset();

    // The picture width is 1920, and half of it is 960.
    ISV_AssignTagSides(records, kPictureSize.width, left.data(), right.data());

    // Index -1 expects the side to still hold the Unset values it started with.
    const auto expected = [&records](int index) {
        return index < 0 ? Unset() : std::vector<double>(records[index].f64Corners, records[index].f64Corners + 8);
    };
    EXPECT_EQ(left, expected(c.leftRecord));
    EXPECT_EQ(right, expected(c.rightRecord));
}

// A lone record goes right only when its largest x is above half the width (961 goes right, 960
// goes left). Of two records, the one with the smaller largest x goes left, and on a tie the
// second one does. A third record is ignored.
INSTANTIATE_TEST_SUITE_P(
    Records, TagSides,
    ::testing::Values(SideCase{"NoRecordAssignsNothing", {}, -1, -1},
                      SideCase{"OneRightOfTheMiddleIsRight", {961}, -1, 0},
                      SideCase{"OneAtExactlyHalfTheWidthIsLeft", {960}, 0, -1},
                      SideCase{"OneLeftOfTheMiddleIsLeft", {400}, 0, -1},
                      SideCase{"SecondFurtherRightMakesTheFirstLeft", {500, 1500}, 0, 1},
                      SideCase{"FirstFurtherRightMakesTheSecondLeft", {1500, 500}, 1, 0},
                      SideCase{"EqualLargestXMakesTheSecondLeft", {800, 800}, 1, 0},
                      SideCase{"OnlyTheFirstTwoOfThreeCount", {1500, 500, 100}, 1, 0}),
    [](const ::testing::TestParamInfo<SideCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Detector settings: the detector's own defaults (half resolution, no blur, 0.25 sharpening) would
// still find the flat tags, so the settings are checked as they are applied.

TEST(TagDetectorSettings, FullResolutionOneThreadAndTheBlurOfThePass)
{
    for (int32_t s32Pass = 1; s32Pass <= 3; ++s32Pass) {
        apriltag_detector_t* pDetector = apriltag_detector_create();
        // Passes 1 to 3 must each set full resolution, one thread, edge refinement, decode
        // sharpening of 0.5, no debug output, and a blur sigma equal to the pass number.
        ISV_ConfigureTagDetector(pDetector, s32Pass);
        EXPECT_EQ(pDetector->nthreads, 1);
        EXPECT_EQ(pDetector->quad_decimate, 1.0f);
        EXPECT_EQ(pDetector->quad_sigma, static_cast<float>(s32Pass)) << "pass " << s32Pass;
        EXPECT_TRUE(pDetector->refine_edges);
        EXPECT_EQ(pDetector->decode_sharpening, 0.5);
        EXPECT_FALSE(pDetector->debug);
        apriltag_detector_destroy(pDetector);
    }
}

// ---------------------------------------------------------------------------------------------
// The real detector on flat pictures.

struct PairCase {
    const char* name;
    PlacedTag left;
    PlacedTag right;
};

class FlatTagPair : public ::testing::TestWithParam<PairCase> {};

TEST_P(FlatTagPair, OnePassFindsBothAndTheSmallerLargestXIsLeft)
{
    const PairCase& c = GetParam();
    // The right tag is pasted first, so the sides must come from the corner positions and not from
    // the order of pasting.
    const cv::Mat gray = Gray(FlatPicture({c.right, c.left}));
    std::vector<double> left = Unset();
    std::vector<double> right = Unset();

    testing::internal::CaptureStdout();
    EXPECT_EQ(SV_s32DetectTagCorners(gray, left.data(), right.data()), 0);
    // One pass prints exactly one line, giving the number of detections.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "2 tags detected\n");

    ExpectCornersNear(left.data(), FlatCorners(c.left));
    ExpectCornersNear(right.data(), FlatCorners(c.right));
    // The caller's grey picture must come out unchanged, compared byte for byte with a freshly
    // built copy.
    EXPECT_EQ(cv::norm(gray, Gray(FlatPicture({c.right, c.left})), cv::NORM_INF), 0.0)
        << "the detector blurs its own copy, not the caller's picture";
}

INSTANTIATE_TEST_SUITE_P(
    Ids, FlatTagPair,
    ::testing::Values(PairCase{"Tag23LeftOf11", {23, {300, 400}}, {11, {1400, 300}}},
                      PairCase{"Tag11LeftOf23", {11, {200, 700}}, {23, {1100, 100}}}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST(FlatTags, ATagOfAnotherIdIsCountedButNeverKept)
{
    const PlacedTag tag23{23, {300, 400}};
    const PlacedTag tag11{11, {1400, 300}};
    // A third tag, id 5, sits between the other two.
    const cv::Mat gray = Gray(FlatPicture({tag23, {5, {850, 600}}, tag11}));

    // SV_s32DetectTags gets a copy, so gray stays as built for the SV_s32DetectTagCorners call
    // below.
    cv::Mat blurred = gray.clone();
    std::vector<SV_TAG_RECORD_S> kept;
    const int32_t s32Pass = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(SV_s32DetectTags(blurred, &s32Pass, kept), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "3 tags detected\n");
    // The printed line counts all three tags, but only the two with ids 11 and 23 stay in kept.
    ASSERT_EQ(kept.size(), 2u);

    std::vector<double> left = Unset();
    std::vector<double> right = Unset();
    testing::internal::CaptureStdout();
    // The stray tag must not disturb the side assignment: tag 23 on the left and tag 11 on the
    // right.
    SV_s32DetectTagCorners(gray, left.data(), right.data());
    testing::internal::GetCapturedStdout();
    ExpectCornersNear(left.data(), FlatCorners(tag23));
    ExpectCornersNear(right.data(), FlatCorners(tag11));
}

TEST(FlatTags, ATagWithTwoWrongBitsIsStillFound)
{
    cv::Mat tag = svtest::Tag16h5Picture(11);
    for (const cv::Point& bit : {cv::Point(2, 2), cv::Point(5, 3)}) {  // two of the 4 x 4 data bits
        // Each chosen cell becomes 255 minus its value, which swaps black and white.
        tag.at<cv::Vec3b>(bit) = cv::Vec3b(255, 255, 255) - tag.at<cv::Vec3b>(bit);
    }
    const PlacedTag placed{11, {300, 400}};
    cv::Mat picture(kPictureSize, CV_8UC3, cv::Scalar(128, 128, 128));
    svtest::PastePicture(picture, tag, placed.topLeft, kTagScale);
    cv::Mat gray = Gray(picture);

    std::vector<SV_TAG_RECORD_S> kept;
    const int32_t s32Pass = 1;
    testing::internal::CaptureStdout();
    // The detector must still report exactly one record, with the corners of the tag as placed.
    SV_s32DetectTags(gray, &s32Pass, kept);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1 tags detected\n");
    ASSERT_EQ(kept.size(), 1u);
    ExpectCornersNear(kept[0].f64Corners, FlatCorners(placed));
}

struct SingleCase {
    const char* name;
    cv::Point topLeft;
    bool right;
};

class FlatSingleTag : public ::testing::TestWithParam<SingleCase> {};

TEST_P(FlatSingleTag, FillsOnlyItsSideAfterThreePasses)
{
    const PlacedTag tag{11, GetParam().topLeft};
    cv::Mat picture = FlatPicture({tag});
    SV_AutoSelectPoint selector;

    testing::internal::CaptureStdout();
    // sv_detectPointStart runs three detection passes on the front picture, and each pass must
    // print that it found the one tag.
    EXPECT_EQ(selector.sv_detectPointStart({{SV_ENUM_CAMERA_FRONT, BgrFrame(picture)}}), 0);
    EXPECT_EQ(CountLines(testing::internal::GetCapturedStdout(), "1 tags detected\n"), 3);

    const auto result = selector.sv_detectPointResult();
    ASSERT_EQ(result.count(SV_ENUM_CAMERA_FRONT), 1u);
    const double* pf64Values = result.at(SV_ENUM_CAMERA_FRONT).f64Points;
    // f64Points holds the left tag's eight values followed by the right tag's. The tag fills only
    // the half for its own side of the 1920-wide picture (placed at column 1000 it is right, at
    // 700 left), and the other half stays -1.
    ExpectCornersNear(pf64Values + (GetParam().right ? 8 : 0), FlatCorners(tag));
    ExpectUnset(pf64Values + (GetParam().right ? 0 : 8));
    // While any value is still unset, not all points count as found.
    EXPECT_FALSE(selector.sv_isAllPointsFound());
}

INSTANTIATE_TEST_SUITE_P(Positions, FlatSingleTag,
                         ::testing::Values(SingleCase{"RightOfTheMiddle", {1000, 500}, true},
                                           SingleCase{"LeftOfTheMiddle", {700, 500}, false}),
                         [](const ::testing::TestParamInfo<SingleCase>& info) { return std::string(info.param.name); });

// Pictures without a tag: a chessboard, and pictures too small to hold one (on which the
// detector must not even run).
struct TaglessCase {
    const char* name;
    // A factory, called afresh for each case.
    cv::Mat (*picture)();
};

class TaglessPicture : public ::testing::TestWithParam<TaglessCase> {};

TEST_P(TaglessPicture, LeavesEveryValueUnset)
{
    cv::Mat picture = GetParam().picture();
    SV_AutoSelectPoint selector;

    testing::internal::CaptureStdout();
    EXPECT_EQ(selector.sv_detectPointStart({{SV_ENUM_CAMERA_LEFT, BgrFrame(picture)}}), 0);
    // Even on these pictures each of the three passes prints a line, reporting zero detections.
    EXPECT_EQ(CountLines(testing::internal::GetCapturedStdout(), "0 tags detected\n"), 3);

    const auto result = selector.sv_detectPointResult();
    ASSERT_EQ(result.size(), 1u);
    ExpectUnset(result.at(SV_ENUM_CAMERA_LEFT).f64Points);
    ExpectUnset(result.at(SV_ENUM_CAMERA_LEFT).f64Points + 8);
    EXPECT_FALSE(selector.sv_isAllPointsFound());
}

cv::Mat White(int cols, int rows)
{
    return cv::Mat(rows, cols, CV_8UC3, cv::Scalar::all(255));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, TaglessPicture,
    ::testing::Values(
        TaglessCase{"Chessboard",
                    [] {
                        // The board is cropped to 1920 x 1080 from its top-left corner, so it must
                        // be at least that large.
                        const cv::Mat board = svtest::ChessboardPicture(13, 8, 150);
                        return board(cv::Rect(cv::Point(0, 0), kPictureSize)).clone();
                    }},
        TaglessCase{"OnePixel", [] { return White(1, 1); }},
        TaglessCase{"FourColumns", [] { return White(4, 1080); }},
        TaglessCase{"TwoRows", [] { return White(1920, 2); }}),
    [](const ::testing::TestParamInfo<TaglessCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Tags on the ground, through the fisheye model with known camera values. The tags lie the same
// way round on the ground for the side cameras and the front one, so the corner order is the tag's
// own, not the picture's. The back camera sees the ground mirrored, as some rear-view cameras
// deliver it; a tag laid face up would read as another id there, so its tags are laid mirrored.

struct GroundCase {
    const char* name;
    int32_t s32Ch;
    cv::Point2d leftCentreCm;   // tag 23, on the left of the picture
    cv::Point2d rightCentreCm;  // tag 11
    bool mirrored;
};

class GroundTags : public ::testing::TestWithParam<GroundCase> {};

// The side of each ground tag, in centimetres.
constexpr double kGroundTagCm = 60.0;
const SV_VEHICLE_SIZE_S kVehicle{280, 660};

struct GroundTag {
    cv::Point2d originCm;
    cv::Point2d uCm;  // along the tag picture's rows
    cv::Point2d vCm;  // down its columns
};

// Tag rows run along +x. Columns run along -y, or along +y when mirrored. The origin is the tag's
// top-left corner, half a side back from the centre along both directions; e.g. centre (-100, 430)
// unmirrored gives origin (-130, 460).
GroundTag LayTag(cv::Point2d centreCm, bool mirrored)
{
    const cv::Point2d u(kGroundTagCm, 0.0);
    const cv::Point2d v(0.0, mirrored ? kGroundTagCm : -kGroundTagCm);
    return {centreCm - (u + v) * 0.5, u, v};
}

svtest::GroundTexture WithTag(svtest::GroundTexture base, int id, const GroundTag& tag)
{
    return svtest::WithDecal(std::move(base), svtest::Tag16h5Picture(id), tag.originCm, tag.uCm, tag.vCm);
}

// Maps each corner fraction onto the ground in centimetres, then projects it through the channel's
// truth camera. This gives the expected picture positions in the tag's own corner order.
std::vector<cv::Point2d> GroundCorners(int32_t s32Ch, const GroundTag& tag)
{
    std::vector<cv::Point2d> groundCm;
    for (const cv::Point2d& f : svtest::Tag16h5CornerFractions()) {
        groundCm.push_back(tag.originCm + tag.uCm * f.x + tag.vCm * f.y);
    }
    return svtest::ProjectGroundPoints(svtest::TruthCamera(s32Ch), s32Ch, kVehicle, groundCm);
}

TEST_P(GroundTags, CornersLieOnTheProjectedTruth)
{
    const GroundCase& c = GetParam();
    const GroundTag left = LayTag(c.leftCentreCm, c.mirrored);
    const GroundTag right = LayTag(c.rightCentreCm, c.mirrored);
    // Tag 23 sits at the left centre and tag 11 at the right centre, on uniform grey ground.
    const svtest::GroundTexture texture =
        WithTag(WithTag(svtest::Uniform(cv::Vec3b(110, 110, 110)), 23, left), 11, right);
    // Rendered with the same truth camera that the expected corners are projected through.
    cv::Mat picture = svtest::RenderCameraPicture(svtest::TruthCamera(c.s32Ch), c.s32Ch, kVehicle, texture, 2);
    SV_AutoSelectPoint selector;

    testing::internal::CaptureStdout();
    EXPECT_EQ(selector.sv_detectPointStart({{c.s32Ch, BgrFrame(picture)}}), 0);
    testing::internal::GetCapturedStdout();

    // at() throws if the channel has no result, which fails the test.
    const SV_TAG_POINTS_S stPoints = selector.sv_detectPointResult().at(c.s32Ch);
    const double* pf64Values = stPoints.f64Points;
    ExpectCornersNear(pf64Values, GroundCorners(c.s32Ch, left));
    ExpectCornersNear(pf64Values + 8, GroundCorners(c.s32Ch, right));
    // With both tags found, no value is left unset.
    EXPECT_TRUE(selector.sv_isAllPointsFound());
}

// Each camera gets two tags 200 cm apart, placed so tag 23 lands on the left of its picture and
// tag 11 on the right.
INSTANTIATE_TEST_SUITE_P(
    Cameras, GroundTags,
    ::testing::Values(GroundCase{"Front", SV_ENUM_CAMERA_FRONT, {-100, 430}, {100, 430}, false},
                      GroundCase{"Back", SV_ENUM_CAMERA_BACK, {-100, -430}, {100, -430}, true},
                      GroundCase{"Left", SV_ENUM_CAMERA_LEFT, {-230, -100}, {-230, 100}, false},
                      GroundCase{"Right", SV_ENUM_CAMERA_RIGHT, {230, 100}, {230, -100}, false}),
    [](const ::testing::TestParamInfo<GroundCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Frame conversion.

// BT.601 video-range YUV of pure red: Y 81, U 90, V 240.
constexpr uint8_t kRedY = 81;
constexpr uint8_t kRedU = 90;
constexpr uint8_t kRedV = 240;

// Converts one frame record over the given bytes, with the given format and sizes, into a BGR Mat.
cv::Mat Converted(std::vector<uint8_t>& bytes, int32_t s32Format, int32_t s32Width, int32_t s32Height)
{
    cv::Mat bgr;
    SV_FrameToBgrMat(SV_IMAGE_S{bytes.data(), s32Format, s32Width, s32Height, {}}, bgr);
    return bgr;
}

// Colour conversion rounds, so each byte may differ from the ideal value by up to 3.
void ExpectPixelNear(const cv::Mat& bgr, int row, int col, cv::Vec3b expected)
{
    const cv::Vec3b actual = bgr.at<cv::Vec3b>(row, col);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(actual[c], expected[c], 3) << "pixel (" << col << ", " << row << ") channel " << c;
    }
}

TEST(FrameToBgr, UyvyTakesChromaFirstAndOneLumaPerPixel)
{
    // U Y0 V Y1: a white and a black pixel, then two red ones.
    std::vector<uint8_t> bytes = {128, 235, 128, 16, kRedU, kRedY, kRedV, kRedY};
    // Four pixels from 8 bytes: each two pixels share one U and one V, and each pixel has its own
    // Y.
    const cv::Mat bgr = Converted(bytes, SV_ENUM_FORMAT_UYVY, 4, 1);
    ASSERT_EQ(bgr.type(), CV_8UC3);
    ASSERT_EQ(bgr.size(), cv::Size(4, 1));
    // In video range, Y 235 with neutral chroma is white and Y 16 is black.
    ExpectPixelNear(bgr, 0, 0, {255, 255, 255});
    ExpectPixelNear(bgr, 0, 1, {0, 0, 0});
    ExpectPixelNear(bgr, 0, 2, {0, 0, 255});
    ExpectPixelNear(bgr, 0, 3, {0, 0, 255});
}

TEST(FrameToBgr, BgrIsADeepCopy)
{
    std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const cv::Mat bgr = Converted(bytes, SV_ENUM_FORMAT_BGR, 2, 2);
    // Zeroing the source afterwards must not change the result, so the output owns its pixels.
    bytes.assign(bytes.size(), 0);
    ASSERT_EQ(bgr.size(), cv::Size(2, 2));
    EXPECT_EQ(bgr.at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));
    EXPECT_EQ(bgr.at<cv::Vec3b>(1, 1), cv::Vec3b(10, 11, 12));
}

TEST(FrameToBgr, BgraFramesAreReadInRgbaOrder)
{
    std::vector<uint8_t> bytes = {10, 20, 30, 40, 50, 60, 70, 80};
    const cv::Mat bgr = Converted(bytes, SV_ENUM_FORMAT_BGRA, 2, 1);
    ASSERT_EQ(bgr.type(), CV_8UC3);
    // In each group of four bytes the first and third swap places and the fourth is dropped, so
    // 10, 20, 30, 40 becomes (30, 20, 10).
    EXPECT_EQ(bgr.at<cv::Vec3b>(0, 0), cv::Vec3b(30, 20, 10));
    EXPECT_EQ(bgr.at<cv::Vec3b>(0, 1), cv::Vec3b(70, 60, 50));
}

TEST(FrameToBgr, Nv21HeightCountsTheChromaRows)
{
    const int width = 1920;
    const int lumaRows = 1080;
    // 1920 x 1080 luma bytes followed by half as many chroma bytes, with all luma set to red's Y.
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * lumaRows * 3 / 2, kRedY);
    for (size_t i = static_cast<size_t>(width) * lumaRows; i < bytes.size(); i += 2) {
        bytes[i] = kRedV;  // V before U
        bytes[i + 1] = kRedU;
    }
    // The height passed is 1620 = 1080 * 3 / 2, which counts the chroma rows. The output has the
    // 1080 picture rows.
    const cv::Mat bgr = Converted(bytes, SV_ENUM_FORMAT_NV21, width, 1620);
    ASSERT_EQ(bgr.size(), cv::Size(1920, 1080));
    ExpectPixelNear(bgr, 0, 0, {0, 0, 255});
    ExpectPixelNear(bgr, 1079, 1919, {0, 0, 255});
}

struct UnconvertibleCase {
    const char* name;
    int32_t s32Format;
    int32_t s32Width;
    int32_t s32Height;
};

class FrameToBgrEmpty : public ::testing::TestWithParam<UnconvertibleCase> {};

TEST_P(FrameToBgrEmpty, GivesAnEmptyPicture)
{
    // The buffer is large enough for every case, so only the format and sizes decide the outcome.
    // The output starts as a non-empty 3 x 3 picture, to show that it is emptied rather than left
    // as it was.
    std::vector<uint8_t> bytes(64 * 64 * 4, 0);
    cv::Mat bgr(3, 3, CV_8UC3, cv::Scalar(1, 2, 3));
    SV_FrameToBgrMat(SV_IMAGE_S{bytes.data(), GetParam().s32Format, GetParam().s32Width, GetParam().s32Height, {}},
                     bgr);
    EXPECT_TRUE(bgr.empty());
}

// Formats 1, 5 and -1 are refused, and so are sides of zero or below. UYVY needs an even width.
// NV21 needs an even width and a height divisible by three: 10 is refused, while with width 7 and
// height 9 only the width is at fault.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameToBgrEmpty,
    ::testing::Values(UnconvertibleCase{"FormatOne", 1, 8, 8}, UnconvertibleCase{"FormatFive", 5, 8, 8},
                      UnconvertibleCase{"NegativeFormat", -1, 8, 8},
                      UnconvertibleCase{"ZeroWidth", SV_ENUM_FORMAT_BGR, 0, 8},
                      UnconvertibleCase{"ZeroHeight", SV_ENUM_FORMAT_BGRA, 8, 0},
                      UnconvertibleCase{"NegativeHeight", SV_ENUM_FORMAT_BGR, 8, -3},
                      UnconvertibleCase{"UyvyOddWidth", SV_ENUM_FORMAT_UYVY, 7, 8},
                      UnconvertibleCase{"Nv21HeightNotAMultipleOfThree", SV_ENUM_FORMAT_NV21, 8, 10},
                      UnconvertibleCase{"Nv21OddWidth", SV_ENUM_FORMAT_NV21, 7, 9}),
    [](const ::testing::TestParamInfo<UnconvertibleCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The selector's steps and its maps.

class Selector : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two board tags on a flat picture for detections that succeed, and a plain grey 640 x 360
        // picture for detections that find nothing.
        twoTags = FlatPicture({{23, {300, 400}}, {11, {1400, 300}}});
        noTags = cv::Mat(360, 640, CV_8UC3, cv::Scalar(90, 90, 90));
    }

    // The detector's lines are checked elsewhere; here they only show whether it ran.
    int32_t Start(const std::map<int32_t, SV_IMAGE_S>& frames)
    {
        // Captures the detector's printed lines so a test can tell whether detection ran at all:
        // empty output means it did not.
        testing::internal::CaptureStdout();
        const int32_t s32Result = selector.sv_detectPointStart(frames);
        detectorOutput = testing::internal::GetCapturedStdout();
        return s32Result;
    }

    bool TwoTagsFoundIn(int32_t s32Ch) const
    {
        const auto result = selector.sv_detectPointResult();
        const double* pf64Values = result.at(s32Ch).f64Points;
        // True only when none of the 16 values is -1, that is, when both sides were filled.
        return std::find(pf64Values, pf64Values + 16, -1.0) == pf64Values + 16;
    }

    SV_AutoSelectPoint selector;
    cv::Mat twoTags;
    cv::Mat noTags;
    std::string detectorOutput;
};

TEST_F(Selector, AnEmptyMapFailsWithoutTouchingTheResults)
{
    EXPECT_EQ(Start({}), -1);
    EXPECT_TRUE(selector.sv_detectPointResult().empty());
    // With no results at all, no value is unset, so all points count as found.
    EXPECT_TRUE(selector.sv_isAllPointsFound());

    ASSERT_EQ(Start({{SV_ENUM_CAMERA_LEFT, BgrFrame(twoTags)}}), 0);
    const auto before = selector.sv_detectPointResult();
    // A later empty start also fails, runs no detection and leaves the earlier result in place.
    EXPECT_EQ(Start({}), -1);
    EXPECT_EQ(detectorOutput, "");
    const auto after = selector.sv_detectPointResult();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(std::equal(before.at(SV_ENUM_CAMERA_LEFT).f64Points, before.at(SV_ENUM_CAMERA_LEFT).f64Points + 16,
                           after.at(SV_ENUM_CAMERA_LEFT).f64Points));
}

TEST_F(Selector, ANullPixelPointerFailsAndNothingIsDetected)
{
    // One unusable record makes the whole start fail before any detection, even for the valid left
    // frame, and no result is stored.
    EXPECT_EQ(Start({{SV_ENUM_CAMERA_LEFT, BgrFrame(twoTags)},
                     {SV_ENUM_CAMERA_RIGHT, SV_IMAGE_S{nullptr, SV_ENUM_FORMAT_BGR, 1920, 1080, {}}}}),
              -1);
    EXPECT_EQ(detectorOutput, "");
    EXPECT_TRUE(selector.sv_detectPointResult().empty());
}

TEST_F(Selector, PicturesConvertedBeforeANullPointerStayForTheNextDetection)
{
    // sv_convertFrames reports failure on the null record. The test expects the left picture,
    // converted before that failure, to remain for sv_detectAllPoints.
    EXPECT_FALSE(selector.sv_convertFrames({{SV_ENUM_CAMERA_LEFT, BgrFrame(twoTags)},
                                            {SV_ENUM_CAMERA_RIGHT, SV_IMAGE_S{}}}));
    testing::internal::CaptureStdout();
    selector.sv_detectAllPoints();
    testing::internal::GetCapturedStdout();

    const auto result = selector.sv_detectPointResult();
    // Only the left channel appears in the results. The right channel, whose conversion failed,
    // gets no entry.
    ASSERT_EQ(result.size(), 1u);
    EXPECT_TRUE(TwoTagsFoundIn(SV_ENUM_CAMERA_LEFT));
}

TEST_F(Selector, AFrameThatCannotBeConvertedIsNotDetectedAndStaysUnset)
{
    std::vector<uint8_t> bytes(16, 0);
    // Format 1 and a zero width cannot be converted. The start still returns 0 and no detection
    // runs, but both channels get entries with every value unset.
    EXPECT_EQ(Start({{SV_ENUM_CAMERA_FRONT, SV_IMAGE_S{bytes.data(), 1, 2, 2, {}}},
                     {SV_ENUM_CAMERA_BACK, SV_IMAGE_S{bytes.data(), SV_ENUM_FORMAT_BGR, 0, 2, {}}}}),
              0);
    EXPECT_EQ(detectorOutput, "");
    const auto result = selector.sv_detectPointResult();
    ASSERT_EQ(result.size(), 2u);
    for (const auto& entry : result) {
        ExpectUnset(entry.second.f64Points);
        ExpectUnset(entry.second.f64Points + 8);
    }
}

TEST_F(Selector, ALaterStartOverwritesItsChannelsAndKeepsTheOthers)
{
    // Both sides are found in both channels.
    ASSERT_EQ(Start({{SV_ENUM_CAMERA_LEFT, BgrFrame(twoTags)}, {SV_ENUM_CAMERA_RIGHT, BgrFrame(twoTags)}}), 0);
    EXPECT_TRUE(selector.sv_isAllPointsFound());

    // The second start replaces the right channel's result with an unfilled one and adds the back
    // channel. The left channel keeps its result from the first start.
    ASSERT_EQ(Start({{SV_ENUM_CAMERA_RIGHT, BgrFrame(noTags)}, {SV_ENUM_CAMERA_BACK, BgrFrame(twoTags)}}), 0);

    const auto result = selector.sv_detectPointResult();
    ASSERT_EQ(result.size(), 3u);
    EXPECT_TRUE(TwoTagsFoundIn(SV_ENUM_CAMERA_LEFT));
    EXPECT_FALSE(TwoTagsFoundIn(SV_ENUM_CAMERA_RIGHT));
    EXPECT_TRUE(TwoTagsFoundIn(SV_ENUM_CAMERA_BACK));
    // The right channel's unset values now mean that not all points are found.
    EXPECT_FALSE(selector.sv_isAllPointsFound());
}

}  // namespace
