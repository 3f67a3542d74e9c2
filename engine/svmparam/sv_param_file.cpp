// Reading and writing the parameter file (OpenCV XML file storage).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

#include <expat.h>
#include <opencv2/core.hpp>

#include "sv_param_class.h"
#include "sv_param_file.h"

namespace {

// Also the index into kParamCompRules, into the first four entries of pcKeyName and into the field
// arrays of a camera block.
enum ParamComp { COMP_K = 0, COMP_DISTORTION = 1, COMP_ROTATE = 2, COMP_TRANSLATE = 3 };

// The element count a component must have and the bounds its values must fall within.
struct ParamCompRule {
    int32_t s32Elements;
    double f64Lowest;
    double f64Limit;
};

// K accepts what a calibration accepts, so a saved result opens again.
constexpr ParamCompRule kParamCompRules[4] = {
    {9, 0.0, 1920.0},
    {4, -1.0, 1.0},
    {3, -10.0, 10.0},
    {3, -10.0, 10.0},
};

}  // namespace

// The reader's range check applied to a block in memory.
int32_t SV_s32CheckCameraParam(const SV_CAMERA_PARAM_S* pstParam)
{
    // Each field is wrapped in a matrix header over the block's own memory, so nothing is copied.
    // checkRange with quiet set returns false for NaN, infinity, or any value below the lower
    // bound or at or above the upper one; for example, a K entry of 1920.0 gives -1.
    const double* apf64Fields[4] = {pstParam->K, pstParam->Distortion, pstParam->Rotate, pstParam->Translate};
    for (int32_t comp = COMP_K; comp <= COMP_TRANSLATE; ++comp) {
        const ParamCompRule& rule = kParamCompRules[comp];
        // const_cast is needed only because the cv::Mat header takes a non-const pointer; the
        // values are only read.
        const cv::Mat values(rule.s32Elements, 1, CV_64FC1, const_cast<double*>(apf64Fields[comp]));
        if (!cv::checkRange(values, true, nullptr, rule.f64Lowest, rule.f64Limit)) {
            return -1;
        }
    }
    return 0;
}

