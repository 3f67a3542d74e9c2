#include "sv_state.h"

InnerSV_SvmParamClass* g_pSvmParam = nullptr;
cv::Mat* g_apCameraImage[4] = {nullptr, nullptr, nullptr, nullptr};
cv::Mat* g_pSvmImage = nullptr;
cv::Mat* g_pSingleViewImage = nullptr;
// An object rather than a pointer, so that the program's end releases it as well.
SV_RENDER_STATE_S g_stRenderState;
