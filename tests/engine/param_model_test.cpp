// The parameter object: construction, built-in defaults and the pattern records.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "sv_test_output.h"

#include "svmparam/sv_param_class.h"

namespace {

// Runs Init with standard output captured and returns what it printed, so a test can check that
// text and the test log stays clear; each capture is closed by GetCapturedStdout before the next
// one can begin.
std::string InitQuietly(InnerSV_SvmParamClass& param)
{
    testing::internal::CaptureStdout();
    param.InnerSV_Init();
    return testing::internal::GetCapturedStdout();
}

// Compares the whole block byte for byte, so every field, and any padding bytes, must match; it is
// used both against a value-initialised block and between two channels.
bool SameBlock(const SV_CAMERA_PARAM_S& a, const SV_CAMERA_PARAM_S& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// Aggregate initialisation in member order; only the position varies, so two records (100 and 250)
// can be told apart after an overwrite.
SV_CALI_UCHESSBOARD_PATERN_S ChessRecord(int32_t position)
{
    return {position, {5, 4}, {3, 3}, 20};
}

// Value-initialises the record, then fills eight points scaled by the index, e.g. point 2 is
// (21.0, 40.5); the size (60, 80, 90) is what distinguishes one record from another.
SV_CALI_U8P_PATERN_S U8PRecord(int32_t size)
{
    SV_CALI_U8P_PATERN_S record{};
    record.U8PatternSize = size;
    for (int i = 0; i < 8; ++i) {
        record.stf32ImagePoints[i] = {10.5f * i, 20.25f * i};
    }
    return record;
}

// Before Init the object reports six cameras, a vehicle size of -1, no method, null pattern
// pointers, zeroed camera blocks and null storage pointers.
TEST(ParamModel, NewObjectHoldsNoValuesYet)
{
    InnerSV_SvmParamClass param;
    EXPECT_FALSE(param.bInitialized);
    EXPECT_EQ(param.s32CameraNum, 6);
    EXPECT_EQ(param.VehicleSize.s32Width, -1);
    EXPECT_EQ(param.VehicleSize.s32Length, -1);
    const SV_CAMERA_PARAM_S zero{};
    for (int ch = 0; ch < 6; ++ch) {
        EXPECT_EQ(param.CaiMethod[ch], SV_ENUM_CALI_NONE) << ch;
        EXPECT_EQ(param.pstCaliPatern[ch], nullptr) << ch;
        EXPECT_TRUE(SameBlock(param.stCameraParams[ch], zero)) << ch;
    }
    EXPECT_EQ(param.pReadStorage, nullptr);
    EXPECT_EQ(param.pWriteStorage, nullptr);
    // Pins both the spelling and the index of each of the fifteen key names.
    const char* expectedKeys[15] = {"K", "Distortion", "Rotate", "Translate", "ImageSize", "VehicleSize",
                                    "ChessBoardPosition", "ChessBoardCenter", "ChessBoardEdge", "GridSize",
                                    "U8PatternSize", "ImagePoints", "BackwardTrace", "WheelBase", "RearWheelOffset"};
    for (int i = 0; i < 15; ++i) {
        EXPECT_STREQ(param.pcKeyName[i], expectedKeys[i]);
    }
}

TEST(ParamModel, InitGivesTheBuiltInDefaults)
{
    InnerSV_SvmParamClass param;
    // Init must print exactly this text, with no trailing newline, or the comparison fails.
    EXPECT_EQ(InitQuietly(param), "InnerSV_Init end");
    ASSERT_TRUE(param.bInitialized);

    const SV_CAMERA_PARAM_S& front = param.stCameraParams[SV_ENUM_CAMERA_FRONT];
    const double K[9] = {504.958992, 0, 991.2572498892991, 0, 479.5669576746, 549.7217371188, 0, 0, 1};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(front.K[i], K[i]) << i;
    }
    EXPECT_EQ(front.Rotate[0], 2.4011975963804306);
    EXPECT_EQ(front.Translate[2], -0.1633607600000325);
    EXPECT_EQ(param.stCameraParams[SV_ENUM_CAMERA_BACK].Rotate[2], -2.8571070380253665);
    EXPECT_EQ(param.stCameraParams[SV_ENUM_CAMERA_LEFT].Translate[1], 0.9541133710440556);
    EXPECT_EQ(param.stCameraParams[SV_ENUM_CAMERA_RIGHT].Rotate[1], 0.09381122936401802);
    for (int ch = 0; ch < 6; ++ch) {
        const SV_CAMERA_PARAM_S& block = param.stCameraParams[ch];
        EXPECT_EQ(block.ImageSize[0], 1920);
        EXPECT_EQ(block.ImageSize[1], 1080);
        for (double d : block.Distortion) {
            EXPECT_EQ(d, 0.0);
        }
        EXPECT_EQ(param.CaiMethod[ch], SV_ENUM_CALI_NONE);
    }
    // Channels 4 and 5 start as byte-identical copies of channels 0 and 1.
    EXPECT_TRUE(SameBlock(param.stCameraParams[4], param.stCameraParams[0]));
    EXPECT_TRUE(SameBlock(param.stCameraParams[5], param.stCameraParams[1]));

    uint32_t bits = 0;
    // Copying the float into an integer reads its stored bit pattern without breaking aliasing
    // rules, so the default is checked exactly rather than within a tolerance.
    std::memcpy(&bits, &param.OverlayAngle[0], sizeof(bits));
    EXPECT_EQ(bits, 0x3F0624DDu);
    const float py[4] = {0.25f, 0.25f, 0.75f, 0.75f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(param.OverlayAngle[i], 0.524f);
        // Widening the stored float to double exposes its real value, 0.5239999890327454, not
        // 0.524.
        EXPECT_EQ(static_cast<double>(param.OverlayAngle[i]), 0.5239999890327454);
        EXPECT_EQ(param.DiplayRegion[i], 330);
        EXPECT_EQ(param.OutTrigle[i].Py, py[i]);
        EXPECT_EQ(param.OutTrigle[i].Lenth, 150);
        EXPECT_EQ(param.OutTrigle[i].Visable, 1);
    }
    EXPECT_EQ(param.VehicleSize.s32Width, 280);
    EXPECT_EQ(param.VehicleSize.s32Length, 660);
    EXPECT_EQ(param.WheelBase, 300);
    EXPECT_EQ(param.RearWheelOffset, 150);
}

// A second Init restores camera defaults (K[0] goes from 1.0 back to 504.958992) but leaves the
// calibration method and pattern pointer of each channel as they were.
TEST(ParamModel, InitTwiceKeepsMethodsAndPatterns)
{
    InnerSV_SvmParamClass param;
    InitQuietly(param);
    const int32_t method = SV_ENUM_CALI_U8P;
    const int32_t ch = 2;
    const SV_CALI_U8P_PATERN_S record = U8PRecord(80);
    ASSERT_EQ(param.InnerSV_s32SetCaliPatern(&method, &ch, &record), 0);
    // The pointer is kept to show that the same allocation survives the second Init.
    void* kept = param.pstCaliPatern[ch];
    param.stCameraParams[0].K[0] = 1.0;
    InitQuietly(param);
    EXPECT_EQ(param.stCameraParams[0].K[0], 504.958992);
    EXPECT_EQ(param.CaiMethod[ch], SV_ENUM_CALI_U8P);
    EXPECT_EQ(param.pstCaliPatern[ch], kept);
}

// Every test here starts from an initialised object, because pattern calls on an object that was
// never initialised abort.
class ParamPatterns : public testing::Test {
protected:
    void SetUp() override { InitQuietly(param); }

