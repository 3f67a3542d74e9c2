// The parameter file: exact round trip, failure codes and damaged content.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "sv_engine.h"
#include "sv_state.h"
#include "svmparam/sv_param_class.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so every byte, including NUL and carriage returns, comes back unchanged.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opens in binary with truncation, so the file holds exactly the given bytes. The CRLF and NUL
// cases depend on no line-end translation.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Byte range of the element <name ...>...</name> at or after `from`.
std::pair<size_t, size_t> ElementRange(const std::string& text, const std::string& name, size_t from = 0)
{
    // The pattern is "<" and the name followed by a space or '>', so it matches only that exact
    // name. Searching for CameraParam1 does not stop at a CameraParam10, nor does K stop at a
    // longer tag that starts with K.
    const std::regex open("<" + name + "[ >]");
    std::smatch m;
    std::string::const_iterator begin = text.begin() + static_cast<long>(from);
    if (!std::regex_search(begin, text.end(), m, open)) {
        ADD_FAILURE() << "no element " << name;
        return {0, 0};
    }
    // The match position counts from `begin`, so `from` is added back to give an offset into the
    // whole text.
    const size_t start = static_cast<size_t>(m.position(0)) + from;
    const std::string close = "</" + name + ">";
    // The range runs through the first closing tag after the start. That tag is the element's own
    // when elements of that name are not nested inside one another.
    const size_t end = text.find(close, start) + close.size();
    return {start, end};
}

// Replaces the element `child` inside the top-level element `top` (or `top` itself).
std::string ReplaceElement(std::string text, const std::string& top, const std::string& child, const std::string& with)
{
    auto range = ElementRange(text, top);
    if (!child.empty()) {
        // The child is searched for from the top element's start. So ("CameraParam1", "K")
        // replaces camera 1's K, not the K of camera 0 earlier in the file.
        range = ElementRange(text, child, range.first);
    }
    // An empty replacement removes the element altogether, which is how RemoveElement works.
    return text.replace(range.first, range.second - range.first, with);
}

std::string RemoveElement(const std::string& text, const std::string& top, const std::string& child = "")
{
    return ReplaceElement(text, top, child, "");
}

// A matrix node with rows and cols as the given texts.
std::string MatrixShaped(const std::string& name, const std::string& rows, const std::string& cols,
                         const std::string& dt, const std::string& data)
{
    // Rows and cols are passed as text so tests can write shapes that are not numbers, such as
    // "abc" or "4.5", in the storage's XML matrix layout.
    return "<" + name + " type_id=\"opencv-matrix\"><rows>" + rows + "</rows><cols>" + cols + "</cols><dt>" + dt +
           "</dt><data>" + data + "</data></" + name + ">";
}

std::string Matrix(const std::string& name, int rows, int cols, const std::string& dt, const std::string& data)
{
    return MatrixShaped(name, std::to_string(rows), std::to_string(cols), dt, data);
}

std::string MatrixOf3Dimensions(const std::string& name, const std::string& sizes, const std::string& dt,
                                const std::string& data)
{
    // This is the storage's n-dimensional matrix layout, where sizes is a list of dimensions such
    // as "1 3 3".
    return "<" + name + " type_id=\"opencv-nd-matrix\"><sizes>" + sizes + "</sizes><dt>" + dt + "</dt><data>" + data +
           "</data></" + name + ">";
}

