// Open: the unit, the directory, its pictures and parameter files filed by name,
// and the File tab's combo boxes that choose among them.
#include "handleCalib.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegExp>

#include "calibRequest.h"
#include "directoryFiling.h"
#include "sv_engine.h"
#include "ui_handleCalib.h"

// The unit choice stays in effect even when the directory chooser is cancelled. A cancel
// keeps the verdict of the Open before: a refused directory stays shown but not imported.
void handleCalib::on_btn_open_clicked()
{
    // A false answer from askSaveChanges ends the Open before the zoom, the widgets or the unit
    // are touched.
    if (!askSaveChanges()) {
        return;
    }
    // Magnified points go back to their own camera's picture before any view is replaced.
    leaveZoomBeforeNewViews();
    // The earlier import state is taken before notImported is forced to true, so that a cancelled
    // chooser can bring it back.
    const bool importedBefore = !notImported;
    setTabWidgetsEnabled(false, true);
    // While notImported is true, the configure and camera combo handlers return at once. This lets
    // the combo refills of the scan go by without loading anything.
    notImported = true;
    SV_VEHICLE_SIZE_S earlierSize{};
    // The size must be read before askUnitType, whose reset overwrites it. A nonzero result, as on
    // the first Open, means there is nothing to restore later.
    const bool hadVehicleSize = SV_s32GetVehicleSize(&earlierSize) == 0;
    askUnitType();
    updateUnitLabels();
    const QString directory =
        QFileDialog::getExistingDirectory(this, "Open Directory", QString(), QFileDialog::ShowDirsOnly);
    // An empty directory string means the chooser was cancelled.
    if (directory.isEmpty()) {
        leaveOpenWithoutImport(hadVehicleSize, earlierSize);
        notImported = !importedBefore;
        return;
    }
    // The text is set before the scan, so a refused directory still shows in the field.
    ui->lineEdit_directory->setText(directory);
    if (!scanDirectory(directory)) {
        showInfoBox("This directory is incorrect!\nLack of pictures!", "Warning");
        leaveOpenWithoutImport(hadVehicleSize, earlierSize);
        return;
    }
    importScannedDirectory();
}

// The unit prompt reset the engine's vehicle size, while the cameras' translations are
// still normalised to the earlier one: the earlier size goes back before anything renders.
void handleCalib::leaveOpenWithoutImport(bool hadVehicleSize, const SV_VEHICLE_SIZE_S& earlierSize)
{
    if (hadVehicleSize) {
        SV_s32SetVehicleSize(&earlierSize);
        showCameraParam(ui->comboBox_adjustView->currentIndex());
    }
    setTabWidgetsEnabled(true, true);
}

void handleCalib::importScannedDirectory()
{
    // With no parameter file the engine gets "empty.xml". Otherwise it gets the file named by the
    // configure combo, which fillFileCombos left on the last sorted name: from a.xml and b.xml,
    // b.xml is used.
    const QString parameterFile =
        xmlFiles.isEmpty() ? QString("empty.xml") : findFilePath(xmlFiles, ui->comboBox_configure->currentText());
    // A refused parameter file re-enables the widgets but leaves notImported true and loads no
    // pictures.
    if (SV_s32InitParam(directoryFiling::enginePath(parameterFile)) == -1) {
        setTabWidgetsEnabled(true, true);
        return;
    }
    loadCameraImages();
    modified = false;
    // Points picked on the earlier directory's pictures are dropped for all four views once any
    // camera picture is present.
    if (hasCameraPictures()) {
        for (int channel = 0; channel < kViewCount; ++channel) {
            clearViewPoints(channel);
        }
    }
    // The list is rebuilt after the pictures load, so viewItem checks the sizes of the files now
    // chosen.
    rebuildViewList();
    showCameraParam(ui->comboBox_adjustView->currentIndex());
    renderSvmImage(false);
    showImportedImages();
    saveDefaultParam();
    // The import counts as done only after everything is shown. Until then, combo changes that the
    // import itself causes are ignored.
    notImported = false;
    setTabWidgetsEnabled(true, true);
}

// Only a directory that cannot be listed is refused: any subset of the cameras, or none, is accepted.
bool handleCalib::scanDirectory(const QString& directory)
{
    const QFileInfo directoryInfo(directory);
    if (!directoryInfo.isDir() || !directoryInfo.isReadable()) {
        return false;
    }
    const QFileInfoList entries = QDir(directory).entryInfoList();
    // The lists are cleared only after the directory passed the check, so a refused directory
    // keeps the previous lists.
    clearFileLists();
    for (const QFileInfo& entry : entries) {
        // Subdirectories and other non-file entries are never filed.
        const int list = entry.isFile() ? directoryFiling::listOf(entry.fileName()) : directoryFiling::kIgnored;
        if (list != directoryFiling::kIgnored) {
            filedList(list).paths->append(entry.filePath());
        }
    }
    sortFileLists();
    return true;
}

