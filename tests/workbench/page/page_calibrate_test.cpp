// Calibrate on the page: the point check and the refusals before anything is calibrated,
// the four requests from the points as shown, the result message, and what the page shows
// and keeps afterwards.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <utility>

#include "adjustSteps.h"
#include "handleCalib.h"
#include "modal_answer.h"
#include "page_access.h"
#include "page_fixture.h"
#include "sv_engine.h"

using pagefixture::child;
using pagefixture::FixtureDirectory;
using pagefixture::scene;
using pagefixture::Unit;

namespace {

const QString kAllFinished =
    "Calibrating succeed!\nLeft   : Finished!\nRight : Finished!\nFront : Finished!\nBack  : Finished!\n";

// Index of the page's tab widget; tests compare it with handleCalib::TabFile, TabAvm or TabAdjust
// to tell whether Calibrate went on to the Adjust tab or the page stayed where it was.
int currentTab(handleCalib& page)
{
    return child<QTabWidget>(page, "tabWidget_adjust")->currentIndex();
}

// Size of the pixmap on label_resultView, empty when the label holds none; openOnAvmTab needs it
// non-empty, and one test uses it as the picture's bounds in shown pixels.
QSize shownPictureSize(handleCalib& page)
{
    return child<QLabel>(page, "label_resultView")->pixmap(Qt::ReturnByValue).size();
}

// The points set as they are shown, without the rounding of a click.
void setTruePoints(handleCalib& page, int channel)
{
    // Writes the eight corners straight into calibPoints[channel][j], x at index 0 and y at index
    // 1, as floats with no rounding to whole pixels, so the fit starts from exact points rather
    // than clicked ones.
    const std::vector<QPointF> corners = pagefixture::shownBoardCorners(page, channel);
    for (int j = 0; j < 8; ++j) {
        HandleCalibAccess::calibPoints(page)[channel][j][0] = static_cast<float>(corners[j].x());
        HandleCalibAccess::calibPoints(page)[channel][j][1] = static_cast<float>(corners[j].y());
    }
}

SV_CAMERA_PARAM_S engineBlock(int32_t channel)
{
    // Value-initialised, so any field the engine does not fill compares as zero; the return code
    // of SV_s32GetCameraParam is not checked.
    SV_CAMERA_PARAM_S block{};
    SV_s32GetCameraParam(&channel, &block);
    return block;
}

// The largest distance, in picture pixels, between where the scene's camera and the block
// see the ground over the camera's two boards and the ground between them.
double groundReprojectionError(int channel, const SV_CAMERA_PARAM_S& block)
{
    // Bounds every board corner on the ground, lays a 9 by 9 lattice over that box (i and j run
    // 0..8 inclusive, so 81 points with the edges), projects it through the scene's true camera
    // and through the block, and returns the largest pixel distance. For example, left->x = 0 and
    // right->x = 400 with i = 4 gives x = 200.
    const pagefixture::Scene& s = scene();
    const std::vector<cv::Point2d> corners = svtest::CornerBoardGroundPoints(channel, s.vehicle, pagefixture::kBoardCm);
    // Iterators to the corners with the smallest and largest x, then the smallest and largest y,
    // give the box's edges.
    const auto [left, right] = std::minmax_element(corners.begin(), corners.end(),
                                                   [](cv::Point2d a, cv::Point2d b) { return a.x < b.x; });
    const auto [bottom, top] = std::minmax_element(corners.begin(), corners.end(),
                                                   [](cv::Point2d a, cv::Point2d b) { return a.y < b.y; });
    std::vector<cv::Point2d> ground;
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            // The products are doubles, so /8 divides without truncation and the last row and
            // column fall exactly on the box's edges.
            ground.emplace_back(left->x + (right->x - left->x) * i / 8, bottom->y + (top->y - bottom->y) * j / 8);
        }
    }
    const std::vector<cv::Point2d> truth = svtest::ProjectGroundPoints(s.cameras[channel], channel, s.vehicle, ground);
    const std::vector<cv::Point2d> seen = svtest::ProjectGroundPoints(block, channel, s.vehicle, ground);
    // Starts at zero, so the result is zero when both projections agree at every lattice point.
    double worst = 0;
    for (size_t i = 0; i < ground.size(); ++i) {
        worst = std::max(worst, cv::norm(truth[i] - seen[i]));
    }
    return worst;
}

