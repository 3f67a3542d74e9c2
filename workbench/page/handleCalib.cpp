/*
 * Builds the calibration page and holds its shared helpers. The constructor numbers the three
 * button groups of the adjust panel, collects the ten adjust edits and eight point edits, sets the
 * default lengths, hides the threshold controls, empties the file lists and drops the Setup tab.
 * Camera channels map to the File tab's lists through cameraFiles and filedList, which the image
 * loading and list clearing share, and findFilePath turns a combo box's file name back into its
 * imported path. The rest are message boxes, the version prompt and sizing to the primary screen.
 */
#include "handleCalib.h"

#include <algorithm>
#include <iterator>

#include <QButtonGroup>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "MessageBoxDialog.h"
#include "directoryFiling.h"
#include "lengthFields.h"
#include "sv_engine.h"
#include "ui_handleCalib.h"

namespace {

// Style of showInfoBox: rounded blue buttons and large label text.
const char* const kInfoBoxStyle =
    "QPushButton {background-color:#89AFDE;border-style: outset;border-width: 2px; border-radius: 10px;"
    "border-color: beige; font: bold 24px;min-width: 4em;min-height: 2em;}"
    "QPushButton:pressed{border-color:black;}"
    "QPushButton:hover{background-color:rgb(120,230,255);color: black;}"
    "QLabel { font:18pt Arial;background-color::rgba(180,180,180)}";

}  // namespace

handleCalib::handleCalib(QWidget* parent)
    : QWidget(parent), ui(new Ui::handleCalib)
{
    ui->setupUi(this);

    // In each group the ids 0..9 follow this button order, which must match the order of the
    // adjust edits below.
    numberButtonGroup(ui->btg_adjust_sub,
                      {ui->btn_r_x_sub, ui->btn_r_y_sub, ui->btn_r_z_sub, ui->btn_t_x_sub, ui->btn_t_y_sub,
                       ui->btn_t_z_sub, ui->btn_c_fx_sub, ui->btn_c_fy_sub, ui->btn_c_u_sub, ui->btn_c_v_sub},
                      SLOT(setLineEditTextOfAdjustSub(int)));
    numberButtonGroup(ui->btg_adjust_add,
                      {ui->btn_r_x_add, ui->btn_r_y_add, ui->btn_r_z_add, ui->btn_t_x_add, ui->btn_t_y_add,
                       ui->btn_t_z_add, ui->btn_c_fx_add, ui->btn_c_fy_add, ui->btn_c_u_add, ui->btn_c_v_add},
                      SLOT(setLineEditTextOfAdjustAdd(int)));
    numberButtonGroup(ui->btg_reset_default,
                      {ui->btn_rotate_x_default, ui->btn_rotate_y_default, ui->btn_rotate_z_default,
                       ui->btn_translate_x_default, ui->btn_translate_y_default, ui->btn_translate_z_default,
                       ui->btn_internal_x_default, ui->btn_internal_y_default, ui->btn_internal_u_default,
                       ui->btn_internal_v_default},
                      SLOT(sv_setLineEditTextOfDefaultValue(int)));

    // The edits start disabled and keep the same order as the button ids.
    QLineEdit* const adjust[kAdjustValueCount] = {ui->lineEdit_r_x, ui->lineEdit_r_y, ui->lineEdit_r_z,
                                                  ui->lineEdit_t_x, ui->lineEdit_t_y, ui->lineEdit_t_z,
                                                  ui->lineEdit_c_fx, ui->lineEdit_c_fy, ui->lineEdit_c_u,
                                                  ui->lineEdit_c_v};
    for (int i = 0; i < kAdjustValueCount; ++i) {
        adjustEdits[i] = adjust[i];
        adjustEdits[i]->setEnabled(false);
    }
    setDefaultSizeTexts();

    QLineEdit* const points[kPointCount] = {ui->lineEdit_point1, ui->lineEdit_point2, ui->lineEdit_point3,
                                            ui->lineEdit_point4, ui->lineEdit_point5, ui->lineEdit_point6,
                                            ui->lineEdit_point7, ui->lineEdit_point8};
    std::copy(std::begin(points), std::end(points), pointEdits);

    setThresholdControlsVisible(false);
    clearFileLists();
    setMinimumSize(1440, 810);
    // After this removal only indexes 0..2 remain, so TabSetup names no tab and tabInputWidgets
    // gives nothing for it.
    ui->tabWidget_adjust->removeTab(TabSetup);
    ui->tabWidget_adjust->setCurrentIndex(TabFile);
}

