// The camera pictures (16:9) and the mosaics (16:27) in the two view labels, the
// bridge to the engine's renderer and the fields that show the engine's values.
#include "handleCalib.h"

#include <QImage>
#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <iostream>

#include <opencv2/imgproc.hpp>

#include "adjustSteps.h"
#include "lengthFields.h"
#include "sv_engine.h"
#include "ui_handleCalib.h"
#include "unitRules.h"
#include "viewGeometry.h"

namespace {

// The engine's BGR picture in RGB order, scaled to exactly `size` by nearest neighbour.
// Converted straight into a four-byte QImage: from three bytes Qt would convert the whole
// picture once more, and this runs twice on every adjust click.
QPixmap scaledRgbPixmap(const cv::Mat& bgr, QSize size)
{
    QImage image(bgr.cols, bgr.rows, QImage::Format_RGBX8888);
    cv::Mat rgbx(image.height(), image.width(), CV_8UC4, image.bits(), static_cast<size_t>(image.bytesPerLine()));
    cv::cvtColor(bgr, rgbx, cv::COLOR_BGR2RGBA);
    return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

}  // namespace

void handleCalib::showCameraImage()
{
    if (ui->tabWidget_adjust->currentIndex() != TabAvm) {
        return;
    }
    // A listed picture that did not decode gives the engine none; showing the camera before
    // instead would have its points picked on another camera's picture.
    const cv::Mat* picture = SV_GetCameraImage(ui->comboBox_view->currentIndex());
    if (picture == nullptr) {
        ui->label_resultView->clear();
        return;
    }
    ui->label_resultView->setGeometry(viewGeometry::resultViewRect(ui->groupBox_main->size()));
    const int unit = viewGeometry::resultPictureUnit(ui->label_resultView->size(), ui->label_singleView->width());
    ui->label_resultView->setAlignment(Qt::AlignCenter);
    ui->label_resultView->setPixmap(scaledRgbPixmap(*picture, viewGeometry::pictureSize(unit)));
}

void handleCalib::showSingleCameraImage(int channel)
{
    const cv::Mat* picture = SV_GetCameraImage(channel);
    if (picture == nullptr) {
        return;
    }
    const int unit = viewGeometry::singlePictureUnit(ui->label_singleView->size());
    ui->label_singleView->setAlignment(Qt::AlignCenter);
    ui->label_singleView->setPixmap(scaledRgbPixmap(*picture, viewGeometry::pictureSize(unit)));
}

// The locker releases the mutex however the render ends.
void handleCalib::renderSvmImage(bool grid)
{
    const QMutexLocker locker(&renderMutex);
    const int32_t channel = std::max(0, ui->comboBox_adjustView->currentIndex());
    if (ui->lineEdit_grids->text().isEmpty()) {
        ui->lineEdit_grids->setText(QString::number(lengthFields::kDefaultGridSpacingCm));
    }
    SV_UpdateSvmImage(&channel, grid, unitRules::gridSpacingCm(ui->lineEdit_grids->text(), unitType));
}

void handleCalib::setMosaicPixmap(QPixmap& target, const cv::Mat& mosaic, bool halfWidth)
{
    std::cout << "src type:" << mosaic.type() << " width:" << mosaic.cols << " height:" << mosaic.rows << std::endl;
    const int unit =
        viewGeometry::mosaicUnit(ui->label_resultView->size(), ui->label_singleView->width(), halfWidth);
    target = scaledRgbPixmap(mosaic, viewGeometry::mosaicSize(unit));
}

// On the AVM tab label_resultView shows the current camera's picture instead.
void handleCalib::showSvmImage(bool halfWidth)
{
    if (ui->tabWidget_adjust->currentIndex() == TabAvm) {
        return;
    }
    if (!hasCameraPictures()) {
        ui->label_resultView->clear();
        ui->label_resultView->setAlignment(Qt::AlignHCenter);
        return;
    }
    const cv::Mat* mosaic = SV_GetSvmImage();
    if (mosaic == nullptr) {
        return;
    }
    setMosaicPixmap(svmPixmap, *mosaic, halfWidth);
    ui->label_resultView->setPixmap(svmPixmap);
    ui->label_resultView->setAlignment(Qt::AlignHCenter);
}

void handleCalib::showSingleViewImage()
{
    if (hasCameraPictures()) {
        const cv::Mat* mosaic = SV_GetSingleViewImage();
        if (mosaic != nullptr) {
            setMosaicPixmap(singleViewPixmap, *mosaic, true);
            ui->label_singleView->setPixmap(singleViewPixmap);
        }
    } else {
        ui->label_singleView->clear();
    }
    ui->label_singleView->setAlignment(Qt::AlignHCenter);
}

void handleCalib::refreshSvmImages(bool grid)
{
    if (notImported) {
        return;
    }
    renderSvmImage(showGrid && grid);
    showMosaics();
}

void handleCalib::toggleGrid(int key)
{
    if (key != Qt::Key_Space || ui->tabWidget_adjust->currentIndex() != TabAdjust) {
        return;
    }
    showGrid = !showGrid;
    refreshSvmImages(showGrid);
}

void handleCalib::showCameraParam(int channel)
{
    SV_CAMERA_PARAM_S camera{};
    SV_VEHICLE_SIZE_S vehicle{};
    if (SV_s32GetCameraParam(&channel, &camera) == -1 || SV_s32GetVehicleSize(&vehicle) == -1) {
        return;
    }
    ui->lineEdit_width->setText(unitRules::lengthText(vehicle.s32Width, unitType));
    ui->lineEdit_length->setText(unitRules::lengthText(vehicle.s32Length, unitType));
    const std::array<double, kAdjustValueCount> values = adjustSteps::blockValues(camera);
    for (int i = 0; i < kAdjustValueCount; ++i) {
        adjustEdits[i]->setText(adjustSteps::valueText(values[i]));
    }
    ui->lineEdit_innerW->setText(unitRules::lengthText(vehicle.s32Length, unitType));
    ui->lineEdit_innerH->setText(unitRules::lengthText(vehicle.s32Width, unitType));
}

void handleCalib::reloadCameraImages()
{
    setTabWidgetsEnabled(false, false);
    loadCameraImages();
    renderSvmImage(false);
    showMosaics();
    setTabWidgetsEnabled(true, false);
}

void handleCalib::refreshCameraParam(int channel)
{
    showCameraParam(channel);
}

void handleCalib::showMosaics()
{
    showSingleViewImage();
    showSvmImage(true);
}