namespace {

std::string InnerSV_NodeName(const char* pcLiteral, int32_t s32Index)
{
    // A single digit character is appended, so an index from 0 to 9 gives names such as
    // "CameraParam3".
    return std::string(pcLiteral) + static_cast<char>('0' + s32Index);
}

bool InnerSV_IsPresent(const cv::FileNode& node)
{
    // isNone holds for a key that the map does not contain.
    return !node.isNone();
}

int32_t InnerSV_ReadInt(const cv::FileNode& node)
{
    int value = 0;
    // A node with nothing readable leaves the default of 0.
    cv::read(node, value, 0);
    return value;
}

float InnerSV_ReadFloat(const cv::FileNode& node)
{
    float value = 0.0f;
    cv::read(node, value, 0.0f);
    return value;
}

// A node that must be present: absent gives 0x2012 and leaves the value as it was.
int32_t InnerSV_s32ReadRequired(const cv::FileNode& node, int32_t& value)
{
    if (!InnerSV_IsPresent(node)) {
        return SV_ERR_NODE_LOST;
    }
    value = InnerSV_ReadInt(node);
    return 0;
}

int32_t InnerSV_s32ReadRequired(const cv::FileNode& node, float& value)
{
    if (!InnerSV_IsPresent(node)) {
        return SV_ERR_NODE_LOST;
    }
    value = InnerSV_ReadFloat(node);
    return 0;
}

// Exactly two numbers give the pair, any other count gives (0, 0).
void InnerSV_ReadPair(const cv::FileNode& node, int32_t* ps32Pair)
{
    std::vector<int> values;
    cv::read(node, values, std::vector<int>());
    const bool bPair = (values.size() == 2);
    ps32Pair[0] = bPair ? values[0] : 0;
    ps32Pair[1] = bPair ? values[1] : 0;
}

// Counted as rows × columns: a matrix of more dimensions has neither and never matches.
bool InnerSV_HasElements(const cv::Mat& value, int32_t s32Elements)
{
    // For a 2-D matrix, total() is rows times columns: a 9×1, 1×9 or 3×3 K all match a count of 9.
    return value.dims == 2 && value.total() == static_cast<size_t>(s32Elements);
}

// A whole number from 0 to s32Limit. An absent node passes, as the library reads it as 0;
// an empty one it reads as the largest int.
bool InnerSV_IsWholeWithin(const cv::FileNode& node, int32_t s32Limit)
{
    if (node.empty()) {
        return true;
    }
    if (!node.isInt() && !node.isReal()) {
        return false;
    }
    // real() also returns an integer node as a double. For K, 9 passes, while 2.5 fails the floor
    // test and 10 fails the limit.
    const double f64Value = node.real();
    return f64Value >= 0 && f64Value <= s32Limit && std::floor(f64Value) == f64Value;
}

// The library allocates a matrix by the shape its node states before it counts the data, and
// copies `sizes` unchecked into an array of 32 entries. So rows and cols, and each of at most
// two entries of sizes, must be whole numbers within the field's element count.
bool InnerSV_IsShapeWithin(const cv::FileNode& matrix, int32_t s32Elements)
{
    // A node that is not a map, such as a plain sequence, is left to the library's own read.
    if (!matrix.isMap()) {
        return true;
    }
    const cv::FileNode sizes = matrix["sizes"];
    // For K, sizes [3, 3] pass, while [10] or a list of three entries fails.
    if (sizes.isSeq()) {
        if (sizes.size() > 2) {
            return false;
        }
        for (const cv::FileNode& size : sizes) {
            if (!InnerSV_IsWholeWithin(size, s32Elements)) {
                return false;
            }
        }
    } else if (!InnerSV_IsWholeWithin(sizes, s32Elements)) {
        return false;
    }
    return InnerSV_IsWholeWithin(matrix["rows"], s32Elements) && InnerSV_IsWholeWithin(matrix["cols"], s32Elements);
}

// False, with nothing read, for a matrix whose shape is beyond the field.
bool InnerSV_ReadMatrix(const cv::FileNode& node, int32_t s32Elements, cv::Mat& value)
{
    if (!InnerSV_IsShapeWithin(node, s32Elements)) {
        return false;
    }
    cv::read(node, value, cv::Mat());
    return true;
}

// Read through the stream itself, which turns a read error (a directory, say) into badbit
// instead of an exception.
bool InnerSV_ReadFileText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return false;
    }
    char chunk[4096];
    // At the end of the file, read fails with gcount set to the last partial chunk, and the
    // condition appends that chunk before stopping. For example, a 5000-byte file is read as 4096
    // bytes and then 904.
    while (in.read(chunk, sizeof(chunk)) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
    }
    // Reaching end of file sets eofbit and failbit as expected, so only badbit counts as a
    // failure.
    return !in.bad();
}

// Nesting depth while expat walks the text; deeper content is refused before the storage's
// recursive parser could run out of stack on it. A parameter file nests three levels deep.
struct InnerSV_XmlCheck {
    XML_Parser parser;
    size_t depth;
};

constexpr size_t kMaxXmlDepth = 4096;

void XMLCALL InnerSV_XmlElementStart(void* pUser, const XML_Char*, const XML_Char**)
{
    auto* pCheck = static_cast<InnerSV_XmlCheck*>(pUser);
    // Beyond 4096 open elements the parser is stopped, and the pending XML_Parse then returns an
    // error status.
    if (++pCheck->depth > kMaxXmlDepth) {
        XML_StopParser(pCheck->parser, XML_FALSE);
    }
}

void XMLCALL InnerSV_XmlElementEnd(void* pUser, const XML_Char*)
{
    --static_cast<InnerSV_XmlCheck*>(pUser)->depth;
}

