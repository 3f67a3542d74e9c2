// The calibration page: the whole working area below the main window's title bar.
#ifndef HANDLECALIB_H
#define HANDLECALIB_H

#include <QMutex>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class SV_AutoSelectPoint;
class calibrationExampleDialog;

namespace Ui {
class handleCalib;
}

class handleCalib : public QWidget
{
    Q_OBJECT

public:
    // Tab indexes of tabWidget_adjust; the Setup tab is removed at construction.
    enum PageTab { TabFile = 0, TabAvm = 1, TabAdjust = 2, TabSetup = 3 };
    // Camera views, calibration points per view and adjust-panel rows; these sizes set the arrays
    // below.
    static constexpr int kViewCount = 4;
    static constexpr int kPointCount = 8;
    static constexpr int kAdjustValueCount = 10;

    explicit handleCalib(QWidget* parent = nullptr);
    ~handleCalib() override;

    // When fileTab is true this acts on the File tab's inputs, otherwise on those of the current
    // tab; the Setup tab and any unknown index have no inputs, so nothing changes.
    void setTabWidgetsEnabled(bool enable, bool fileTab);
    bool hasCameraPictures() const;
    void setThresholdControlsVisible(bool visible);
    void setDefaultSizeTexts();
    void clearFileLists();
    // Compares only the name after the last '/' against fileName and returns the first match, or
    // an empty string when there is none.
    static QString findFilePath(const QStringList& paths, const QString& fileName);
    void loadCameraImages();
    // Returns true with no box only when a directory is shown and the import has finished;
    // otherwise it shows text in a warning box and returns false.
    bool checkImported(const QString& text);
    static void showInfoBox(const QString& text, const QString& title);
    void requestRepaint();
    // Sizes the page to four fifths of the primary screen with a margin of one tenth on each side,
    // and records the screen size.
    void fitToScreen();
    void clearAdjustEdits();
    // Returns the choice 0..3, or -1 when the dialog closes without one.
    int askVersion();

private:
    friend class HandleCalibTest;

    void numberButtonGroup(QButtonGroup* group, const std::vector<QAbstractButton*>& buttons, const char* slot);
    std::vector<QWidget*> tabInputWidgets(int tab) const;

    Ui::handleCalib* ui;
    // Indexed by the button-group ids 0..9, so a minus, plus or default button with id i acts on
    // adjustEdits[i].
    QLineEdit* adjustEdits[kAdjustValueCount] = {};
    // Index i holds the edit for point i + 1.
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
    // For each view, eight points as x, y.
    float calibPoints[kViewCount][kPointCount][2] = {};
    // While this is true, checkImported refuses and shows its warning.
    bool notImported = true;
    bool listRebuilding = false;
    // Set by requestRepaint just before its synchronous repaint.
    bool repaintPending = false;
    bool pointSet = false;
    bool showGrid = false;
    bool exampleDialogOpen = false;
    bool rubberBandActive = false;
    bool pointsInZoom = false;
    // Zero until fitToScreen measures the primary screen; askVersion centres its dialog only when
    // both are set.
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
    cv::Point leftBoardCorners[4];
    cv::Point rightBoardCorners[4];
    bool selectLeftBoard = true;
    int32_t threshold = 120;
    SV_AutoSelectPoint* tagSelector = nullptr;
    bool viewDetectFlags[kViewCount] = {true, true, true, true};
    int32_t regionMode = 2;
};

#endif
