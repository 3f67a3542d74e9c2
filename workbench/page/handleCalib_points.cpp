// The eight calibration points of each camera view: their store and fields, the
// mappings between picture and screen, and the marks painted on the shown picture.
#include "handleCalib.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <iterator>

#include "calibRequest.h"
#include "pointMapping.h"
#include "ui_handleCalib.h"

namespace {

const char* const kCompleted = "Completed";
constexpr int kCrossHalf = 4;
constexpr int kNumberOffsetX = 7;
constexpr int kNumberOffsetY = 4;
constexpr int kNumberPixelSize = 24;

bool isSet(float x, float y)
{
    return x > 0 || y > 0;
}

}  // namespace

// The camera list names a usable picture by its file name; its other texts hold no ".jpg".
bool handleCalib::currentViewHasPicture() const
{
    return calibRequest::viewHasPicture(ui->comboBox_view->currentText());
}

void handleCalib::setCalibPoint(int view, int index, float x, float y)
{
    calibPoints[view][index][0] = x;
    calibPoints[view][index][1] = y;
    pointEdits[index]->setText(isSet(x, y) ? kCompleted : "");
}

void handleCalib::showPointStates(int view)
{
    for (int index = 0; index < kPointCount; ++index) {
        pointEdits[index]->setText(isSet(calibPoints[view][index][0], calibPoints[view][index][1]) ? kCompleted : "");
    }
    setTabWidgetsEnabled(currentViewHasPicture(), false);
}

// The points keep their fractions: cut to whole pixels at every rescaling, a resize back
// and forth would move them towards the picture's corner.
void handleCalib::refreshCurrentViewPoints()
{
    const int view = ui->comboBox_view->currentIndex();
    if (view < 0) {
        return;
    }
    showPointStates(view);
}

void handleCalib::setPointAt(int x, int y, int index)
{
    if (!currentViewHasPicture()) {
        return;
    }
    pointSet = true;
    if (pointsInZoom) {
        zoomPointFlags[index] = 1;
    }
    setCalibPoint(ui->comboBox_view->currentIndex(), index, x, y);
    requestRepaint();
}

void handleCalib::setCurrentPoint(int x, int y)
{
    setPointAt(x, y, ui->comboBox_point->currentIndex());
}

// All four cameras follow the shown picture's width, not only the shown one.
void handleCalib::rescalePoints()
{
    const QPixmap shown = ui->label_resultView->pixmap(Qt::ReturnByValue);
    if (shown.isNull()) {
        return;
    }
    const std::optional<float> ratio = pointMapping::takeWidthRatio(lastPictureWidth, shown.width());
    if (ratio) {
        pointMapping::rescaleAllPoints(calibPoints, *ratio);
    }
}

QPoint handleCalib::pictureOffset(const QLabel& label)
{
    return pointMapping::centringOffset(label.size(), label.pixmap(Qt::ReturnByValue).size());
}

QPoint handleCalib::pictureToScreen(int x, int y) const
{
    return mapToGlobal(
        pointMapping::pictureToPage(ui->label_resultView->pos(), pictureOffset(*ui->label_resultView), QPoint(x, y)));
}

QPoint handleCalib::screenToPicture(const QPoint& screen) const
{
    return pointMapping::labelToPicture(ui->label_resultView->mapFromGlobal(screen),
                                        pictureOffset(*ui->label_resultView));
}

void handleCalib::mapPointsForZoom(int view, bool entering)
{
    pointMapping::mapPointsForZoom(calibPoints[view], zoomPointFlags, bandRect, zoomScale, entering);
}

QRect handleCalib::rectFromCorners(const QPoint& a, const QPoint& b)
{
    return pointMapping::rectFromCorners(a, b);
}

void handleCalib::setSelectLeftBoard(int a, int b)
{
    selectLeftBoard = a < b;
}

bool handleCalib::hasZoomPoints() const
{
    return std::any_of(std::begin(zoomPointFlags), std::end(zoomPointFlags), [](int32_t flag) { return flag == 1; });
}

// Paints onto the pixmap that label_resultView holds: the fresh picture with the blue
// frame while a selection is made, else, after a request, the picture (or the magnified
// one) with the points' crosses and numbers. Changing the label repaints the page below
// it, so the label is changed only when it does not show what it should yet.
void handleCalib::paintEvent(QPaintEvent*)
{
    if (ui->tabWidget_adjust->currentIndex() != TabAvm) {
        return;
    }
    if (!currentViewHasPicture()) {
        if (!ui->label_resultView->pixmap(Qt::ReturnByValue).isNull() || !ui->label_resultView->text().isEmpty()) {
            ui->label_resultView->clear();
        }
        return;
    }
    if (rubberBandActive) {
        if (!showsSelectionFrame()) {
            showCameraImage();
            drawSelectionFrame();
        }
        return;
    }
    if (!repaintPending) {
        return;
    }
    repaintPending = false;
    if (pointsInZoom) {
        showZoomPixmap();
    } else {
        showCameraImage();
        if (pointSet) {
            pointSet = false;
        } else {
            rescalePoints();
            refreshCurrentViewPoints();
        }
    }
    drawPointMarks();
}

bool handleCalib::showsSelectionFrame() const
{
    return framedBand == bandRect && framedPixmap == ui->label_resultView->pixmap(Qt::ReturnByValue).cacheKey();
}

void handleCalib::drawSelectionFrame()
{
    QPixmap shown = ui->label_resultView->pixmap(Qt::ReturnByValue);
    if (shown.isNull()) {
        return;
    }
    {
        QPainter painter(&shown);
        painter.setPen(QPen(QBrush(Qt::blue), 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
        painter.drawRect(rectFromCorners(bandRect.topLeft(), bandRect.bottomRight()));
    }
    ui->label_resultView->setPixmap(shown);
    framedBand = bandRect;
    framedPixmap = shown.cacheKey();
}

// Points that are not set are drawn too, at the picture's top-left corner; each mark sits
// at the pixel nearest its point.
void handleCalib::drawPointMarks()
{
    if (pointsInZoom && !hasZoomPoints() && !pointSet) {
        return;
    }
    QPixmap shown = ui->label_resultView->pixmap(Qt::ReturnByValue);
    const int view = ui->comboBox_view->currentIndex();
    if (shown.isNull() || view < 0 || view >= kViewCount) {
        return;
    }
    {
        QPainter painter(&shown);
        painter.setPen(QPen(QBrush(Qt::red), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        QFont font;
        font.setPixelSize(kNumberPixelSize);
        painter.setFont(font);
        for (int i = 0; i < kPointCount; ++i) {
            if (pointsInZoom && zoomPointFlags[i] == 0) {
                continue;
            }
            const int x = qRound(calibPoints[view][i][0]);
            const int y = qRound(calibPoints[view][i][1]);
            painter.drawLine(x - kCrossHalf, y - kCrossHalf, x + kCrossHalf, y + kCrossHalf);
            painter.drawLine(x - kCrossHalf, y + kCrossHalf, x + kCrossHalf, y - kCrossHalf);
            painter.drawText(x + kNumberOffsetX, y + kNumberOffsetY, QString::number(i + 1));
        }
    }
    ui->label_resultView->setPixmap(shown);
}

void handleCalib::on_comboBox_view_currentIndexChanged(int index)
{
    if (index < 0 || listRebuilding) {
        return;
    }
    ui->comboBox_point->setCurrentIndex(0);
    showPointStates(index);
    showCameraImage();
    requestRepaint();
}