// The storage's XML parser dereferences null on some malformed text (text that ends inside a
// tag: a file cut short, NUL bytes) instead of raising an error, and its YAML and JSON parsers
// are not needed. It gets only text that expat finds well-formed, read as UTF-8 whatever the
// text declares, so NUL bytes and wide encodings never pass.
bool InnerSV_IsWellFormedXml(const std::string& text)
{
    // The encoding is forced to UTF-8 here; any encoding the text declares is not used.
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (parser == nullptr) {
        return false;
    }
    InnerSV_XmlCheck check{parser, 0};
    XML_SetUserData(parser, &check);
    XML_SetElementHandler(parser, InnerSV_XmlElementStart, InnerSV_XmlElementEnd);
    // The text goes in 1 MiB chunks because XML_Parse takes its length as an int.
    constexpr size_t kChunk = size_t{1} << 20;
    bool bWellFormed = true;
    size_t at = 0;
    // A do-while loop, so even empty text gets one final call, which expat rejects because it
    // contains no element.
    do {
        const size_t length = std::min(kChunk, text.size() - at);
        const bool bFinal = (at + length == text.size());
        bWellFormed = XML_Parse(parser, text.data() + at, static_cast<int>(length), bFinal) == XML_STATUS_OK;
        at += length;
    } while (bWellFormed && at < text.size());
    XML_ParserFree(parser);
    return bWellFormed;
}

bool InnerSV_WriteFileText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        return false;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // close flushes the stream, and a failed write or flush leaves failbit set.
    return !out.fail();
}

}  // namespace

// Files go through standard streams and the storage works in memory: the storage would
// take anything after a '?' in a path as options.
int32_t InnerSV_SvmParamClass::InnerSV_s32ReadFromXml(const std::string& path, const bool* pbReadPattern)
{
    std::string text;
    if (!InnerSV_ReadFileText(path, text)) {
        std::cout << "InnerSV_s32ReadFromXml" << ":Read " << path << " failed" << std::endl;
        return SV_ERR_OPEN_READ;
    }
    // Malformed text returns -1 before the storage ever sees it.
    if (!InnerSV_IsWellFormedXml(text)) {
        return -1;
    }
    int32_t s32Ret = -1;
    try {
        // With MEMORY, the first argument is the XML text itself rather than a path.
        cv::FileStorage storage(text, cv::FileStorage::READ | cv::FileStorage::MEMORY);
        if (!storage.isOpened()) {
            return -1;
        }
        // Set only after the storage opens, and cleared below on both the normal path and the
        // exception path, since the storage is local to the try block.
        pReadStorage = &storage;
        s32Ret = InnerSV_s32ReadNodes(*pbReadPattern);
        storage.release();
    } catch (const std::exception&) {
        s32Ret = -1;  // damaged content or a node of the wrong kind
    }
    pReadStorage = nullptr;
    if (s32Ret != 0) {
        return s32Ret;
    }
    // A read that fails partway keeps the values already stored and does not change bInitialized.
    bInitialized = true;
    std::cout << "read:" << path << "succed " << std::endl;
    std::cout << "vehicle size:" << VehicleSize.s32Width << ":" << VehicleSize.s32Length << std::endl;
    return 0;
}

int32_t InnerSV_SvmParamClass::InnerSV_s32ReadNodes(bool bReadPattern)
{
    // Each step runs only while every earlier one returned 0, in this order: vehicle size, the six
    // camera blocks (each with its optional method), overlay and region, OutTrigle, then backward
    // trace. The backward trace depends on the vehicle length read first.
    int32_t s32Ret = InnerSV_s32ReadVehicleSize();
    for (int32_t ch = 0; s32Ret == 0 && ch < s32CameraNum; ++ch) {
        s32Ret = InnerSV_s32ReadCameraParam(ch);
        if (s32Ret == 0 && bReadPattern) {
            s32Ret = InnerSV_s32ReadCaiMethod(ch);
        }
    }
    for (int32_t i = 0; s32Ret == 0 && i < 4; ++i) {
        s32Ret = InnerSV_s32ReadOverlayAngle(i);
        if (s32Ret == 0) {
            s32Ret = InnerSV_s32ReadDiplayRegion(i);
        }
    }
    for (int32_t ch = 0; s32Ret == 0 && ch < 4; ++ch) {
        s32Ret = InnerSV_s32ReadOutTrigle(ch);
    }
    if (s32Ret == 0) {
        s32Ret = InnerSV_s32ReadBackwardTrace();
    }
    return s32Ret;
}

