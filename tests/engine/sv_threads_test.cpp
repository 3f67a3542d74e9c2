// The destination sets, the table and both mosaics built on several of OpenCV's threads are
// those of one thread: set for set, entry for entry, byte for byte, with the same output lines.
// Renders in a row, which reuse the memory of the render before, give what a fresh engine gives.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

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

// Records without padding, compared byte for byte.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    // The empty check keeps memcmp from ever being handed the data() of an empty vector; two empty
    // vectors count as equal.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The destination sets built for the four channels, plus the lines printed while they were built.
struct Sets {
    SV_DST_VECT_S single[SV_SINGLE_DST_NUM];
    SV_MULTI_DST_VECT_S multi[SV_MULTI_DST_NUM];
    std::string log;
};

// The printed lines are compared first, then each single set's pixels, world points and channel,
// then each overlap set's pixels, both world-point lists and weights.
void ExpectSameSets(const Sets& a, const Sets& b)
{
    EXPECT_EQ(a.log, b.log);
    for (int i = 0; i < SV_SINGLE_DST_NUM; ++i) {
        EXPECT_TRUE(SameBytes(a.single[i].stPixels, b.single[i].stPixels)) << "single set " << i;
        EXPECT_TRUE(SameBytes(a.single[i].stWorldPoints, b.single[i].stWorldPoints)) << "single set " << i;
        EXPECT_EQ(a.single[i].s32Ch, b.single[i].s32Ch);
    }
    for (int i = 0; i < SV_MULTI_DST_NUM; ++i) {
        EXPECT_TRUE(SameBytes(a.multi[i].stPixels, b.multi[i].stPixels)) << "overlap set " << i;
        EXPECT_TRUE(SameBytes(a.multi[i].stWorldPoints[0], b.multi[i].stWorldPoints[0])) << "overlap set " << i;
        EXPECT_TRUE(SameBytes(a.multi[i].stWorldPoints[1], b.multi[i].stWorldPoints[1])) << "overlap set " << i;
        EXPECT_EQ(a.multi[i].s32Weights, b.multi[i].s32Weights) << "overlap set " << i;
    }
}