bool sameBlock(const SV_CAMERA_PARAM_S& a, const SV_CAMERA_PARAM_S& b)
{
    // Exact equality of the ten values and of every Distortion element, with no tolerance, so any
    // refit of a camera makes the blocks differ.
    return adjustSteps::blockValues(a) == adjustSteps::blockValues(b) &&
           std::equal(std::begin(a.Distortion), std::end(a.Distortion), std::begin(b.Distortion));
}

// defaultParams holds what the engine's blocks hold now.
void verifyDefaultsAreTheBlocks(handleCalib& page)
{
    // Each of the four cameras' ten values must equal the stored default exactly; tests call this
    // after both successful and failed Calibrates.
    for (int channel = 0; channel < 4; ++channel) {
        const std::array<double, 10> values = adjustSteps::blockValues(engineBlock(channel));
        for (int id = 0; id < 10; ++id) {
            QCOMPARE(HandleCalibAccess::defaultParams(page)[channel][id], values[id]);
        }
    }
}

// Clicks Calibrate and answers the box it shows, if any: its title and text, and whether the
// override cursor was gone while it showed.
struct CalibrateOutcome {
    // Stays empty when no message box shows, which is how the empty-size-field rows expect an
    // empty title and text.
    QString title;
    QString text;
    // False unless a box showed while no override cursor was set; a run with no box leaves it
    // false.
    bool cursorGone = false;
};

CalibrateOutcome clickCalibrate(handleCalib& page)
{
    CalibrateOutcome outcome;
    // Armed before the click so it is in place while the click is handled; it takes only a
    // QMessageBox, records its title and text and the cursor state, then closes it with its first
    // button.
    auto box = answerNextDialog([](QWidget* dialog) { return qobject_cast<QMessageBox*>(dialog) != nullptr; },
                                [&outcome](QWidget* dialog) {
                                    auto* shown = qobject_cast<QMessageBox*>(dialog);
                                    outcome.title = shown->windowTitle();
                                    outcome.text = shown->text();
                                    // Read while the box is up, so it shows whether the busy
                                    // cursor was already restored before the result was shown.
                                    outcome.cursorGone = QApplication::overrideCursor() == nullptr;
                                    shown->buttons().first()->click();
                                });
    // Silences stdout only for the click; it goes out of scope when the function returns.
    const pagefixture::QuietStdout quiet;
    child<QPushButton>(page, "btn_calibrate")->click();
    // Called whether or not a box appeared; a refusal for an empty size field shows none.
    box->cancel();
    return outcome;
}

}  // namespace

class PageCalibrateTest : public QObject
{
    Q_OBJECT

private:
    // Filled once in initTestCase and read by every test that opens the scene.
    FixtureDirectory boardDir;  // the board pictures and the scene's parameter file

    // The scene's directory opened, on the AVM tab with the left camera's picture shown.
    void openOnAvmTab(handleCalib& page, Unit unit = Unit::Metric)
    {
        QVERIFY(pagefixture::open(page, unit, boardDir.path()));
        QVERIFY(pagefixture::enterAvmTab(page));
        pagefixture::settleLayouts();
        // The points are in shown pixels, so a shown picture is needed before any are set.
        QVERIFY(!shownPictureSize(page).isEmpty());
    }

    // ... with the four cameras' board corners picked where they are shown.
    void openWithBoardCorners(handleCalib& page, Unit unit = Unit::Metric)
    {
        openOnAvmTab(page, unit);
        for (int channel = 0; channel < 4; ++channel) {
            // All four cameras get their true corners, so an unchanged Calibrate succeeds for each
            // of them.
            setTruePoints(page, channel);
        }
    }

private slots:
    void initTestCase()
    {
        // Runs once before all tests; a failure here stops the whole test class.
        QVERIFY(boardDir.addBoardPictures("board"));
        QVERIFY(boardDir.addParameterFile("scene.xml"));
    }

    void init()
    {
        // Runs before each test so engine state from an earlier test's Calibrate does not carry
        // over, since later checks compare blocks with the scene's cameras.
        SV_s32DeinitParam();
    }

