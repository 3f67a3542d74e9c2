#include "calibrationToolMainWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>

#include "handleCalib.h"

#include "ui_calibrationToolMainWindow.h"

calibrationToolMainWindow::calibrationToolMainWindow(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::calibrationToolMainWindow)
{
    ui->setupUi(this);
    // The customise hint without any title or button hint leaves no system title bar.
    setWindowFlags(Qt::CustomizeWindowHint);
    ui->label_title->setText("  Parvelle v1.0");
    ui->label_titleLogo->hide();
}

calibrationToolMainWindow::~calibrationToolMainWindow()
{
    delete ui;
}

// A drag starts only with the left button inside the title bar.
void calibrationToolMainWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    if (event->button() == Qt::LeftButton && pos.x() >= ui->groupBox->x() && pos.y() <= ui->groupBox->height() - 1) {
        dragPos = event->globalPos();
        dragging = true;
    }
}

void calibrationToolMainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragging) {
        dragging = false;
    }
}

void calibrationToolMainWindow::mouseDoubleClickEvent(QMouseEvent*)
{
    on_btn_max_clicked();
}

void calibrationToolMainWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging) {
        move(pos() + event->globalPos() - dragPos);
        dragPos = event->globalPos();
    }
}

// The close button and the window system's close both come here: unsaved results are
// offered for saving first, and "Cancle" keeps the window open.
void calibrationToolMainWindow::closeEvent(QCloseEvent* event)
{
    event->setAccepted(ui->widget->askSaveChanges());
}

void calibrationToolMainWindow::on_btn_min_clicked()
{
    showMinimized();
}

void calibrationToolMainWindow::on_btn_max_clicked()
{
    if (isMaximized()) {
        showNormal();
    } else {
        showMaximized();
    }
}

void calibrationToolMainWindow::on_btn_close_clicked()
{
    close();
}