int32_t InnerSV_SvmParamClass::InnerSV_s32ReadVehicleSize()
{
    const cv::FileNode node = (*pReadStorage)[pcKeyName[5]];
    if (!InnerSV_IsPresent(node)) {
        return SV_ERR_NODE_LOST;
    }
    int32_t s32Pair[2];
    // An entry with other than two numbers gives (0, 0) rather than a failure.
    InnerSV_ReadPair(node, s32Pair);
    VehicleSize = {s32Pair[0], s32Pair[1]};
    return 0;
}

int32_t InnerSV_SvmParamClass::InnerSV_s32ReadCameraParam(int32_t s32Ch)
{
    const cv::FileNode param = (*pReadStorage)[InnerSV_NodeName("CameraParam", s32Ch)];
    if (!InnerSV_IsPresent(param)) {
        return SV_ERR_NODE_LOST;
    }
    SV_CAMERA_PARAM_S& block = stCameraParams[s32Ch];
    double* apf64Fields[4] = {block.K, block.Distortion, block.Rotate, block.Translate};
    // Components are stored one by one, so a failing component leaves the earlier ones already
    // overwritten. ImageSize must be present once a component passes, and an entry with other than
    // two numbers gives (0, 0).
    for (int32_t comp = COMP_K; comp <= COMP_TRANSLATE; ++comp) {
        const int32_t s32Ret = InnerSV_s32ReadParamComp(param, comp, apf64Fields[comp]);
        if (s32Ret != 0) {
            return s32Ret;
        }
        const cv::FileNode size = param[pcKeyName[4]];
        if (!InnerSV_IsPresent(size)) {
            return SV_ERR_NODE_LOST;
        }
        InnerSV_ReadPair(size, block.ImageSize);
    }
    return 0;
}

int32_t InnerSV_SvmParamClass::InnerSV_s32ReadParamComp(const cv::FileNode& param, int32_t s32Comp, double* pf64Dst)
{
    // The component number is used directly as a key index, which holds because keys 0 to 3 name
    // the four fields in component order.
    const cv::FileNode node = param[pcKeyName[s32Comp]];
    if (!InnerSV_IsPresent(node)) {
        std::cout << "FileNode Lost" << std::endl;
        return SV_ERR_NODE_LOST;
    }
    const ParamCompRule& rule = kParamCompRules[s32Comp];
    cv::Mat value;
    // The shape is checked before reading, so a header that states a large shape is refused before
    // the library allocates for it.
    if (!InnerSV_ReadMatrix(node, rule.s32Elements, value)) {
        return -1;
    }
    // Only double matrices are accepted; a float or integer matrix in the file gives -1.
    if (value.type() != CV_64FC1) {
        std::cout << "Mat datatype is not CV_64FC1" << std::endl;
        return -1;
    }
    if (!cv::checkRange(value, true, nullptr, rule.f64Lowest, rule.f64Limit)) {
        std::cout << "Param is Out of Rang" << std::endl;
        return -1;
    }
    // The count check after the range check ensures the copy below writes exactly the field's
    // element count.
    if (!InnerSV_HasElements(value, rule.s32Elements)) {
        return -1;
    }
    // The header wraps the field itself, and copyTo into a header of the same size and type writes
    // in place. A 3×3 K, for example, lands row by row in the nine values.
    cv::Mat dst(value.rows, value.cols, CV_64FC1, pf64Dst);
    value.copyTo(dst);
    return 0;
}

int32_t InnerSV_SvmParamClass::InnerSV_s32ReadCaiMethod(int32_t s32Ch)
{
    const cv::FileNode node = (*pReadStorage)[InnerSV_NodeName("CaiMethod", s32Ch)];
    if (!InnerSV_IsPresent(node)) {
        return SV_ERR_NODE_LOST;
    }
    const int32_t s32Method = InnerSV_ReadInt(node);
    // A method of 2 or more means no pattern: the call returns 0 and leaves CaiMethod and the
    // stored record as they were.
    if (s32Method >= SV_ENUM_CALI_NONE) {
        return 0;
    }
    // Only method 0 reads the chessboard map; any other value below 2 reads the eight-point map.
    const bool bChessBoard = (s32Method == SV_ENUM_CALI_CHESSBOARD);
    // Zero-initialized so that every byte of the record copied below is defined.
    SV_CALI_PATERN_U stPatern{};
    const int32_t s32Ret = bChessBoard ? InnerSV_s32ReadChessBordPatern(s32Ch, &stPatern.stChessBoard)
                                       : InnerSV_s32ReadU8PPatern(s32Ch, &stPatern.stU8P);
    if (s32Ret != 0) {
        return s32Ret;
    }
    const size_t size = bChessBoard ? sizeof(stPatern.stChessBoard) : sizeof(stPatern.stU8P);
    // The record and method are replaced only after the whole pattern is read, so a failed pattern
    // keeps the old ones.
    void* pRecord = std::malloc(size);
    if (pRecord == nullptr) {
        return SV_ERR_MALLOC;
    }
    std::memcpy(pRecord, &stPatern, size);
    InnerSV_ReplacePatern(s32Ch, pRecord);
    CaiMethod[s32Ch] = s32Method;
    return 0;
}