    // The points clicked at the board corners as shown, in the order of the camera list.
    void calibratesTheFourCamerasFromClickedCorners()
    {
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        openOnAvmTab(page);
        for (int channel = 0; channel < 4; ++channel) {
            // Corners are clicked camera by camera in list order, and after each camera all eight
            // point fields read Completed.
            pagefixture::clickBoardCorners(page, channel);
            for (int j = 0; j < 8; ++j) {
                QCOMPARE(HandleCalibAccess::pointEdits(page)[j]->text(), QString("Completed"));
            }
        }

        const CalibrateOutcome outcome = clickCalibrate(page);

        QCOMPARE(outcome.title, QString("Calibration Result"));
        QCOMPARE(outcome.text, kAllFinished);
        // Checked both while the box was up and again after it closed.
        QVERIFY(outcome.cursorGone);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // A successful Calibrate moves the page to the Adjust tab and marks it modified.
        QCOMPARE(currentTab(page), int(handleCalib::TabAdjust));
        QVERIFY(HandleCalibAccess::modified(page));
        // All four views are checked, so the region mode is the all-views one.
        QCOMPARE(HandleCalibAccess::regionMode(page), int32_t(SV_ENUM_REGION_ALL));
        for (int channel = 0; channel < 4; ++channel) {
            const double error = groundReprojectionError(channel, engineBlock(channel));
            // Clicked corners are rounded to whole pixels, so the fit is allowed up to 3 pixels of
            // ground error instead of an exact match.
            QVERIFY2(error < 3.0, qPrintable(QString("camera %1: %2 px").arg(channel).arg(error)));
        }
        verifyDefaultsAreTheBlocks(page);
        // The Adjust fields show the left camera's block after Calibrate.
        const std::array<double, 10> left = adjustSteps::blockValues(engineBlock(SV_ENUM_CAMERA_LEFT));
        for (int id = 0; id < 10; ++id) {
            QCOMPARE(HandleCalibAccess::adjustEdits(page)[id]->text(), adjustSteps::valueText(left[id]));
        }
        SV_VEHICLE_SIZE_S vehicle{};
        // The vehicle size from the page's fields reaches the engine unchanged.
        QCOMPARE(SV_s32GetVehicleSize(&vehicle), 0);
        QCOMPARE(vehicle.s32Width, scene().vehicle.s32Width);
        QCOMPARE(vehicle.s32Length, scene().vehicle.s32Length);
    }

    // A second Calibrate with the left camera's Point_3 and Point_4 swapped, which the range check
    // alone lets through: the fit cannot explain them, so that camera keeps the block of the
    // first Calibrate, and the Adjust tab its values.
    void swappedPointsKeepTheEarlierCalibration()
    {
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        openWithBoardCorners(page);
        QCOMPARE(clickCalibrate(page).text, kAllFinished);
        const SV_CAMERA_PARAM_S first = engineBlock(SV_ENUM_CAMERA_LEFT);
        // The first Calibrate must have moved the left block away from the scene's values;
        // otherwise, keeping the block would prove nothing.
        QVERIFY(!sameBlock(first, scene().cameras[SV_ENUM_CAMERA_LEFT]));

        // The success moved the page to the Adjust tab, and the points are edited from the AVM
        // tab.
        QVERIFY(pagefixture::enterAvmTab(page));
        auto& left = HandleCalibAccess::calibPoints(page)[SV_ENUM_CAMERA_LEFT];
        // Index 2 and 3 are Point_3 and Point_4; both stay inside the picture, so only the fit can
        // reject them.
        std::swap(left[2], left[3]);
        const CalibrateOutcome outcome = clickCalibrate(page);

        QCOMPARE(outcome.title, QString("Calibration Result"));
        QCOMPARE(outcome.text, QString("Calibrating failed!\nLeft   : Calculate error\nRight : Finished!\n"
                                       "Front : Finished!\nBack  : Finished!\n"));
        // The left block is byte-for-byte the one from the first Calibrate, not the scene's or a
        // new fit.
        QVERIFY(sameBlock(engineBlock(SV_ENUM_CAMERA_LEFT), first));
        // Covers the right, front and back cameras, which still calibrate despite the left
        // failure.
        for (int channel = SV_ENUM_CAMERA_RIGHT; channel < 4; ++channel) {
            QVERIFY(groundReprojectionError(channel, engineBlock(channel)) < 3.0);
        }
        QCOMPARE(currentTab(page), int(handleCalib::TabAdjust));
        const std::array<double, 10> values = adjustSteps::blockValues(first);
        for (int id = 0; id < 10; ++id) {
            // The Adjust fields show the kept block, not a failed fit.
            QCOMPARE(HandleCalibAccess::adjustEdits(page)[id]->text(), adjustSteps::valueText(values[id]));
        }
        verifyDefaultsAreTheBlocks(page);
    }