handleCalib::~handleCalib()
{
    // Calls the engine's image release functions before the form is deleted.
    SV_FreeImages();
    SV_FreeSvmImages();
    delete ui;
}

// Ids 0..9 follow the rows of the adjust panel, which are also the indexes of adjustEdits.
void handleCalib::numberButtonGroup(QButtonGroup* group, const std::vector<QAbstractButton*>& buttons,
                                    const char* slot)
{
    for (int id = 0; id < static_cast<int>(buttons.size()); ++id) {
        group->setId(buttons[id], id);
    }
    // The group's buttonClicked(int) passes the id set above to slot.
    connect(group, SIGNAL(buttonClicked(int)), this, slot);
}

std::vector<QWidget*> handleCalib::tabInputWidgets(int tab) const
{
    std::vector<QWidget*> widgets;
    switch (tab) {
    case TabFile:
        widgets = {ui->comboBox_frontView, ui->comboBox_backView, ui->comboBox_leftView, ui->comboBox_rightView,
                   ui->comboBox_configure, ui->btn_open, ui->btn_save};
        break;
    case TabAdjust:
        widgets = {ui->lineEdit_grids, ui->lineEdit_innerH, ui->lineEdit_innerW, ui->comboBox_rotate_acc,
                   ui->comboBox_translate_acc, ui->comboBox_interP_acc, ui->comboBox_adjustView};
        // Both the minus and the plus button of each of the ten rows.
        for (int id = 0; id < kAdjustValueCount; ++id) {
            widgets.push_back(ui->btg_adjust_sub->button(id));
            widgets.push_back(ui->btg_adjust_add->button(id));
        }
        break;
    case TabAvm:
        widgets.assign(std::begin(pointEdits), std::end(pointEdits));
        widgets.push_back(ui->comboBox_point);
        break;
    // TabSetup and any other index give an empty list, so setTabWidgetsEnabled changes nothing.
    default:
        break;
    }
    return widgets;
}

void handleCalib::setTabWidgetsEnabled(bool enable, bool fileTab)
{
    // fileTab overrides the current tab, so the File tab's inputs can be switched while another
    // tab is shown.
    const int tab = fileTab ? static_cast<int>(TabFile) : ui->tabWidget_adjust->currentIndex();
    for (QWidget* widget : tabInputWidgets(tab)) {
        widget->setEnabled(enable);
    }
}

bool handleCalib::hasCameraPictures() const
{
    // The xml list is not counted.
    return !backPictures.isEmpty() || !frontPictures.isEmpty() || !leftPictures.isEmpty() ||
           !rightPictures.isEmpty();
}

void handleCalib::setThresholdControlsVisible(bool visible)
{
    ui->btn_thresholdSub->setVisible(visible);
    ui->btn_thresholdAdd->setVisible(visible);
    ui->horizontalSlider_threshold->setVisible(visible);
}

// Lengths in centimetres.
void handleCalib::setDefaultSizeTexts()
{
    ui->lineEdit_grids->setText(QString::number(lengthFields::kDefaultGridSpacingCm));
    ui->lineEdit_length->setText(QString::number(lengthFields::kDefaultLengthCm));
    ui->lineEdit_width->setText(QString::number(lengthFields::kDefaultWidthCm));
    ui->lineEdit_gridSize->setText(QString::number(lengthFields::kDefaultBoardCm));
}

void handleCalib::clearFileLists()
{
    // Covers all five lists, the xml list included through filedList's default case.
    for (int list = 0; list < directoryFiling::FileListCount; ++list) {
        const FileWidgets files = filedList(list);
        files.paths->clear();
        files.check->setChecked(false);
    }
}

QString handleCalib::findFilePath(const QStringList& paths, const QString& fileName)
{
    for (const QString& path : paths) {
        // For example, with "d/a_f.jpg" and "e/a_f.jpg" in that order, "a_f.jpg" gives
        // "d/a_f.jpg".
        if (directoryFiling::fileNamePart(path) == fileName) {
            return path;
        }
    }
    return QString();
}