    // Takes values and passes their addresses, since the pattern API reads its method and channel
    // through pointers.
    int32_t Set(int32_t method, int32_t ch, const void* record)
    {
        return param.InnerSV_s32SetCaliPatern(&method, &ch, record);
    }

    InnerSV_SvmParamClass param;
};

TEST_F(ParamPatterns, GetterOfMethodNoneLeavesThePatternOutput)
{
    // A sentinel that is only compared and never dereferenced, to show the getter does not write
    // to the output.
    void* out = reinterpret_cast<void*>(0x1234);
    int32_t method = -7;
    const int32_t ch = 1;
    EXPECT_EQ(param.InnerSV_s32GetCaliPatern(&ch, &out, &method), 0);
    EXPECT_EQ(method, SV_ENUM_CALI_NONE);
    EXPECT_EQ(out, reinterpret_cast<void*>(0x1234));
}

// Setting the same method again overwrites the existing record in place; switching to another
// method installs a record at a different address.
TEST_F(ParamPatterns, ChessboardIsOverwrittenInPlaceThenReplacedByEightPoints)
{
    const SV_CALI_UCHESSBOARD_PATERN_S first = ChessRecord(100);
    const SV_CALI_UCHESSBOARD_PATERN_S second = ChessRecord(250);
    ASSERT_EQ(Set(SV_ENUM_CALI_CHESSBOARD, 0, &first), 0);
    void* record = param.pstCaliPatern[0];
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(Set(SV_ENUM_CALI_CHESSBOARD, 0, &second), 0);
    EXPECT_EQ(param.pstCaliPatern[0], record);
    EXPECT_EQ(static_cast<SV_CALI_UCHESSBOARD_PATERN_S*>(record)->ChessBoardPosition, 250);

    const SV_CALI_U8P_PATERN_S eight = U8PRecord(60);
    ASSERT_EQ(Set(SV_ENUM_CALI_U8P, 0, &eight), 0);
    EXPECT_EQ(param.CaiMethod[0], SV_ENUM_CALI_U8P);
    EXPECT_NE(param.pstCaliPatern[0], record);
    EXPECT_EQ(std::memcmp(param.pstCaliPatern[0], &eight, sizeof(eight)), 0);

    // The getter hands out a copy that the caller owns.
    void* copy = nullptr;
    int32_t method = -1;
    const int32_t ch = 0;
    // The returned copy must match the stored record byte for byte yet live at another address.
    ASSERT_EQ(param.InnerSV_s32GetCaliPatern(&ch, &copy, &method), 0);
    EXPECT_EQ(method, SV_ENUM_CALI_U8P);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, param.pstCaliPatern[0]);
    EXPECT_EQ(std::memcmp(copy, &eight, sizeof(eight)), 0);
    std::free(copy);
}