    // The magnified points of the current view go back to the camera picture first.
    void leavesTheZoomBeforeMapping()
    {
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        openWithBoardCorners(page);
        const std::vector<QPointF> corners = pagefixture::shownBoardCorners(page, SV_ENUM_CAMERA_LEFT);
        QRect leftBoard;
        // Corners 1, 2, 7 and 8 bound the left board; starting from a null QRect, the union is
        // just the first one-pixel rect.
        for (int j : {0, 1, 6, 7}) {
            leftBoard |= QRect(corners[j].toPoint(), QSize(1, 1));
        }
        // Widened by 20 pixels on each side, so the zoom box holds the board's corners with a
        // margin.
        leftBoard.adjust(-20, -20, 20, 20);
        pagefixture::ctrlDrag(page, leftBoard.topLeft(), leftBoard.bottomRight());
        QVERIFY(HandleCalibAccess::pointsInZoom(page));
        // While zoomed, the points are stored in magnified coordinates, so Point_1 no longer
        // equals its shown corner.
        QVERIFY(pagefixture::calibPoint(page, SV_ENUM_CAMERA_LEFT, 0) != corners[0]);

        const CalibrateOutcome outcome = clickCalibrate(page);

        QCOMPARE(outcome.text, kAllFinished);
        // Calibrate leaves the zoom first and re-enables the camera list.
        QVERIFY(!HandleCalibAccess::pointsInZoom(page));
        QVERIFY(!HandleCalibAccess::zoomActive(page));
        QVERIFY(child<QComboBox>(page, "comboBox_view")->isEnabled());
        // Whole shown pixels, as a click gives them.
        for (int j = 0; j < 8; ++j) {
            const QPointF back = pagefixture::calibPoint(page, SV_ENUM_CAMERA_LEFT, j);
            // Mapped back to whole pixels, each point may move by up to half a pixel per axis,
            // well within 1.5.
            QVERIFY2(QLineF(back, corners[j]).length() < 1.5, qPrintable(QString("point %1").arg(j + 1)));
        }
        QVERIFY(groundReprojectionError(SV_ENUM_CAMERA_LEFT, engineBlock(SV_ENUM_CAMERA_LEFT)) < 3.0);
    }

    // The magnified picture reaches left of the camera picture; a point picked there is off
    // the picture once back in picture coordinates, and is listed instead of calibrated.
    void pointPickedOffThePictureWhileZoomedIsListed()
    {
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        openWithBoardCorners(page);
        // The drag's far end, 30 pixels left of the picture, must still be on the page for the
        // drag to reach it.
        QVERIFY(page.mapFromGlobal(page.pictureToScreen(-30, 150)).x() > 0);
        pagefixture::ctrlDrag(page, QPoint(20, 100), QPoint(-30, 150));
        QVERIFY(HandleCalibAccess::pointsInZoom(page));
        // The drag box is magnified exactly three times.
        QCOMPARE(HandleCalibAccess::zoomScale(page), 3.0f);
        child<QComboBox>(page, "comboBox_point")->setCurrentIndex(0);
        // Point_1 is picked near the left of the magnified picture, which lies left of x = 0 in
        // camera-picture coordinates.
        pagefixture::clickPicture(page, QPoint(10, 60));

        const CalibrateOutcome outcome = clickCalibrate(page);

        QCOMPARE(outcome.title, QString("Illegal Points"));
        QCOMPARE(outcome.text, QString("Left_Camera :\tPoint_1\n"));
        QCOMPARE(currentTab(page), int(handleCalib::TabAvm));
        // A point refusal keeps the AVM tab and leaves the page unmodified.
        QVERIFY(!HandleCalibAccess::modified(page));
    }