// Builds depth opening texts, then a 1, then depth closing texts. For example ("<a>", "</a>", 2)
// gives "<a><a>1</a></a>", and ("- ", "", 3) gives "- - - 1".
std::string Nested(const std::string& open, const std::string& close, int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    text += "1";
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

const char* const kGoodK = "504.9 0 991.2 0 479.5 549.7 0 0 1";

// Declared here because the fixture calls it before its definition below.
void FillDistinctValues(InnerSV_SvmParamClass& param);

class ParamFile : public testing::Test {
protected:
    // Each test gets its own directory named after it, and every read and write goes through
    // param.xml inside it.
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("sv_param_file_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "param.xml").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // InnerSV_Init prints a log line, which is captured and dropped so it does not mix with output
    // being checked.
    static void Init(InnerSV_SvmParamClass& param)
    {
        testing::internal::CaptureStdout();
        param.InnerSV_Init();
        testing::internal::GetCapturedStdout();
    }

    // A file written by the system from the defaults, as text.
    std::string DefaultFileText()
    {
        InnerSV_SvmParamClass param;
        Init(param);
        EXPECT_EQ(param.InnerSV_s32WriteToXml(path), 0);
        return ReadText(path);
    }

    // A file written by the system from FillDistinctValues, as text.
    std::string DistinctFileText(InnerSV_SvmParamClass& written)
    {
        Init(written);
        FillDistinctValues(written);
        EXPECT_EQ(written.InnerSV_s32WriteToXml(path), 0);
        return ReadText(path);
    }

    // Writes the text to the file and reads it back into param. Returns the reader's code and,
    // when asked, what the read printed.
    int32_t Read(InnerSV_SvmParamClass& param, const std::string& text, bool bReadPattern, std::string* output = nullptr)
    {
        WriteText(path, text);
        testing::internal::CaptureStdout();
        const int32_t ret = param.InnerSV_s32ReadFromXml(path, &bReadPattern);
        const std::string out = testing::internal::GetCapturedStdout();
        if (output != nullptr) {
            *output = out;
        }
        // Checked after every read, good or bad, so each read is seen to release its storage.
        EXPECT_EQ(param.pReadStorage, nullptr);
        return ret;
    }

    fs::path dir;
    std::string path;
};

// Every field holds a value the defaults do not, floats that need all their bits.
void FillDistinctValues(InnerSV_SvmParamClass& param)
{
    for (int ch = 0; ch < 6; ++ch) {
        SV_CAMERA_PARAM_S& block = param.stCameraParams[ch];
        for (int i = 0; i < 9; ++i) {
            // Each K entry differs per camera by 0.1 and carries a value nudged one step toward 1.
            // A text form with too few digits would therefore not read back equal.
            block.K[i] = 1279.0 + 0.1 * ch + std::nextafter(1.0 / 3.0 * i, 1.0);
        }
        for (int i = 0; i < 4; ++i) {
            // The largest i gives -0.999999999 + 3 × 0.123456789012345 ≈ -0.63, so every
            // distortion stays inside the reader's range from -1 below 1.
            block.Distortion[i] = -0.999999999 + 0.123456789012345 * i + ch * 1e-17;
        }
        for (int i = 0; i < 3; ++i) {
            // i + ch runs from 0 to 7, so Rotate spans about -9.88 to 0.02 and Translate about 10
            // down to -2.12, all inside the reader's ranges. Translate at i + ch = 0 is
            // 9.99999999999, just below its bound of 10.
            block.Rotate[i] = -9.87654321098765 + std::sqrt(2.0) * (i + ch);
            block.Translate[i] = 9.99999999999 - std::sqrt(3.0) * (i + ch);
        }
        block.ImageSize[0] = 1280 + ch;
        block.ImageSize[1] = 720 - ch;
    }
    for (int i = 0; i < 4; ++i) {
        // Floats one step off 0.1, 0.2, 0.3 and 0.4 need all their bits to survive the text form.
        param.OverlayAngle[i] = std::nextafter(0.1f * (i + 1), 1.0f);
        param.DiplayRegion[i] = 100 + 7 * i;
        param.OutTrigle[i] = {std::nextafter(0.3f * i, -1.0f), 90 + i, i % 2};
    }
    param.WheelBase = 271;
    param.RearWheelOffset = 96;
    param.VehicleSize = {193, 487};

    // Only channels 0 to 3 are given a record below: U8P on 0 and 3, chessboard on 1, and none on
    // 2.
    const int32_t methods[6] = {SV_ENUM_CALI_U8P, SV_ENUM_CALI_CHESSBOARD, SV_ENUM_CALI_NONE,
                                SV_ENUM_CALI_U8P, SV_ENUM_CALI_CHESSBOARD, SV_ENUM_CALI_U8P};
    for (int32_t ch = 0; ch < 4; ++ch) {
        if (methods[ch] == SV_ENUM_CALI_U8P) {
            SV_CALI_U8P_PATERN_S record{};
            // Pattern size and points vary per channel, so each record read back can be told
            // apart.
            record.U8PatternSize = 60 + ch;
            for (int i = 0; i < 8; ++i) {
                record.stf32ImagePoints[i] = {std::nextafter(100.1f * i, 0.0f), 1079.3f - 33.3f * i};
            }
            EXPECT_EQ(param.InnerSV_s32SetCaliPatern(&methods[ch], &ch, &record), 0);
        } else if (methods[ch] == SV_ENUM_CALI_CHESSBOARD) {
            const SV_CALI_UCHESSBOARD_PATERN_S record{330 + ch, {9, 6}, {5, 4}, 20};
            EXPECT_EQ(param.InnerSV_s32SetCaliPatern(&methods[ch], &ch, &record), 0);
        }
    }
    // Set directly, without a record and without InnerSV_s32SetCaliPatern. The round-trip test
    // shows such methods are not read back.
    param.CaiMethod[4] = 2;
    param.CaiMethod[5] = 7;
}

// memcmp compares the bits, so a value off by one step, or a zero whose sign changed, counts as
// different.
void ExpectSameValues(const InnerSV_SvmParamClass& a, const InnerSV_SvmParamClass& b)
{
    for (int ch = 0; ch < 6; ++ch) {
        EXPECT_EQ(std::memcmp(&a.stCameraParams[ch], &b.stCameraParams[ch], sizeof(SV_CAMERA_PARAM_S)), 0) << ch;
    }
    EXPECT_EQ(std::memcmp(a.OverlayAngle, b.OverlayAngle, sizeof(a.OverlayAngle)), 0);
    EXPECT_EQ(std::memcmp(a.DiplayRegion, b.DiplayRegion, sizeof(a.DiplayRegion)), 0);
    // OutTrigle is compared member by member, with Py compared by its bits.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::memcmp(&a.OutTrigle[i].Py, &b.OutTrigle[i].Py, sizeof(float)), 0) << i;
        EXPECT_EQ(a.OutTrigle[i].Lenth, b.OutTrigle[i].Lenth) << i;
        EXPECT_EQ(a.OutTrigle[i].Visable, b.OutTrigle[i].Visable) << i;
    }
    EXPECT_EQ(a.WheelBase, b.WheelBase);
    EXPECT_EQ(a.RearWheelOffset, b.RearWheelOffset);
    EXPECT_EQ(a.VehicleSize.s32Width, b.VehicleSize.s32Width);
    EXPECT_EQ(a.VehicleSize.s32Length, b.VehicleSize.s32Length);
}

TEST_F(ParamFile, WrittenFileReadsBackBitForBit)
{
    InnerSV_SvmParamClass written;
    Init(written);
    FillDistinctValues(written);
    // Writing releases its storage just as reading does.
    ASSERT_EQ(written.InnerSV_s32WriteToXml(path), 0);
    EXPECT_EQ(written.pWriteStorage, nullptr);

    InnerSV_SvmParamClass read;
    std::string output;
    // Patterns are read, so the records of channels 0, 1 and 3 must come back.
    ASSERT_EQ(Read(read, ReadText(path), true, &output), 0);
    EXPECT_TRUE(read.bInitialized);
    // The success line carries the vehicle size 193:487 set by FillDistinctValues.
    EXPECT_EQ(output, "read:" + path + "succed \nvehicle size:193:487\n");
    ExpectSameValues(written, read);
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(read.CaiMethod[ch], written.CaiMethod[ch]) << ch;
    }
    // Records are compared as raw bytes, using the record type of each channel's method.
    EXPECT_EQ(std::memcmp(read.pstCaliPatern[0], written.pstCaliPatern[0], sizeof(SV_CALI_U8P_PATERN_S)), 0);
    EXPECT_EQ(std::memcmp(read.pstCaliPatern[1], written.pstCaliPatern[1], sizeof(SV_CALI_UCHESSBOARD_PATERN_S)), 0);
    EXPECT_EQ(std::memcmp(read.pstCaliPatern[3], written.pstCaliPatern[3], sizeof(SV_CALI_U8P_PATERN_S)), 0);
    // Channel 2 had no record written, so none is made on reading.
    EXPECT_EQ(read.pstCaliPatern[2], nullptr);
    // Methods of 2 or more are not read back: the channel keeps its method.
    EXPECT_EQ(read.CaiMethod[5], SV_ENUM_CALI_NONE);
}

TEST_F(ParamFile, DefaultFileHasTheTopLevelNodesInWritingOrder)
{
    const std::string text = DefaultFileText();
    std::vector<std::string> names;
    // Only tags at the start of a line match, and the written file indents nested elements, so
    // this collects the top-level names. A name is letters with at most one trailing digit.
    const std::regex top("\n<([A-Za-z]+[0-9]?)[ >]");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), top); it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1]);
    }
    // The written order is VehicleSize, then each camera's block followed by its method, then
    // overlay angle and display region in pairs, then the four OutTrigle entries, with
    // BackwardTrace last.
    std::vector<std::string> expected = {"VehicleSize"};
    for (int ch = 0; ch < 6; ++ch) {
        expected.push_back("CameraParam" + std::to_string(ch));
        expected.push_back("CaiMethod" + std::to_string(ch));
    }
    for (int i = 0; i < 4; ++i) {
        expected.push_back("OverlayAngle" + std::to_string(i));
        expected.push_back("DiplayRegion" + std::to_string(i));
    }
    for (int ch = 0; ch < 4; ++ch) {
        expected.push_back("OutTrigle" + std::to_string(ch));
    }
    expected.push_back("BackwardTrace");
    EXPECT_EQ(names, expected);
    // A float field is written as a double in exponent form, with sixteen digits after the point.
    EXPECT_NE(text.find("<OverlayAngle0>5.2399998903274536e-01</OverlayAngle0>"), std::string::npos);
}