void handleCalib::sortFileLists()
{
    for (int list = 0; list < directoryFiling::FileListCount; ++list) {
        directoryFiling::sortByCodeUnits(*filedList(list).paths);
    }
    fillFileCombos();
}

// The parameter files' check box stays as clearFileLists left it.
void handleCalib::fillFileCombos()
{
    for (int list = 0; list < directoryFiling::FileListCount; ++list) {
        const FileWidgets files = filedList(list);
        files.combo->clear();
        for (const QString& path : *files.paths) {
            if (!path.isEmpty()) {
                files.combo->addItem(directoryFiling::fileNamePart(path));
            }
        }
        // The last, greatest name becomes current. An empty combo gets index -1, which leaves
        // nothing selected.
        files.combo->setCurrentIndex(files.combo->count() - 1);
        // A camera list that found pictures ticks its box; an empty one leaves its box as
        // clearFileLists set it.
        if (list != directoryFiling::ParameterList && !files.paths->isEmpty()) {
            files.check->setChecked(true);
        }
    }
}

void handleCalib::showImportedImages()
{
    showSvmImage(false);
    showSingleCameraImage(ui->comboBox_view->currentIndex());
}

void handleCalib::on_comboBox_configure_currentTextChanged(const QString& text)
{
    if (notImported) {
        return;
    }
    leaveZoomBeforeNewViews();
    // If the engine refuses the file, the parameters and pictures shown stay as they were.
    if (SV_s32InitParam(directoryFiling::enginePath(findFilePath(xmlFiles, text))) == -1) {
        return;
    }
    showCameraParam(ui->comboBox_adjustView->currentIndex());
    reloadCameraImages();
    saveDefaultParam();
}

void handleCalib::on_comboBox_backView_currentTextChanged(const QString& text)
{
    changeCameraPicture(SV_ENUM_CAMERA_BACK, text);
}

void handleCalib::on_comboBox_frontView_currentTextChanged(const QString& text)
{
    changeCameraPicture(SV_ENUM_CAMERA_FRONT, text);
}

void handleCalib::on_comboBox_leftView_currentTextChanged(const QString& text)
{
    changeCameraPicture(SV_ENUM_CAMERA_LEFT, text);
}

void handleCalib::on_comboBox_rightView_currentTextChanged(const QString& text)
{
    changeCameraPicture(SV_ENUM_CAMERA_RIGHT, text);
}

// Points picked on the earlier picture mean nothing on the new one.
void handleCalib::changeCameraPicture(int channel, const QString& text)
{
    // Clearing and refilling the combos emits an empty text, which is ignored here.
    if (text.isEmpty() || notImported) {
        return;
    }
    reloadCameraImages();
    clearViewPoints(channel);
}

bool handleCalib::copyDirectory(const QString& source, const QString& target)
{
    const QDir sourceDir(source);
    if (!sourceDir.exists()) {
        return false;
    }
    // Each subdirectory is created before the recursion fills it. The results of the recursion and
    // of each copy are ignored, so true only means that the source exists. QFile::copy leaves an
    // existing target file unchanged.
    for (const QString& name : sourceDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString targetPath = target + QDir::separator() + name;
        QDir().mkpath(targetPath);
        copyDirectory(sourceDir.filePath(name), targetPath);
    }
    for (const QString& name : sourceDir.entryList(QDir::Files)) {
        QFile::copy(sourceDir.filePath(name), target + QDir::separator() + name);
    }
    return true;
}

QString handleCalib::currentViewFilePath()
{
    const QString text = ui->comboBox_view->currentText();
    // An item that names a missing or bad camera has no file, and the result view is emptied.
    if (!calibRequest::viewHasPicture(text)) {
        ui->label_resultView->clear();
        return QString();
    }
    const int channel = ui->comboBox_view->currentIndex();
    // An empty camera list gives index -1, which maps to no file.
    if (channel < 0 || channel >= kViewCount) {
        return QString();
    }
    return findFilePath(*cameraFiles(channel).paths, text);
}

bool handleCalib::matchLastField(const QString& text, const QString& pattern)
{
    // Only the text after the last ':' must match the whole pattern; text without ':' is matched
    // entire. For example, "cam:front.jpg" against "front\\.jpg" gives true.
    return QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp).exactMatch(text.split(':').last());
}

void handleCalib::reloadIfIdle()
{
    if (!notImported) {
        reloadCameraImages();
    }
}
