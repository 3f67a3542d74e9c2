// Cost of a whole render against its two floors: the bare single-threaded fisheye projection of
// the same destination sets, and a nearest-neighbour remap of the four pictures into one mosaic.
// Each threaded figure is taken with OpenCV's own number of threads (-1), with one and with two.
// The engine writes its progress lines to standard output; the figures and, at the end, their
// ratios go to standard error.
#include <iostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "bench_report.h"
#include "sv_engine.h"
#include "sv_layout.h"
#include "sv_state.h"

namespace {

constexpr int32_t kFrontCh = SV_ENUM_CAMERA_FRONT;

// Default parameters and four loaded 1920 x 1080 pictures, once per program.
void PrepareModule()
{
    if (g_pSvmParam != nullptr) {
        return;
    }
    SV_s32InitParam("");
    for (int ch = 0; ch < 4; ++ch) {
        g_apCameraImage[ch] = new cv::Mat(1080, 1920, CV_8UC3);
        cv::randu(*g_apCameraImage[ch], cv::Scalar::all(0), cv::Scalar::all(256));
    }
}

struct Projection {
    const std::vector<cv::Point3f>* pWorld;
    int32_t s32Ch;
};

// The figure's number of threads, -1 for OpenCV's own; kept as a counter for the ratios.
void UseThreads(benchmark::State& state)
{
    cv::setNumThreads(static_cast<int>(state.range(0)));
    benchreport::CountThreads(state);
}

void ThreadArgs(benchmark::internal::Benchmark* b)
{
    b->Arg(-1)->Arg(1)->Arg(2)->ArgName("threads")->Unit(benchmark::kMillisecond);
}

// Faults per render show how much memory came back fresh from the system: on a virtual machine
// each can cost several microseconds. A render reuses the memory the one before kept (kept_MB,
// 10^6 bytes), so only the program's first render should fault.
void BM_UpdateSvmImage(benchmark::State& state)
{
    PrepareModule();
    UseThreads(state);
    const long faultsBefore = benchreport::MinorFaults();
    for (auto _ : state) {
        SV_UpdateSvmImage(&kFrontCh, false, 20);
    }
    benchreport::CountFaults(state, benchreport::MinorFaults() - faultsBefore);
    state.counters["kept_MB"] = static_cast<double>(ISV_KeptRenderBytes()) / 1e6;
}
BENCHMARK(BM_UpdateSvmImage)->Apply(ThreadArgs);

// One projectPoints call per destination set and camera, as the table generator makes them.
void BM_BareProjection(benchmark::State& state)
{
    PrepareModule();
    SV_LUT_LAYOUT_S layout{};
    SV_DST_VECT_S single[SV_SINGLE_DST_NUM];
    SV_MULTI_DST_VECT_S multi[SV_MULTI_DST_NUM];
    ISV_CalcConsultsFromLut_S(*g_pSvmParam, 640, 1080, &layout);
    ISV_InitDstVectsForFourChs(layout, ISV_CalVehiclePixRect(layout), single, multi);
    std::vector<Projection> projections;
    for (const SV_DST_VECT_S& set : single) {
        projections.push_back({&set.stWorldPoints, set.s32Ch});
    }
    for (const SV_MULTI_DST_VECT_S& set : multi) {
        projections.push_back({&set.stWorldPoints[0], set.s32Chn[0]});
        projections.push_back({&set.stWorldPoints[1], set.s32Chn[1]});
    }
    const cv::Mat D = cv::Mat::zeros(1, 4, CV_64FC1);
    std::vector<cv::Point2f> image;
    size_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (const Projection& p : projections) {
            const SV_CAMERA_PARAM_S& camera = g_pSvmParam->stCameraParams[p.s32Ch];
            cv::fisheye::projectPoints(*p.pWorld, image, ISV_GetRotTransMat(camera, false),
                                       ISV_GetRotTransMat(camera, true), ISV_GetKMat(camera), D, 0.0);
            points += image.size();
            benchmark::DoNotOptimize(image.data());
        }
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_BareProjection)->Unit(benchmark::kMillisecond);

std::vector<SV_CHN_IMAGE_S> SourceList()
{
    std::vector<SV_CHN_IMAGE_S> sources;
    for (int32_t ch = 0; ch < 4; ++ch) {
        const cv::Mat& picture = *g_apCameraImage[ch];
        sources.push_back({{picture.data, SV_ENUM_FORMAT_BGR, picture.cols, picture.rows, {}}, ch});
    }
    return sources;
}

SV_SVM_LUT_S PreparedLut()
{
    SV_SVM_LUT_S lut{};
    SV_GenLutOfNormalSvm({g_pSvmParam, 640, 1080}, &lut);
    return lut;
}

// Composition of both mosaics alone.
void BM_ApplyLuts(benchmark::State& state)
{
    PrepareModule();
    const SV_SVM_LUT_S lut = PreparedLut();
    const std::vector<SV_CHN_IMAGE_S> sources = SourceList();
    cv::Mat all(1080, 640, CV_8UC3, cv::Scalar::all(0));
    cv::Mat selected(1080, 640, CV_8UC3, cv::Scalar::all(0));
    const SV_IMAGE_S allDst{all.data, SV_ENUM_FORMAT_BGR, 640, 1080, {}};
    const SV_IMAGE_S selectedDst{selected.data, SV_ENUM_FORMAT_BGR, 640, 1080, {}};
    UseThreads(state);
    for (auto _ : state) {
        SV_s32ApplyLutAll(&lut, sources, &allDst);
        SV_s32ApplyLutOfChannel(&lut, sources, kFrontCh, &selectedDst);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ApplyLuts)->Apply(ThreadArgs);

void SetMapPixel(cv::Mat& map, int32_t dst, int32_t src, int32_t srcWidth)
{
    map.at<cv::Vec2f>(dst / 640, dst % 640) = cv::Vec2f(static_cast<float>(src % srcWidth),
                                                       static_cast<float>(src / srcWidth));
}

// Each mosaic pixel from one picture (an overlap from its side camera), outside a picture's
// part the remap leaves the mosaic as it is.
void BM_RemapFloor(benchmark::State& state)
{
    PrepareModule();
    const SV_SVM_LUT_S lut = PreparedLut();
    std::vector<cv::Mat> maps(4, cv::Mat(1080, 640, CV_32FC2, cv::Scalar::all(-1)));
    for (cv::Mat& map : maps) {
        map = map.clone();
    }
    for (const SV_LUT_SINGLE_S& entry : lut.stSingleLutVect) {
        for (const SV_PIX_PAIR_S& pair : entry.stPixPairs) {
            SetMapPixel(maps[entry.s32Ch], pair.s32DstIdx, pair.s32SrcIdx, entry.stSrcSize.s32Width);
        }
    }
    for (const SV_LUT_BLEND_S& entry : lut.stMultiLutVect) {
        for (const SV_BLEND_ITEM_S& item : entry.stBlendItems) {
            SetMapPixel(maps[entry.s32Chn[0]], item.s32DstIdx, item.s32SrcIdx[0], entry.stSrcSize[0].s32Width);
        }
    }
    std::vector<cv::Mat> fixedMaps(4);
    cv::Mat unused;
    for (int ch = 0; ch < 4; ++ch) {
        cv::convertMaps(maps[ch], cv::noArray(), fixedMaps[ch], unused, CV_16SC2, true);
    }
    cv::Mat mosaic(1080, 640, CV_8UC3, cv::Scalar::all(0));
    UseThreads(state);
    for (auto _ : state) {
        for (int ch = 0; ch < 4; ++ch) {
            cv::remap(*g_apCameraImage[ch], mosaic, fixedMaps[ch], cv::noArray(), cv::INTER_NEAREST,
                      cv::BORDER_TRANSPARENT);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RemapFloor)->Apply(ThreadArgs);

// The ratios against their goals: OpenCV's own number of threads holds the goal.
std::vector<benchreport::Ratio> Ratios()
{
    std::vector<benchreport::Ratio> ratios;
    const std::string own = "/threads:-1";
    const std::vector<std::string> args = {own, "/threads:1", "/threads:2"};
    for (const std::string& arg : args) {
        ratios.push_back({"whole render / bare projection", "BM_UpdateSvmImage" + arg, "BM_BareProjection",
                          arg == own ? "0.5" : "-"});
    }
    for (const std::string& arg : args) {
        ratios.push_back({"both mosaics composed / remap", "BM_ApplyLuts" + arg, "BM_RemapFloor" + arg,
                          arg == own ? "1" : "-"});
    }
    return ratios;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchreport::RatioReporter reporter(Ratios());
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    SV_FreeImages();
    SV_FreeSvmImages();
    SV_s32DeinitParam();
    return 0;
}