TEST_F(ParamFile, UnreadablePathGives0x2010WithItsLine)
{
    // A directory carrying a file's name cannot be read as a file, so it fails the same way as a
    // path with nothing there.
    fs::create_directories(dir / "folder.xml");
    for (const char* name : {"nowhere.xml", "folder.xml"}) {
        SCOPED_TRACE(name);
        InnerSV_SvmParamClass param;
        const std::string unreadable = (dir / name).string();
        const bool bReadPattern = false;
        testing::internal::CaptureStdout();
        // Both give SV_ERR_OPEN_READ and print the path in the failure line. Both leave the object
        // uninitialised with no storage held.
        EXPECT_EQ(param.InnerSV_s32ReadFromXml(unreadable, &bReadPattern), SV_ERR_OPEN_READ);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "InnerSV_s32ReadFromXml:Read " + unreadable + " failed\n");
        EXPECT_FALSE(param.bInitialized);
        EXPECT_EQ(param.pReadStorage, nullptr);
    }
}

TEST_F(ParamFile, WritingIntoAMissingDirectoryGives0x2011)
{
    InnerSV_SvmParamClass param;
    Init(param);
    // The write storage is released on failure too.
    EXPECT_EQ(param.InnerSV_s32WriteToXml((dir / "no" / "such.xml").string()), SV_ERR_OPEN_WRITE);
    EXPECT_EQ(param.pWriteStorage, nullptr);
}

// Each case holds one edit of the default file, whether patterns are read, and the expected code.
// It also holds a text that must appear in the output when line is not empty, and a check run on
// the object whatever the code.
struct ReadCase {
    const char* name;
    std::function<std::string(const std::string&)> edit;
    bool bReadPattern;
    int32_t code;
    const char* line;  // expected in the output, or empty
    std::function<void(const InnerSV_SvmParamClass&)> check;
};

void NoCheck(const InnerSV_SvmParamClass&) {}

