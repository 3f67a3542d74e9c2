#include "sv_lut.h"

cv::Mat ISV_GetKMat(const SV_CAMERA_PARAM_S& stCameraParam)
{
    return cv::Mat(3, 3, CV_64FC1, const_cast<double*>(stCameraParam.K)).clone();
}

cv::Mat ISV_GetRotTransMat(const SV_CAMERA_PARAM_S& stCameraParam, bool bTranslate)
{
    const double* pf64Values = bTranslate ? stCameraParam.Translate : stCameraParam.Rotate;
    return cv::Mat(1, 3, CV_64FC1, const_cast<double*>(pf64Values)).clone();
}