int32_t InnerSV_SvmParamClass::InnerSV_s32ReadChessBordPatern(int32_t s32Ch, SV_CALI_UCHESSBOARD_PATERN_S* pstPatern)
{
    const cv::FileNode map = (*pReadStorage)[InnerSV_NodeName("ChessBordPatern", s32Ch)];
    if (!InnerSV_IsPresent(map)) {
        return SV_ERR_NODE_LOST;
    }
    // Keys inside the map are not required: an absent number reads as 0 and an absent pair as (0,
    // 0).
    pstPatern->ChessBoardPosition = InnerSV_ReadInt(map[pcKeyName[6]]);
    InnerSV_ReadPair(map[pcKeyName[7]], pstPatern->ChessBoardCenter);
    InnerSV_ReadPair(map[pcKeyName[8]], pstPatern->ChessBoardEdge);
    pstPatern->GridSize = InnerSV_ReadInt(map[pcKeyName[9]]);
    return 0;
}

int32_t InnerSV_SvmParamClass::InnerSV_s32ReadU8PPatern(int32_t s32Ch, SV_CALI_U8P_PATERN_S* pstPatern)
{
    const cv::FileNode map = (*pReadStorage)[InnerSV_NodeName("U8PPatern", s32Ch)];
    if (!InnerSV_IsPresent(map)) {
        return SV_ERR_NODE_LOST;
    }
    pstPatern->U8PatternSize = InnerSV_ReadInt(map[pcKeyName[10]]);
    cv::Mat points;
    // The points must form an 8-element CV_32FC2 matrix, such as the 8×1 one the writer emits, or
    // the call returns -1.
    if (!InnerSV_ReadMatrix(map[pcKeyName[11]], 8, points) || points.type() != CV_32FC2 ||
        !InnerSV_HasElements(points, 8)) {
        return -1;
    }
    cv::Mat dst(points.rows, points.cols, CV_32FC2, pstPatern->stf32ImagePoints);
    points.copyTo(dst);
    return 0;
}

int32_t InnerSV_SvmParamClass::InnerSV_s32ReadOverlayAngle(int32_t s32Index)
{
    return InnerSV_s32ReadRequired((*pReadStorage)[InnerSV_NodeName("OverlayAngle", s32Index)], OverlayAngle[s32Index]);
}

int32_t InnerSV_SvmParamClass::InnerSV_s32ReadDiplayRegion(int32_t s32Index)
{
    return InnerSV_s32ReadRequired((*pReadStorage)[InnerSV_NodeName("DiplayRegion", s32Index)], DiplayRegion[s32Index]);
}

// The keys are stored one after another: a missing key keeps the earlier ones.
int32_t InnerSV_SvmParamClass::InnerSV_s32ReadOutTrigle(int32_t s32Ch)
{
    const cv::FileNode map = (*pReadStorage)[InnerSV_NodeName("OutTrigle", s32Ch)];
    if (!InnerSV_IsPresent(map)) {
        return SV_ERR_NODE_LOST;
    }
    SV_OUT_TRIGLE_S& trigle = OutTrigle[s32Ch];
    int32_t s32Ret = InnerSV_s32ReadRequired(map["Lenth"], trigle.Lenth);
    if (s32Ret == 0) {
        s32Ret = InnerSV_s32ReadRequired(map["Py"], trigle.Py);
    }
    if (s32Ret == 0) {
        s32Ret = InnerSV_s32ReadRequired(map["Visable"], trigle.Visable);
    }
    return s32Ret;
}