std::vector<ReadCase> ReadCases()
{
    return {
        {"no VehicleSize", [](const std::string& t) { return RemoveElement(t, "VehicleSize"); }, false,
         SV_ERR_NODE_LOST, "", NoCheck},
        {"VehicleSize of three numbers reads as 0, 0",
         [](const std::string& t) { return ReplaceElement(t, "VehicleSize", "", "<VehicleSize>1 2 3</VehicleSize>"); },
         false, 0, "vehicle size:0:0",
         [](const InnerSV_SvmParamClass& p) {
             // A list of three numbers where two belong is read as 0 and 0, without an error.
             EXPECT_EQ(p.VehicleSize.s32Width, 0);
             EXPECT_EQ(p.VehicleSize.s32Length, 0);
         }},
        {"K of 1280 is what a calibration gives and is kept",
         [](const std::string& t) {
             // 1280 lies inside K's range, which ends below 1920.
             return ReplaceElement(t, "CameraParam1", "K", Matrix("K", 9, 1, "d", "1280 0 991 0 1280 549 0 0 1"));
         },
         false, 0, "",
         [](const InnerSV_SvmParamClass& p) { EXPECT_EQ(p.stCameraParams[1].K[0], 1280.0); }},
        {"K of 1920 is out of range",
         [](const std::string& t) {
             return ReplaceElement(t, "CameraParam1", "K", Matrix("K", 9, 1, "d", "1920 0 991 0 479 549 0 0 1"));
         },
         false, -1, "Param is Out of Rang\n", NoCheck},
        {"negative K is out of range",
         [](const std::string& t) {
             // Even a tiny negative value is out of range, since K's range starts at 0.
             return ReplaceElement(t, "CameraParam0", "K", Matrix("K", 9, 1, "d", "-1e-9 0 991 0 479 549 0 0 1"));
         },
         false, -1, "Param is Out of Rang\n", NoCheck},
        {"Distortion of exactly 1 is refused",
         [](const std::string& t) {
             return ReplaceElement(t, "CameraParam0", "Distortion", Matrix("Distortion", 4, 1, "d", "0 0 0 1"));
         },
         false, -1, "Param is Out of Rang\n", NoCheck},
        {"Distortion of exactly -1 is accepted",
         [](const std::string& t) {
             return ReplaceElement(t, "CameraParam0", "Distortion", Matrix("Distortion", 4, 1, "d", "-1 0 0 0"));
         },
         false, 0, "",
         [](const InnerSV_SvmParamClass& p) { EXPECT_EQ(p.stCameraParams[0].Distortion[0], -1.0); }},
        {"Translate of 10 is refused, -10 accepted",
         [](const std::string& t) {
             // -10 is inside Translate's range and 10 is not, so the block fails on its third
             // value.
             return ReplaceElement(t, "CameraParam3", "Translate", Matrix("Translate", 3, 1, "d", "-10 0 10"));
         },
         false, -1, "Param is Out of Rang\n", NoCheck},
        {"Rotate not a number is refused",
         [](const std::string& t) {
             // .Nan is the storage's text for a NaN, which the range check refuses.
             return ReplaceElement(t, "CameraParam3", "Rotate", Matrix("Rotate", 3, 1, "d", ".Nan 0 0"));
         },
         false, -1, "Param is Out of Rang\n", NoCheck},
        {"K of floats is refused",
         [](const std::string& t) { return ReplaceElement(t, "CameraParam0", "K", Matrix("K", 9, 1, "f", kGoodK)); },
         false, -1, "Mat datatype is not CV_64FC1\n", NoCheck},
        {"K as 3 x 3 doubles is accepted",
         [](const std::string& t) { return ReplaceElement(t, "CameraParam0", "K", Matrix("K", 3, 3, "d", kGoodK)); },
         false, 0, "",
         [](const InnerSV_SvmParamClass& p) {
             // Three rows of three doubles are taken as the same nine values in row order.
             EXPECT_EQ(p.stCameraParams[0].K[2], 991.2);
             EXPECT_EQ(p.stCameraParams[0].K[5], 549.7);
         }},
        {"K of eight values is refused",
         [](const std::string& t) {
             return ReplaceElement(t, "CameraParam0", "K", Matrix("K", 8, 1, "d", "504 0 991 0 479 549 0 0"));
         },
         false, -1, "", NoCheck},
        {"K of nine doubles in three dimensions is refused",
         [](const std::string& t) {
             return ReplaceElement(t, "CameraParam0", "K", MatrixOf3Dimensions("K", "1 3 3", "d", kGoodK));
         },
         false, -1, "", NoCheck},
        {"K missing says FileNode Lost", [](const std::string& t) { return RemoveElement(t, "CameraParam2", "K"); },
         false, SV_ERR_NODE_LOST, "FileNode Lost\n", NoCheck},
        {"CameraParam2 without ImageSize fails after its K was stored",
         [](const std::string& t) {
             // K is first set to kGoodK so that reading it can be seen to happen before ImageSize
             // is found absent.
             const std::string k = ReplaceElement(t, "CameraParam2", "K", Matrix("K", 9, 1, "d", kGoodK));
             return RemoveElement(k, "CameraParam2", "ImageSize");
         },
         false, SV_ERR_NODE_LOST, "",
         [](const InnerSV_SvmParamClass& p) {
             // Camera 2's K holds the file's value although the read failed. What was read before
             // the failure stays as it was read.
             EXPECT_EQ(p.stCameraParams[2].K[0], 504.9);
             EXPECT_EQ(p.stCameraParams[1].ImageSize[0], 1920);
             EXPECT_EQ(p.stCameraParams[2].Rotate[0], 0.0);
             EXPECT_EQ(p.VehicleSize.s32Length, 660);
         }},
        {"no CameraParam5", [](const std::string& t) { return RemoveElement(t, "CameraParam5"); }, false,
         SV_ERR_NODE_LOST, "", NoCheck},
        {"no OverlayAngle2", [](const std::string& t) { return RemoveElement(t, "OverlayAngle2"); }, false,
         SV_ERR_NODE_LOST, "", NoCheck},
        {"no DiplayRegion0", [](const std::string& t) { return RemoveElement(t, "DiplayRegion0"); }, false,
         SV_ERR_NODE_LOST, "", NoCheck},
        {"OutTrigle1 without Visable fails after Lenth and Py were stored",
         [](const std::string& t) {
             // Lenth and Py get new values so the check can show they were stored before Visable
             // was found absent.
             return RemoveElement(
                 ReplaceElement(ReplaceElement(t, "OutTrigle1", "Lenth", "<Lenth>77</Lenth>"), "OutTrigle1", "Py",
                                "<Py>0.625</Py>"),
                 "OutTrigle1", "Visable");
         },
         false, SV_ERR_NODE_LOST, "",
         [](const InnerSV_SvmParamClass& p) {
             EXPECT_EQ(p.OutTrigle[1].Lenth, 77);
             EXPECT_EQ(p.OutTrigle[1].Py, 0.625f);
         }},
        {"no CaiMethod is fine without patterns",
         [](const std::string& t) {
             // With patterns off, the method nodes are not needed at all.
             std::string out = t;
             for (int ch = 0; ch < 6; ++ch) {
                 out = RemoveElement(out, "CaiMethod" + std::to_string(ch));
             }
             return out;
         },
         false, 0, "", NoCheck},
        {"no CaiMethod3 with patterns fails after CameraParam3 was stored",
         [](const std::string& t) {
             // With patterns on, CaiMethod3 is required. Camera 3's block comes before it in the
             // file and is already stored when the read fails.
             return RemoveElement(ReplaceElement(t, "CameraParam3", "K", Matrix("K", 9, 1, "d", kGoodK)), "CaiMethod3");
         },
         true, SV_ERR_NODE_LOST, "",
         [](const InnerSV_SvmParamClass& p) { EXPECT_EQ(p.stCameraParams[3].K[0], 504.9); }},
        {"CaiMethod 5 reads no pattern and keeps method 2",
         [](const std::string& t) { return ReplaceElement(t, "CaiMethod1", "", "<CaiMethod1>5</CaiMethod1>"); }, true,
         0, "",
         [](const InnerSV_SvmParamClass& p) {
             // A method of 2 or more reads no pattern. The channel stays at SV_ENUM_CALI_NONE with
             // no record.
             EXPECT_EQ(p.CaiMethod[1], SV_ENUM_CALI_NONE);
             EXPECT_EQ(p.pstCaliPatern[1], nullptr);
         }},
        {"CaiMethod 0 without ChessBordPatern",
         [](const std::string& t) { return ReplaceElement(t, "CaiMethod1", "", "<CaiMethod1>0</CaiMethod1>"); }, true,
         SV_ERR_NODE_LOST, "",
         [](const InnerSV_SvmParamClass& p) { EXPECT_EQ(p.CaiMethod[1], SV_ENUM_CALI_NONE); }},
        {"CaiMethod 0 with absent keys reads them as 0",
         [](const std::string& t) {
             // A method of 0 reads a chessboard record. GridSize is present and ChessBoardPosition
             // is absent. ChessBoardEdge has three numbers where two belong, so both of its
             // entries read as 0.
             return ReplaceElement(t, "CaiMethod1", "",
                                   "<CaiMethod1>0</CaiMethod1><ChessBordPatern1><GridSize>25</GridSize>"
                                   "<ChessBoardEdge>4 5 6</ChessBoardEdge></ChessBordPatern1>");
         },
         true, 0, "",
         [](const InnerSV_SvmParamClass& p) {
             ASSERT_EQ(p.CaiMethod[1], SV_ENUM_CALI_CHESSBOARD);
             const auto* r = static_cast<const SV_CALI_UCHESSBOARD_PATERN_S*>(p.pstCaliPatern[1]);
             EXPECT_EQ(r->GridSize, 25);
             EXPECT_EQ(r->ChessBoardPosition, 0);
             EXPECT_EQ(r->ChessBoardEdge[0], 0);
             EXPECT_EQ(r->ChessBoardEdge[1], 0);
         }},
        {"negative CaiMethod reads an eight-point pattern",
         [](const std::string& t) {
             // A negative method reads an eight-point record and is kept as -1. The sixteen
             // numbers give eight x, y pairs, the last being 15, 16.
             return ReplaceElement(t, "CaiMethod2", "",
                                   "<CaiMethod2>-1</CaiMethod2><U8PPatern2><U8PatternSize>70</U8PatternSize>" +
                                       Matrix("ImagePoints", 8, 1, "\"2f\"", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16") +
                                       "</U8PPatern2>");
         },
         true, 0, "",
         [](const InnerSV_SvmParamClass& p) {
             ASSERT_EQ(p.CaiMethod[2], -1);
             const auto* r = static_cast<const SV_CALI_U8P_PATERN_S*>(p.pstCaliPatern[2]);
             EXPECT_EQ(r->U8PatternSize, 70);
             EXPECT_EQ(r->stf32ImagePoints[7].x, 15.0f);
             EXPECT_EQ(r->stf32ImagePoints[7].y, 16.0f);
         }},
        {"eight points of doubles are refused",
         [](const std::string& t) {
             // Points must be two-channel floats. Two-channel doubles fail with -1, and the method
             // is left unset.
             return ReplaceElement(t, "CaiMethod2", "",
                                   "<CaiMethod2>1</CaiMethod2><U8PPatern2>" +
                                       Matrix("ImagePoints", 8, 1, "\"2d\"", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16") +
                                       "</U8PPatern2>");
         },
         true, -1, "",
         [](const InnerSV_SvmParamClass& p) { EXPECT_EQ(p.CaiMethod[2], SV_ENUM_CALI_NONE); }},
        {"eight points in three dimensions are refused",
         [](const std::string& t) {
             return ReplaceElement(t, "CaiMethod2", "",
                                   "<CaiMethod2>1</CaiMethod2><U8PPatern2>" +
                                       MatrixOf3Dimensions("ImagePoints", "2 2 2", "\"2f\"",
                                                           "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16") +
                                       "</U8PPatern2>");
         },
         true, -1, "",
         [](const InnerSV_SvmParamClass& p) { EXPECT_EQ(p.pstCaliPatern[2], nullptr); }},
        {"no BackwardTrace, length 660", [](const std::string& t) { return RemoveElement(t, "BackwardTrace"); }, false,
         0, "",
         [](const InnerSV_SvmParamClass& p) {
             // Without BackwardTrace, both values come from the vehicle length: 660 / 2 = 330 and
             // 660 / 4 = 165.
             EXPECT_EQ(p.WheelBase, 330);
             EXPECT_EQ(p.RearWheelOffset, 165);
         }},
        {"no BackwardTrace, length 455",
         [](const std::string& t) {
             return RemoveElement(ReplaceElement(t, "VehicleSize", "", "<VehicleSize>280 455</VehicleSize>"),
                                  "BackwardTrace");
         },
         false, 0, "",
         [](const InnerSV_SvmParamClass& p) {
             // Integer division gives 455 / 2 = 227 and 455 / 4 = 113.
             EXPECT_EQ(p.WheelBase, 227);
             EXPECT_EQ(p.RearWheelOffset, 113);
         }},
        {"no BackwardTrace, length -1",
         [](const std::string& t) {
             // A negative length is refused when the two values must be derived, and the read
             // fails with SV_ERR_NODE_LOST.
             return RemoveElement(ReplaceElement(t, "VehicleSize", "", "<VehicleSize>280 -1</VehicleSize>"),
                                  "BackwardTrace");
         },
         false, SV_ERR_NODE_LOST, "", NoCheck},
        {"a large file with thousands of flat extra nodes still reads",
         [](const std::string& t) {
             std::string extra;
             // Six thousand unknown top-level nodes follow DiplayRegion3. They are passed over,
             // and the value placed before them is still read.
             for (int i = 0; i < 6000; ++i) {
                 extra += "<Extra" + std::to_string(i) + ">-1.5e-03</Extra" + std::to_string(i) + ">\n";
             }
             return ReplaceElement(t, "DiplayRegion3", "", "<DiplayRegion3>77</DiplayRegion3>" + extra);
         },
         false, 0, "",
         [](const InnerSV_SvmParamClass& p) { EXPECT_EQ(p.DiplayRegion[3], 77); }},
        {"WheelBase without RearWheelOffset is derived",
         [](const std::string& t) { return RemoveElement(t, "BackwardTrace", "RearWheelOffset"); }, false, 0, "",
         [](const InnerSV_SvmParamClass& p) {
             // With only RearWheelOffset absent, the result is the same derived pair as with no
             // BackwardTrace: 330 and 165.
             EXPECT_EQ(p.WheelBase, 330);
             EXPECT_EQ(p.RearWheelOffset, 165);
         }},
    };
}

TEST_F(ParamFile, ReadResultsTable)
{
    const std::string good = DefaultFileText();
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.name);
        InnerSV_SvmParamClass param;
        std::string output;
        EXPECT_EQ(Read(param, c.edit(good), c.bReadPattern, &output), c.code);
        // The object is marked initialised only when the whole read succeeds.
        EXPECT_EQ(param.bInitialized, c.code == 0);
        if (*c.line != '\0') {
            EXPECT_NE(output.find(c.line), std::string::npos) << output;
        }
        if (c.code != 0) {
            // The success line appears only after a complete read, so no failing case may print
            // it.
            EXPECT_EQ(output.find("succed"), std::string::npos) << output;
        }
        c.check(param);
    }
}

