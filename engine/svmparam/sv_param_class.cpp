/*
 * Builds the parameter object with fixed default tables, copies them into the live camera blocks
 * and the vehicle and display values on InnerSV_Init, and hands calibration pattern records in and
 * out. Each channel's pattern is a malloc'd block whose size follows CaiMethod: the chessboard
 * record for method 0, the eight-point record for method 1, and no record for method 2. The
 * pattern calls abort the process unless the object was initialized, either by InnerSV_Init or by
 * a successful file read. The destructor frees every pattern block.
 */
#include "sv_param_class.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

constexpr double kDefaultK[9] = {504.958992, 0, 991.2572498892991,
                                 0, 479.5669576746, 549.7217371188,
                                 0, 0, 1};

constexpr double kDefaultRotate[4][3] = {
    {2.4546150467783967, 0.18099062530118845, -0.06571516665473631},
    {2.332023189236334, 0.09381122936401802, -0.13690536312759552},
    {2.4011975963804306, -0.05372314632898644, -0.15504407436008869},
    {0.022751396563042533, -1.2573350830933567, -2.8571070380253665},
};

constexpr double kDefaultTranslate[4][3] = {
    {0.3696542626849356, 0.9541133710440556, 0.3507008733192749},
    {-0.36454178077750315, 1.0025553649552712, 0.39934294129904285},
    {0.09740724424737544, 1.1181995368952447, -0.1633607600000325},
    {-0.08766694846884389, 1.2048110607167248, -0.5177801475658896},
};

// Blocks 4 and 5 repeat the left and the right camera.
constexpr int kDefaultSourceChannel[6] = {0, 1, 2, 3, 0, 1};

// Indexed by position in the reader and the writer: 0 to 3 are the camera-block fields in the
// order of the component rules, 4 the image size, 5 the vehicle size, 6 to 11 the pattern keys,
// and 12 to 14 the backward-trace map and its two keys.
const char* const kKeyNames[15] = {
    "K", "Distortion", "Rotate", "Translate", "ImageSize", "VehicleSize",
    "ChessBoardPosition", "ChessBoardCenter", "ChessBoardEdge", "GridSize",
    "U8PatternSize", "ImagePoints", "BackwardTrace", "WheelBase", "RearWheelOffset"};

// A failed precondition ends the process in every build type.
void InnerSV_Require(bool bHolds, const char* pcExpression)
{
    if (!bHolds) {
        std::cerr << "Assertion failed: " << pcExpression << std::endl;
        std::abort();
    }
}

bool InnerSV_IsCameraChannel(int32_t s32Ch)
{
    return s32Ch >= SV_ENUM_CAMERA_LEFT && s32Ch <= SV_ENUM_CAMERA_BACK;
}

// A malloc'd copy of a record of the given method (0 chessboard, 1 eight points).
void* InnerSV_AllocPaternCopy(int32_t s32Method, const void* pSource)
{
    // Any method other than 0 gets the eight-point size, so both callers first check for method 0
    // or 1.
    const bool bChessBoard = (s32Method == SV_ENUM_CALI_CHESSBOARD);
    const size_t size = bChessBoard ? sizeof(SV_CALI_UCHESSBOARD_PATERN_S) : sizeof(SV_CALI_U8P_PATERN_S);
    void* pCopy = std::malloc(size);
    if (pCopy == nullptr) {
        std::cout << (bChessBoard ? "malloc SV_CALI_UCHESSBOARD_PATERN_S failed" : "malloc SV_CALI_U8P_PATERN_S failed")
                  << std::endl;
        return nullptr;
    }
    // Exactly size bytes are copied, so pSource must hold at least a whole record of that method.
    std::memcpy(pCopy, pSource, size);
    return pCopy;
}

bool InnerSV_HasPaternRecord(int32_t s32Method)
{
    return s32Method == SV_ENUM_CALI_CHESSBOARD || s32Method == SV_ENUM_CALI_U8P;
}

}  // namespace

void InnerSV_Abort(const char* pcMessage)
{
    std::cout << pcMessage << std::endl;
    std::abort();
}

// Six camera blocks are kept, but only channels 0 to 3 take pattern calls; the constructor fills
// only the default tables and leaves the live blocks zeroed until InnerSV_Init.
InnerSV_SvmParamClass::InnerSV_SvmParamClass()
    : bInitialized(false),
      s32CameraNum(6),
      OverlayAngle{},
      DiplayRegion{},
      OutTrigle{},
      WheelBase(0),
      RearWheelOffset(0),
      VehicleSize{-1, -1},
      pReadStorage(nullptr),
      pWriteStorage(nullptr)
{
    // sizeof(pcKeyName) covers all 15 pointers, the same count as kKeyNames.
    std::memcpy(pcKeyName, kKeyNames, sizeof(pcKeyName));
    std::memcpy(f64DefaultK, kDefaultK, sizeof(f64DefaultK));
    std::memset(f64DefaultDistortion, 0, sizeof(f64DefaultDistortion));
    for (int ch = 0; ch < 6; ++ch) {
        // Row ch of each six-row default table is taken from row kDefaultSourceChannel[ch] of the
        // four-row constant table.
        std::memcpy(f64DefaultRotate[ch], kDefaultRotate[kDefaultSourceChannel[ch]], sizeof(f64DefaultRotate[ch]));
        std::memcpy(f64DefaultTranslate[ch], kDefaultTranslate[kDefaultSourceChannel[ch]],
                    sizeof(f64DefaultTranslate[ch]));
    }
    s32DefaultImageSize[0] = 1920;
    s32DefaultImageSize[1] = 1080;
    for (float& angle : f32DefaultOverlayAngle) {
        angle = 0.524f;
    }
    // Every pattern pointer starts null, so the destructor and InnerSV_ReplacePatern can free it
    // without a check.
    for (int ch = 0; ch < s32CameraNum; ++ch) {
        std::memset(&stCameraParams[ch], 0, sizeof(stCameraParams[ch]));
        CaiMethod[ch] = SV_ENUM_CALI_NONE;
        pstCaliPatern[ch] = nullptr;
    }
}

