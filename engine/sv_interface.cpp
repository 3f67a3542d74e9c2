/*
 * Keeps the engine's global state behind plain calls. It loads the four camera pictures into
 * per-channel heap slots, and it creates, reads, saves and deletes the global parameter object,
 * copying camera and vehicle blocks in and out of it. SV_LoadImages and SV_s32InitParam release
 * whatever they held before, so pointers handed out earlier die at those calls or at the matching
 * free. Getters and setters return -1 while no parameter object exists, and abort when it exists
 * uninitialised or the channel is out of range.
 */
#include "sv_interface.h"

#include <iostream>
#include <new>

#include <opencv2/imgcodecs.hpp>

#include "sv_state.h"

namespace {

bool ISV_IsCameraChannel(int32_t s32Ch)
{
    return s32Ch >= SV_ENUM_CAMERA_LEFT && s32Ch <= SV_ENUM_CAMERA_BACK;
}

// The parameter object that a getter or setter may use, or null when there is none;
// an object that is not initialised, or a bad channel, is misuse.
InnerSV_SvmParamClass* ISV_UsableParam()
{
    if (g_pSvmParam != nullptr && !g_pSvmParam->bInitialized) {
        InnerSV_Abort("InnerSV_SvmParamClass Used Befor Init");
    }
    return g_pSvmParam;
}

InnerSV_SvmParamClass* ISV_UsableParam(int32_t s32Ch)
{
    InnerSV_SvmParamClass* pParam = ISV_UsableParam();
    // The channel is checked only once an object exists, so with no object a bad channel also
    // gives null (and -1 to the caller) rather than an abort.
    if (pParam != nullptr && !ISV_IsCameraChannel(s32Ch)) {
        InnerSV_Abort("Camera Channel disvalid");
    }
    return pParam;
}

cv::Mat* ISV_LoadImage(const std::string& path)
{
    cv::Mat decoded = cv::imread(path, cv::IMREAD_COLOR);
    std::cout << "image size:" << decoded.cols << ":" << decoded.rows << std::endl;
    std::cout << "image channl:" << decoded.channels() << std::endl;
    // A file that cannot be read, or decodes to no pixels, leaves the channel without a picture
    // instead of holding an empty matrix.
    if (decoded.data == nullptr || decoded.total() == 0) {
        return nullptr;
    }
    // The heap copy is owned by g_apCameraImage and is released only by SV_FreeImages, which
    // SV_LoadImages also calls.
    auto* pImage = new cv::Mat(decoded.size(), decoded.type());
    decoded.copyTo(*pImage);
    return pImage;
}

}  // namespace

void SV_FreeImages()
{
    for (cv::Mat*& pImage : g_apCameraImage) {
        delete pImage;
        pImage = nullptr;
    }
}

void SV_LoadImages(std::string left, std::string right, std::string front, std::string back)
{
    // Every slot is released first, so a channel whose path is empty ends up with no picture
    // rather than keeping the previous one.
    SV_FreeImages();
    // Slot order is left, right, front, back, the order of the parameters.
    const std::string* apPaths[4] = {&left, &right, &front, &back};
    for (int ch = 0; ch < 4; ++ch) {
        if (!apPaths[ch]->empty()) {
            g_apCameraImage[ch] = ISV_LoadImage(*apPaths[ch]);
        }
    }
}

int32_t SV_s32GetImageSize(int32_t s32Ch, SV_SIZE_S* pstSize)
{
    const cv::Mat* pImage = SV_GetCameraImage(s32Ch);
    if (pImage == nullptr) {
        return -1;
    }
    pstSize->s32Width = pImage->cols;
    pstSize->s32Height = pImage->rows;
    return 0;
}

int32_t SV_s32InitParam(const std::string& path)
{
    SV_s32DeinitParam();
    g_pSvmParam = new (std::nothrow) InnerSV_SvmParamClass();
    if (g_pSvmParam == nullptr) {
        return -1;
    }
    const bool bReadPattern = false;
    // A failed read is not an error: the object then falls back to InnerSV_Init, and only a failed
    // allocation makes this return -1.
    if (g_pSvmParam->InnerSV_s32ReadFromXml(path, &bReadPattern) != 0) {
        g_pSvmParam->InnerSV_Init();
    }
    return 0;
}

int32_t SV_s32DeinitParam()
{
    delete g_pSvmParam;
    g_pSvmParam = nullptr;
    return 0;
}

int32_t SV_s32SaveParam(const std::string& path)
{
    if (g_pSvmParam == nullptr || g_pSvmParam->InnerSV_s32WriteToXml(path) != 0) {
        return -1;
    }
    return 0;
}

int32_t SV_s32GetCameraParam(const int32_t* ps32Ch, SV_CAMERA_PARAM_S* pstParam)
{
    // *ps32Ch is read before any check, so the channel pointer itself must be valid.
    InnerSV_SvmParamClass* pParam = ISV_UsableParam(*ps32Ch);
    if (pParam == nullptr) {
        return -1;
    }
    *pstParam = pParam->stCameraParams[*ps32Ch];
    return 0;
}

int32_t SV_s32SetCameraParam(const int32_t* ps32Ch, const SV_CAMERA_PARAM_S* pstParam)
{
    InnerSV_SvmParamClass* pParam = ISV_UsableParam(*ps32Ch);
    if (pParam == nullptr) {
        return -1;
    }
    pParam->stCameraParams[*ps32Ch] = *pstParam;
    return 0;
}

int32_t SV_s32GetVehicleSize(SV_VEHICLE_SIZE_S* pstSize)
{
    InnerSV_SvmParamClass* pParam = ISV_UsableParam();
    if (pParam == nullptr) {
        return -1;
    }
    *pstSize = pParam->VehicleSize;
    return 0;
}

int32_t SV_s32SetVehicleSize(const SV_VEHICLE_SIZE_S* pstSize)
{
    InnerSV_SvmParamClass* pParam = ISV_UsableParam();
    if (pParam == nullptr) {
        return -1;
    }
    pParam->VehicleSize = *pstSize;
    return 0;
}

cv::Mat* SV_GetSvmImage()
{
    return g_pSvmImage;
}

cv::Mat* SV_GetSingleViewImage()
{
    return g_pSingleViewImage;
}

cv::Mat* SV_GetCameraImage(int32_t s32Ch)
{
    return ISV_IsCameraChannel(s32Ch) ? g_apCameraImage[s32Ch] : nullptr;
}

void SV_FreeSvmImages()
{
    // The render state is reset even when there is no mosaic; the single-view picture is deleted
    // only together with the mosaic.
    g_stRenderState = SV_RENDER_STATE_S{};
    if (g_pSvmImage == nullptr) {
        return;
    }
    delete g_pSvmImage;
    delete g_pSingleViewImage;
    g_pSvmImage = nullptr;
    g_pSingleViewImage = nullptr;
}

cv::Point2f SV_GetUnitAspect(SV_SIZE_S stSize)
{
    // Example: 1280 x 720 gives (1, 0.5625), 720 x 1280 gives (0.5625, 1), and a square gives (1,
    // 1).
    if (stSize.s32Width < stSize.s32Height) {
        return {static_cast<float>(stSize.s32Width) / static_cast<float>(stSize.s32Height), 1.0f};
    }
    return {1.0f, static_cast<float>(stSize.s32Height) / static_cast<float>(stSize.s32Width)};
}
