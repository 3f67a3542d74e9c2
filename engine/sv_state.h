// The engine's module state; shared by the engine's own files only.
#ifndef SV_STATE_H
#define SV_STATE_H

#include <opencv2/core.hpp>

#include "sv_lut.h"
#include "svmparam/sv_param_class.h"

// What one render leaves to the next: its table and the memory that building the table takes,
// reused by the next render and released with the mosaics.
struct SV_RENDER_STATE_S {
    SV_LUT_WORKSPACE_S stWorkspace;
    SV_SVM_LUT_S stLut;
};

extern InnerSV_SvmParamClass* g_pSvmParam;
extern cv::Mat* g_apCameraImage[4];
extern cv::Mat* g_pSvmImage;
extern cv::Mat* g_pSingleViewImage;
extern SV_RENDER_STATE_S g_stRenderState;

#endif