InnerSV_SvmParamClass::~InnerSV_SvmParamClass()
{
    pReadStorage = nullptr;
    pWriteStorage = nullptr;
    // All six pattern blocks are freed; freeing a null pointer does nothing.
    for (int ch = 0; ch < s32CameraNum; ++ch) {
        std::free(pstCaliPatern[ch]);
        pstCaliPatern[ch] = nullptr;
    }
}

void InnerSV_SvmParamClass::InnerSV_Init()
{
    // Every camera block is overwritten with the defaults, so calling this after a file read
    // discards the values that were read.
    for (int ch = 0; ch < s32CameraNum; ++ch) {
        SV_CAMERA_PARAM_S& block = stCameraParams[ch];
        std::memcpy(block.K, f64DefaultK, sizeof(block.K));
        std::memcpy(block.Distortion, f64DefaultDistortion, sizeof(block.Distortion));
        std::memcpy(block.Rotate, f64DefaultRotate[ch], sizeof(block.Rotate));
        std::memcpy(block.Translate, f64DefaultTranslate[ch], sizeof(block.Translate));
        block.ImageSize[0] = s32DefaultImageSize[0];
        block.ImageSize[1] = s32DefaultImageSize[1];
    }
    for (int i = 0; i < 4; ++i) {
        OverlayAngle[i] = f32DefaultOverlayAngle[i];
        DiplayRegion[i] = 330;
        // Entries 0 and 1 get a Py of 0.25, entries 2 and 3 get 0.75.
        OutTrigle[i].Py = (i < 2) ? 0.25f : 0.75f;
        OutTrigle[i].Lenth = 150;
        OutTrigle[i].Visable = 1;
    }
    VehicleSize = {280, 660};
    WheelBase = 300;
    RearWheelOffset = 150;
    std::cout << "InnerSV_Init end" << std::flush;
    // Set last, since the pattern calls check it.
    bInitialized = true;
}

int32_t InnerSV_SvmParamClass::InnerSV_s32GetCaliPatern(const int32_t* ps32Ch, void** ppPatern, int32_t* ps32Method)
{
    if (!bInitialized) {
        InnerSV_Abort("InnerSV_SvmParamClass Used befor Initialized");
    }
    // The channel is checked before CaiMethod is indexed; a value outside 0 to 3 aborts.
    const int32_t s32Ch = *ps32Ch;
    if (!InnerSV_IsCameraChannel(s32Ch)) {
        InnerSV_Abort("Camera Channel disvalid");
    }
    const int32_t s32Method = CaiMethod[s32Ch];
    // For a method without a record, *ppPatern is not written and keeps whatever the caller put
    // there; only the method is reported.
    if (InnerSV_HasPaternRecord(s32Method)) {
        // A channel whose method is 0 or 1 must have a stored record; a null one aborts.
        InnerSV_Require(pstCaliPatern[s32Ch] != nullptr, "pstCaliPatern[s32Ch]!=NULL");
        void* pCopy = InnerSV_AllocPaternCopy(s32Method, pstCaliPatern[s32Ch]);
        if (pCopy == nullptr) {
            return SV_ERR_MALLOC;
        }
        *ppPatern = pCopy;
    }
    *ps32Method = s32Method;
    return 0;
}

int32_t InnerSV_SvmParamClass::InnerSV_s32SetCaliPatern(const int32_t* ps32Method, const int32_t* ps32Ch,
                                                        const void* pPatern)
{
    InnerSV_Require(bInitialized, "SV_TRUE==bInitialized");
    const int32_t s32Ch = *ps32Ch;
    InnerSV_Require(InnerSV_IsCameraChannel(s32Ch), "s32Ch<=SV_ENUM_CAMERA_BACK");
    const int32_t s32Method = *ps32Method;
    const int32_t s32Old = CaiMethod[s32Ch];
    if (InnerSV_HasPaternRecord(s32Method)) {
        const size_t size = (s32Method == SV_ENUM_CALI_CHESSBOARD) ? sizeof(SV_CALI_UCHESSBOARD_PATERN_S)
                                                                   : sizeof(SV_CALI_U8P_PATERN_S);
        // With the same method and an existing block, the record is copied in place. Otherwise a
        // new copy replaces the old block and frees it; if malloc fails, both the old record and
        // the old method stay.
        if (s32Old == s32Method && pstCaliPatern[s32Ch] != nullptr) {
            std::memcpy(pstCaliPatern[s32Ch], pPatern, size);
        } else {
            void* pNew = InnerSV_AllocPaternCopy(s32Method, pPatern);
            if (pNew == nullptr) {
                return SV_ERR_MALLOC;
            }
            InnerSV_ReplacePatern(s32Ch, pNew);
        }
    }
    // For a method without a record, the old block is kept while the method changes; the getter
    // and the writer then ignore that block.
    CaiMethod[s32Ch] = s32Method;
    return 0;
}

void InnerSV_SvmParamClass::InnerSV_ReplacePatern(int32_t s32Ch, void* pNewPatern)
{
    // Frees whatever was stored before taking ownership of pNewPatern.
    std::free(pstCaliPatern[s32Ch]);
    pstCaliPatern[s32Ch] = pNewPatern;
}
