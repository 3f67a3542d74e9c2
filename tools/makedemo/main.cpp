// Writes the demo picture directory: the four 1920 x 1080 camera pictures of the demo scene
// (a tag board at each corner of the vehicle on a coloured checker, seen by cameras a little
// off the engine's defaults) as demo_l.jpg, demo_r.jpg, demo_f.jpg and demo_b.jpg, and no
// parameter file, so that opening the directory shows the defaults' misaligned mosaic.
//   makedemo <directory>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include <opencv2/imgcodecs.hpp>

#include "sv_calibration_scene.h"

namespace {

const char* const kMarkers[4] = {"_l.jpg", "_r.jpg", "_f.jpg", "_b.jpg"};

// Rays per pixel along each axis: smooth edges, and a JPEG that stays small.
constexpr int kSupersample = 3;
constexpr int kJpegQuality = 92;

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: makedemo <directory>\n";
        return 2;
    }
    const std::filesystem::path directory(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    for (int32_t ch = 0; ch < 4; ++ch) {
        const cv::Mat picture = svtest::RenderScenePicture(svtest::DemoScene(), ch, kSupersample);
        const std::filesystem::path path = directory / (std::string("demo") + kMarkers[ch]);
        if (!cv::imwrite(path.string(), picture, {cv::IMWRITE_JPEG_QUALITY, kJpegQuality})) {
            std::cerr << "makedemo: cannot write " << path.string() << "\n";
            return 1;
        }
        std::cout << path.string() << "\n";
    }
    return 0;
}