    // The same beyond the right edge; and a point on the bottom edge is as far off the picture
    // as one on the top edge.
    void pointsBeyondTheRightOrBottomEdgeAreListed()
    {
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        openWithBoardCorners(page);
        const QSize picture = shownPictureSize(page);
        // Point_6 of the back camera gets y equal to the picture height, one past the last row,
        // while still on the picture's grid.
        HandleCalibAccess::calibPoints(page)[SV_ENUM_CAMERA_BACK][5][1] = static_cast<float>(picture.height());
        const QPoint beyond(picture.width() + 30, 150);
        // The drag's end, 30 pixels right of the picture, must still be on the page.
        QVERIFY(page.mapFromGlobal(page.pictureToScreen(beyond.x(), beyond.y())).x() < page.width());
        pagefixture::ctrlDrag(page, QPoint(picture.width() - 20, 100), beyond);
        QVERIFY(HandleCalibAccess::pointsInZoom(page));
        QCOMPARE(HandleCalibAccess::zoomScale(page), 3.0f);
        // Index 2 selects Point_3, clicked 10 pixels from the right edge of the magnified picture.
        child<QComboBox>(page, "comboBox_point")->setCurrentIndex(2);
        pagefixture::clickPicture(page, QPoint(HandleCalibAccess::zoomPixmap(page).width() - 10, 60));

        const CalibrateOutcome outcome = clickCalibrate(page);

        // After mapping back, Point_3 lies right of the picture's width.
        QVERIFY(pagefixture::calibPoint(page, SV_ENUM_CAMERA_LEFT, 2).x() > picture.width());
        QCOMPARE(outcome.title, QString("Illegal Points"));
        // Both off-picture points are listed, left before back; the back camera is named
        // Rear_Camera.
        QCOMPARE(outcome.text, QString("Left_Camera :\tPoint_3\nRear_Camera :\tPoint_6\n"));
        QCOMPARE(currentTab(page), int(handleCalib::TabAvm));
        QVERIFY(!HandleCalibAccess::modified(page));
        for (int channel = 0; channel < 4; ++channel) {
            // A refusal leaves every camera's block at the scene's values.
            QVERIFY(sameBlock(engineBlock(channel), scene().cameras[channel]));
        }
    }

    // A camera the engine does not calibrate keeps its block, which is also its Default.
    void reportsEachCamera_data()
    {
        // The name of a view check box to click, or empty for none.
        QTest::addColumn<QString>("uncheck");
        // When true, all eight left points are set to one spot, (100, 100), which is inside the
        // picture but gives the fit nothing to work with.
        QTest::addColumn<bool>("leftPointsEqual");
        QTest::addColumn<QString>("message");
        // Per camera in channel order left, right, front, back: whether its block should change
        // from the scene's.
        QTest::addColumn<QList<bool>>("calibrated");
        QTest::newRow("back camera unchecked: no request for its cleared points")
            << "checkBox_backView" << false
            << "Calibrating failed!\nLeft   : Finished!\nRight : Finished!\nFront : Finished!\nBack  : \n"
            << QList<bool>{true, true, true, false};
        QTest::newRow("front camera unchecked")
            << "checkBox_frontView" << false
            << "Calibrating failed!\nLeft   : Finished!\nRight : Finished!\nFront : \nBack  : Finished!\n"
            << QList<bool>{true, true, false, true};
        QTest::newRow("eight equal points on the left")
            << "" << true
            << "Calibrating failed!\nLeft   : Calculate error\nRight : Finished!\nFront : Finished!\nBack  : Finished!\n"
            << QList<bool>{false, true, true, true};
    }

