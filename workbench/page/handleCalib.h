// The calibration page: the whole working area below the main window's title bar.
#ifndef HANDLECALIB_H
#define HANDLECALIB_H

#include <QMutex>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "cornerAssist.h"
#include "exportFiles.h"
#include "sv_types.h"
#include "tagPoints.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class SV_AutoSelectPoint;
class calibrationExampleDialog;

namespace Ui {
class handleCalib;
}

namespace lengthFields {
enum class Field;
}

class handleCalib : public QWidget
{
    Q_OBJECT

public:
    // Tab indexes of tabWidget_adjust; the Setup tab is removed at construction.
    enum PageTab { TabFile = 0, TabAvm = 1, TabAdjust = 2, TabSetup = 3 };
    static constexpr int kViewCount = 4;
    static constexpr int kPointCount = 8;
    static constexpr int kAdjustValueCount = 10;

    explicit handleCalib(QWidget* parent = nullptr);
    ~handleCalib() override;

    void setTabWidgetsEnabled(bool enable, bool fileTab);
    bool hasCameraPictures() const;
    void setThresholdControlsVisible(bool visible);
    void setDefaultSizeTexts();
    void clearFileLists();
    static QString findFilePath(const QStringList& paths, const QString& fileName);
    void loadCameraImages();
    bool checkImported(const QString& text);
    static void showInfoBox(const QString& text, const QString& title);
    void requestRepaint();
    void fitToScreen();
    void clearAdjustEdits();
    int askVersion();

    // Units and vehicle-size fields.
    void askUnitType();
    void resetVehicleSize();
    void updateUnitLabels();

    // Directory import.
    bool scanDirectory(const QString& directory);
    void sortFileLists();
    void fillFileCombos();
    void showImportedImages();
    bool copyDirectory(const QString& source, const QString& target);
    QString currentViewFilePath();
    static bool matchLastField(const QString& text, const QString& pattern);
    void reloadIfIdle();

    // Picture and mosaic display.
    void showCameraImage();
    void showSingleCameraImage(int channel);
    void renderSvmImage(bool grid);
    void setMosaicPixmap(QPixmap& target, const cv::Mat& mosaic, bool halfWidth);
    void showSvmImage(bool halfWidth);
    void showSingleViewImage();
    void refreshSvmImages(bool grid);
    void toggleGrid(int key);
    void showCameraParam(int channel);
    void reloadCameraImages();
    void refreshCameraParam(int channel);
    void showMosaics();

    // Camera list of the AVM tab.
    void rebuildViewList();

    // Calibrate.
    // The points in the coordinates of the shown camera picture of that size.
    bool checkCalibPoints(const QSize& shown);
    void saveDefaultParam();
    void showAllPoints(const float (&points)[kViewCount][kPointCount][2]);

    // Adjust panel: the panel's block, read once per change, stored when there is one.
    int applyCameraParam(const std::optional<SV_CAMERA_PARAM_S>& block);
    void applyAdjustPanel(const std::optional<SV_CAMERA_PARAM_S>& block);

    // Calibration points and their marks.
    bool currentViewHasPicture() const;
    void setCalibPoint(int view, int index, float x, float y);
    void showPointStates(int view);
    void refreshCurrentViewPoints();
    void setPointAt(int x, int y, int index);
    void setCurrentPoint(int x, int y);
    void rescalePoints();
    QPoint pictureToScreen(int x, int y) const;
    QPoint screenToPicture(const QPoint& screen) const;
    void mapPointsForZoom(int view, bool entering);
    static QRect rectFromCorners(const QPoint& a, const QPoint& b);
    void setSelectLeftBoard(int a, int b);
    bool hasZoomPoints() const;

    // Zoom and assisted corner detection.
    bool zoomToRect(const QRect& rect);
    // Back to the camera picture; Escape also moves One Point on to the next point.
    void leaveZoom(bool toNextPoint);
    void applyBoardCorners();
    cv::Mat detectOneCorner(const cv::Mat& picture);
    cv::Mat detectBoardCorners(const cv::Mat& picture);
    void sortBoardCorners(const std::vector<cv::Point>& polygon, bool left);
    void sampleDialogKey(int key);
    void showSampleDialog();