void ExpectSameLut(const SV_SVM_LUT_S& a, const SV_SVM_LUT_S& b)
{
    // ASSERT stops this helper before the loop could index past the shorter vector; it returns
    // from this function only, not from the test.
    ASSERT_EQ(a.stSingleLutVect.size(), b.stSingleLutVect.size());
    for (size_t i = 0; i < a.stSingleLutVect.size(); ++i) {
        const SV_LUT_SINGLE_S& x = a.stSingleLutVect[i];
        const SV_LUT_SINGLE_S& y = b.stSingleLutVect[i];
        EXPECT_EQ(x.s32Ch, y.s32Ch) << "single entry " << i;
        // The source size is compared as raw bytes, field for field.
        EXPECT_EQ(std::memcmp(&x.stSrcSize, &y.stSrcSize, sizeof(SV_SIZE_S)), 0) << "single entry " << i;
        EXPECT_TRUE(SameBytes(x.stPixPairs, y.stPixPairs)) << "single entry " << i;
        EXPECT_TRUE(SameBytes(x.stUvPixPairs, y.stUvPixPairs)) << "single entry " << i;
    }
    ASSERT_EQ(a.stMultiLutVect.size(), b.stMultiLutVect.size());
    for (size_t i = 0; i < a.stMultiLutVect.size(); ++i) {
        const SV_LUT_BLEND_S& x = a.stMultiLutVect[i];
        const SV_LUT_BLEND_S& y = b.stMultiLutVect[i];
        EXPECT_EQ(std::memcmp(x.s32Chn, y.s32Chn, sizeof(x.s32Chn)), 0) << "overlap entry " << i;
        EXPECT_EQ(std::memcmp(x.stSrcSize, y.stSrcSize, sizeof(x.stSrcSize)), 0) << "overlap entry " << i;
        EXPECT_TRUE(SameBytes(x.stBlendItems, y.stBlendItems)) << "overlap entry " << i;
        EXPECT_TRUE(SameBytes(x.stUvBlendItems, y.stUvBlendItems)) << "overlap entry " << i;
    }
    EXPECT_EQ(std::memcmp(&a.stVehicleSize, &b.stVehicleSize, sizeof(a.stVehicleSize)), 0);
    // Floats are compared with memcmp, not ==, so the bit patterns must match exactly: 0.0 and
    // -0.0 differ, while a NaN matches an identical NaN.
    EXPECT_EQ(std::memcmp(&a.f32PixPerUnitX, &b.f32PixPerUnitX, sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(a.s32DiplayRegion, b.s32DiplayRegion, sizeof(a.s32DiplayRegion)), 0);
    EXPECT_EQ(std::memcmp(&a.f32OrginX, &b.f32OrginX, sizeof(float)), 0);
    EXPECT_EQ(a.s32BackRows, b.s32BackRows);
}

void ExpectSameBytes(const cv::Mat& a, const cv::Mat& b, const char* what)
{
    // One memcmp over total() * elemSize() needs each matrix to be a single block with no gaps
    // between rows; the clones made in Render and freshly allocated matrices are such blocks.
    ASSERT_TRUE(a.isContinuous() && b.isContinuous());
    ASSERT_EQ(a.total() * a.elemSize(), b.total() * b.elemSize());
    EXPECT_EQ(std::memcmp(a.data, b.data, a.total() * a.elemSize()), 0) << what;
}

// One scene: its name also names the parameterised test, adjust runs after InnerSV_Init,
// selectedCh and grid go to SV_UpdateSvmImage.
struct SceneCase {
    const char* name;
    std::function<void(InnerSV_SvmParamClass&)> adjust;  // parameters beyond the defaults
    bool groundPictures;                                 // the synthetic scene, else noise
    int32_t selectedCh;
    bool grid;
};

// The engine owns its pictures: the previous one for this channel is deleted, and the clone keeps
// later changes to the caller's matrix from reaching the engine.
void SetPicture(int32_t ch, const cv::Mat& picture)
{
    delete g_apCameraImage[ch];
    g_apCameraImage[ch] = new cv::Mat(picture.clone());
}

// A throwaway parameter object with the same defaults and adjustment yields the vehicle size the
// engine will hold after PrepareScene, without touching the engine's own object.
SV_VEHICLE_SIZE_S SceneVehicle(const SceneCase& scene)
{
    InnerSV_SvmParamClass param;
    Silently([&param] { param.InnerSV_Init(); });
    scene.adjust(param);
    return param.VehicleSize;
}

// Channel c's picture at position c: the ground under the scene's vehicle, or noise.
std::vector<cv::Mat> ScenePictures(const SceneCase& scene)
{
    const SV_VEHICLE_SIZE_S vehicle = SceneVehicle(scene);
    std::vector<cv::Mat> pictures;
    // The fixed seed makes each call give the same noise, so every noise scene gets identical
    // pictures from call to call.
    cv::RNG rng(17);
    for (int32_t ch = 0; ch < 4; ++ch) {
        if (scene.groundPictures) {
            pictures.push_back(
                svtest::RenderCameraPicture(svtest::TruthCamera(ch), ch, vehicle, svtest::ColourChecker(50), 1));
        } else {
            // Noise pictures are 1080 rows by 1920 columns of three 8-bit channels; the upper
            // bound 256 is exclusive, so each byte is uniform over 0..255.
            pictures.emplace_back(1080, 1920, CV_8UC3);
            rng.fill(pictures.back(), cv::RNG::UNIFORM, 0, 256);
        }
    }
    return pictures;
}

// The scene's parameters on the engine's parameter object, and its pictures loaded.
void PrepareScene(const SceneCase& scene, const std::vector<cv::Mat>& pictures)
{
    // InnerSV_Init runs before adjust so that no earlier scene's changes survive into this scene's
    // parameters.
    Silently([&scene] {
        g_pSvmParam->InnerSV_Init();
        scene.adjust(*g_pSvmParam);
    });
    for (int32_t ch = 0; ch < 4; ++ch) {
        SetPicture(ch, pictures[ch]);
    }
}

struct Rendered {
    SV_SVM_LUT_S lut;
    std::string log;
    cv::Mat all;
    cv::Mat selected;
};

Rendered Render(const SceneCase& scene)
{
    Rendered r;
    r.log = Silently([&scene] { SV_UpdateSvmImage(&scene.selectedCh, scene.grid, 20); });
    // The table is copied, and both mosaics are cloned, because the engine's own images are reused
    // by the next render and released by SV_FreeSvmImages.
    r.lut = g_stRenderState.stLut;
    r.all = SV_GetSvmImage()->clone();
    r.selected = SV_GetSingleViewImage()->clone();
    return r;
}

// A fresh engine: nothing is left of earlier renders.
Rendered RenderOnFreshEngine(const SceneCase& scene, const std::vector<cv::Mat>& pictures)
{
    // Mosaics and kept memory from earlier renders are released first. The path names no file, and
    // PrepareScene then sets every parameter through InnerSV_Init and adjust.
    SV_FreeSvmImages();
    Silently([] { SV_s32InitParam("/nonexistent/parvelle.xml"); });
    PrepareScene(scene, pictures);
    // The fresh reference render always runs on one thread.
    cv::setNumThreads(1);
    Rendered r = Render(scene);
    // Releasing again leaves the next fresh render, or the next test, starting from nothing.
    SV_FreeSvmImages();
    return r;
}

void ExpectSameRender(const Rendered& a, const Rendered& b)
{
    ExpectSameLut(a.lut, b.lut);
    EXPECT_EQ(a.log, b.log);
    ExpectSameBytes(a.all, b.all, "all-camera mosaic");
    ExpectSameBytes(a.selected, b.selected, "selected-camera mosaic");
}

class ThreadsMatchOneThread : public testing::TestWithParam<SceneCase> {
protected:
    void SetUp() override
    {
        // OpenCV's thread count is process-wide, so it is saved here and restored in TearDown for
        // the tests that follow.
        savedThreads = cv::getNumThreads();
        Silently([] { SV_s32InitParam("/nonexistent/parvelle.xml"); });
        // Parameters and pictures are set once per scene; every BuildAndRender call in the test
        // reads this same state.
        PrepareScene(GetParam(), ScenePictures(GetParam()));
    }

    void TearDown() override
    {
        cv::setNumThreads(savedThreads);
        SV_FreeImages();
        SV_FreeSvmImages();
        SV_s32DeinitParam();
    }

    struct Result {
        Sets sets;
        SV_SVM_LUT_S lut{};
        std::string lutLog;
        Rendered render;
    };

    static Result BuildAndRender(int threads)
    {
        cv::setNumThreads(threads);
        Result r;
        r.sets.log = Silently([&r] {
            // The layout starts zeroed, is computed from the engine's parameters for the 640 by
            // 1080 mosaic, and feeds the vehicle rectangle and the destination sets.
            SV_LUT_LAYOUT_S layout{};
            ISV_CalcConsultsFromLut_S(*g_pSvmParam, 640, 1080, &layout);
            ISV_InitDstVectsForFourChs(layout, ISV_CalVehiclePixRect(layout), r.sets.single, r.sets.multi);
        });
        // The table is built on its own here, besides the one the render builds, so both paths are
        // checked under each thread count.
        r.lutLog = Silently([&r] { SV_GenLutOfNormalSvm({g_pSvmParam, 640, 1080}, &r.lut); });
        r.render = Render(GetParam());
        return r;
    }

    int savedThreads = 1;
};

TEST_P(ThreadsMatchOneThread, SetsTableMosaicsAndLines)
{
    // The one-thread result is the reference. The two asserts keep an empty table or an all-black
    // mosaic from matching trivially; reshape(1) is needed because countNonZero takes only
    // single-channel input.
    const Result one = BuildAndRender(1);
    ASSERT_FALSE(one.lut.stSingleLutVect.empty());
    ASSERT_GT(cv::countNonZero(one.render.all.reshape(1)), 0);
    // -1 is OpenCV's own number of threads; 2 and 3 split the work even on a machine with one core.
    for (const int threads : {-1, 2, 3}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const Result many = BuildAndRender(threads);
        ExpectSameSets(one.sets, many.sets);
        ExpectSameLut(one.lut, many.lut);
        EXPECT_EQ(one.lutLog, many.lutLog);
        ExpectSameRender(one.render, many.render);
    }
}

// The row bands also split the half-resolution lists: 4:2:0 semi-planar pictures and mosaics.
TEST(ThreadsMatchOneThreadSemiPlanar, BothMosaics)
{
    const int savedThreads = cv::getNumThreads();
    InnerSV_SvmParamClass param;
    Silently([&param] { param.InnerSV_Init(); });
    SV_SVM_LUT_S lut{};
    Silently([&] { SV_GenLutOfNormalSvm({&param, 640, 1080}, &lut); });
    cv::RNG rng(17);
    // NV21 at 1920 by 1080 needs 1080 luma rows plus 540 rows of interleaved chroma, so 1620 rows
    // of single bytes.
    std::vector<cv::Mat> pictures(4, cv::Mat(1620, 1920, CV_8UC1));
    std::vector<SV_CHN_IMAGE_S> sources;
    for (int32_t ch = 0; ch < 4; ++ch) {
        // Each picture gets its own buffer; the vector's four copies of one matrix would otherwise
        // share a single buffer.
        pictures[ch] = cv::Mat(1620, 1920, CV_8UC1);
        rng.fill(pictures[ch], cv::RNG::UNIFORM, 0, 256);
        sources.push_back({{pictures[ch].data, SV_ENUM_FORMAT_NV21, 1920, 1080, {}}, ch});
    }
    const auto compose = [&](int threads) {
        cv::setNumThreads(threads);
        std::vector<cv::Mat> mosaics(2);
        for (cv::Mat& mosaic : mosaics) {
            // The mosaics start zeroed so that pixels the table does not write are equal in every
            // run; 1620 rows hold 1080 luma rows and 540 chroma rows of width 640.
            mosaic = cv::Mat(1620, 640, CV_8UC1, cv::Scalar(0));
        }
        const SV_IMAGE_S all{mosaics[0].data, SV_ENUM_FORMAT_NV21, 640, 1080, {}};
        const SV_IMAGE_S selected{mosaics[1].data, SV_ENUM_FORMAT_NV21, 640, 1080, {}};
        Silently([&] {
            SV_s32ApplyLutAll(&lut, sources, &all);
            SV_s32ApplyLutOfChannel(&lut, sources, SV_ENUM_CAMERA_BACK, &selected);
        });
        return mosaics;
    };
    const std::vector<cv::Mat> one = compose(1);
    // Rows 1080 to 1619 are the chroma plane of 540 × 640 = 345600 bytes; more than 100000
    // non-zero bytes there shows the half-resolution lists were applied.
    EXPECT_GT(cv::countNonZero(one[0].rowRange(1080, 1620)), 100000) << "chroma composed";
    for (const int threads : {-1, 2, 3}) {
        const std::vector<cv::Mat> many = compose(threads);
        ExpectSameBytes(one[0], many[0], "all-camera mosaic");
        ExpectSameBytes(one[1], many[1], "selected-camera mosaic");
    }
    // Failed expectations inside ExpectSameBytes return only from that helper, so the thread count
    // is restored here after any failure.
    cv::setNumThreads(savedThreads);
}

void Defaults(InnerSV_SvmParamClass&) {}

// The second layout example: the display regions and angles that calibrate-all derives.
void SecondExample(InnerSV_SvmParamClass& param)
{
    const int32_t regions[4] = {446, 446, 330, 330};
    for (int i = 0; i < 4; ++i) {
        param.DiplayRegion[i] = regions[i];
        param.OverlayAngle[i] = 0.52f;
    }
}

// No front band: two empty overlap sets and their lines.
void NoFrontDepth(InnerSV_SvmParamClass& param)
{
    // A zero front display region leaves no front band.
    param.DiplayRegion[SV_ENUM_CAMERA_FRONT] = 0;
}

// A vehicle narrower and shorter in the mosaic leaves more pixels to the cameras.
void SmallerVehicle(InnerSV_SvmParamClass& param)
{
    param.VehicleSize = {100, 400};
}

// No vehicle width, no layout: the table stays empty.
void NoVehicleWidth(InnerSV_SvmParamClass& param)
{
    param.VehicleSize.s32Width = 0;
}

// Counts full- and half-resolution pairs and blend items over both entry lists, so 0 means an
// empty table.
size_t TableElements(const SV_SVM_LUT_S& lut)
{
    size_t n = 0;
    for (const SV_LUT_SINGLE_S& entry : lut.stSingleLutVect) {
        n += entry.stPixPairs.size() + entry.stUvPixPairs.size();
    }
    for (const SV_LUT_BLEND_S& entry : lut.stMultiLutVect) {
        n += entry.stBlendItems.size() + entry.stUvBlendItems.size();
    }
    return n;
}

class RendersInARow : public testing::Test {
protected:
    void TearDown() override
    {
        cv::setNumThreads(savedThreads);
        SV_FreeImages();
        SV_FreeSvmImages();
        SV_s32DeinitParam();
    }

    // The member is initialised when the fixture is constructed, before the test body changes the
    // thread count.
    const int savedThreads = cv::getNumThreads();
};

// One engine rendering scene after scene, each in the memory the render before left (grown where
// the next needs more), against a fresh engine per scene; the memory goes with the mosaics.
TEST_F(RendersInARow, EachAsFromAFreshEngine)
{
    // DefaultsAgain comes just before SmallerVehicle, so the growth check compares against the
    // default layout. NoVehicleWidth renders an empty table, and the scene after it shows the
    // engine recovers.
    const std::vector<SceneCase> scenes = {
        {"DefaultParameters", Defaults, false, SV_ENUM_CAMERA_FRONT, false},
        {"SecondExample", SecondExample, false, SV_ENUM_CAMERA_LEFT, true},
        {"SyntheticScene", Defaults, true, SV_ENUM_CAMERA_RIGHT, false},
        {"DefaultsAgain", Defaults, false, SV_ENUM_CAMERA_FRONT, false},
        {"SmallerVehicle", SmallerVehicle, false, SV_ENUM_CAMERA_BACK, true},
        {"NoVehicleWidth", NoVehicleWidth, false, SV_ENUM_CAMERA_LEFT, false},
        {"DefaultsAfterNoLayout", Defaults, true, SV_ENUM_CAMERA_FRONT, false}};
    // These indices point into the scene list above and must move with it.
    constexpr size_t kSmallerVehicle = 4;
    constexpr size_t kNoVehicleWidth = 5;
    std::vector<std::vector<cv::Mat>> pictures;
    std::vector<Rendered> fresh;
    for (const SceneCase& scene : scenes) {
        pictures.push_back(ScenePictures(scene));
        fresh.push_back(RenderOnFreshEngine(scene, pictures.back()));
    }
    // Checks that the smaller vehicle really needs a larger table than the scene before, so the
    // growth check below has meaning.
    ASSERT_GT(TableElements(fresh[kSmallerVehicle].lut), TableElements(fresh[kSmallerVehicle - 1].lut))
        << "the smaller vehicle needs a larger table";
    ASSERT_EQ(TableElements(fresh[kNoVehicleWidth].lut), 0u);

    for (const int threads : {1, -1, 3}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        cv::setNumThreads(threads);
        // Each thread count starts with no kept memory; after that, scenes follow each other
        // without any release, so each render reuses what the one before left.
        SV_FreeSvmImages();
        size_t keptBefore = 0;
        for (size_t i = 0; i < scenes.size(); ++i) {
            SCOPED_TRACE(scenes[i].name);
            PrepareScene(scenes[i], pictures[i]);
            ExpectSameRender(fresh[i], Render(scenes[i]));
            if (i == kSmallerVehicle) {
                // The smaller vehicle's larger table cannot fit in what the default scene kept, so
                // the kept byte count must rise here.
                EXPECT_GT(ISV_KeptRenderBytes(), keptBefore) << "the kept memory grows";
            }
            keptBefore = ISV_KeptRenderBytes();
        }
        // The last scene has a layout, so some memory is still kept after it.
        EXPECT_GT(keptBefore, 0u);
        SV_FreeSvmImages();
        EXPECT_EQ(ISV_KeptRenderBytes(), 0u) << "released with the mosaics";
    }
}

// Each instance is named after its scene, so the names must stay valid test-name characters and be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ThreadsMatchOneThread,
    testing::Values(SceneCase{"DefaultParameters", Defaults, false, SV_ENUM_CAMERA_FRONT, false},
                    SceneCase{"SecondExample", SecondExample, false, SV_ENUM_CAMERA_LEFT, true},
                    SceneCase{"NoFrontDepth", NoFrontDepth, false, SV_ENUM_CAMERA_BACK, false},
                    SceneCase{"SyntheticScene", Defaults, true, SV_ENUM_CAMERA_RIGHT, false}),
    [](const testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

}  // namespace