// Records the largest matrix the library asks for and refuses anything above a megabyte, as
// an allocator that runs out of memory does.
class LargestMatrixRequest : public cv::MatAllocator {
public:
    // Installs itself as the library's default allocator for its lifetime and puts the previous
    // one back when destroyed. Copying is deleted so that restore happens only once.
    LargestMatrixRequest() : previous(cv::Mat::getDefaultAllocator()) { cv::Mat::setDefaultAllocator(this); }
    ~LargestMatrixRequest() override { cv::Mat::setDefaultAllocator(previous); }
    LargestMatrixRequest(const LargestMatrixRequest&) = delete;
    LargestMatrixRequest& operator=(const LargestMatrixRequest&) = delete;

    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usage) const override
    {
        // The size is worked out as a double so that huge shapes cannot overflow: 100000 × 100000
        // doubles is 8e10 bytes.
        double bytes = CV_ELEM_SIZE(type);
        for (int i = 0; i < dims; ++i) {
            bytes *= sizes[i];
        }
        // The request is recorded before it is refused, so the test sees even the shapes it
        // stopped.
        largestBytes = std::max(largestBytes, bytes);
        if (bytes > kRefusedAbove) {
            // Throws the library's exception, as an allocation that cannot be met would.
            CV_Error(cv::Error::StsNoMem, "refused");
        }
        // Requests within the limit go to the previous allocator unchanged.
        return previous->allocate(dims, sizes, type, data, step, flags, usage);
    }
    bool allocate(cv::UMatData* u, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        return previous->allocate(u, flags, usage);
    }
    void deallocate(cv::UMatData* u) const override { previous->deallocate(u); }

    // 1 << 20 is 1,048,576 bytes.
    static constexpr double kRefusedAbove = 1 << 20;
    // Mutable because the allocator interface calls allocate through const.
    mutable double largestBytes = 0;

private:
    cv::MatAllocator* previous;
};

// Matrices of the right elements whose stated shape is not a whole number within the field:
// refused before the library allocates by that shape.
struct ShapeCase {
    const char* name;
    std::string matrix;  // CameraParam1's K, or the eight points of a U8PPatern2
    // When true, the matrix goes into channel 2's eight-point record; otherwise it becomes camera
    // 1's K.
    bool bPoints;
    int32_t code;
};

std::string EightPoints(const std::string& points)
{
    // Replaces CaiMethod2 with a method of 1, followed by a record holding pattern size 70 and the
    // given points.
    return "<CaiMethod2>1</CaiMethod2><U8PPatern2><U8PatternSize>70</U8PatternSize>" + points + "</U8PPatern2>";
}