    // Page input and tab switching.
    void showTabViews(int tab);
    void switchTabUnlessZoomed(int tab);

    // Save and export. Each step notes in `written` what it wrote, so that a failed export
    // takes back exactly that.
    int exportResults(QString directory);
    void makeExportFolder(QString& path, exportFiles::ExportRecord& written);
    int saveCalibXml(const QString& folder, exportFiles::ExportRecord& written);
    int copyCameraPictures(const QString& folder, exportFiles::ExportRecord& written);
    int saveSvmImage(const QString& folder, exportFiles::ExportRecord& written);
    bool removeFolderTree(const QString& path);
    // True when the caller may go on: nothing unsaved, saved, or discarded.
    bool askSaveChanges();

    // Automatic point selection.
    static SV_IMAGE_S readAutoSelectFrame(const QString& path);
    void orderDetectedPoints(int view);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    // In the order of the page's slot table, which is each slot's index in the meta-object.
    void on_btn_open_clicked();
    void on_btn_save_clicked();
    void sv_setLineEditTextOfDefaultValue(int id);
    void setLineEditTextOfAdjustSub(int id);
    void setLineEditTextOfAdjustAdd(int id);
    void slotForAdjustValueChange();
    void on_comboBox_adjustView_currentIndexChanged(int index);
    void on_tabWidget_adjust_currentChanged(int index);
    void on_comboBox_backView_currentTextChanged(const QString& text);
    void on_comboBox_frontView_currentTextChanged(const QString& text);
    void on_comboBox_leftView_currentTextChanged(const QString& text);
    void on_comboBox_rightView_currentTextChanged(const QString& text);
    void on_comboBox_configure_currentTextChanged(const QString& text);
    void on_btn_calibrate_clicked();
    void on_comboBox_view_currentIndexChanged(int index);
    void on_lineEdit_grids_editingFinished();
    void on_lineEdit_innerW_returnPressed();
    void on_lineEdit_innerH_returnPressed();
    void on_checkBox_frontView_clicked();
    void on_checkBox_backView_clicked();
    void on_checkBox_leftView_clicked();
    void on_checkBox_rightView_clicked();
    void on_checkBox_autoSelectPoint_clicked();
    void on_checkBox_autoSelectFourPoint_clicked();
    void on_horizontalSlider_threshold_valueChanged(int value);
    void on_btn_thresholdSub_clicked();
    void on_btn_thresholdAdd_clicked();
    void on_btn_autoSelectPoint_pressed();

private:
    friend class HandleCalibTest;
    friend struct HandleCalibAccess;  // the widget tests' view of the members

    // A list Open files entries in, with its combo box and check box on the File tab.
    struct FileWidgets {
        QStringList* paths;
        QComboBox* combo;
        QCheckBox* check;
    };
    // An item of the AVM tab's camera list: a picture's file name, or why it has none.
    struct ViewItem {
        QString text;
        bool usable;
    };

    void numberButtonGroup(QButtonGroup* group, const std::vector<QAbstractButton*>& buttons, const char* slot);
    std::vector<QWidget*> tabInputWidgets(int tab) const;
    FileWidgets filedList(int list);
    FileWidgets cameraFiles(int channel);
    QString chosenPicturePath(int channel);
    void clearViewPoints(int channel);

    void importScannedDirectory();
    void leaveOpenWithoutImport(bool hadVehicleSize, const SV_VEHICLE_SIZE_S& earlierSize);
    void changeCameraPicture(int channel, const QString& text);
    ViewItem viewItem(int channel);
    void rebuildViewListFromCheckBox();
    // What the tag selector made of the pictures of one press.
    struct TagDetection {
        tagPoints::DetectOutcome outcome;
        std::map<int32_t, SV_TAG_POINTS_S> corners;  // by view, when detected
    };
    std::vector<int> autoSelectViews();
    std::optional<TagDetection> detectTags();
    void setTagPoints(int view, const SV_TAG_POINTS_S& corners, const QSize& shown);