// Every camera's selected picture goes to the engine, whether its check box is set or not.
void handleCalib::loadCameraImages()
{
    // A camera whose combo text names no imported picture gets an empty path.
    std::string paths[kViewCount];
    for (int channel = 0; channel < kViewCount; ++channel) {
        paths[channel] = directoryFiling::enginePath(chosenPicturePath(channel));
    }
    // The engine call takes the paths by camera enum, in the order left, right, front, back.
    SV_LoadImages(paths[SV_ENUM_CAMERA_LEFT], paths[SV_ENUM_CAMERA_RIGHT], paths[SV_ENUM_CAMERA_FRONT],
                  paths[SV_ENUM_CAMERA_BACK]);
}

handleCalib::FileWidgets handleCalib::filedList(int list)
{
    // Any list number other than the four camera lists falls to the xml list.
    switch (list) {
    case directoryFiling::FrontList:
        return {&frontPictures, ui->comboBox_frontView, ui->checkBox_frontView};
    case directoryFiling::BackList:
        return {&backPictures, ui->comboBox_backView, ui->checkBox_backView};
    case directoryFiling::LeftList:
        return {&leftPictures, ui->comboBox_leftView, ui->checkBox_leftView};
    case directoryFiling::RightList:
        return {&rightPictures, ui->comboBox_rightView, ui->checkBox_rightView};
    default:
        return {&xmlFiles, ui->comboBox_configure, ui->checkBox_configure};
    }
}

handleCalib::FileWidgets handleCalib::cameraFiles(int channel)
{
    // Channel i is the i-th of left, right, front and back, so channel 2 gives the front list; the
    // channel must be 0..3.
    static const int kListOfChannel[kViewCount] = {directoryFiling::LeftList, directoryFiling::RightList,
                                                   directoryFiling::FrontList, directoryFiling::BackList};
    return filedList(kListOfChannel[channel]);
}

// The picture chosen in the camera's combo box on the File tab.
QString handleCalib::chosenPicturePath(int channel)
{
    const FileWidgets files = cameraFiles(channel);
    return findFilePath(*files.paths, files.combo->currentText());
}

void handleCalib::clearViewPoints(int channel)
{
    // Sets all eight points of the view to (0, 0).
    for (auto& point : calibPoints[channel]) {
        point[0] = 0.0f;
        point[1] = 0.0f;
    }
}

bool handleCalib::checkImported(const QString& text)
{
    // Needs both a shown directory and a finished import; if either is missing, the warning is
    // shown.
    if (!ui->lineEdit_directory->text().isEmpty() && !notImported) {
        return true;
    }
    QMessageBox box;
    box.setWindowTitle(tr("Warning"));
    // The box's only button; exec returns once it is pressed, and its result is not used.
    box.addButton(tr("Cancle"), QMessageBox::RejectRole);
    box.setIcon(QMessageBox::Warning);
    box.setText(text);
    box.setStyleSheet("QMessageBox{font:22pt Arial;}");
    box.exec();
    return false;
}

void handleCalib::showInfoBox(const QString& text, const QString& title)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setStyleSheet(kInfoBoxStyle);
    box.setText(text);
    box.addButton(tr("Close"), QMessageBox::AcceptRole);
    box.exec();
}

void handleCalib::requestRepaint()
{
    // The flag is set before repaint(), so the paintEvent it runs at once sees it.
    repaintPending = true;
    repaint();
}

void handleCalib::fitToScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the size, the geometry and screenWidth and screenHeight all keep
    // their values.
    if (screen == nullptr) {
        return;
    }
    screenWidth = screen->size().width();
    screenHeight = screen->size().height();
    // For a 1920 by 1080 screen, the minimum and the size become 1536 by 864, placed at (192,
    // 108).
    setMinimumSize(4 * screenWidth / 5, 4 * screenHeight / 5);
    setGeometry(screenWidth / 10, screenHeight / 10, 4 * screenWidth / 5, 4 * screenHeight / 5);
}

void handleCalib::clearAdjustEdits()
{
    for (QLineEdit* edit : adjustEdits) {
        edit->clear();
    }
}

// Centred on the measured screen; before fitToScreen has measured it the window
// system places the dialog.
int handleCalib::askVersion()
{
    // Stays -1 when the dialog closes without a choice.
    int result = -1;
    MessageBoxDialog dialog(&result);
    if (screenWidth > 0 && screenHeight > 0) {
        // Top-left corner for a centred dialog; for example, a 1920 wide screen and a 400 wide
        // dialog give x = 760.
        dialog.move((screenWidth - dialog.width()) / 2, (screenHeight - dialog.height()) / 2);
    }
    dialog.setModal(true);
    // Blocks until the dialog closes; choose has written result by then.
    dialog.exec();
    return result;
}