std::vector<ShapeCase> ShapeCases()
{
    const std::string points = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16";
    const auto k = [](const std::string& rows, const std::string& cols) {
        return MatrixShaped("K", rows, cols, "d", kGoodK);
    };
    const auto eight = [&points](const std::string& rows, const std::string& cols) {
        return MatrixShaped("ImagePoints", rows, cols, "\"2f\"", points);
    };
    const auto kSizes = [](const std::string& sizes) { return MatrixOf3Dimensions("K", sizes, "d", kGoodK); };
    std::string manyOnes;
    // Forty 1s followed by a 9 make a sizes list of 41 entries.
    for (int i = 0; i < 40; ++i) {
        manyOnes += "1 ";
    }
    // K holds nine values and the points sixteen, so shapes such as 10 x 1, 1 x 10 or 4.5 x 2
    // cannot fit and are refused. Shapes of 9.0 x 1, 1 x 9, 3 x 3 and 2 x 4 two-channel points fit
    // and are read.
    return {
        {"rows not a number", k("abc", "1"), false, -1},
        {"cols not a number", k("9", "x"), false, -1},
        {"rows empty", k("", "1"), false, -1},
        {"rows negative", k("-1", "1"), false, -1},
        {"rows one beyond the field", k("10", "1"), false, -1},
        {"cols beyond the field", k("1", "10"), false, -1},
        {"rows the largest int", k("2147483647", "1"), false, -1},
        {"rows and cols of 100000", k("100000", "100000"), false, -1},
        {"rows beyond any int", k("1e12", "1"), false, -1},
        {"rows not whole", k("4.5", "2"), false, -1},
        {"sizes of 100000 x 100000", kSizes("100000 100000"), false, -1},
        {"sizes of forty entries", kSizes(manyOnes + "9"), false, -1},
        {"sizes not numbers", kSizes("a b"), false, -1},
        {"eight points, rows not a number", eight("abc", "1"), true, -1},
        {"eight points, rows beyond the field", eight("2147483647", "2147483647"), true, -1},
        {"rows a whole number written as a real", k("9.0", "1"), false, 0},
        {"one row of nine", k("1", "9"), false, 0},
        {"sizes 3 x 3", kSizes("3 3"), false, 0},
        {"eight points as two rows of four", eight("2", "4"), true, 0},
    };
}

// Each case replaces camera 1's K, or channel 2's method and record, in the default file.
TEST_F(ParamFile, MatrixShapesBeyondTheFieldAreRefusedBeforeTheyAreAllocated)
{
    const std::string good = DefaultFileText();
    for (const ShapeCase& c : ShapeCases()) {
        SCOPED_TRACE(c.name);
        const std::string text = c.bPoints ? ReplaceElement(good, "CaiMethod2", "", EightPoints(c.matrix))
                                           : ReplaceElement(good, "CameraParam1", "K", c.matrix);
        InnerSV_SvmParamClass param;
        std::string output;
        // Installed for this read only. It is destroyed at the end of each pass, which puts the
        // default allocator back.
        const LargestMatrixRequest allocator;
        EXPECT_EQ(Read(param, text, c.bPoints, &output), c.code);
        // No request went above a megabyte, so each refused shape was stopped before the library
        // allocated by it.
        EXPECT_LE(allocator.largestBytes, LargestMatrixRequest::kRefusedAbove);
        if (c.code != 0) {
            // Refused shapes fail silently and leave the object uninitialised.
            EXPECT_EQ(output, "");
            EXPECT_FALSE(param.bInitialized);
        }
    }
}

TEST_F(ParamFile, DamagedContentFailsWithoutEndingTheProgram)
{
    const std::string good = DefaultFileText();
    // No reader should take any of these contents: empty, cut short, junk, wrong kinds of node,
    // and nesting 50,000 deep in XML, JSON and YAML forms.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"junk", "\x01\x02 not a parameter file <<<>>>"},
        {"number where a map belongs", ReplaceElement(good, "CameraParam0", "", "<CameraParam0>5</CameraParam0>")},
        {"number where a matrix belongs", ReplaceElement(good, "CameraParam0", "K", "<K>3</K>")},
        {"text in a list of numbers", ReplaceElement(good, "VehicleSize", "", "<VehicleSize>280 abc</VehicleSize>")},
        {"text in a matrix", ReplaceElement(good, "CameraParam0", "K", Matrix("K", 9, 1, "d", "1 2 x 4 5 6 7 8 9"))},
        {"deeply nested elements", ReplaceElement(good, "DiplayRegion0", "", Nested("<a>", "</a>", 50000))},
        {"deeply nested list", "{\"VehicleSize\": " + Nested("[", "]", 50000) + "}"},
        {"deeply nested compact sequence", "%YAML:1.0\n---\nVehicleSize: " + Nested("- ", "", 50000) + "\n"},
    };
    for (const auto& [name, text] : damaged) {
        SCOPED_TRACE(name);
        InnerSV_SvmParamClass param;
        EXPECT_NE(Read(param, text, true), 0);
        EXPECT_FALSE(param.bInitialized);
        // A failed read must not leave a write storage open either.
        EXPECT_EQ(param.pWriteStorage, nullptr);
    }
}

// The same nodes in another format of the storage: valid parameter content that is not XML.
void CopyNode(cv::FileStorage& out, const std::string& name, const cv::FileNode& node)
{
    // A map holding rows and data is taken as a matrix and rewritten through cv::write, so the
    // target format writes it in its own matrix form.
    if (node.isMap() && !node["rows"].isNone() && !node["data"].isNone()) {
        cv::Mat matrix;
        node >> matrix;
        cv::write(out, name, matrix);
    } else if (node.isMap()) {
        // Other maps are copied child by child under the same names.
        out << name << "{";
        for (const cv::FileNode& child : node) {
            CopyNode(out, child.name(), child);
        }
        out << "}";
    } else if (node.isSeq()) {
        // "[:" opens a flow-style sequence, and each item is written as an int.
        out << name << "[:";
        for (const cv::FileNode& item : node) {
            out << static_cast<int>(item);
        }
        out << "]";
    } else if (node.isInt()) {
        // Integers stay integers, and everything else is written as a real.
        cv::write(out, name, static_cast<int>(node));
    } else {
        cv::write(out, name, static_cast<double>(node));
    }
}

