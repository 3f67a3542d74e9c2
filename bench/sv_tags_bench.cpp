// Tag detection on a 1920 x 1080 picture with both boards, next to the bare detector call with the
// same settings, so the cost of our own work around each pass shows.
#include <iostream>
#include <streambuf>
#include <vector>

#include <apriltag/apriltag.h>
#include <apriltag/tag16h5.h>
#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include "sv_engine.h"
#include "sv_test_scene.h"

namespace {

const cv::Mat& TwoTagGray()
{
    static const cv::Mat gray = [] {
        cv::Mat picture(1080, 1920, CV_8UC3, cv::Scalar(128, 128, 128));
        svtest::PastePicture(picture, svtest::Tag16h5Picture(23), {300, 400}, 20);
        svtest::PastePicture(picture, svtest::Tag16h5Picture(11), {1400, 300}, 20);
        cv::Mat result;
        cv::cvtColor(picture, result, cv::COLOR_BGR2GRAY);
        return result;
    }();
    return gray;
}

// Keeps the " tags detected" lines out of the report; they are still formatted and written, into
// a buffer that drops them (a null buffer would fail the stream and skip the formatting).
class QuietStdout {
public:
    QuietStdout() : saved(std::cout.rdbuf(&sink)) {}
    ~QuietStdout() { std::cout.rdbuf(saved); }

private:
    class DroppingBuffer : public std::streambuf {
    protected:
        int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    };

    DroppingBuffer sink;
    std::streambuf* saved;
};

// The detector blurs its input in place, so every pass starts from a fresh copy.
void BM_BareDetectorPass(benchmark::State& state)
{
    const int32_t s32Pass = static_cast<int32_t>(state.range(0));
    apriltag_family_t* family = tag16h5_create();
    apriltag_detector_t* detector = apriltag_detector_create();
    apriltag_detector_add_family_bits(detector, family, 2);
    ISV_ConfigureTagDetector(detector, s32Pass);
    cv::Mat work;
    for (auto _ : state) {
        TwoTagGray().copyTo(work);
        image_u8_t image = {work.cols, work.rows, work.cols, work.data};
        zarray_t* detections = apriltag_detector_detect(detector, &image);
        benchmark::DoNotOptimize(zarray_size(detections));
        apriltag_detections_destroy(detections);
    }
    apriltag_detector_destroy(detector);
    tag16h5_destroy(family);
}

void BM_DetectTagsPass(benchmark::State& state)
{
    const int32_t s32Pass = static_cast<int32_t>(state.range(0));
    QuietStdout quiet;
    cv::Mat work;
    std::vector<SV_TAG_RECORD_S> kept;
    for (auto _ : state) {
        TwoTagGray().copyTo(work);
        SV_s32DetectTags(work, &s32Pass, kept);
        benchmark::DoNotOptimize(kept.data());
    }
}

void BM_DetectTagCorners(benchmark::State& state)
{
    QuietStdout quiet;
    double left[8];
    double right[8];
    for (auto _ : state) {
        SV_s32DetectTagCorners(TwoTagGray(), left, right);
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
    }
}

BENCHMARK(BM_BareDetectorPass)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectTagsPass)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectTagCorners)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
