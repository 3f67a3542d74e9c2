// The range check of a camera block: it says what the parameter file's reader will say
// when the block is written and read back.
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sv_engine.h"
#include "svmparam/sv_param_class.h"

namespace fs = std::filesystem;

namespace {

// One edit of camera 2's default block, and whether both the range check and the reader should
// accept the result. The name labels failures.
struct BlockCase {
    const char* name;
    std::function<void(SV_CAMERA_PARAM_S&)> edit;
    bool readable;
};

// NaN fails every comparison, so these cases show the check tests for finite values and not only
// against the bounds.
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The cases sit on the range edges. K runs from 0 up to but not including 1920, and the value just
// below 1920 passes. Distortion runs from -1 below 1, Rotate from -10 below 10, and Translate
// below 10. ImageSize is not checked at all.
std::vector<BlockCase> BlockCases()
{
    return {
        {"the defaults", [](SV_CAMERA_PARAM_S&) {}, true},
        {"what the adjust panel writes: K zero but fx, fy, cx, cy and 1",
         [](SV_CAMERA_PARAM_S& b) {
             for (double& k : b.K) {
                 k = 0.0;
             }
             b.K[0] = 503.959;
             b.K[2] = 960.0;
             b.K[4] = 504.0;
             b.K[5] = 540.0;
             b.K[8] = 1.0;
             for (double& d : b.Distortion) {
                 d = 0.0;
             }
         },
         true},
        {"fx of 0", [](SV_CAMERA_PARAM_S& b) { b.K[0] = 0.0; }, true},
        {"fx just below 0", [](SV_CAMERA_PARAM_S& b) { b.K[0] = -0.5; }, false},
        {"cx just below 1920", [](SV_CAMERA_PARAM_S& b) { b.K[2] = std::nextafter(1920.0, 0.0); }, true},
        {"cx of 1920", [](SV_CAMERA_PARAM_S& b) { b.K[2] = 1920.0; }, false},
        {"K[8] not a number", [](SV_CAMERA_PARAM_S& b) { b.K[8] = kNan; }, false},
        {"distortion of -1", [](SV_CAMERA_PARAM_S& b) { b.Distortion[3] = -1.0; }, true},
        {"distortion of 1", [](SV_CAMERA_PARAM_S& b) { b.Distortion[0] = 1.0; }, false},
        {"rotation of -10", [](SV_CAMERA_PARAM_S& b) { b.Rotate[1] = -10.0; }, true},
        {"rotation of 10", [](SV_CAMERA_PARAM_S& b) { b.Rotate[2] = 10.0; }, false},
        {"rotation below -10", [](SV_CAMERA_PARAM_S& b) { b.Rotate[0] = -10.01; }, false},
        {"translation just below 10", [](SV_CAMERA_PARAM_S& b) { b.Translate[0] = 9.99; }, true},
        {"translation of 10", [](SV_CAMERA_PARAM_S& b) { b.Translate[2] = 10.0; }, false},
        {"translation infinite", [](SV_CAMERA_PARAM_S& b) { b.Translate[1] = -kInf; }, false},
        {"a picture size the reader does not check", [](SV_CAMERA_PARAM_S& b) { b.ImageSize[0] = -5; }, true},
    };
}

class ParamCheck : public testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / "sv_param_check";
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "param.xml").string();
        testing::internal::CaptureStdout();
        // The defaults object supplies the starting block for every case. Its init log is captured
        // and dropped.
        defaults.InnerSV_Init();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override { fs::remove_all(dir); }

    // The reader's verdict on a file holding the block as camera 2.
    bool ReaderAccepts(const SV_CAMERA_PARAM_S& block)
    {
        InnerSV_SvmParamClass param;
        testing::internal::CaptureStdout();
        param.InnerSV_Init();
        // Only camera 2 changes, so the rest of the file holds defaults and this block alone
        // decides the reader's verdict.
        param.stCameraParams[2] = block;
        EXPECT_EQ(param.InnerSV_s32WriteToXml(path), 0);
        InnerSV_SvmParamClass reread;
        // Patterns are not read, so calibration records play no part in the verdict.
        const bool bReadPattern = false;
        const int32_t ret = reread.InnerSV_s32ReadFromXml(path, &bReadPattern);
        testing::internal::GetCapturedStdout();
        return ret == 0;
    }

    fs::path dir;
    std::string path;
    InnerSV_SvmParamClass defaults;
};

TEST_F(ParamCheck, AgreesWithTheReader)
{
    for (const BlockCase& c : BlockCases()) {
        SCOPED_TRACE(c.name);
        SV_CAMERA_PARAM_S block = defaults.stCameraParams[2];
        c.edit(block);
        // Both verdicts are held to the same expectation, which is how the check is shown to agree
        // with the reader.
        EXPECT_EQ(SV_s32CheckCameraParam(&block), c.readable ? 0 : -1);
        EXPECT_EQ(ReaderAccepts(block), c.readable);
    }
}

}  // namespace
