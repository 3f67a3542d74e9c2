#include "calibrationExampleDialog.h"

#include <QKeyEvent>

#include "ui_calibrationExampleDialog.h"

calibrationExampleDialog::calibrationExampleDialog(QWidget* parent)
    : QDialog(parent), ui(new Ui::calibrationExampleDialog)
{
    ui->setupUi(this);
}

calibrationExampleDialog::~calibrationExampleDialog()
{
    delete ui;
}

// Space toggles the dialog from the page, so Space here closes it.
void calibrationExampleDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        close();
    }
    QDialog::keyPressEvent(event);
}
