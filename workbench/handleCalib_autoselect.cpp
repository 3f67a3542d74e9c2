// Auto Select Point: the two tags in the picture of every checked camera become that
// view's eight points, in the coordinates of the picture label_resultView shows.
#include "handleCalib.h"

#include <cstdlib>

#include <QCheckBox>
#include <QComboBox>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "directoryFiling.h"
#include "tagPoints.h"
#include "ui_handleCalib.h"

// The bytes are in R, G, B order under the BGR format, as the tag selector has always
// been given them: it only weighs red and blue the other way round in its gray picture.
SV_IMAGE_S handleCalib::readAutoSelectFrame(const QString& path)
{
    SV_IMAGE_S frame{};
    cv::Mat picture = cv::imread(directoryFiling::enginePath(path), cv::IMREAD_COLOR);
    if (picture.data == nullptr || picture.total() == 0) {
        return frame;
    }
    cv::cvtColor(picture, picture, cv::COLOR_BGR2RGB);
    auto* pixels = static_cast<uint8_t*>(std::malloc(picture.total() * picture.elemSize()));
    if (pixels == nullptr) {
        return frame;
    }
    cv::Mat copy(picture.rows, picture.cols, CV_8UC3, pixels);
    picture.copyTo(copy);
    frame.pu8Data = pixels;
    frame.s32Format = SV_ENUM_FORMAT_BGR;
    frame.s32Width = picture.cols;
    frame.s32Height = picture.rows;
    return frame;
}

void handleCalib::orderDetectedPoints(int view)
{
    tagPoints::orderDetectedPoints(calibPoints[view]);
}

// The views with pictures whose check boxes are set, in channel order.
std::vector<int> handleCalib::autoSelectViews()
{
    std::vector<int> views;
    for (int channel = 0; channel < kViewCount; ++channel) {
        const FileWidgets files = cameraFiles(channel);
        if (!files.paths->isEmpty() && files.check->isChecked()) {
            views.push_back(channel);
        }
    }
    return views;
}
