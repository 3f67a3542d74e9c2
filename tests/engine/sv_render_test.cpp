/*
 * Tests the compositing step and the mosaic renderer. SV_s32ApplyLutAll gets hand-built lookup
 * tables that pin down the blend arithmetic, semi-planar luma and chroma addressing, and the
 * refusal to mix formats. The RenderModule tests load default parameters, set pictures in
 * g_apCameraImage and call SV_UpdateSvmImage. They compare both mosaics pixel by pixel with what
 * the generated table predicts, and also check grid lines, repeatability, the absence of a
 * parameter object and a synthetic ground scene. TearDown frees the pictures, mosaics and
 * parameters, so global state does not carry over between tests.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sv_engine.h"
#include "sv_layout.h"
#include "sv_state.h"
#include "sv_test_scene.h"

namespace {

std::string Silently(const std::function<void()>& fn)
{
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

// Wraps a cv::Mat as an engine image record without copying its pixels. For NV21 the Mat holds
// luma rows plus half as many chroma rows, so the record height is two thirds of the Mat's rows;
// e.g. 3 rows give a 2-row picture.
SV_IMAGE_S Record(cv::Mat& m, int32_t format = SV_ENUM_FORMAT_BGR)
{
    return {m.data, format, m.cols, format == SV_ENUM_FORMAT_NV21 ? m.rows * 2 / 3 : m.rows, {}};
}

// Four records; channel c at position c, the ones without a picture all zero.
std::vector<SV_CHN_IMAGE_S> Sources(const std::vector<std::pair<int32_t, SV_IMAGE_S>>& pictures)
{
    std::vector<SV_CHN_IMAGE_S> list(4, SV_CHN_IMAGE_S{});
    for (const auto& [ch, image] : pictures) {
        // A channel listed twice keeps the last picture given for it.
        list[ch] = {image, ch};
    }
    return list;
}

struct BlendCase {
    int32_t weightA;
    int32_t weightB;
    uint8_t a;
    uint8_t b;
    uint8_t expected;
};

// v = (p x + q y) >> 5, limited to 0..255, byte by byte.
TEST(RenderBlend, StoredWeightsArithmetic)
{
    // Each case gives the two weights, the blue bytes of the two sources and the expected blue
    // byte. Worked: 16/16 on 255 and 0 gives 4080 >> 5 = 127; 20/20 on 255 and 255 gives 10200 >>
    // 5 = 318, limited to 255; -8/0 on 255 gives -2040 >> 5 = -64, limited to 0; 17/15 on 100 and
    // 200 gives 4700 >> 5 = 146; 31/1 on 1 and 0 gives 31 >> 5 = 0.
    const BlendCase cases[] = {{16, 16, 255, 0, 127}, {32, 0, 201, 7, 201}, {0, 32, 201, 7, 7},
                               {20, 20, 255, 255, 255}, {17, 15, 100, 200, 146}, {-8, 0, 255, 0, 0},
                               {31, 1, 1, 0, 0}};
    for (const BlendCase& c : cases) {
        // The sources differ in width (2 and 3 pixels), and their green and red bytes are derived
        // from the case, so each byte of the result is checked on its own below.
        cv::Mat a(1, 2, CV_8UC3, cv::Scalar(c.a, c.a / 2, 3));
        cv::Mat b(1, 3, CV_8UC3, cv::Scalar(c.b, c.b / 2, 9));
        cv::Mat dst(1, 4, CV_8UC3, cv::Scalar::all(77));
        SV_SVM_LUT_S lut{};
        // One blended item writes destination pixel 2 from pixel 1 of the channel-0 picture and
        // pixel 2 of the channel-2 picture, with the case's weights and no chroma items. The
        // source sizes 2 x 1 and 3 x 1 match the pictures passed below.
        lut.stMultiLutVect.push_back({{{2, {1, 2}, {c.weightA, c.weightB}}}, {}, {0, 2}, {{2, 1}, {3, 1}}});
        const SV_IMAGE_S dstRecord = Record(dst);
        // Only channels 0 and 2 carry pictures, the two that the entry names.
        SV_s32ApplyLutAll(&lut, Sources({{0, Record(a)}, {2, Record(b)}}), &dstRecord);
        const cv::Vec3b out = dst.at<cv::Vec3b>(0, 2);
        EXPECT_EQ(out[0], c.expected) << c.weightA << "/" << c.weightB << " on " << int(c.a) << ", " << int(c.b);
        // Green and red must follow the same formula, written out here with the clamp.
        EXPECT_EQ(out[1], std::clamp((c.weightA * (c.a / 2) + c.weightB * (c.b / 2)) >> 5, 0, 255));
        EXPECT_EQ(out[2], std::clamp((c.weightA * 3 + c.weightB * 9) >> 5, 0, 255));
        // The destination starts at 77 in every byte, so a write to any pixel other than the
        // item's shows up.
        EXPECT_EQ(dst.at<cv::Vec3b>(0, 1), cv::Vec3b(77, 77, 77)) << "only the item's pixel is written";
    }
}

// A 4 x 2 picture in 4:2:0 semi-planar layout: 8 luma bytes, then 2 chroma pairs.
cv::Mat Nv21(uint8_t base)
{
    // 3 rows of 4 bytes: rows 0 and 1 are luma (bytes 0 to 7) and row 2 holds the chroma pairs
    // (bytes 8 to 11). Each byte is base plus its offset, so every value in the result names the
    // byte it came from.
    cv::Mat m(3, 4, CV_8UC1);
    for (int i = 0; i < 12; ++i) {
        m.data[i] = static_cast<uint8_t>(base + i);
    }
    return m;
}

TEST(RenderFormats, SemiPlanarLumaAndChroma)
{
    cv::Mat a = Nv21(100);
    cv::Mat b = Nv21(200);
    cv::Mat dst(3, 4, CV_8UC1, cv::Scalar(0));
    SV_SVM_LUT_S lut{};
    // A single-camera entry for channel 0 in a 4 x 2 picture: luma destination 5 comes from source
    // 2, and chroma pair 1 comes from source pair 0.
    lut.stSingleLutVect.push_back({{{5, 2}}, {{1, 0}}, 0, {4, 2}});
    // A blended entry for channels 0 and 2 at equal weights: luma destination 6 comes from byte 3
    // of a and byte 4 of b, and chroma pair 0 comes from pair 1 of a and pair 0 of b.
    lut.stMultiLutVect.push_back({{{6, {3, 4}, {16, 16}}}, {{0, {1, 0}, {16, 16}}}, {0, 2}, {{4, 2}, {4, 2}}});
    const SV_IMAGE_S dstRecord = Record(dst, SV_ENUM_FORMAT_NV21);
    SV_s32ApplyLutAll(&lut, Sources({{0, Record(a, SV_ENUM_FORMAT_NV21)}, {2, Record(b, SV_ENUM_FORMAT_NV21)}}),
                      &dstRecord);
    // Copied luma: byte 2 of a is 100 + 2.
    EXPECT_EQ(dst.data[5], 102);
    // Chroma pair 1 starts at byte 8 + 2 and receives pair 0 of a, bytes 8 and 9, which hold 108
    // and 109.
    EXPECT_EQ(dst.data[8 + 2], 108);
    EXPECT_EQ(dst.data[8 + 3], 109);
    // Blended luma: byte 3 of a (103) and byte 4 of b (204) at 16 each give 4912 >> 5 = 153.
    EXPECT_EQ(dst.data[6], (16 * 103 + 16 * 204) >> 5);
    // Blended chroma pair 0 mixes pair 1 of a (bytes 10 and 11) with pair 0 of b (bytes 8 and 9).
    EXPECT_EQ(dst.data[8], (16 * 110 + 16 * 208) >> 5);
    EXPECT_EQ(dst.data[9], (16 * 111 + 16 * 209) >> 5);
    // Luma bytes that no item names keep their initial zero.
    const std::vector<int> untouched = {0, 1, 2, 3, 4, 7};
    for (int i : untouched) {
        EXPECT_EQ(dst.data[i], 0) << "byte " << i;
    }
}

TEST(RenderFormats, MixedFormatsAreNotComposed)
{
    cv::Mat bgr(2, 4, CV_8UC3, cv::Scalar::all(50));
    cv::Mat nv = Nv21(100);
    cv::Mat dst(2, 4, CV_8UC3, cv::Scalar::all(0));
    SV_SVM_LUT_S lut{};
    // Both entries name channel 2, whose picture is NV21, while the destination is BGR. The single
    // entry uses channel 2 alone, and the blend pairs it with the BGR channel 0.
    lut.stSingleLutVect.push_back({{{0, 0}}, {}, 2, {4, 2}});
    lut.stMultiLutVect.push_back({{{1, {0, 0}, {16, 16}}}, {}, {0, 2}, {{4, 2}, {4, 2}}});
    const SV_IMAGE_S dstRecord = Record(dst);
    SV_s32ApplyLutAll(&lut, Sources({{0, Record(bgr)}, {2, Record(nv, SV_ENUM_FORMAT_NV21)}}), &dstRecord);
    // Nothing may be written at all, not even the blend's share from the matching BGR channel 0.
    EXPECT_EQ(cv::countNonZero(dst.reshape(1)), 0);
}

// The module with default parameters; every test leaves it as it found it.
class RenderModule : public testing::Test {
protected:
    void SetUp() override
    {
        // The path does not exist. The fixture relies on this giving default parameters, and the
        // printed lines are discarded.
        Silently([] { SV_s32InitParam("/nonexistent/parvelle.xml"); });
    }

    void TearDown() override
    {
        SV_FreeImages();
        SV_FreeSvmImages();
        SV_s32DeinitParam();
    }

    static void SetPicture(int32_t ch, const cv::Mat& picture)
    {
        // Replaces any picture already held for the channel with a deep copy, so the caller may
        // reuse or destroy its Mat.
        delete g_apCameraImage[ch];
        g_apCameraImage[ch] = new cv::Mat(picture.clone());
    }

    // Each channel has a distinct BGR colour, so every mosaic pixel can be traced to the camera,
    // or the pair of cameras, that produced it.
    static const cv::Vec3b kColour[4];

    static void SetUniformPictures()
    {
        for (int32_t ch = 0; ch < 4; ++ch) {
            SetPicture(ch, cv::Mat(1080, 1920, CV_8UC3, cv::Scalar(kColour[ch])));
        }
    }

    // Renders with the given channel selected and returns the printed log. The grid is off unless
    // asked for.
    static std::string Render(int32_t ch, bool grid = false, int32_t gridCm = 20)
    {
        return Silently([&] { SV_UpdateSvmImage(&ch, grid, gridCm); });
    }

    static SV_SVM_LUT_S Lut()
    {
        SV_SVM_LUT_S lut{};
        Silently([&] { SV_GenLutOfNormalSvm({g_pSvmParam, 640, 1080}, &lut); });
        return lut;
    }

    static cv::Vec3b At(const cv::Mat* mosaic, int32_t dst)
    {
        // Mosaic pixels are numbered row by row over 640 columns; e.g. index 1300 is row 2, column
        // 20.
        return mosaic->at<cv::Vec3b>(dst / 640, dst % 640);
    }

    // The expected blend of the two channels' uniform colours for one item, byte by byte, with the
    // item's weights and a shift of 5; e.g. weights 16 and 16 on blue bytes 10 and 40 give 800 >>
    // 5 = 25.
    static cv::Vec3b Blend(const SV_BLEND_ITEM_S& item, const SV_LUT_BLEND_S& entry)
    {
        cv::Vec3b out;
        for (int k = 0; k < 3; ++k) {
            out[k] = static_cast<uint8_t>(
                (item.s32Weight[0] * kColour[entry.s32Chn[0]][k] + item.s32Weight[1] * kColour[entry.s32Chn[1]][k]) >> 5);
        }
        return out;
    }

    // What each pixel of both mosaics must hold when the given channels contribute nothing.
    static void ExpectMosaics(const std::vector<int32_t>& absent, int32_t selected)
    {
        // Absent channels are those without a usable picture. Every entry that draws on one of
        // them must come out black.
        const auto isAbsent = [&absent](int32_t ch) { return std::count(absent.begin(), absent.end(), ch) > 0; };
        const cv::Vec3b black(0, 0, 0);
        const SV_SVM_LUT_S lut = Lut();
        // Pixels that no entry covers stay black in both expected mosaics.
        cv::Mat expectedAll(1080, 640, CV_8UC3, cv::Scalar::all(0));
        cv::Mat expectedSelected = expectedAll.clone();
        // The all-cameras mosaic takes every single-camera entry, while the selected view takes
        // only those of the selected channel.
        for (const SV_LUT_SINGLE_S& e : lut.stSingleLutVect) {
            for (const SV_PIX_PAIR_S& p : e.stPixPairs) {
                const cv::Vec3b c = isAbsent(e.s32Ch) ? black : kColour[e.s32Ch];
                expectedAll.at<cv::Vec3b>(p.s32DstIdx / 640, p.s32DstIdx % 640) = c;
                if (e.s32Ch == selected) {
                    expectedSelected.at<cv::Vec3b>(p.s32DstIdx / 640, p.s32DstIdx % 640) = c;
                }
            }
        }
        for (const SV_LUT_BLEND_S& e : lut.stMultiLutVect) {
            const bool missing = isAbsent(e.s32Chn[0]) || isAbsent(e.s32Chn[1]);
            // In the selected view, an overlap that involves the selected camera shows that
            // camera's colour at full weight instead of the blend. Overlaps between two other
            // cameras stay black.
            const bool mine = e.s32Chn[0] == selected || e.s32Chn[1] == selected;
            for (const SV_BLEND_ITEM_S& item : e.stBlendItems) {
                expectedAll.at<cv::Vec3b>(item.s32DstIdx / 640, item.s32DstIdx % 640) = missing ? black : Blend(item, e);
                if (mine) {
                    expectedSelected.at<cv::Vec3b>(item.s32DstIdx / 640, item.s32DstIdx % 640) =
                        missing ? black : kColour[selected];
                }
            }
        }
        // A NORM_INF of zero means every byte matches exactly.
        EXPECT_EQ(cv::norm(*SV_GetSvmImage(), expectedAll, cv::NORM_INF), 0);
        EXPECT_EQ(cv::norm(*SV_GetSingleViewImage(), expectedSelected, cv::NORM_INF), 0);
    }
};

const cv::Vec3b RenderModule::kColour[4] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};

TEST_F(RenderModule, NoPicturesGiveBlackMosaics)
{
    // No picture was set, yet rendering must still produce both mosaics, 640 x 1080 BGR and
    // entirely black.
    Render(SV_ENUM_CAMERA_FRONT);
    ASSERT_NE(SV_GetSvmImage(), nullptr);
    ASSERT_NE(SV_GetSingleViewImage(), nullptr);
    EXPECT_EQ(SV_GetSvmImage()->size(), cv::Size(640, 1080));
    EXPECT_EQ(SV_GetSvmImage()->type(), CV_8UC3);
    EXPECT_EQ(cv::countNonZero(SV_GetSvmImage()->reshape(1)), 0);
    EXPECT_EQ(cv::countNonZero(SV_GetSingleViewImage()->reshape(1)), 0);
}

TEST_F(RenderModule, SelectedFrontCameraAndItsLogLines)
{
    SetUniformPictures();
    const std::string log = Render(SV_ENUM_CAMERA_FRONT);
    ExpectMosaics({}, SV_ENUM_CAMERA_FRONT);
    // rfind at position 0 is a prefix test. The log must also end with exactly the tail below, so
    // any change to the printed steps for a front selection shows up here.
    EXPECT_EQ(log.rfind("update image\nstep1:\nISV_CalcConsultsFromLut_S\n", 0), 0u);
    const std::string tail = "SV_GenLutOfNormalSvm finished\nstep3:\nstep3:\n============s32MulIdx:4\n"
                             "============s32MulIdx is null:2\n============s32MulIdx is null:3\nstep7:\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

TEST_F(RenderModule, SelectedSideCameraTakesItsOverlapsAtFullWeight)
{
    SetUniformPictures();
    const std::string log = Render(SV_ENUM_CAMERA_LEFT);
    ExpectMosaics({}, SV_ENUM_CAMERA_LEFT);
    // With the left camera selected, the log reports indices 1 and 3 as null, in that order.
    EXPECT_NE(log.find("============s32MulIdx is null:1\n============s32MulIdx is null:3\n"), std::string::npos);
}

TEST_F(RenderModule, MissingPictureLeavesItsRegionsBlack)
{
    SetUniformPictures();
    // Frees every picture, then sets all channels but one back. The test expects the channel left
    // out to be SV_ENUM_CAMERA_RIGHT, and its regions must be black in both mosaics.
    SV_FreeImages();
    for (int32_t ch : {0, 2, 3}) {
        SetPicture(ch, cv::Mat(1080, 1920, CV_8UC3, cv::Scalar(kColour[ch])));
    }
    Render(SV_ENUM_CAMERA_RIGHT);
    ExpectMosaics({SV_ENUM_CAMERA_RIGHT}, SV_ENUM_CAMERA_RIGHT);
}

TEST_F(RenderModule, PictureOfAnotherSizeLeavesItsRegionsBlack)
{
    SetUniformPictures();
    // The back camera gets a picture of a different size from the others' 1920 x 1080. Its regions
    // are expected to be black, as though it had no picture.
    SetPicture(SV_ENUM_CAMERA_BACK, cv::Mat(720, 1280, CV_8UC3, cv::Scalar(kColour[3])));
    Render(SV_ENUM_CAMERA_BACK);
    ExpectMosaics({SV_ENUM_CAMERA_BACK}, SV_ENUM_CAMERA_BACK);
}

// Rows (or columns) whose middle between two lines is painted.
std::vector<int> GridLines(const cv::Mat& mosaic, bool rows)
{
    // Samples column 20 when scanning rows and row 20 when scanning columns. A pixel counts as a
    // line when its green byte is at least 128, and it must then have zero blue and red.
    std::vector<int> lines;
    const int n = rows ? mosaic.rows : mosaic.cols;
    for (int i = 0; i < n; ++i) {
        const cv::Vec3b p = rows ? mosaic.at<cv::Vec3b>(i, 20) : mosaic.at<cv::Vec3b>(20, i);
        if (p[1] >= 128) {
            EXPECT_EQ(p[0], 0);
            EXPECT_EQ(p[2], 0);
            lines.push_back(i);
        }
    }
    return lines;
}

// E.g. Every(40, 3) gives {0, 40, 80}.
std::vector<int> Every(int step, int count)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i) {
        v.push_back(i * step);
    }
    return v;
}

TEST_F(RenderModule, GridLinePositionsAndCounts)
{
    struct GridCase {
        bool on;
        int32_t cm;
        std::vector<int> rows;
        std::vector<int> cols;
    };
    // A 20 cm grid puts a line every 40 pixels: 27 rows (0 to 1040) and 16 columns (0 to 600) of
    // the 1080 x 640 mosaic. 100 cm puts one every 200 pixels: 6 rows and 4 columns. With the grid
    // off, or a spacing of zero or below, nothing is drawn, and INT32_MAX leaves only the lines at
    // 0.
    const GridCase cases[] = {{true, 20, Every(40, 27), Every(40, 16)}, {false, 20, {}, {}},
                              {true, 100, Every(200, 6), Every(200, 4)}, {true, 0, {}, {}},
                              {true, -20, {}, {}}, {true, INT32_MIN, {}, {}}, {true, INT32_MAX, {0}, {0}}};
    for (const GridCase& c : cases) {
        // No pictures are set, so apart from the grid both mosaics are black and any green byte of
        // 128 or more comes from a line.
        Render(SV_ENUM_CAMERA_FRONT, c.on, c.cm);
        for (const cv::Mat* mosaic : {SV_GetSvmImage(), SV_GetSingleViewImage()}) {
            EXPECT_EQ(GridLines(*mosaic, true), c.rows) << "grid " << c.on << " " << c.cm;
            EXPECT_EQ(GridLines(*mosaic, false), c.cols) << "grid " << c.on << " " << c.cm;
        }
    }
}

TEST_F(RenderModule, TwoCallsGiveIdenticalMosaics)
{
    cv::Mat noise(1080, 1920, CV_8UC3);
    // Each channel gets fresh random noise. SetPicture clones it, so refilling the same Mat gives
    // four different pictures.
    for (int32_t ch = 0; ch < 4; ++ch) {
        cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(256));
        SetPicture(ch, noise);
    }
    Render(SV_ENUM_CAMERA_FRONT, true, 50);
    // Deep copies, because the next render writes into the same mosaics.
    const cv::Mat all = SV_GetSvmImage()->clone();
    const cv::Mat selected = SV_GetSingleViewImage()->clone();
    const cv::Mat* pAll = SV_GetSvmImage();
    Render(SV_ENUM_CAMERA_FRONT, true, 50);
    // The second render must reuse the mosaic objects from the first instead of allocating new
    // ones.
    EXPECT_EQ(SV_GetSvmImage(), pAll) << "the mosaics are kept";
    EXPECT_EQ(cv::norm(*SV_GetSvmImage(), all, cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(*SV_GetSingleViewImage(), selected, cv::NORM_INF), 0);
    // Guards against comparing two black mosaics: more than 1,000,000 of the 2,073,600 bytes must
    // be non-zero.
    EXPECT_GT(cv::countNonZero(all.reshape(1)), 1000000);
}

TEST_F(RenderModule, WithoutParameterObjectNothingIsWritten)
{
    // Drops the parameter object that SetUp created. Rendering must then print nothing and leave
    // no mosaic.
    SV_s32DeinitParam();
    EXPECT_EQ(Render(SV_ENUM_CAMERA_FRONT), "");
    EXPECT_EQ(SV_GetSvmImage(), nullptr);
    EXPECT_EQ(SV_GetSingleViewImage(), nullptr);
}

// The ground seen through the four cameras, recomposed, matches the ground itself.
TEST_F(RenderModule, SyntheticSceneMatchesTheGround)
{
    // Uses a 280 x 660 vehicle and a colour checker of 50 cm cells. Each camera picture is
    // rendered through that channel's truth camera looking at this ground.
    const SV_VEHICLE_SIZE_S vehicle{280, 660};
    const double cellCm = 50;
    const svtest::GroundTexture ground = svtest::ColourChecker(cellCm);
    for (int32_t ch = 0; ch < 4; ++ch) {
        SetPicture(ch, svtest::RenderCameraPicture(svtest::TruthCamera(ch), ch, vehicle, ground, 1));
    }
    Render(SV_ENUM_CAMERA_FRONT);
    SV_LUT_LAYOUT_S layout{};
    SV_RECT_S rect{};
    // Recomputes the table layout, which maps mosaic pixels back to ground positions and gives the
    // rectangle the vehicle covers.
    Silently([&] {
        ISV_CalcConsultsFromLut_S(*g_pSvmParam, 640, 1080, &layout);
        rect = ISV_CalVehiclePixRect(layout);
    });
    // Converts the layout's units into centimetres for this vehicle.
    const double cmPerUnit = 1.0 / svtest::UnitPerCm(vehicle);
    // Distance from a position to the nearest cell edge. E.g. 123 cm lies 23 past the edge at 100
    // and 27 before 150, which gives 23; -3 cm gives d = 47 and so 3.
    const auto edgeDistance = [cellCm](double cm) {
        const double d = cm - cellCm * std::floor(cm / cellCm);
        return std::min(d, cellCm - d);
    };
    const cv::Mat& mosaic = *SV_GetSvmImage();
    // True inside the vehicle rectangle grown by margin pixels on every side.
    const auto inVehicle = [&rect](int col, int row, int margin) {
        return col >= rect.s32X - margin && col < rect.s32X + rect.s32Width + margin && row >= rect.s32Y - margin &&
               row < rect.s32Y + rect.s32Height + margin;
    };
    int compared = 0;
    int mismatched = 0;
    int unseen = 0;
    int unseenFar = 0;
    for (int row = 0; row < 1080; ++row) {
        for (int col = 0; col < 640; ++col) {
            if (inVehicle(col, row, 0)) {
                continue;
            }
            const cv::Vec3b seen = mosaic.at<cv::Vec3b>(row, col);
            if (seen == cv::Vec3b(0, 0, 0)) {
                // No camera sees the ground right beside the vehicle.
                ++unseen;
                // Every black pixel must lie within 12 pixels of the vehicle rectangle.
                unseenFar += !inVehicle(col, row, 12);
                continue;
            }
            // Columns grow along x from the layout origin. Rows grow downward while y decreases,
            // hence the subtraction.
            const double xCm = (col * layout.stUnitPerPix.x + layout.stOrginPoint.x) * cmPerUnit;
            const double yCm = (layout.stOrginPoint.y - row * layout.stUnitPerPix.y) * cmPerUnit;
            // Pixels within 5 cm of a cell edge are skipped, so only pixels well inside one cell
            // are compared.
            if (std::min(edgeDistance(xCm), edgeDistance(yCm)) < 5) {
                continue;
            }
            ++compared;
            const cv::Vec3d truth = ground(xCm, yCm);
            // A compared pixel counts as mismatched when any byte differs from the ground colour
            // by more than 6.
            mismatched += cv::norm(truth - cv::Vec3d(seen), cv::NORM_INF) > 6;
        }
    }
    // The check needs at least 360000 compared pixels with none mismatched, and fewer than 1500
    // black pixels, all of them close to the vehicle.
    EXPECT_GT(compared, 360000);
    EXPECT_EQ(mismatched, 0);
    EXPECT_LT(unseen, 1500);
    EXPECT_EQ(unseenFar, 0);
}

}  // namespace