// When both keys are present, the file's values are taken. Otherwise they are derived from the
// vehicle length, and a length still at the constructor's -1 gives SV_ERR_NODE_LOST.
int32_t InnerSV_SvmParamClass::InnerSV_s32ReadBackwardTrace()
{
    const cv::FileNode map = (*pReadStorage)[pcKeyName[12]];
    if (InnerSV_IsPresent(map)) {
        const cv::FileNode wheelBase = map[pcKeyName[13]];
        const cv::FileNode rearOffset = map[pcKeyName[14]];
        if (InnerSV_IsPresent(wheelBase) && InnerSV_IsPresent(rearOffset)) {
            WheelBase = InnerSV_ReadInt(wheelBase);
            RearWheelOffset = InnerSV_ReadInt(rearOffset);
            return 0;
        }
    }
    if (VehicleSize.s32Length == -1) {
        return SV_ERR_NODE_LOST;
    }
    // The result is truncated toward zero: a length of 660 gives 330 and 165, and a length of 661
    // gives 330 (from 330.5) and 165.
    WheelBase = static_cast<int32_t>(VehicleSize.s32Length * 0.5);
    RearWheelOffset = static_cast<int32_t>(WheelBase * 0.5);
    return 0;
}

int32_t InnerSV_SvmParamClass::InnerSV_s32WriteToXml(const std::string& path)
{
    std::string text;
    try {
        // With MEMORY, the ".xml" argument serves only as a name, and FORMAT_XML fixes the output
        // format.
        cv::FileStorage storage(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_XML);
        if (!storage.isOpened()) {
            return SV_ERR_OPEN_WRITE;
        }
        pWriteStorage = &storage;
        InnerSV_WriteNodes();
        // releaseAndGetString closes the storage and returns the text built so far.
        text = storage.releaseAndGetString();
    } catch (const std::exception&) {
        pWriteStorage = nullptr;
        return SV_ERR_OPEN_WRITE;
    }
    pWriteStorage = nullptr;
    // The file is opened only after the whole text is built, so a failure while building leaves an
    // existing file untouched.
    return InnerSV_WriteFileText(path, text) ? 0 : SV_ERR_OPEN_WRITE;
}

// The nodes go out in the same sequence the reader looks for them, with pattern maps written only
// for channels that hold a record.
void InnerSV_SvmParamClass::InnerSV_WriteNodes()
{
    InnerSV_WriteVehicleSize();
    for (int32_t ch = 0; ch < s32CameraNum; ++ch) {
        InnerSV_WriteCameraParam(ch);
        InnerSV_WriteCaiMethod(ch);
    }
    for (int32_t i = 0; i < 4; ++i) {
        InnerSV_WriteOverlayAngle(i);
        InnerSV_WriteDiplayRegion(i);
    }
    for (int32_t ch = 0; ch < 4; ++ch) {
        InnerSV_WriteOutTrigle(ch);
    }
    InnerSV_WriteBackwardTrace();
}

// Written as a cv::Size, which the storage emits as two numbers, the form InnerSV_ReadPair takes
// back.
void InnerSV_SvmParamClass::InnerSV_WriteVehicleSize()
{
    *pWriteStorage << pcKeyName[5] << cv::Size(VehicleSize.s32Width, VehicleSize.s32Length);
}

void InnerSV_SvmParamClass::InnerSV_WriteCameraParam(int32_t s32Ch)
{
    SV_CAMERA_PARAM_S& block = stCameraParams[s32Ch];
    cv::FileStorage& fs = *pWriteStorage;
    fs << InnerSV_NodeName("CameraParam", s32Ch) << "{";
    // Each field is written as a column matrix of its element count, a shape the reader's shape
    // and count checks accept.
    cv::write(fs, pcKeyName[0], cv::Mat(9, 1, CV_64FC1, block.K));
    cv::write(fs, pcKeyName[1], cv::Mat(4, 1, CV_64FC1, block.Distortion));
    cv::write(fs, pcKeyName[2], cv::Mat(3, 1, CV_64FC1, block.Rotate));
    cv::write(fs, pcKeyName[3], cv::Mat(3, 1, CV_64FC1, block.Translate));
    fs << pcKeyName[4] << cv::Size(block.ImageSize[0], block.ImageSize[1]);
    fs << "}";
}