    static QPoint pictureOffset(const QLabel& label);
    static bool pressHitsPicture(const QLabel& label, const QPoint& screen);
    void leaveZoomIfZoomed();
    void leaveZoomBeforeNewViews();
    void showZoomPixmap();
    bool showsSelectionFrame() const;
    void drawSelectionFrame();
    void drawPointMarks();
    bool runAssistant(cv::Mat (handleCalib::*assistant)(const cv::Mat&), const QPixmap& magnified);
    void applyAssistantResult();
    void setThresholdFromFinder(int value);
    void showNextSingleCamera(const QPoint& screen);
    void pickOnResultView(const QMouseEvent& event);
    void selectPointOrCamera(int key);

    QStringList viewItems() const;
    std::optional<QSize> mappingPictureSize();

    QStringList adjustTexts() const;
    std::optional<SV_CAMERA_PARAM_S> panelBlock();
    void changeAdjustValue(int id, const std::function<QString()>& newText);
    bool readAdjustLength(QLineEdit* edit, lengthFields::Field field, int32_t* centimetres);
    using CameraBlocks = std::array<SV_CAMERA_PARAM_S, kViewCount>;
    std::optional<CameraBlocks> rescaledCameraBlocks(int32_t length, int32_t engineLength);
    void storeCameraBlocks(const CameraBlocks& blocks);
    void storeVehicleSize(const SV_VEHICLE_SIZE_S& size);

    Ui::handleCalib* ui;
    QLineEdit* adjustEdits[kAdjustValueCount] = {};
    QLineEdit* pointEdits[kPointCount] = {};
    QStringList frontPictures;
    QStringList backPictures;
    QStringList leftPictures;
    QStringList rightPictures;
    QStringList xmlFiles;
    QPixmap svmPixmap;
    QPixmap singleViewPixmap;
    QPixmap zoomPixmap;
    QPixmap zoomSourcePixmap;
    float calibPoints[kViewCount][kPointCount][2] = {};
    bool notImported = true;
    bool listRebuilding = false;
    bool repaintPending = false;
    bool pointSet = false;
    bool showGrid = false;
    bool exampleDialogOpen = false;
    bool rubberBandActive = false;
    bool pointsInZoom = false;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    QMutex renderMutex;
    QRect bandRect{QPoint(0, 0), QPoint(0, 0)};
    QPoint bandStartPos;
    QPoint bandEndPos;
    float zoomScale = 1.0f;
    int32_t zoomPointFlags[kPointCount] = {};
    bool modified = false;
    bool zoomActive = false;
    int32_t unitType = 2;
    double defaultParams[kViewCount][kAdjustValueCount] = {};
    std::vector<cv::Point2f> detectedCorners;
    calibrationExampleDialog* exampleDialog = nullptr;
    int32_t selectionMode = 1;
    cornerAssist::BoardCorners leftBoardCorners{};
    cornerAssist::BoardCorners rightBoardCorners{};
    bool selectLeftBoard = true;
    int32_t threshold = 120;
    SV_AutoSelectPoint* tagSelector = nullptr;
    bool viewDetectFlags[kViewCount] = {true, true, true, true};
    int32_t regionMode = 2;

    // Width of the camera picture that rescalePoints last saw in label_resultView.
    std::optional<float> lastPictureWidth;
    // The camera the next click on label_singleView shows on the File tab.
    std::optional<int32_t> singleViewCamera;
    // The board finder's last run found an outline: the chosen board's corners are its
    // picture's. Not when it found none or the vision library refused the picture.
    bool boardCornersFound = false;
    // The selection that label_resultView shows framed, and the pixmap it was drawn on.
    QRect framedBand;
    qint64 framedPixmap = 0;
};

#endif
