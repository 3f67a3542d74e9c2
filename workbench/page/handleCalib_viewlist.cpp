// The camera list of the AVM tab: one item per camera, its picture's file name or
// the reason it is missing.
#include "handleCalib.h"

#include <QFile>

#include "ui_handleCalib.h"

namespace {

struct MissingCameraTexts {
    const char* bad;
    const char* lacking;
};

// By camera channel. None of them holds ".jpg": other operations tell a usable view by it.
const MissingCameraTexts kMissingTexts[handleCalib::kViewCount] = {
    {"Left-camera is bad", "Lacking left-camera"},
    {"Rigth-camera is bad", "Lacking rigth-Camera"},
    {"Front-camera is bad", "Lacking front-camera"},
    {"Rear-camera is bad", "Lacking Rear-camera"},
};

}  // namespace

// The first item added to the cleared box becomes current: the left camera.
void handleCalib::rebuildViewList()
{
    ui->comboBox_view->clear();
    for (int channel = 0; channel < kViewCount; ++channel) {
        const ViewItem item = viewItem(channel);
        ui->comboBox_view->addItem(item.text);
        if (!item.usable) {
            clearViewPoints(channel);
        }
    }
}

// A picture of zero bytes, or one that no longer exists, is bad.
handleCalib::ViewItem handleCalib::viewItem(int channel)
{
    const FileWidgets files = cameraFiles(channel);
    if (files.combo->count() == 0 || !files.check->isChecked()) {
        return {kMissingTexts[channel].lacking, false};
    }
    if (QFile(chosenPicturePath(channel)).size() <= 0) {
        return {kMissingTexts[channel].bad, false};
    }
    return {files.combo->currentText(), true};
}

QStringList handleCalib::viewItems() const
{
    QStringList items;
    for (int i = 0; i < ui->comboBox_view->count(); ++i) {
        items << ui->comboBox_view->itemText(i);
    }
    return items;
}

// The rebuilt list makes the left camera current, so magnified points go back to their own
// camera's picture first.
void handleCalib::rebuildViewListFromCheckBox()
{
    leaveZoomBeforeNewViews();
    listRebuilding = true;
    rebuildViewList();
    listRebuilding = false;
}

void handleCalib::on_checkBox_frontView_clicked()
{
    rebuildViewListFromCheckBox();
}

void handleCalib::on_checkBox_backView_clicked()
{
    rebuildViewListFromCheckBox();
}

void handleCalib::on_checkBox_leftView_clicked()
{
    rebuildViewListFromCheckBox();
}

void handleCalib::on_checkBox_rightView_clicked()
{
    rebuildViewListFromCheckBox();
}
