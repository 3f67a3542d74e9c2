// The page's answers to tab changes, resizes, the mouse and the keys: what each view
// label shows per tab, the File tab's camera clicks, the AVM tab's point clicks and
// Ctrl+drag selection, and the point and camera keys.
#include "handleCalib.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "pointMapping.h"
#include "ui_handleCalib.h"

namespace {

constexpr int kLastCamera = 3;

}  // namespace

// A label that holds no picture is never hit.
bool handleCalib::pressHitsPicture(const QLabel& label, const QPoint& screen)
{
    const QPixmap shown = label.pixmap(Qt::ReturnByValue);
    return !shown.isNull() && pointMapping::hitsPicture(label.mapFromGlobal(screen), pictureOffset(label), shown.size());
}

void handleCalib::showTabViews(int tab)
{
    ui->label_resultView->clear();
    ui->label_singleView->clear();
    switch (tab) {
    case TabFile:
        ui->label_singleView->show();
        renderSvmImage(false);
        showSvmImage(true);
        showSingleCameraImage(ui->comboBox_view->currentIndex());
        break;
    case TabAvm:
        ui->label_singleView->hide();
        rebuildViewList();
        showCameraImage();
        requestRepaint();
        if (!notImported) {
            sampleDialogKey(Qt::Key_Space);
        }
        break;
    default:
        ui->label_singleView->show();
        renderSvmImage(false);
        showMosaics();
        refreshSvmImages(true);
        break;
    }
}

// While zoomed the views keep the magnified picture.
void handleCalib::on_tabWidget_adjust_currentChanged(int index)
{
    switchTabUnlessZoomed(index);
}

void handleCalib::switchTabUnlessZoomed(int tab)
{
    if (!zoomActive) {
        showTabViews(tab);
    } else if (tab == TabAvm) {
        // The Adjust tab may have shown its mosaics in the result view meanwhile; the points
        // are picked on the magnified picture.
        requestRepaint();
    }
}

void handleCalib::resizeEvent(QResizeEvent*)
{
    if (!zoomActive) {
        showTabViews(ui->tabWidget_adjust->currentIndex());
    }
    requestRepaint();
}

void handleCalib::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int tab = ui->tabWidget_adjust->currentIndex();
    if (tab == TabFile && !notImported && !zoomActive) {
        showNextSingleCamera(event->globalPos());
    } else if (tab == TabAvm && !notImported && currentViewHasPicture() &&
               pressHitsPicture(*ui->label_resultView, event->globalPos())) {
        pickOnResultView(*event);
    }
}

// Successive clicks on the File tab's camera picture show the cameras in turn, starting
// after the camera of comboBox_adjustView.
void handleCalib::showNextSingleCamera(const QPoint& screen)
{
    if (!singleViewCamera) {
        singleViewCamera = ui->comboBox_adjustView->currentIndex() + 1;
    }
    if (!pressHitsPicture(*ui->label_singleView, screen)) {
        return;
    }
    if (*singleViewCamera > kLastCamera) {
        showSingleCameraImage(0);
        singleViewCamera = 1;
    } else {
        showSingleCameraImage(*singleViewCamera);
        singleViewCamera = *singleViewCamera + 1;
    }
}

// Ctrl alone starts a selection unless zoomed; any other press sets the chosen point.
void handleCalib::pickOnResultView(const QMouseEvent& event)
{
    const QPoint offset = pictureOffset(*ui->label_resultView);
    if (event.modifiers() == Qt::ControlModifier && !zoomActive) {
        ui->label_resultView->setAlignment(Qt::AlignCenter);
        bandStartPos = mapFromGlobal(event.globalPos());
        bandEndPos = bandStartPos;
        const QPoint start = screenToPicture(event.globalPos());
        bandRect = QRect(start, start);
        rubberBandActive = true;
        selectLeftBoard = pointMapping::startsOnLeftBoard(
            bandRect.left(), offset.x(), ui->label_resultView->pixmap(Qt::ReturnByValue).width());
        return;
    }
    const QPoint inLabel = ui->label_resultView->mapFromGlobal(event.globalPos());
    setCurrentPoint(inLabel.x() - offset.x(), inLabel.y() - offset.y());
}

void handleCalib::mouseMoveEvent(QMouseEvent* event)
{
    if (rubberBandActive) {
        bandEndPos = mapFromGlobal(event->globalPos());
        bandRect.setBottomRight(screenToPicture(event->globalPos()));
        requestRepaint();
    }
    QWidget::mouseMoveEvent(event);
}

// A refused region ends the selection without zoom and without repaint.
void handleCalib::mouseReleaseEvent(QMouseEvent* event)
{
    if (!rubberBandActive) {
        return;
    }
    rubberBandActive = false;
    // The magnified region ends at the clamped end, so the points' band must end there too.
    bandEndPos = pointMapping::clampedBandEnd(mapFromGlobal(event->globalPos()));
    bandRect.setBottomRight(screenToPicture(mapToGlobal(bandEndPos)));
    bandRect = pointMapping::normalisedBand(bandRect);
    pointsInZoom = zoomToRect(rectFromCorners(bandStartPos, bandEndPos));
    if (!pointsInZoom) {
        return;
    }
    ui->comboBox_view->setEnabled(false);
    applyAssistantResult();
    zoomActive = true;
    QWidget::mouseReleaseEvent(event);
}

void handleCalib::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    toggleGrid(key);
    sampleDialogKey(key);
    if (ui->tabWidget_adjust->currentIndex() != TabAvm) {
        return;
    }
    const bool cameraKey = key >= Qt::Key_F9 && key <= Qt::Key_F12;
    if (!currentViewHasPicture()) {
        if (cameraKey) {
            selectPointOrCamera(key);
        }
        return;
    }
    const bool handled = (key >= Qt::Key_F1 && key <= Qt::Key_F12) || key == Qt::Key_Up ||
                         key == Qt::Key_Down || key == Qt::Key_Escape;
    if (handled) {
        selectPointOrCamera(key);
    } else {
        QWidget::keyPressEvent(event);
    }
}

// F1 to F8 choose the point, F9 to F12 the camera (not while zoomed), Up and Down step
// through the points, Escape leaves the zoom.
void handleCalib::selectPointOrCamera(int key)
{
    const int point = ui->comboBox_point->currentIndex();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F8) {
        ui->comboBox_point->setCurrentIndex(key - Qt::Key_F1);
    } else if (key >= Qt::Key_F9 && key <= Qt::Key_F12) {
        if (!pointsInZoom) {
            ui->comboBox_view->setCurrentIndex(key - Qt::Key_F9);
        }
    } else if (key == Qt::Key_Up) {
        ui->comboBox_point->setCurrentIndex((point + kPointCount - 1) % kPointCount);
    } else if (key == Qt::Key_Down) {
        ui->comboBox_point->setCurrentIndex((point + 1) % kPointCount);
    } else if (key == Qt::Key_Escape && pointsInZoom) {
        leaveZoom(true);
    }
}
