// The engine interface: pictures, parameter object and the misuse aborts.
#include <filesystem>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include "sv_engine.h"
#include "sv_state.h"
#include "sv_test_output.h"

namespace fs = std::filesystem;

namespace {

// Each test starts and ends with no pictures loaded and no parameter object, and works in its own
// temporary directory, so tests share neither files nor the engine's global state.
class EngineInterface : public testing::Test {
protected:
    void SetUp() override
    {
        // Clears the global state first, because an earlier test may have ended before its
        // TearDown put it back.
        SV_FreeImages();
        SV_s32DeinitParam();
        // The directory is named after the running test so each test's files stay apart, and
        // removing it first drops anything left from an earlier run.
        dir = fs::temp_directory_path() /
              ("sv_interface_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        SV_FreeImages();
        SV_s32DeinitParam();
        fs::remove_all(dir);
    }

    // Writes a picture of the given size and pixel type with every channel set to 90, then returns
    // its path. A failed write marks the test failed, but the path is still returned.
    std::string Picture(const std::string& name, int cols, int rows, int type)
    {
        cv::Mat picture(rows, cols, type, cv::Scalar::all(90));
        const std::string path = (dir / name).string();
        EXPECT_TRUE(cv::imwrite(path, picture));
        return path;
    }

    // Returns what SV_LoadImages prints, so tests can compare its log text exactly.
    static std::string Load(const std::string& l, const std::string& r, const std::string& f, const std::string& b)
    {
        testing::internal::CaptureStdout();
        SV_LoadImages(l, r, f, b);
        return testing::internal::GetCapturedStdout();
    }

    // The call must return 0 even when the file does not exist, and the tests rely on this. The
    // printed log is returned for comparison.
    static std::string InitParam(const std::string& path)
    {
        testing::internal::CaptureStdout();
        EXPECT_EQ(SV_s32InitParam(path), 0);
        return testing::internal::GetCapturedStdout();
    }

    fs::path dir;
};

TEST_F(EngineInterface, LoadImagesFillsTheSlotsAndLogsEachDecode)
{
    const std::string left = Picture("l.png", 64, 48, CV_8UC3);
    const std::string grey = Picture("r.png", 32, 24, CV_8UC1);
    const std::string missing = (dir / "missing.jpg").string();
    const std::string output = Load(left, grey, missing, "");
    // The grey picture is logged with three channels because it is loaded as colour. The absent
    // file logs size 0:0 and one channel, and the empty fourth path logs nothing at all.
    EXPECT_EQ(output,
              "image size:64:48\nimage channl:3\n"
              "image size:32:24\nimage channl:3\n"
              "image size:0:0\nimage channl:1\n");

    ASSERT_NE(SV_GetCameraImage(0), nullptr);
    ASSERT_NE(SV_GetCameraImage(1), nullptr);
    EXPECT_EQ(SV_GetCameraImage(1)->type(), CV_8UC3);
    // Slot 2 named an absent file and slot 3 an empty path, so both stay empty. Channels 4 and -1
    // lie outside the four slots.
    EXPECT_EQ(SV_GetCameraImage(2), nullptr);
    EXPECT_EQ(SV_GetCameraImage(3), nullptr);
    EXPECT_EQ(SV_GetCameraImage(4), nullptr);
    EXPECT_EQ(SV_GetCameraImage(-1), nullptr);

    // Prefilled with 7 and 9 so the failing calls below can be seen to leave the output alone.
    SV_SIZE_S size{7, 9};
    EXPECT_EQ(SV_s32GetImageSize(1, &size), 0);
    EXPECT_EQ(size.s32Width, 32);
    EXPECT_EQ(size.s32Height, 24);
    for (int32_t ch : {2, 3, 4, -1}) {
        SV_SIZE_S untouched{7, 9};
        EXPECT_EQ(SV_s32GetImageSize(ch, &untouched), -1) << ch;
        EXPECT_EQ(untouched.s32Width, 7);
        EXPECT_EQ(untouched.s32Height, 9);
    }
}

TEST_F(EngineInterface, SecondLoadReplacesTheWholeSet)
{
    const std::string a = Picture("a.png", 40, 30, CV_8UC3);
    const std::string b = Picture("b.png", 20, 10, CV_8UC3);
    Load(a, a, a, a);
    // The second load clears slots 0, 2 and 3, which the first load filled, rather than keeping an
    // old picture wherever the new path is empty.
    Load("", b, "", "");
    EXPECT_EQ(SV_GetCameraImage(0), nullptr);
    ASSERT_NE(SV_GetCameraImage(1), nullptr);
    EXPECT_EQ(SV_GetCameraImage(1)->cols, 20);
    EXPECT_EQ(SV_GetCameraImage(2), nullptr);
    EXPECT_EQ(SV_GetCameraImage(3), nullptr);
    SV_FreeImages();
    EXPECT_EQ(SV_GetCameraImage(1), nullptr);
}

TEST_F(EngineInterface, WithoutAParameterObjectEverythingFailsUntouched)
{
    SV_CAMERA_PARAM_S block{};
    // A marker value: a failing call must not overwrite the caller's block.
    block.K[0] = 42.0;
    SV_VEHICLE_SIZE_S vehicle{11, 22};
    const int32_t ch = 0;
    EXPECT_EQ(SV_s32GetCameraParam(&ch, &block), -1);
    EXPECT_EQ(SV_s32SetCameraParam(&ch, &block), -1);
    EXPECT_EQ(SV_s32GetVehicleSize(&vehicle), -1);
    EXPECT_EQ(SV_s32SetVehicleSize(&vehicle), -1);
    EXPECT_EQ(SV_s32SaveParam((dir / "x.xml").string()), -1);
    EXPECT_EQ(block.K[0], 42.0);
    EXPECT_EQ(vehicle.s32Width, 11);
    EXPECT_FALSE(fs::exists(dir / "x.xml"));
}

TEST_F(EngineInterface, MissingParameterFileGivesTheDefaults)
{
    const std::string missing = (dir / "empty.xml").string();
    // The read-failure line ends in a newline while the closing "InnerSV_Init end" has none. The
    // call still returns 0, and the defaults checked below are in force.
    EXPECT_EQ(InitParam(missing), "InnerSV_s32ReadFromXml:Read " + missing + " failed\nInnerSV_Init end");
    SV_VEHICLE_SIZE_S vehicle{};
    ASSERT_EQ(SV_s32GetVehicleSize(&vehicle), 0);
    EXPECT_EQ(vehicle.s32Width, 280);
    EXPECT_EQ(vehicle.s32Length, 660);
    ASSERT_NE(g_pSvmParam, nullptr);
    EXPECT_TRUE(g_pSvmParam->bInitialized);
}

TEST_F(EngineInterface, BlocksAndVehicleSizeSurviveSaveAndInit)
{
    InitParam((dir / "none.xml").string());
    SV_CAMERA_PARAM_S block{};
    const int32_t back = SV_ENUM_CAMERA_BACK;
    ASSERT_EQ(SV_s32GetCameraParam(&back, &block), 0);
    // Compared exactly, because this is the back camera's default rotation.
    EXPECT_EQ(block.Rotate[1], -1.2573350830933567);
    block.K[0] = 1500.25;
    block.Translate[2] = -0.75;
    ASSERT_EQ(SV_s32SetCameraParam(&back, &block), 0);
    const SV_VEHICLE_SIZE_S vehicle{190, 480};
    ASSERT_EQ(SV_s32SetVehicleSize(&vehicle), 0);

    const std::string saved = (dir / "caliresult.xml").string();
    ASSERT_EQ(SV_s32SaveParam(saved), 0);
    // Saving into a directory that does not exist fails with -1.
    EXPECT_EQ(SV_s32SaveParam((dir / "no" / "such.xml").string()), -1);

    const std::string output = InitParam(saved);
    // Re-initialising from the saved file replaces the defaults. It prints the success line and
    // the vehicle size just set.
    EXPECT_EQ(output, "read:" + saved + "succed \nvehicle size:190:480\n");
    SV_CAMERA_PARAM_S reread{};
    ASSERT_EQ(SV_s32GetCameraParam(&back, &reread), 0);
    EXPECT_EQ(reread.K[0], 1500.25);
    EXPECT_EQ(reread.Translate[2], -0.75);
}

TEST_F(EngineInterface, MosaicsDoNotExistBeforeTheFirstRender)
{
    SV_FreeSvmImages();
    EXPECT_EQ(SV_GetSvmImage(), nullptr);
    EXPECT_EQ(SV_GetSingleViewImage(), nullptr);
}

TEST(EngineUnitAspect, LargerSideBecomesOne)
{
    // For 1920 x 1080 the width is larger, so x = 1 and y = 1080 / 1920 = 0.5625. For 280 x 660
    // the length is larger, so y = 1 and x = 280 / 660.
    const cv::Point2f wide = SV_GetUnitAspect({1920, 1080});
    EXPECT_FLOAT_EQ(wide.x, 1.0f);
    EXPECT_FLOAT_EQ(wide.y, 0.5625f);
    const cv::Point2f tall = SV_GetUnitAspect({280, 660});
    EXPECT_FLOAT_EQ(tall.x, 280.0f / 660.0f);
    EXPECT_FLOAT_EQ(tall.y, 1.0f);
    const cv::Point2f square = SV_GetUnitAspect({5, 5});
    EXPECT_FLOAT_EQ(square.x, 1.0f);
    EXPECT_FLOAT_EQ(square.y, 1.0f);
}

using EngineInterfaceDeathTest = EngineInterface;

TEST_F(EngineInterfaceDeathTest, ChannelsOutsideTheCamerasAbort)
{
    InitParam((dir / "none.xml").string());
    SV_CAMERA_PARAM_S block{};
    for (int32_t ch : {4, -1}) {
        // Each call must end the process, and the message must lead what it prints.
        SV_EXPECT_STDOUT_DEATH(SV_s32GetCameraParam(&ch, &block), "^Camera Channel disvalid\n");
        SV_EXPECT_STDOUT_DEATH(SV_s32SetCameraParam(&ch, &block), "^Camera Channel disvalid\n");
    }
}

TEST_F(EngineInterfaceDeathTest, ObjectNotInitialisedAborts)
{
    // This object never ran InnerSV_Init and is made the global one directly, so every call below
    // meets an uninitialised object.
    g_pSvmParam = new InnerSV_SvmParamClass();
    SV_CAMERA_PARAM_S block{};
    SV_VEHICLE_SIZE_S vehicle{};
    const int32_t bad = 9;
    // Initialisation is tested before the channel.
    SV_EXPECT_STDOUT_DEATH(SV_s32GetCameraParam(&bad, &block), "^InnerSV_SvmParamClass Used Befor Init\n");
    SV_EXPECT_STDOUT_DEATH(SV_s32SetCameraParam(&bad, &block), "^InnerSV_SvmParamClass Used Befor Init\n");
    SV_EXPECT_STDOUT_DEATH(SV_s32GetVehicleSize(&vehicle), "^InnerSV_SvmParamClass Used Befor Init\n");
    SV_EXPECT_STDOUT_DEATH(SV_s32SetVehicleSize(&vehicle), "^InnerSV_SvmParamClass Used Befor Init\n");
}

}  // namespace
