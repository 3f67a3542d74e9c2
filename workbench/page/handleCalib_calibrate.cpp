// Calibrate: the picked points as four eight-point requests, the engine's result per camera,
// and the new camera values as those the Default buttons restore.
#include "handleCalib.h"

#include <QMessageBox>

#include <algorithm>
#include <array>

#include "adjustSteps.h"
#include "calibRequest.h"
#include "pictureScale.h"
#include "sv_engine.h"
#include "ui_handleCalib.h"
#include "waitCursor.h"

// A view without a shown picture to map the points from and check them against, and sizes
// that are no length, are refused before anything is calibrated. Magnified points go back to
// the camera picture before they are checked: one picked in the zoom beside the picture is off
// it only there. The result is reported and shown on the Adjust tab whatever the engine says.
void handleCalib::on_btn_calibrate_clicked()
{
    if (!checkImported("No file imported!")) {
        return;
    }
    const std::optional<QSize> shown = mappingPictureSize();
    if (!shown || !checkCalibPoints(*shown)) {
        return;
    }
    const QString width = ui->lineEdit_width->text();
    const QString length = ui->lineEdit_length->text();
    const QString board = ui->lineEdit_gridSize->text();
    if (width.isEmpty() || length.isEmpty() || board.isEmpty()) {
        return;
    }
    const calibRequest::CalibSizes sizes = calibRequest::calibSizes(width, length, board, unitType);
    if (!sizes.refusal.isEmpty()) {
        showInfoBox(sizes.refusal, "Warning");
        return;
    }
    std::vector<SV_CALI_STATUS_S> statuses;
    {
        const WaitCursor wait;
        std::array<QSize, kViewCount> pictures;
        for (int channel = 0; channel < kViewCount; ++channel) {
            pictures[channel] = pictureScale::cameraPictureSize(channel);
        }
        SV_s32CalibrateAll(calibRequest::calibRequests(viewItems(), calibPoints, *shown, pictures, sizes.boardSize),
                           sizes.vehicle, statuses, regionMode);
    }
    showInfoBox(calibRequest::resultMessage(statuses), "Calibration Result");
    renderSvmImage(false);
    showMosaics();
    saveDefaultParam();
    showCameraParam(ui->comboBox_adjustView->currentIndex());
    modified = true;
    ui->tabWidget_adjust->setCurrentIndex(TabAdjust);
}

// The points are in the coordinates of the camera picture that label_resultView shows, so a
// magnified region is left first; without a shown picture there is nothing to map against.
std::optional<QSize> handleCalib::mappingPictureSize()
{
    leaveZoomIfZoomed();
    const QSize shown = ui->label_resultView->pixmap(Qt::ReturnByValue).size();
    if (!pictureScale::hasShownSize(shown)) {
        showInfoBox(pictureScale::noShownPictureText(), "Warning");
        return std::nullopt;
    }
    return shown;
}

bool handleCalib::checkCalibPoints(const QSize& shown)
{
    const calibRequest::PointCheck check = calibRequest::checkPoints(viewItems(), calibPoints, shown);
    regionMode = check.regionMode;
    if (check.illegalPoints.isEmpty()) {
        return true;
    }
    showInfoBox(check.illegalPoints, "Illegal Points");
    return false;
}

void handleCalib::saveDefaultParam()
{
    for (int32_t channel = 0; channel < kViewCount; ++channel) {
        SV_CAMERA_PARAM_S block{};
        if (SV_s32GetCameraParam(&channel, &block) == -1) {
            return;
        }
        const std::array<double, kAdjustValueCount> values = adjustSteps::blockValues(block);
        std::copy(values.begin(), values.end(), defaultParams[channel]);
    }
}

// A box without an icon; a message box without buttons gets an OK button of its own.
void handleCalib::showAllPoints(const float (&points)[kViewCount][kPointCount][2])
{
    QMessageBox box;
    box.setWindowTitle(tr("All Point"));
    box.setStyleSheet("QMessageBox{font:13pt Arial;}");
    box.setText(calibRequest::allPointsText(points));
    box.resize(800, 480);
    box.show();
    box.exec();
}
