// Auto Select Point: the two tags in the picture of every checked camera become that
// view's eight points, in the coordinates of the picture label_resultView shows.
#include "handleCalib.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>

#include <QCheckBox>
#include <QComboBox>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "directoryFiling.h"
#include "pictureScale.h"
#include "sv_engine.h"
#include "tagPoints.h"
#include "ui_handleCalib.h"

namespace {

// The frames of one press; their pixels come from the C allocator and go back to it however
// the press ends.
class AutoSelectFrames
{
public:
    AutoSelectFrames() = default;
    ~AutoSelectFrames()
    {
        for (auto& entry : frames) {
            std::free(entry.second.pu8Data);
        }
    }
    AutoSelectFrames(const AutoSelectFrames&) = delete;
    AutoSelectFrames& operator=(const AutoSelectFrames&) = delete;

    std::map<int32_t, SV_IMAGE_S> frames;
};

}  // namespace

// Mapped against the camera picture shown out of any magnification, as Calibrate maps.
void handleCalib::on_btn_autoSelectPoint_pressed()
{
    const std::optional<QSize> shown = mappingPictureSize();
    if (!shown) {
        return;
    }
    const std::optional<TagDetection> detection = detectTags();
    if (!detection) {
        return;
    }
    if (detection->outcome == tagPoints::DetectOutcome::Detected) {
        for (const auto& [view, corners] : detection->corners) {
            setTagPoints(view, corners, *shown);
        }
        requestRepaint();
    }
    const QString report = tagPoints::detectReport(viewDetectFlags, detection->outcome);
    if (!report.isEmpty()) {
        showInfoBox(report, "Detect Result");
    }
}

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

void handleCalib::setTagPoints(int view, const SV_TAG_POINTS_S& corners, const QSize& shown)
{
    const tagPoints::ViewTagPoints points =
        tagPoints::shownTagPoints(corners, shown, pictureScale::cameraPictureSize(view));
    if (!points.allFound) {
        viewDetectFlags[view] = false;
    }
    for (int slot = 0; slot < kPointCount; ++slot) {
        const QPointF& point = points.points[slot];
        setCalibPoint(view, slot, static_cast<float>(point.x()), static_cast<float>(point.y()));
    }
    orderDetectedPoints(view);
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

// Nothing when the selector cannot be made. An OpenCV error while reading or detecting (a
// picture whose header the decoder refuses, for one) fails the press as a whole, like a
// picture that cannot be read; either way every view taking part is marked failed. The
// selector and the frames are gone before the points are set.
std::optional<handleCalib::TagDetection> handleCalib::detectTags()
{
    const std::unique_ptr<SV_AutoSelectPoint> selector(new (std::nothrow) SV_AutoSelectPoint());
    tagSelector = selector.get();
    if (tagSelector == nullptr) {
        std::perror("new obj failed:");
        return std::nullopt;
    }
    const std::vector<int> views = autoSelectViews();
    TagDetection detection{views.empty() ? tagPoints::DetectOutcome::NoView : tagPoints::DetectOutcome::Failed, {}};
    AutoSelectFrames frames;
    try {
        for (int view : views) {
            viewDetectFlags[view] = true;
            frames.frames[view] = readAutoSelectFrame(chosenPicturePath(view));
        }
        if (tagSelector->sv_detectPointStart(frames.frames) == -1) {
            std::cout << "sv_detectPointStart failed." << std::endl;
        } else {
            std::cout << "sv_detectPointStart succeed." << std::endl;
            detection = {tagPoints::DetectOutcome::Detected, tagSelector->sv_detectPointResult()};
        }
    } catch (const cv::Exception&) {
        detection.corners.clear();
    }
    if (detection.outcome != tagPoints::DetectOutcome::Detected) {
        for (int view : views) {
            viewDetectFlags[view] = false;
        }
    }
    tagSelector = nullptr;
    return detection;
}
