// The engine's module state; shared by the engine's own files only.
#ifndef SV_STATE_H
#define SV_STATE_H

#include <opencv2/core.hpp>

#include "svmparam/sv_param_class.h"

extern InnerSV_SvmParamClass* g_pSvmParam;
extern cv::Mat* g_apCameraImage[4];
extern cv::Mat* g_pSvmImage;
extern cv::Mat* g_pSingleViewImage;

#endif