    void reportsEachCamera()
    {
        QFETCH(QString, uncheck);
        QFETCH(bool, leftPointsEqual);
        QFETCH(QString, message);
        QFETCH(QList<bool>, calibrated);
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        openWithBoardCorners(page);
        if (!uncheck.isEmpty()) {
            // The view boxes start checked, so one click unchecks the view.
            child<QCheckBox>(page, uncheck)->click();
        }
        if (leftPointsEqual) {
            for (auto& point : HandleCalibAccess::calibPoints(page)[SV_ENUM_CAMERA_LEFT]) {
                point[0] = 100.0f;
                point[1] = 100.0f;
            }
        }

        const CalibrateOutcome outcome = clickCalibrate(page);

        QCOMPARE(outcome.text, message);
        QCOMPARE(currentTab(page), int(handleCalib::TabAdjust));
        // Even a partly failed Calibrate moves the page to the Adjust tab and marks it modified.
        QVERIFY(HandleCalibAccess::modified(page));
        for (int channel = 0; channel < 4; ++channel) {
            const SV_CAMERA_PARAM_S block = engineBlock(channel);
            // A calibrated camera's block differs from the scene's; an unchecked or failed one
            // keeps it exactly.
            QCOMPARE(!sameBlock(block, scene().cameras[channel]), calibrated[channel]);
        }
        // The defaults follow the blocks whether each camera was calibrated or kept.
        verifyDefaultsAreTheBlocks(page);
    }

    // The region mode follows the views with pictures: no front decides over no back.
    void regionModeFollowsThePictures_data()
    {
        QTest::addColumn<QStringList>("uncheck");
        QTest::addColumn<int>("regionMode");
        QTest::newRow("all four") << QStringList{} << int(SV_ENUM_REGION_ALL);
        QTest::newRow("no back") << QStringList{"checkBox_backView"} << int(SV_ENUM_REGION_NO_BACK);
        QTest::newRow("no front") << QStringList{"checkBox_frontView"} << int(SV_ENUM_REGION_NO_FRONT);
        // With both views unchecked, the no-front mode wins.
        QTest::newRow("neither") << QStringList{"checkBox_frontView", "checkBox_backView"}
                                 << int(SV_ENUM_REGION_NO_FRONT);
    }

    void regionModeFollowsThePictures()
    {
        QFETCH(QStringList, uncheck);
        QFETCH(int, regionMode);
        // No window is shown here; only checkCalibPoints runs.
        handleCalib page;
        // An out-of-range starting value shows that checkCalibPoints writes the region mode rather
        // than leaving it.
        HandleCalibAccess::regionMode(page) = -7;
        QVERIFY(pagefixture::open(page, Unit::Metric, boardDir.path()));
        for (const QString& box : uncheck) {
            child<QCheckBox>(page, box)->click();
        }
        // Every point becomes (5, 5), inside a 640 by 360 picture.
        pagefixture::setAllPoints(page, 5.0f);
        for (const QString& box : uncheck) {
            const int channel = box == "checkBox_frontView" ? SV_ENUM_CAMERA_FRONT : SV_ENUM_CAMERA_BACK;
            for (auto& point : HandleCalibAccess::calibPoints(page)[channel]) {
                // Points of an unchecked view are cleared to (0, 0), so they do not count as
                // illegal.
                point[0] = 0.0f;
                point[1] = 0.0f;
            }
        }
        // The check passes for every row and sets the region mode from the checked views.
        QVERIFY(page.checkCalibPoints(QSize(640, 360)));
        QCOMPARE(HandleCalibAccess::regionMode(page), regionMode);
    }

    // Points of a view without a picture count when they balance the unset ones of a view
    // with a picture: then the box lists every unset point and nothing is calibrated.
    void unbalancedPointsAreListed()
    {
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        openOnAvmTab(page);
        // The right view is unchecked, yet its points stay at (5, 5).
        child<QCheckBox>(page, "checkBox_rightView")->click();
        pagefixture::setAllPoints(page, 5.0f);
        // Left Point_1 gets x = 0 while keeping y = 5.
        HandleCalibAccess::calibPoints(page)[SV_ENUM_CAMERA_LEFT][0][0] = 0.0f;
        // Back Point_8 gets y = -3, above the picture's top.
        HandleCalibAccess::calibPoints(page)[SV_ENUM_CAMERA_BACK][7][1] = -3.0f;

        const CalibrateOutcome outcome = clickCalibrate(page);

        QCOMPARE(outcome.title, QString("Illegal Points"));
        // Only the left and back points are listed, in channel order; the right view's points are
        // not.
        QCOMPARE(outcome.text, QString("Left_Camera :\tPoint_1\nRear_Camera :\tPoint_8\n"));
        QCOMPARE(currentTab(page), int(handleCalib::TabAvm));
        QVERIFY(!HandleCalibAccess::modified(page));
        // The refusal comes before any fit, so the unchecked right camera keeps its scene block
        // too.
        QVERIFY(sameBlock(engineBlock(SV_ENUM_CAMERA_RIGHT), scene().cameras[SV_ENUM_CAMERA_RIGHT]));
    }

