// Save: the results exported into a time-stamped folder, and the prompt that offers
// to save them before they would be dropped.
#include "handleCalib.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "exportFiles.h"
#include "sv_engine.h"
#include "ui_handleCalib.h"
#include "waitCursor.h"

namespace {

const char* const kResultTitle = "Information";

}  // namespace

// The wait cursor stays while the chooser and the result box are open.
void handleCalib::on_btn_save_clicked()
{
    if (!checkImported("No file imported!")) {
        return;
    }
    const WaitCursor wait;
    const QString directory = QFileDialog::getExistingDirectory(this, "Save As", QString(), QFileDialog::ShowDirsOnly);
    if (!directory.isEmpty()) {
        if (exportResults(directory) == 0) {
            modified = false;
            showInfoBox("\nSaved Succeed!  \n", kResultTitle);
        } else {
            showInfoBox("\nSaved Failed!  \n", kResultTitle);
        }
    }
}

// A folder this export did not create may hold an earlier export of the same second:
// only the files written now are taken back.
int handleCalib::exportResults(QString directory)
{
    exportFiles::ExportRecord written;
    makeExportFolder(directory, written);
    if (directory.isEmpty()) {
        return -1;
    }
    if (saveCalibXml(directory, written) == 0 && copyCameraPictures(directory, written) == 0 &&
        saveSvmImage(directory, written) == 0) {
        return 0;
    }
    if (written.createdFolder) {
        removeFolderTree(directory);
    } else {
        exportFiles::restoreWrittenFiles(written);
    }
    return -1;
}

void handleCalib::makeExportFolder(QString& path, exportFiles::ExportRecord& written)
{
    path = exportFiles::exportFolderPath(path, QDateTime::currentDateTime());
    if (!exportFiles::makeFolder(path, written)) {
        path.clear();
    }
}

// Read back by the engine's own reader: a file that would reopen as the defaults is no save.
int handleCalib::saveCalibXml(const QString& folder, exportFiles::ExportRecord& written)
{
    const QString path = exportFiles::paramFilePath(folder);
    if (!exportFiles::writeParamFile(path, written)) {
        return -1;
    }
    if (!exportFiles::paramFileReadsBack(path)) {
        showInfoBox("\nSaved xml file failed!\n", kResultTitle);
        return -1;
    }
    return 0;
}

int handleCalib::copyCameraPictures(const QString& folder, exportFiles::ExportRecord& written)
{
    for (int channel : {SV_ENUM_CAMERA_FRONT, SV_ENUM_CAMERA_BACK, SV_ENUM_CAMERA_LEFT, SV_ENUM_CAMERA_RIGHT}) {
        if (!exportFiles::copyPicture(chosenPicturePath(channel), folder, written)) {
            return -1;
        }
    }
    return 0;
}

int handleCalib::saveSvmImage(const QString& folder, exportFiles::ExportRecord& written)
{
    if (svmPixmap.isNull()) {
        return -1;
    }
    return exportFiles::writeMosaic(SV_GetSvmImage(), exportFiles::mosaicFilePath(folder), written) ? 0 : -1;
}

bool handleCalib::removeFolderTree(const QString& path)
{
    return exportFiles::removeTree(path);
}

// "Yes" lets the caller go on only when the save really cleared `modified`.
bool handleCalib::askSaveChanges()
{
    if (!modified) {
        return true;
    }
    QMessageBox box;
    box.setWindowTitle(tr("Warning"));
    box.setIcon(QMessageBox::Warning);
    box.setText(tr("Not saved yet, do it now?"));
    QPushButton* yes = box.addButton(tr("Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(tr("No"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(tr("Cancle"), QMessageBox::RejectRole);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) {
        on_btn_save_clicked();
        return !modified;
    }
    return box.clickedButton() == no;
}

void handleCalib::closeEvent(QCloseEvent* event)
{
    event->setAccepted(askSaveChanges());
}