// Setting method NONE changes only the method; the old record stays in place until a new pattern
// is set, which then brings in a different record.
TEST_F(ParamPatterns, MethodNoneKeepsTheRecordUntilANewOneIsSet)
{
    const SV_CALI_U8P_PATERN_S eight = U8PRecord(60);
    ASSERT_EQ(Set(SV_ENUM_CALI_U8P, 3, &eight), 0);
    void* record = param.pstCaliPatern[3];
    ASSERT_EQ(Set(SV_ENUM_CALI_NONE, 3, nullptr), 0);
    EXPECT_EQ(param.CaiMethod[3], SV_ENUM_CALI_NONE);
    EXPECT_EQ(param.pstCaliPatern[3], record);

    const SV_CALI_U8P_PATERN_S other = U8PRecord(90);
    ASSERT_EQ(Set(SV_ENUM_CALI_U8P, 3, &other), 0);
    EXPECT_EQ(param.CaiMethod[3], SV_ENUM_CALI_U8P);
    EXPECT_NE(param.pstCaliPatern[3], record);
    EXPECT_EQ(static_cast<SV_CALI_U8P_PATERN_S*>(param.pstCaliPatern[3])->U8PatternSize, 90);
}

using ParamPatternsDeathTest = ParamPatterns;

TEST_F(ParamPatternsDeathTest, ChannelsAboveTheBackCameraAreMisuse)
{
    const SV_CALI_U8P_PATERN_S eight = U8PRecord(60);
    // Channels 4 and 5 hold camera blocks but are rejected for patterns, as is -1.
    for (int32_t ch : {4, 5, -1}) {
        void* out = nullptr;
        int32_t method = 0;
        // The getter's message is expected on standard output, while the setter's message is
        // matched against its failed assertion text.
        SV_EXPECT_STDOUT_DEATH(param.InnerSV_s32GetCaliPatern(&ch, &out, &method), "Camera Channel disvalid") << ch;
        EXPECT_DEATH(Set(SV_ENUM_CALI_U8P, ch, &eight), "s32Ch<=SV_ENUM_CAMERA_BACK") << ch;
    }
}

// On an object without Init, both the getter and the setter end the process.
TEST(ParamModelDeathTest, PatternsOfAnObjectNotInitialisedAreMisuse)
{
    InnerSV_SvmParamClass param;
    const int32_t ch = 0;
    const int32_t method = SV_ENUM_CALI_U8P;
    const SV_CALI_U8P_PATERN_S eight = U8PRecord(60);
    void* out = nullptr;
    int32_t got = 0;
    SV_EXPECT_STDOUT_DEATH(param.InnerSV_s32GetCaliPatern(&ch, &out, &got),
                           "InnerSV_SvmParamClass Used befor Initialized");
    EXPECT_DEATH(param.InnerSV_s32SetCaliPatern(&method, &ch, &eight), "SV_TRUE==bInitialized");
}

}  // namespace