    // Nothing is calibrated and the AVM tab stays: refusals show their box, an empty
    // size field nothing at all.
    void refusesBeforeCalibrating_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("imperial");
        QTest::addColumn<QString>("message");
        // Sizes must lie from 1 to 2000 cm; 0 and 0.5 are below the range.
        QTest::newRow("width 0") << "lineEdit_width" << "0" << false << "Width must be a number from 1 to 2000 cm.";
        QTest::newRow("width below 1 cm") << "lineEdit_width" << "0.5" << false
                                          << "Width must be a number from 1 to 2000 cm.";
        QTest::newRow("length no number") << "lineEdit_length" << "long" << false
                                          << "Length must be a number from 1 to 2000 cm.";
        QTest::newRow("length infinite") << "lineEdit_length" << "1e39" << false
                                         << "Length must be a number from 1 to 2000 cm.";
        QTest::newRow("board above 2000 cm") << "lineEdit_gridSize" << "2001" << false
                                             << "Board size must be a number from 1 to 2000 cm.";
        // In inches the limits read 0.2 to 787.402, and 800 is above them.
        QTest::newRow("board above 787.402 in") << "lineEdit_gridSize" << "800" << true
                                                << "Board size must be a number from 0.2 to 787.402 in.";
        QTest::newRow("negative width in") << "lineEdit_width" << "-110.24" << true
                                           << "Width must be a number from 0.2 to 787.402 in.";
        // An empty size field stops Calibrate with no box, so the expected message and title are
        // empty.
        QTest::newRow("empty width: nothing shown") << "lineEdit_width" << "" << false << "";
        QTest::newRow("empty board size: nothing shown") << "lineEdit_gridSize" << "" << false << "";
    }

    void refusesBeforeCalibrating()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, imperial);
        QFETCH(QString, message);
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        openWithBoardCorners(page, imperial ? Unit::Imperial : Unit::Metric);
        // Only one field changes; the other sizes keep the scene's values.
        child<QLineEdit>(page, field)->setText(text);

        const CalibrateOutcome outcome = clickCalibrate(page);

        QCOMPARE(outcome.text, message);
        // A refusal box is titled Warning; with no box the title stays empty.
        QCOMPARE(outcome.title, message.isEmpty() ? QString() : QString("Warning"));
        QCOMPARE(currentTab(page), int(handleCalib::TabAvm));
        QVERIFY(!HandleCalibAccess::modified(page));
        for (int channel = 0; channel < 4; ++channel) {
            // Nothing reaches the engine: every block is still the scene's.
            QVERIFY(sameBlock(engineBlock(channel), scene().cameras[channel]));
        }
    }

    // The points are in shown pixels: without a shown picture there is nothing to map them from.
    void refusesWithoutAShownPicture()
    {
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        openWithBoardCorners(page);
        // Removing the label's pixmap leaves no picture to map the shown-pixel points from.
        child<QLabel>(page, "label_resultView")->clear();

        const CalibrateOutcome outcome = clickCalibrate(page);

        QCOMPARE(outcome.title, QString("Warning"));
        QCOMPARE(outcome.text,
                 QString("No camera picture is shown: choose a camera with a picture on the AVM tab first."));
        QCOMPARE(currentTab(page), int(handleCalib::TabAvm));
        QVERIFY(sameBlock(engineBlock(SV_ENUM_CAMERA_LEFT), scene().cameras[SV_ENUM_CAMERA_LEFT]));
    }

    void warnsBeforeAnyOpen()
    {
        handleCalib page;
        // A page never opened refuses before looking at points.
        const CalibrateOutcome outcome = clickCalibrate(page);
        QCOMPARE(outcome.title, QString("Warning"));
        QCOMPARE(outcome.text, QString("No file imported!"));
        // The refusal sends the page to the File tab.
        QCOMPARE(currentTab(page), int(handleCalib::TabFile));
    }

    // In inches the fields are read back to the same centimetres: 110.24 -> 280 and so on.
    void imperialFieldsCalibrateLikeCentimetres()
    {
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        openWithBoardCorners(page, Unit::Imperial);
        // 300 cm shows as 118.11 in.
        QCOMPARE(child<QLineEdit>(page, "lineEdit_width")->text(), QString("118.11"));
        QCOMPARE(clickCalibrate(page).text, kAllFinished);
        SV_VEHICLE_SIZE_S vehicle{};
        SV_s32GetVehicleSize(&vehicle);
        // 118.11 × 2.54 is 299.9994, and the engine gets 300, so the read-back rounds rather than
        // truncates; 700 cm comes back the same way.
        QCOMPARE(vehicle.s32Width, 300);
        QCOMPARE(vehicle.s32Length, 700);
        // Checks one camera's fit in inches, the front one.
        QVERIFY(groundReprojectionError(SV_ENUM_CAMERA_FRONT, engineBlock(SV_ENUM_CAMERA_FRONT)) < 3.0);
    }

    void defaultsAreTheLoadedValuesAfterOpen()
    {
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, boardDir.path()));
        verifyDefaultsAreTheBlocks(page);
        // Value id 0 is Rotate[0] of the camera's block.
        QCOMPARE(HandleCalibAccess::defaultParams(page)[SV_ENUM_CAMERA_FRONT][0],
                 scene().cameras[SV_ENUM_CAMERA_FRONT].Rotate[0]);
    }

    // A second parameter file chosen on the File tab gives its own values as the defaults.
    void defaultsFollowTheConfiguration()
    {
        FixtureDirectory dir;
        QVERIFY(dir.addBoardPictures("board"));
        QVERIFY(dir.addParameterFile("a.xml"));
        // b.xml is a file that is not a parameter file.
        QVERIFY(dir.addFile("b.xml", "not a parameter file"));
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, dir.path()));
        // After Open the configuration list shows b.xml.
        QCOMPARE(child<QComboBox>(page, "comboBox_configure")->currentText(), QString("b.xml"));
        const double defaultRotation = svtest::TruthCamera(SV_ENUM_CAMERA_LEFT).Rotate[0];
        // With that file chosen, the left default is the TruthCamera value rather than the
        // scene's.
        QCOMPARE(HandleCalibAccess::defaultParams(page)[SV_ENUM_CAMERA_LEFT][0], defaultRotation);
        {
            const pagefixture::QuietStdout quiet;
            // Choosing a.xml loads its parameters; its console output is silenced only inside this
            // block.
            child<QComboBox>(page, "comboBox_configure")->setCurrentText("a.xml");
        }
        verifyDefaultsAreTheBlocks(page);
        // The defaults now follow the blocks read from a.xml.
        QCOMPARE(HandleCalibAccess::defaultParams(page)[SV_ENUM_CAMERA_LEFT][0],
                 scene().cameras[SV_ENUM_CAMERA_LEFT].Rotate[0]);
    }

    void showAllPointsListsThe32Points()
    {
        handleCalib page;
        // All 32 points start at zero, shown as (0,0).
        float points[4][8][2] = {};
        points[0][0][0] = 960.5f;
        points[0][0][1] = 540.25f;
        points[3][7][0] = 1234.5678f;
        points[3][7][1] = 0.1f;
        QString text;
        // Catches the box titled All Point and copies its text out.
        auto box = pagefixture::answerMessageBox("All Point", QString(), &text);
        page.showAllPoints(points);
        box->cancel();
        const QString zeros = QString("(0,0) ");
        // Each picture lists its eight points as "(x,y) " and ends with a blank line; 1234.5678
        // appears as 1234.57, six significant digits.
        QCOMPARE(text, "picture1:(960.5,540.25) " + zeros.repeated(7) + "\n\n" +
                           "picture2:" + zeros.repeated(8) + "\n\n" + "picture3:" + zeros.repeated(8) + "\n\n" +
                           "picture4:" + zeros.repeated(7) + "(1234.57,0.1) \n\n");
    }
};

SV_PAGE_TEST_MAIN(PageCalibrateTest)
#include "page_calibrate_test.moc"