std::string InFormat(const std::string& xml, int format)
{
    cv::FileStorage in(xml, cv::FileStorage::READ | cv::FileStorage::MEMORY);
    // With MEMORY the name opens no file, and the format flag alone picks YAML or JSON.
    cv::FileStorage out(".txt", cv::FileStorage::WRITE | cv::FileStorage::MEMORY | format);
    for (const cv::FileNode& node : in.root()) {
        CopyNode(out, node.name(), node);
    }
    const std::string text = out.releaseAndGetString();
    // What makes the content valid: the storage itself reads the same parameters from it.
    cv::Mat k;
    cv::Mat kInXml;
    cv::FileStorage(text, cv::FileStorage::READ | cv::FileStorage::MEMORY)["CameraParam3"]["K"] >> k;
    in["CameraParam3"]["K"] >> kInXml;
    EXPECT_EQ(k.total(), 9u);
    // A largest difference of zero means all nine values match.
    EXPECT_EQ(cv::norm(k, kInXml, cv::NORM_INF), 0.0);
    return text;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The next search starts after the inserted text. A replacement that contains `from`, such as
    // "\n" to "\r\n", is therefore not matched again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string WithByteAt(std::string text, size_t at, char byte)
{
    // Overwrites one byte and keeps the length.
    text[at] = byte;
    return text;
}

// The file that first showed the storage's parser dereferencing null: a declaration cut
// short by NUL bytes, then a damaged root name and an ordinary start.
std::string DeclarationWithNulBytes()
{
    std::string text = std::string("<?xml version=") + std::string(8, '\0') + "<open#v_storage\xc1";
    text += "\n<VehicleSize>\n  280 660</VehicleSize>\n<CameraParam0>\n";
    text += "  <K type_id=\"opencv-matrix\">\n    <rows>9</rows>\n    <cols>1</cols>\n";
    // Cut at 144 bytes, inside the first matrix node.
    return text.substr(0, 144);
}

// A file the system wrote whose first matrix attribute holds a '<' and a '?'; the storage
// alone takes it for a matrix.
std::string DamagedTypeId(const std::string& written)
{
    const std::string typeId = "type_id=\"opencv-matrix\"";
    std::string text = written;
    // Only the first type_id attribute is changed.
    return text.replace(text.find(typeId), typeId.size(), "type_id=\"o<\xa3?cv-matrix\"");
}

// Well-formed UTF-16 for expat left to itself, NUL bytes for the storage.
std::string AsUtf16(const std::string& written)
{
    std::string wide = "\xff\xfe";
    // The declaration is rewritten to name UTF-16. Each byte is then followed by a NUL, after the
    // FF FE byte order mark, which makes little-endian UTF-16 of this ASCII text.
    for (char c : ReplaceAll(written, "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>")) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// bAccepted says whether the read should succeed.
struct ContentCase {
    const char* name;
    std::function<std::string(const std::string&)> edit;
    bool bAccepted;
};

std::vector<ContentCase> ContentCases()
{
    // Refused: NUL bytes anywhere, broken markup, an undeclared entity, UTF-16, YAML and JSON.
    // Accepted: the file as written, CRLF line ends, a UTF-8 byte order mark, comments and unknown
    // nodes.
    return {
        {"NUL byte first", [](const std::string& t) { return WithByteAt(t, 0, '\0'); }, false},
        {"NUL byte in a tag name", [](const std::string& t) { return WithByteAt(t, t.find("<Distortion") + 5, '\0'); },
         false},
        {"NUL byte in the data", [](const std::string& t) { return WithByteAt(t, t.find("</data>") - 1, '\0'); },
         false},
        {"NUL byte last", [](const std::string& t) { return t + '\0'; }, false},
        {"'<' inside an attribute value",
         [](const std::string& t) { return ReplaceAll(t, "opencv-matrix", "opencv<matrix"); }, false},
        {"an unclosed tag",
         [](const std::string& t) { return ReplaceElement(t, "DiplayRegion0", "", "<DiplayRegion0>150"); }, false},
        {"a tag without its closing bracket",
         [](const std::string& t) { return ReplaceAll(t, "<K type_id=\"opencv-matrix\">", "<K type_id=\"opencv\""); },
         false},
        {"mismatched tags",
         [](const std::string& t) { return ReplaceElement(t, "DiplayRegion0", "", "<DiplayRegion0>1</Diplay>"); },
         false},
        {"an undeclared entity",
         [](const std::string& t) {
             return ReplaceElement(t, "DiplayRegion0", "", "<DiplayRegion0>&nbsp;150</DiplayRegion0>");
         },
         false},
        {"UTF-16, declared and with its byte order mark", AsUtf16, false},
        {"YAML with the same parameters",
         [](const std::string& t) { return InFormat(t, cv::FileStorage::FORMAT_YAML); }, false},
        {"JSON with the same parameters",
         [](const std::string& t) { return InFormat(t, cv::FileStorage::FORMAT_JSON); }, false},
        {"100,000 nested elements",
         [](const std::string& t) {
             return ReplaceAll(t, "</opencv_storage>", Nested("<a>", "</a>", 100000) + "</opencv_storage>");
         },
         false},
        {"4097 levels with the root",
         [](const std::string& t) {
             // 4096 added levels plus the root make 4097, which is refused. 4095 plus the root
             // make 4096, which is read, so the limit is 4096 levels counting the root.
             return ReplaceAll(t, "</opencv_storage>", Nested("<a>", "</a>", 4096) + "</opencv_storage>");
         },
         false},
        {"4096 levels with the root",
         [](const std::string& t) {
             return ReplaceAll(t, "</opencv_storage>", Nested("<a>", "</a>", 4095) + "</opencv_storage>");
         },
         true},
        {"as written", [](const std::string& t) { return t; }, true},
        {"CRLF line ends", [](const std::string& t) { return ReplaceAll(t, "\n", "\r\n"); }, true},
        {"a UTF-8 byte order mark", [](const std::string& t) { return "\xef\xbb\xbf" + t; }, true},
        {"comments",
         [](const std::string& t) {
             return ReplaceAll(ReplaceAll(t, "<opencv_storage>", "<!-- edited by hand -->\n<opencv_storage>"),
                               "<DiplayRegion0>", "<!-- was 150 --><DiplayRegion0>");
         },
         true},
        {"extra unknown nodes",
         [](const std::string& t) {
             return ReplaceAll(ReplaceAll(t, "</BackwardTrace>", "<Note>front</Note></BackwardTrace>"),
                               "</opencv_storage>", "<Workshop><Bay>3</Bay></Workshop>\n</opencv_storage>");
         },
         true},
    };
}

// Only text that expat finds well-formed reaches the storage; the rest fails with -1 and no
// line, and the engine falls back to the defaults.
TEST_F(ParamFile, OnlyWellFormedXmlIsRead)
{
    // The distinct-value file is written first, and `written` is kept for comparing accepted
    // reads.
    InnerSV_SvmParamClass written;
    const std::string distinct = DistinctFileText(written);
    const std::vector<std::string> files = {DefaultFileText(), distinct};
    for (const ContentCase& c : ContentCases()) {
        for (size_t f = 0; f < files.size(); ++f) {
            // Each case runs on both the default file and the distinct-value file.
            SCOPED_TRACE(std::string(c.name) + (f == 0 ? ", defaults" : ", distinct values"));
            InnerSV_SvmParamClass param;
            std::string output;
            const int32_t ret = Read(param, c.edit(files[f]), true, &output);
            EXPECT_EQ(param.bInitialized, c.bAccepted);
            if (!c.bAccepted) {
                // Refused text fails with -1 and prints nothing.
                EXPECT_EQ(ret, -1);
                EXPECT_EQ(output, "");
            } else {
                EXPECT_EQ(ret, 0);
                if (f == 1) {
                    // Accepted edits must leave the distinct values intact, bit for bit.
                    ExpectSameValues(written, param);
                }
            }
        }
    }
}

// Files that ended the program inside the storage's parser before the text was checked:
// the two first reported and what the fuzz target found, with a half-copied written file.
std::vector<std::pair<std::string, std::string>> CrashingFiles(const std::string& written)
{
    const std::string typeId = "type_id=";
    std::vector<std::pair<std::string, std::string>> files = {
        {"a declaration cut short by NUL bytes", DeclarationWithNulBytes()},
        {"'<' and '?' inside an attribute value", DamagedTypeId(written)},
        {"a written file cut after its first type_id=", written.substr(0, written.find(typeId) + typeId.size())},
    };
    // Stored files from the test data directory are added to the three built here.
    for (const auto& entry : fs::directory_iterator(fs::path(SV_TEST_DATA_DIR) / "param_file_crashes")) {
        files.emplace_back(entry.path().filename().string(), ReadText(entry.path()));
    }
    return files;
}

TEST_F(ParamFile, FilesThatCrashedTheParserReadAsFailureAndGiveTheDefaults)
{
    const std::vector<std::pair<std::string, std::string>> files = CrashingFiles(DefaultFileText());
    // More than three files means the data directory added at least one.
    ASSERT_GT(files.size(), 3u);
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        // Each file is tried with patterns and without.
        for (const bool bReadPattern : {false, true}) {
            InnerSV_SvmParamClass param;
            std::string output;
            EXPECT_EQ(Read(param, text, bReadPattern, &output), -1);
            EXPECT_EQ(output, "");
            EXPECT_FALSE(param.bInitialized);
            EXPECT_EQ(param.pWriteStorage, nullptr);
        }

        testing::internal::CaptureStdout();
        // Through the engine's entry point the bad file still yields 0 and leaves the default
        // vehicle of 280 x 660. There is no read-failure line, as the file itself opened.
        EXPECT_EQ(SV_s32InitParam(path), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "InnerSV_Init end");
        ASSERT_NE(g_pSvmParam, nullptr);
        EXPECT_TRUE(g_pSvmParam->bInitialized);
        EXPECT_EQ(g_pSvmParam->pReadStorage, nullptr);
        SV_VEHICLE_SIZE_S vehicle{};
        ASSERT_EQ(SV_s32GetVehicleSize(&vehicle), 0);
        EXPECT_EQ(vehicle.s32Width, 280);
        EXPECT_EQ(vehicle.s32Length, 660);
        // Released on each pass so the next SV_s32InitParam starts with no object.
        SV_s32DeinitParam();
    }
}

// A file cut anywhere before its root element closes: 25 of these cuts (right after an
// attribute's '=') ended the program before the text was checked.
TEST_F(ParamFile, EveryCutOfAWrittenFileFailsQuietly)
{
    const std::string written = DefaultFileText();
    // `complete` is the length up to and including the root's closing tag.
    const size_t complete = written.find("</opencv_storage>") + std::strlen("</opencv_storage>");
    for (size_t length = 0; length < complete; ++length) {
        InnerSV_SvmParamClass param;
        std::string output;
        // ASSERT stops at the first failing length rather than reporting hundreds more.
        ASSERT_EQ(Read(param, written.substr(0, length), false, &output), -1) << length;
        ASSERT_EQ(output, "") << length;
    }
    InnerSV_SvmParamClass param;
    // Only the full text through the closing tag reads.
    EXPECT_EQ(Read(param, written.substr(0, complete), false), 0);
}

// The content of one element replaced by a value of another kind: content the parser takes.
std::string WithValueReplaced(std::string text, std::mt19937& random)
{
    static const char* const kValues[] = {"",    "-1",  "1e400", ".Nan",        "abc", "1 2 3",
                                          "1 x", "3.5", "0x10",  "99999999999", "-0",  "<b>1</b>"};
    // If no '>' follows the random position, find returns npos and adding one wraps to 0. The next
    // line treats that as nothing to replace.
    const size_t content = text.find('>', random() % text.size()) + 1;
    // The replaced span runs from just after the '>' to the next '<', which is an element's text
    // or the space between elements.
    const size_t end = (content == 0) ? std::string::npos : text.find('<', content);
    if (end != std::string::npos) {
        text.replace(content, end - content, kValues[random() % std::size(kValues)]);
    }
    return text;
}

// Bytes replaced by characters that matter to the parser, ranges cut out or repeated.
std::string WithBytesEdited(std::string text, std::mt19937& random)
{
    static const std::string kSpecial = std::string("<>/\"=?!-.e+0123456789 \n_a[]{}:") + '\0' + '\xff';
    // Makes one to four edits, each at a random position over a span of 1 to 40 bytes, capped at
    // the text's end.
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = random() % text.size();
        const size_t length = std::min<size_t>(1 + random() % 40, text.size() - at);
        switch (random() % 4) {
        case 0:
            text[at] = kSpecial[random() % kSpecial.size()];
            break;
        case 1:
            text[at] = static_cast<char>(random());
            break;
        case 2:
            text.erase(at, length);
            break;
        default:
            // Duplicates the span in place, lengthening the text.
            text.insert(at, text.substr(at, length));
            break;
        }
    }
    return text;
}