void InnerSV_SvmParamClass::InnerSV_WriteCaiMethod(int32_t s32Ch)
{
    // The method is always written, while a pattern map is written only when a record is stored.
    cv::write(*pWriteStorage, InnerSV_NodeName("CaiMethod", s32Ch), CaiMethod[s32Ch]);
    if (pstCaliPatern[s32Ch] == nullptr) {
        return;
    }
    if (CaiMethod[s32Ch] == SV_ENUM_CALI_U8P) {
        InnerSV_WriteU8PPatern(s32Ch);
    } else if (CaiMethod[s32Ch] <= SV_ENUM_CALI_CHESSBOARD) {
        InnerSV_WriteChessBordPatern(s32Ch);
    }
}

void InnerSV_SvmParamClass::InnerSV_WriteChessBordPatern(int32_t s32Ch)
{
    const auto* pstPatern = static_cast<const SV_CALI_UCHESSBOARD_PATERN_S*>(pstCaliPatern[s32Ch]);
    cv::FileStorage& fs = *pWriteStorage;
    fs << InnerSV_NodeName("ChessBordPatern", s32Ch) << "{";
    cv::write(fs, pcKeyName[6], pstPatern->ChessBoardPosition);
    fs << pcKeyName[7] << cv::Size(pstPatern->ChessBoardCenter[0], pstPatern->ChessBoardCenter[1]);
    fs << pcKeyName[8] << cv::Size(pstPatern->ChessBoardEdge[0], pstPatern->ChessBoardEdge[1]);
    cv::write(fs, pcKeyName[9], pstPatern->GridSize);
    fs << "}";
}

void InnerSV_SvmParamClass::InnerSV_WriteU8PPatern(int32_t s32Ch)
{
    auto* pstPatern = static_cast<SV_CALI_U8P_PATERN_S*>(pstCaliPatern[s32Ch]);
    cv::FileStorage& fs = *pWriteStorage;
    fs << InnerSV_NodeName("U8PPatern", s32Ch) << "{";
    cv::write(fs, pcKeyName[10], pstPatern->U8PatternSize);
    cv::write(fs, pcKeyName[11], cv::Mat(8, 1, CV_32FC2, pstPatern->stf32ImagePoints));
    fs << "}";
}

void InnerSV_SvmParamClass::InnerSV_WriteOverlayAngle(int32_t s32Index)
{
    // Written as a double; the reader takes it back as a float.
    cv::write(*pWriteStorage, InnerSV_NodeName("OverlayAngle", s32Index), static_cast<double>(OverlayAngle[s32Index]));
}

void InnerSV_SvmParamClass::InnerSV_WriteDiplayRegion(int32_t s32Index)
{
    cv::write(*pWriteStorage, InnerSV_NodeName("DiplayRegion", s32Index), DiplayRegion[s32Index]);
}

void InnerSV_SvmParamClass::InnerSV_WriteOutTrigle(int32_t s32Ch)
{
    cv::FileStorage& fs = *pWriteStorage;
    fs << InnerSV_NodeName("OutTrigle", s32Ch) << "{";
    cv::write(fs, "Lenth", OutTrigle[s32Ch].Lenth);
    // Py is widened to double for writing and read back as a float.
    cv::write(fs, "Py", static_cast<double>(OutTrigle[s32Ch].Py));
    cv::write(fs, "Visable", OutTrigle[s32Ch].Visable);
    fs << "}";
}

void InnerSV_SvmParamClass::InnerSV_WriteBackwardTrace()
{
    cv::FileStorage& fs = *pWriteStorage;
    // Always written with the current values, so a later read takes both keys from the file
    // instead of deriving them from the length.
    fs << pcKeyName[12] << "{";
    cv::write(fs, pcKeyName[13], WheelBase);
    cv::write(fs, pcKeyName[14], RearWheelOffset);
    fs << "}";
}
