// The magnified region of the AVM tab, the corner assistants that run on it, the
// threshold controls of the board finder, and the sample-picture dialog.
#include "handleCalib.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QCoreApplication>

#include "calibrationExampleDialog.h"
#include "imageConversion.h"
#include "pointMapping.h"
#include "ui_handleCalib.h"

namespace {

// The eight point numbers of a board's corners 0..3 (top-left, top-right, bottom-right, bottom-left).
const int kLeftBoardPoints[4] = {0, 1, 6, 7};
const int kRightBoardPoints[4] = {2, 3, 4, 5};
constexpr int kLastPointBeforeEnd = 6;
constexpr int kLowestThreshold = 1;
constexpr int kHighestThreshold = 230;
constexpr int kAllCoordinates = handleCalib::kViewCount * handleCalib::kPointCount * 2;

}  // namespace

bool handleCalib::zoomToRect(const QRect& rect)
{
    if (!pointMapping::zoomRegionAllowed(rect)) {
        return false;
    }
    const QSize target = pointMapping::zoomTargetSize(bandStartPos, bandEndPos);
    if (target.width() <= 0 || target.height() <= 0) {
        return false;
    }

    // The marks are painted at the picture's corner, not at the points, while the region is grabbed.
    float* const points = &calibPoints[0][0][0];
    const std::vector<float> saved(points, points + kAllCoordinates);
    std::fill(points, points + kAllCoordinates, 0.0f);
    requestRepaint();
    // That repaint has the display place label_resultView where its layout does not keep
    // it, which moves the picture a pixel or two; the region is grabbed once the layout has
    // put it back, where the picture was while the operator selected.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    zoomPixmap = grab(rect).scaled(target, Qt::KeepAspectRatio, Qt::FastTransformation);
    zoomSourcePixmap = zoomPixmap;
    if (ui->checkBox_autoSelectPoint->isChecked()) {
        runAssistant(&handleCalib::detectOneCorner, zoomSourcePixmap);
    } else if (ui->checkBox_autoSelectFourPoint->isChecked()) {
        runAssistant(&handleCalib::detectBoardCorners, zoomSourcePixmap);
    }

    std::copy(saved.begin(), saved.end(), points);
    refreshCurrentViewPoints();
    zoomScale = static_cast<float>(zoomPixmap.width()) / std::abs(bandStartPos.x() - bandEndPos.x());
    mapPointsForZoom(ui->comboBox_view->currentIndex(), true);
    showZoomPixmap();
    return true;
}

// An error of the vision library leaves the magnified picture unmarked and the points as
// they were; the page goes on.
bool handleCalib::runAssistant(cv::Mat (handleCalib::*assistant)(const cv::Mat&), const QPixmap& magnified)
{
    try {
        const cv::Mat marked = (this->*assistant)(imageConversion::assistantInput(magnified.toImage()));
        zoomPixmap = QPixmap::fromImage(imageConversion::matToQImage(marked));
        return true;
    } catch (const cv::Exception& error) {
        detectedCorners.clear();
        boardCornersFound = false;
        qWarning("corner assistant failed: %s", error.what());
        return false;
    }
}

// What the release of a selection takes from the assistant that ran on the new zoom.
void handleCalib::applyAssistantResult()
{
    if (ui->checkBox_autoSelectPoint->isChecked()) {
        if (!detectedCorners.empty()) {
            const QPoint q = screenToPicture(pictureToScreen(static_cast<int>(detectedCorners.front().x),
                                                             static_cast<int>(detectedCorners.front().y)));
            setPointAt(q.x(), q.y(), ui->comboBox_point->currentIndex());
        }
    } else if (ui->checkBox_autoSelectFourPoint->isChecked()) {
        applyBoardCorners();
    } else {
        requestRepaint();
    }
}

void handleCalib::leaveZoom(bool toNextPoint)
{
    pointsInZoom = false;
    zoomActive = false;
    ui->comboBox_view->setEnabled(true);
    mapPointsForZoom(ui->comboBox_view->currentIndex(), false);
    showCameraImage();
    if (toNextPoint && ui->checkBox_autoSelectPoint->isChecked() &&
        ui->comboBox_point->currentIndex() <= kLastPointBeforeEnd) {
        ui->comboBox_point->setCurrentIndex(ui->comboBox_point->currentIndex() + 1);
    }
    // The points are back in the coordinates of the picture as it was magnified; a resize
    // meanwhile changed its width, so the paint must rescale them even after a point was set.
    pointSet = false;
    requestRepaint();
}

void handleCalib::leaveZoomIfZoomed()
{
    if (pointsInZoom) {
        leaveZoom(false);
    }
}

void handleCalib::showZoomPixmap()
{
    ui->label_resultView->setPixmap(zoomPixmap);
    ui->label_resultView->setAlignment(Qt::AlignCenter);
}