TEST_F(ParamFile, MutatedFilesNeverEndTheProgram)
{
    InnerSV_SvmParamClass written;
    const std::string good = DistinctFileText(written);

    // A fixed seed makes the 600 files the same on every run.
    std::mt19937 random(20261215);
    for (int i = 0; i < 600; ++i) {
        // Half the files get a value replaced and half get bytes edited. Patterns are read on
        // every other file.
        const std::string text = (i % 4 < 2) ? WithValueReplaced(good, random) : WithBytesEdited(good, random);
        InnerSV_SvmParamClass param;
        const int32_t ret = Read(param, text, i % 2 == 0);
        // Whatever the text, the object is initialised exactly when the read returns 0.
        ASSERT_EQ(param.bInitialized, ret == 0) << i;
        ASSERT_EQ(param.pWriteStorage, nullptr) << i;
        for (int ch = 0; ch < 6; ++ch) {
            // A channel whose method names a record type must have that record, so no read leaves
            // a method set without its record.
            if (param.CaiMethod[ch] == SV_ENUM_CALI_CHESSBOARD || param.CaiMethod[ch] == SV_ENUM_CALI_U8P) {
                ASSERT_NE(param.pstCaliPatern[ch], nullptr) << i << " channel " << ch;
            }
        }
    }
}

TEST_F(ParamFile, QuestionMarkInAPathIsJustAName)
{
    const fs::path odd = dir / "run?1";
    // A literal '?' in a directory name.
    fs::create_directories(odd);
    const std::string oddPath = (odd / "x.xml").string();
    InnerSV_SvmParamClass written;
    Init(written);
    written.DiplayRegion[2] = 123;
    ASSERT_EQ(written.InnerSV_s32WriteToXml(oddPath), 0);

    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        files.push_back(fs::relative(entry.path(), dir).string());
    }
    std::sort(files.begin(), files.end());
    // Only the directory and the written file exist, so the name was used as given and no other
    // file appeared.
    EXPECT_EQ(files, (std::vector<std::string>{"run?1", "run?1/x.xml"}));

    InnerSV_SvmParamClass read;
    const bool bReadPattern = false;
    testing::internal::CaptureStdout();
    EXPECT_EQ(read.InnerSV_s32ReadFromXml(oddPath, &bReadPattern), 0);
    testing::internal::GetCapturedStdout();
    // The value written under that path reads back.
    EXPECT_EQ(read.DiplayRegion[2], 123);
}

}  // namespace