// Open, a configuration change and a rebuilt camera list replace what was magnified; the
// tab the operator went to while zoomed gets its views back.
void handleCalib::leaveZoomBeforeNewViews()
{
    if (!pointsInZoom) {
        return;
    }
    leaveZoom(false);
    showTabViews(ui->tabWidget_adjust->currentIndex());
}

// Corners left from another magnified picture would land on spots of this one that are no
// board's, so a picture without a board outline sets no points.
void handleCalib::applyBoardCorners()
{
    if (!ui->checkBox_autoSelectFourPoint->isChecked() || !boardCornersFound) {
        return;
    }
    const cornerAssist::BoardCorners& corners = selectLeftBoard ? leftBoardCorners : rightBoardCorners;
    const int* points = selectLeftBoard ? kLeftBoardPoints : kRightBoardPoints;
    for (int i = 0; i < 4; ++i) {
        const QPoint q = screenToPicture(pictureToScreen(corners[i].x, corners[i].y));
        setPointAt(q.x(), q.y(), points[i]);
    }
}

cv::Mat handleCalib::detectOneCorner(const cv::Mat& picture)
{
    cornerAssist::OneCornerResult result = cornerAssist::detectOneCorner(picture);
    detectedCorners = std::move(result.corners);
    return result.marked;
}

// A new zoom chooses the threshold; the slider and its buttons re-run the finder with theirs.
cv::Mat handleCalib::detectBoardCorners(const cv::Mat& picture)
{
    cornerAssist::BoardSearch search;
    search.threshold = threshold;
    search.computeThreshold = !rubberBandActive && !zoomActive;
    search.selectionMode = selectionMode;
    search.leftBoard = selectLeftBoard;
    search.adoptThreshold = [this](int computed) {
        setThresholdFromFinder(computed);
        return threshold;
    };
    const cornerAssist::BoardResult result = cornerAssist::detectBoardCorners(picture, search);
    boardCornersFound = result.cornersSorted;
    if (result.cornersSorted) {
        sortBoardCorners(result.polygon, selectLeftBoard);
    }
    return result.marked;
}

// The slider keeps to its range; when its value changes, its handler takes the slider's value.
void handleCalib::setThresholdFromFinder(int value)
{
    threshold = value;
    ui->horizontalSlider_threshold->setValue(value);
}

void handleCalib::sortBoardCorners(const std::vector<cv::Point>& polygon, bool left)
{
    (left ? leftBoardCorners : rightBoardCorners) = cornerAssist::sortBoardCorners(polygon, left);
}

void handleCalib::on_horizontalSlider_threshold_valueChanged(int value)
{
    threshold = value;
    if (!zoomActive) {
        return;
    }
    if (!runAssistant(&handleCalib::detectBoardCorners, zoomSourcePixmap)) {
        return;
    }
    showZoomPixmap();
    applyBoardCorners();
}

void handleCalib::on_btn_thresholdSub_clicked()
{
    if (threshold > kLowestThreshold) {
        --threshold;
        ui->horizontalSlider_threshold->setValue(threshold);
    }
}

void handleCalib::on_btn_thresholdAdd_clicked()
{
    if (threshold < kHighestThreshold) {
        ++threshold;
        ui->horizontalSlider_threshold->setValue(threshold);
    }
}

// The two assistants are exclusive; setting the other box does not emit its click.
void handleCalib::on_checkBox_autoSelectPoint_clicked()
{
    if (!ui->checkBox_autoSelectPoint->isChecked()) {
        return;
    }
    ui->checkBox_autoSelectFourPoint->setChecked(false);
    selectionMode = 1;
    setThresholdControlsVisible(false);
}

void handleCalib::on_checkBox_autoSelectFourPoint_clicked()
{
    if (!ui->checkBox_autoSelectFourPoint->isChecked()) {
        setThresholdControlsVisible(false);
        return;
    }
    ui->checkBox_autoSelectPoint->setChecked(false);
    selectionMode = 4;
    setThresholdControlsVisible(true);
}

void handleCalib::sampleDialogKey(int key)
{
    if (ui->tabWidget_adjust->currentIndex() != TabAvm || key != Qt::Key_Space || exampleDialogOpen) {
        return;
    }
    exampleDialogOpen = true;
    showSampleDialog();
}

void handleCalib::showSampleDialog()
{
    exampleDialog = new calibrationExampleDialog(nullptr);
    exampleDialog->setWindowTitle("Sample calibration format (space key to close or show)");
    exampleDialog->setFixedSize(550, 265);
    exampleDialog->setWindowFlags(Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint);
    exampleDialog->show();
    exampleDialog->exec();
    exampleDialogOpen = false;
    delete exampleDialog;
    exampleDialog = nullptr;
}
