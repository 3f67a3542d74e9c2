// The Ctrl+drag magnification on the AVM tab driven with real mouse and key events:
// the blue frame, the points in magnified coordinates and back, the corner assistants
// on rendered boards, the threshold controls, the sample dialog, and leaving the zoom.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "calibrationExampleDialog.h"
#include "cornerAssist.h"
#include "handleCalib.h"
#include "imageConversion.h"
#include "modal_answer.h"
#include "page_access.h"
#include "page_fixture.h"
#include "paint_counter.h"
#include "sv_engine.h"
#include "warning_log.h"

using pagefixture::calibPoint;
using pagefixture::child;
using pagefixture::clickPicture;
using pagefixture::ctrlDrag;
using pagefixture::ctrlPress;
using pagefixture::ctrlRelease;
using pagefixture::dragTo;
using pagefixture::inLabel;
using pagefixture::FixtureDirectory;
using pagefixture::isMarkRed;
using pagefixture::resultPicture;
using pagefixture::resultView;
using pagefixture::Unit;

namespace {

// Makes point index current (0 is Point_1) and clicks it into the picture. The coordinates are
// those of the shown picture, which is the magnified one while zoomed.
void setPoint(handleCalib& page, int index, const QPoint& picturePoint)
{
    child<QComboBox>(page, "comboBox_point")->setCurrentIndex(index);
    clickPicture(page, picturePoint);
}

// Exact pure blue only, so a blended or antialiased frame pixel fails.
bool isFrameBlue(QRgb pixel)
{
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 255;
}

// A zoom counts only when both hold: the view is magnified and the points have been converted to
// magnified coordinates.
bool zoomed(handleCalib& page)
{
    return HandleCalibAccess::zoomActive(page) && HandleCalibAccess::pointsInZoom(page);
}

// A real mouse click 10 pixels from the left edge at half height, so the box toggles through its
// own click handling, as a user's click would.
void clickBox(handleCalib& page, const QString& name)
{
    QCheckBox* box = child<QCheckBox>(page, name);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(10, box->height() / 2));
}

// See the corner-assistant tests: the assistants land up to about 1.8 pixels from a true corner.
bool snappedNear(const QPointF& found, const QPointF& truth)
{
    // A separate 2-pixel tolerance on each axis: found (101.8, 49.0) against truth (100, 50)
    // passes.
    return qAbs(found.x() - truth.x()) <= 2.0 && qAbs(found.y() - truth.y()) <= 2.0;
}

// Bounding box of the points, grown by margin on every side. Coordinates are truncated by int(),
// so (120.7, 80.2) and (150.3, 95.9) with margin 12 give (108, 68) to (162, 107). The points must
// not be empty, since front() is read first.
QRect around(const std::vector<QPointF>& points, int margin)
{
    double left = points.front().x(), right = left, top = points.front().y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRect(QPoint(int(left) - margin, int(top) - margin), QPoint(int(right) + margin, int(bottom) + margin));
}

// Point 1 at (150, 230) magnified with the selection (100, 200) to (300, 260); the tabs
// can still be switched, which the zoom leaves alone.
bool zoomThenGoToTheFileTab(handleCalib& page)
{
    setPoint(page, 0, QPoint(150, 230));
    ctrlDrag(page, QPoint(100, 200), QPoint(300, 260));
    child<QTabWidget>(page, "tabWidget_adjust")->setCurrentIndex(handleCalib::TabFile);
    // Needs the zoom still active after the tab switch and the single-view label hidden on the
    // file tab.
    return zoomed(page) && child<QLabel>(page, "label_singleView")->isHidden();
}

}  // namespace

// sceneDir and boardDir are filled once in initTestCase and shared by every test; each test builds
// its own window over them.
class PageZoomTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // sceneDir gets the car scene pictures and two parameter files; boardDir gets the rendered
        // board pictures and one parameter file.
        QVERIFY(sceneDir.addScenePictures("car"));
        QVERIFY(sceneDir.addParameterFile("scene.xml"));
        QVERIFY(sceneDir.addParameterFile("scene2.xml"));
        QVERIFY(boardDir.addBoardPictures("board"));
        QVERIFY(boardDir.addParameterFile("scene.xml"));
    }

    void init()
    {
        SV_s32DeinitParam();
    }

    // The selection from picture (100, 200) to (300, 260), magnified three times.
    void dragFramesMagnifiesAndEscapeReturns()
    {
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        setPoint(page, 0, QPoint(150, 230));
        // Point 2 sits at x 99, just left of the selection's left edge at 100, so it must stay
        // outside the zoom.
        setPoint(page, 1, QPoint(99, 230));
        pagefixture::settleLayouts();
        // The unmagnified picture, kept so the magnified pixels can be compared with it later.
        const QImage camera = resultPicture(page);

        ctrlPress(page, QPoint(100, 200));
        QVERIFY(HandleCalibAccess::rubberBandActive(page));
        dragTo(resultView(page), inLabel(page, QPoint(300, 260)));
        const QImage selecting = resultPicture(page);
        // One frame pixel on each side: the left and right edges at x 100 and 300 (with y 230
        // between them), the top and bottom at y 200 and 260 (with x 200 between them).
        QVERIFY(isFrameBlue(selecting.pixel(100, 230)));
        QVERIFY(isFrameBlue(selecting.pixel(200, 200)));
        QVERIFY(isFrameBlue(selecting.pixel(300, 230)));
        QVERIFY(isFrameBlue(selecting.pixel(200, 260)));
        // Point 1's red mark at (150, 230) is not drawn while the selection is being made.
        QVERIFY(!isMarkRed(selecting.pixel(150, 230)));

        {
            // Held still, the selection is not painted again and again.
            const PaintCounter counter(&page);
            QTest::qWait(300);
            QVERIFY2(counter.paints <= 2, qPrintable(QString::number(counter.paints)));
        }
        // The 200 × 60 selection magnified three times gives 600 × 180.
        ctrlRelease(page, QPoint(300, 260));
        QVERIFY(zoomed(page));
        QVERIFY(!child<QComboBox>(page, "comboBox_view")->isEnabled());
        QCOMPARE(HandleCalibAccess::bandRect(page), QRect(QPoint(100, 200), QPoint(300, 260)));
        QCOMPARE(HandleCalibAccess::zoomPixmap(page).size(), QSize(600, 180));
        QCOMPARE(HandleCalibAccess::zoomScale(page), 3.0f);
        // The magnified picture is the selected part of the picture, three times.
        const QImage source = HandleCalibAccess::zoomSourcePixmap(page).toImage().convertToFormat(QImage::Format_RGB32);
        for (const QPoint& at : {QPoint(10, 5), QPoint(120, 40), QPoint(190, 55), QPoint(60, 20)}) {
            // Pixel (3x + 1, 3y + 1) of the magnified source is compared with picture pixel (x, y)
            // shifted by the selection origin. For example, (10, 5) compares source (31, 16) with
            // picture (110, 205).
            QCOMPARE(source.pixel(3 * at.x() + 1, 3 * at.y() + 1), camera.pixel(at + QPoint(100, 200)));
        }
        // Point 1 in magnified coordinates: ((150 − 100) × 3, (230 − 200) × 3) = (150, 90). Point
        // 2, outside the selection, keeps (99, 230) and a zoom flag of 0.
        QCOMPARE(calibPoint(page, 0, 0), QPointF(150, 90));
        QCOMPARE(calibPoint(page, 0, 1), QPointF(99, 230));
        QCOMPARE(HandleCalibAccess::zoomPointFlags(page)[0], 1);
        QCOMPARE(HandleCalibAccess::zoomPointFlags(page)[1], 0);
        page.requestRepaint();
        const QImage magnified = resultPicture(page);
        QCOMPARE(magnified.size(), QSize(600, 180));
        QVERIFY(isMarkRed(magnified.pixel(150, 90)));
        // A corner of the magnified picture carries no mark.
        QVERIFY(!isMarkRed(magnified.pixel(2, 2)));

        // Escape converts the points back to picture coordinates, enables the camera combo again
        // and restores the 960 × 540 picture.
        QTest::keyClick(&page, Qt::Key_Escape);
        QVERIFY(!HandleCalibAccess::zoomActive(page));
        QVERIFY(!HandleCalibAccess::pointsInZoom(page));
        QVERIFY(child<QComboBox>(page, "comboBox_view")->isEnabled());
        QCOMPARE(calibPoint(page, 0, 0), QPointF(150, 230));
        QCOMPARE(calibPoint(page, 0, 1), QPointF(99, 230));
        QCOMPARE(resultPicture(page).size(), QSize(960, 540));
        QVERIFY(isMarkRed(resultPicture(page).pixel(150, 230)));
    }

    void pointsSetWhileZoomed()
    {
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        ctrlDrag(page, QPoint(100, 200), QPoint(300, 260));
        QVERIFY(zoomed(page));
        // Set in the zoom at (30, 45); on Escape it maps to (100 + 30 / 3, 200 + 45 / 3) = (110,
        // 215).
        setPoint(page, 2, QPoint(30, 45));
        QCOMPARE(calibPoint(page, 0, 2), QPointF(30, 45));
        QCOMPARE(HandleCalibAccess::zoomPointFlags(page)[2], 1);
        QVERIFY(isMarkRed(resultPicture(page).pixel(30, 45)));
        // A Ctrl+press while zoomed sets a point too.
        child<QComboBox>(page, "comboBox_point")->setCurrentIndex(3);
        // A Ctrl+press at the magnified origin sets point 4 instead of starting a new selection.
        // Point 4's field stays empty because (0, 0) counts as unset, while point 3's field reads
        // Completed.
        clickPicture(page, QPoint(0, 0), Qt::ControlModifier);
        QVERIFY(!HandleCalibAccess::rubberBandActive(page));
        QCOMPARE(child<QLineEdit>(page, "lineEdit_point3")->text(), QString("Completed"));
        QCOMPARE(child<QLineEdit>(page, "lineEdit_point4")->text(), QString());

        QTest::keyClick(&page, Qt::Key_Escape);
        QCOMPARE(calibPoint(page, 0, 2), QPointF(110, 215));
        // The magnified picture's top-left pixel stays (0, 0): unset.
        QCOMPARE(calibPoint(page, 0, 3), QPointF(0, 0));
    }

    void releaseBeyondThePageIsClamped_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("pageEnd");
        QTest::addColumn<QPoint>("clampedEnd");
        // start is in picture coordinates; pageEnd is in page coordinates and lies outside the
        // page; clampedEnd is the band end expected after clamping: y becomes 1 above the page, x
        // becomes 0 left of it.
        QTest::newRow("above the page: row 1") << QPoint(100, 60) << QPoint(300, -40) << QPoint(300, 1);
        QTest::newRow("left of the page: column 0") << QPoint(60, 100) << QPoint(-30, 300) << QPoint(0, 300);
    }

    // The magnified picture starts at the clamped end, and so do the points in it: a point
    // lies where the magnified picture shows its spot, and one set there comes back to it.
    void releaseBeyondThePageIsClamped()
    {
        QFETCH(QPoint, start);
        QFETCH(QPoint, pageEnd);
        QFETCH(QPoint, clampedEnd);
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        pagefixture::settleLayouts();
        // The band lives in page coordinates, so start is mapped through the picture-to-screen
        // mapping.
        const QPoint startOnPage = page.mapFromGlobal(page.pictureToScreen(start.x(), start.y()));
        // Ten picture pixels from start toward the clamped end on each axis, which places the
        // point inside the selection.
        const QPoint inside = start + QPoint(clampedEnd.x() < startOnPage.x() ? -10 : 10,
                                             clampedEnd.y() < startOnPage.y() ? -10 : 10);
        const QPoint insideOnPage = page.mapFromGlobal(page.pictureToScreen(inside.x(), inside.y()));
        setPoint(page, 0, inside);
        ctrlPress(page, start);
        dragTo(resultView(page), resultView(page)->mapFrom(&page, pageEnd));
        pagefixture::settleLayouts();
        // The release also happens outside the page, with Ctrl held, so the clamping applies to
        // the end the zoom is built from.
        QTest::mouseRelease(resultView(page), Qt::LeftButton, Qt::ControlModifier,
                            resultView(page)->mapFrom(&page, pageEnd));
        QCOMPARE(HandleCalibAccess::bandEndPos(page), clampedEnd);
        QVERIFY(zoomed(page));

        // The zoom origin is the top-left of the rectangle spanned by the start and the clamped
        // end. A point's expected magnified place is its offset from that origin multiplied by the
        // scale.
        const QPoint zoomOrigin = handleCalib::rectFromCorners(startOnPage, clampedEnd).topLeft();
        const float scale = HandleCalibAccess::zoomScale(page);
        const QPointF magnified = QPointF(insideOnPage - zoomOrigin) * scale;
        const QPointF mapped = calibPoint(page, 0, 0);
        QVERIFY2(qAbs(mapped.x() - magnified.x()) < 0.01 && qAbs(mapped.y() - magnified.y()) < 0.01,
                 qPrintable(QString("(%1, %2)").arg(mapped.x()).arg(mapped.y())));

        const QPoint picked(30, 30);
        setPoint(page, 1, picked);
        QTest::keyClick(&page, Qt::Key_Escape);
        // Reverses the mapping for point 2, picked at (30, 30): divide by the scale, round, add
        // the origin, then shift from page to picture coordinates through the start. The checks
        // allow one pixel for the rounding.
        const QPoint pickedOnPage = zoomOrigin + QPoint(qRound(picked.x() / scale), qRound(picked.y() / scale));
        const QPoint pickedInPicture = pickedOnPage - startOnPage + start;
        QCOMPARE(calibPoint(page, 0, 0), QPointF(inside));
        QVERIFY(qAbs(calibPoint(page, 0, 1).x() - pickedInPicture.x()) <= 1);
        QVERIFY(qAbs(calibPoint(page, 0, 1).y() - pickedInPicture.y()) <= 1);
    }

    void zoomedViewIgnoresCameraKeysTabsAndResizes()
    {
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        ctrlDrag(page, QPoint(100, 200), QPoint(300, 260));
        QVERIFY(zoomed(page));
        // F9 plus a camera index selects a camera elsewhere in these tests; while zoomed these
        // three keys change nothing.
        for (Qt::Key key : {Qt::Key_F10, Qt::Key_F11, Qt::Key_F12}) {
            QTest::keyClick(&page, key);
        }
        QCOMPARE(child<QComboBox>(page, "comboBox_view")->currentIndex(), 0);
        // F3 still selects a point while zoomed: index 2, Point_3.
        QTest::keyClick(&page, Qt::Key_F3);
        QCOMPARE(child<QComboBox>(page, "comboBox_point")->currentIndex(), 2);

        auto* tabs = child<QTabWidget>(page, "tabWidget_adjust");
        tabs->setCurrentIndex(handleCalib::TabFile);
        // The file tab keeps the magnified 600 × 180 picture.
        QCOMPARE(resultPicture(page).size(), QSize(600, 180));
        QVERIFY(child<QLabel>(page, "label_singleView")->isHidden());
        tabs->setCurrentIndex(handleCalib::TabAvm);

        // No sample dialog either: the views are not rebuilt.
        avm.shown.resize(QSize(1700, 950));
        QCOMPARE(resultPicture(page).size(), QSize(600, 180));
        QVERIFY(HandleCalibAccess::exampleDialog(page) == nullptr);
        QVERIFY(zoomed(page));
    }

    // The Adjust tab shows its mosaics in the result view; back on the AVM tab the points are
    // picked on the magnified picture again, not on a mosaic.
    void zoomedViewComesBackFromTheAdjustTab()
    {
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        setPoint(page, 0, QPoint(150, 230));
        ctrlDrag(page, QPoint(100, 200), QPoint(300, 260));
        QVERIFY(zoomed(page));
        auto* tabs = child<QTabWidget>(page, "tabWidget_adjust");
        tabs->setCurrentIndex(handleCalib::TabAdjust);
        // A Space on the Adjust tab. Back on the AVM tab, the magnified picture must still show
        // point 1's mark at (150, 90).
        QTest::keyClick(&page, Qt::Key_Space);
        tabs->setCurrentIndex(handleCalib::TabAvm);
        QVERIFY(zoomed(page));
        const QImage shown = resultPicture(page);
        QCOMPARE(shown.size(), QSize(600, 180));
        QVERIFY(isMarkRed(shown.pixel(150, 90)));
    }

    // The points come back to the picture as it was magnified and then follow the picture's
    // new width, those set in the zoom as well as the others.
    void resizeWhileZoomedRescalesOnLeaving()
    {
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        setPoint(page, 0, QPoint(150, 230));
        const int widthBefore = resultView(page)->pixmap(Qt::ReturnByValue).width();
        ctrlDrag(page, QPoint(100, 200), QPoint(300, 260));
        QVERIFY(zoomed(page));
        setPoint(page, 2, QPoint(30, 45));
        avm.shown.resize(QSize(1800, 1000));
        QTest::keyClick(&page, Qt::Key_Escape);
        pagefixture::settleLayouts();
        const int widthAfter = resultView(page)->pixmap(Qt::ReturnByValue).width();
        QVERIFY(widthAfter != widthBefore);
        // Both coordinates scale by the width ratio alone. If 960 became 1080, point 1 at (150,
        // 230) is expected near (168.75, 258.75).
        const float ratio = float(widthAfter) / widthBefore;
        // Point 3 was set in the zoom, so its picture position (110, 215) comes from the zoom
        // mapping, and the rescale is then applied to that.
        for (const auto& expected : {std::make_pair(0, QPointF(150, 230)), std::make_pair(2, QPointF(110, 215))}) {
            const QPointF found = calibPoint(page, 0, expected.first);
            const QPointF rescaled = expected.second * ratio;
            QVERIFY2(qAbs(found.x() - rescaled.x()) <= 1 && qAbs(found.y() - rescaled.y()) <= 1,
                     qPrintable(QString("point %1 at (%2, %3), not (%4, %5)")
                                    .arg(expected.first + 1).arg(found.x()).arg(found.y())
                                    .arg(rescaled.x()).arg(rescaled.y())));
        }
    }

    void onePointSnapsToTheBoardCorner_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<int>("point");
        QTest::addColumn<int>("nextPoint");
        // nextPoint is where the point combo moves after the snap. From the last point, Point_8 at
        // index 7, it stays put.
        QTest::newRow("front camera, Point_1") << int(SV_ENUM_CAMERA_FRONT) << 0 << 1;
        QTest::newRow("front camera, Point_4") << int(SV_ENUM_CAMERA_FRONT) << 3 << 4;
        QTest::newRow("left camera, Point_8 stays") << int(SV_ENUM_CAMERA_LEFT) << 7 << 7;
    }

    void onePointSnapsToTheBoardCorner()
    {
        QFETCH(int, camera);
        QFETCH(int, point);
        QFETCH(int, nextPoint);
        pagefixture::AvmWindow avm(boardDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        clickBox(page, "checkBox_autoSelectPoint");
        QVERIFY(child<QCheckBox>(page, "checkBox_autoSelectPoint")->isChecked());
        // The single-point assistant sets selection mode 1.
        QCOMPARE(HandleCalibAccess::selectionMode(page), 1);
        // Makes the row's camera current.
        QTest::keyClick(&page, Qt::Key(Qt::Key_F9 + camera));
        child<QComboBox>(page, "comboBox_point")->setCurrentIndex(point);

        const QPointF truth = pagefixture::shownBoardCorners(page, camera)[point];
        // A selection of about 30 pixels around the true corner, so only that one corner can be
        // found.
        const QRect region = around({truth}, 15);
        ctrlDrag(page, region.topLeft(), region.bottomRight());
        QVERIFY(zoomed(page));
        QCOMPARE(HandleCalibAccess::detectedCorners(page).size(), size_t(1));
        QCOMPARE(HandleCalibAccess::zoomPointFlags(page)[point], 1);
        // The corner's green circle on the magnified picture.
        const cv::Point2f corner = HandleCalibAccess::detectedCorners(page).front();
        // Five pixels above the detected corner's rounded position lies on the green circle drawn
        // around it.
        const QRgb circle = resultPicture(page).pixel(cvRound(corner.x), cvRound(corner.y) - 5);
        QCOMPARE(circle, qRgb(0, 255, 0));

        QTest::keyClick(&page, Qt::Key_Escape);
        const QPointF found = calibPoint(page, camera, point);
        QVERIFY2(snappedNear(found, truth), qPrintable(QString("found (%1, %2), truth (%3, %4)")
                                                           .arg(found.x()).arg(found.y())
                                                           .arg(truth.x()).arg(truth.y())));
        // After a snap the point combo moves on to the row's nextPoint.
        QCOMPARE(child<QComboBox>(page, "comboBox_point")->currentIndex(), nextPoint);
    }

    void fourPointTakesTheBoardsCorners_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<bool>("left");
        QTest::addColumn<QVector<int>>("points");
        // Corners by board: the left board holds points 0, 1, 6 and 7, the right board 2, 3, 4 and
        // 5; left says which board the page should pick.
        QTest::newRow("front camera, left board") << int(SV_ENUM_CAMERA_FRONT) << true << QVector<int>{0, 1, 6, 7};
        QTest::newRow("front camera, right board") << int(SV_ENUM_CAMERA_FRONT) << false << QVector<int>{2, 3, 4, 5};
        QTest::newRow("right camera, right board") << int(SV_ENUM_CAMERA_RIGHT) << false << QVector<int>{2, 3, 4, 5};
    }

    void fourPointTakesTheBoardsCorners()
    {
        QFETCH(int, camera);
        QFETCH(bool, left);
        QFETCH(QVector<int>, points);
        pagefixture::AvmWindow avm(boardDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        clickBox(page, "checkBox_autoSelectFourPoint");
        // The four-point assistant sets mode 4 and shows the threshold slider.
        QCOMPARE(HandleCalibAccess::selectionMode(page), 4);
        QVERIFY(child<QSlider>(page, "horizontalSlider_threshold")->isVisible());
        QTest::keyClick(&page, Qt::Key(Qt::Key_F9 + camera));

        const std::vector<QPointF> corners = pagefixture::shownBoardCorners(page, camera);
        std::vector<QPointF> truth;
        for (int point : points) {
            truth.push_back(corners[point]);
        }
        const QRect region = around(truth, 12);
        ctrlDrag(page, region.topLeft(), region.bottomRight());
        QVERIFY(zoomed(page));
        QCOMPARE(HandleCalibAccess::selectLeftBoard(page), left);
        // The threshold was chosen for this picture and stands on the slider.
        QCOMPARE(child<QSlider>(page, "horizontalSlider_threshold")->value(), HandleCalibAccess::threshold(page));
        // The chosen threshold lies strictly between 60 and 200 for these rendered boards.
        QVERIFY(HandleCalibAccess::threshold(page) > 60 && HandleCalibAccess::threshold(page) < 200);
        for (int point : points) {
            QCOMPARE(HandleCalibAccess::zoomPointFlags(page)[point], 1);
        }

        QTest::keyClick(&page, Qt::Key_Escape);
        for (int i = 0; i < 4; ++i) {
            const QPointF found = calibPoint(page, camera, points[i]);
            QVERIFY2(snappedNear(found, truth[i]),
                     qPrintable(QString("point %1: found (%2, %3), truth (%4, %5)")
                                    .arg(points[i] + 1).arg(found.x()).arg(found.y())
                                    .arg(truth[i].x()).arg(truth[i].y())));
        }
        // After a four-point capture the point combo returns to index 0.
        QCOMPARE(child<QComboBox>(page, "comboBox_point")->currentIndex(), 0);
    }

    // A zoom on ground of little contrast finds no board: the points taken from an earlier
    // zoom's board stay where they are, instead of getting that board's magnified corners again.
    void fourPointWithoutABoardKeepsThePoints()
    {
        FixtureDirectory dir;
        cv::Mat picture(1080, 1920, CV_8UC3);
        for (int row = 0; row < picture.rows; ++row) {
            for (int col = 0; col < picture.cols; ++col) {
                // A low-contrast checker of 16-pixel squares at levels 40 and 48. The bright 400 ×
                // 400 square at level 220, with its top-left at (300, 500), is the only outline to
                // be found.
                const uchar level = ((row / 16 + col / 16) % 2) ? 48 : 40;
                picture.at<cv::Vec3b>(row, col) = cv::Vec3b(level, level, level);
            }
        }
        picture(cv::Rect(300, 500, 400, 400)).setTo(cv::Scalar(220, 220, 220));
        for (int channel = 0; channel < 4; ++channel) {
            QVERIFY(dir.addJpeg(pagefixture::pictureName("low", channel), picture));
        }
        pagefixture::AvmWindow avm(dir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        clickBox(page, "checkBox_autoSelectFourPoint");
        const QVector<int> leftBoard{0, 1, 6, 7};
        // This selection surrounds the bright square, so the four left-board points come from its
        // corners.
        ctrlDrag(page, QPoint(140, 240), QPoint(360, 460));
        QVERIFY(zoomed(page));
        QTest::keyClick(&page, Qt::Key_Escape);
        std::vector<QPointF> taken;
        for (int point : leftBoard) {
            taken.push_back(calibPoint(page, 0, point));
            QCOMPARE(pagefixture::pointField(page, point)->text(), QString("Completed"));
        }

        // This second selection covers only checkered ground, yet the page still takes it as a
        // left-board zoom.
        ctrlDrag(page, QPoint(60, 40), QPoint(200, 120));
        QVERIFY(zoomed(page));
        QVERIFY(HandleCalibAccess::selectLeftBoard(page));
        cornerAssist::BoardSearch search;
        // Runs the same finder the page uses, with threshold computation on, to confirm that this
        // ground holds no outline. The points must therefore be kept by the page's own handling.
        search.computeThreshold = true;
        const cv::Mat ground = imageConversion::assistantInput(HandleCalibAccess::zoomSourcePixmap(page).toImage());
        QVERIFY(!cornerAssist::detectBoardCorners(ground, search).outlineFound);
        QTest::keyClick(&page, Qt::Key_Escape);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(calibPoint(page, 0, leftBoard[i]), taken[i]);
        }
    }

    // Selections the fitting leaves at their own size, whose grab was not converted before.
    void fourPointOnSelectionsKeptAtTheirSize_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        // The rows ask for 800 × 300 and 500 × 480; each zoom pixmap must match its selection
        // exactly, a scale of 1.
        QTest::newRow("800 x 300") << QPoint(60, 150) << QPoint(860, 450);
        QTest::newRow("500 x 480") << QPoint(300, 30) << QPoint(800, 510);
    }

    void fourPointOnSelectionsKeptAtTheirSize()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        pagefixture::AvmWindow avm(boardDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        clickBox(page, "checkBox_autoSelectFourPoint");
        QTest::keyClick(&page, Qt::Key_F11);
        const WarningLog warnings;
        // Cleared after the log is set up, so only warnings raised by this zoom are checked.
        WarningLog::messages().clear();
        ctrlDrag(page, from, to);
        QVERIFY(zoomed(page));
        QCOMPARE(HandleCalibAccess::zoomPixmap(page).size(), QSize(to.x() - from.x(), to.y() - from.y()));
        QVERIFY(WarningLog::messages().filter("corner assistant").isEmpty());
        QVERIFY(HandleCalibAccess::boardCornersFound(page));
        // The board's outline was found and its corners set.
        QCOMPARE(child<QLineEdit>(page, "lineEdit_point1")->text(), QString("Completed"));
    }

    void thresholdControlsRerunTheFinder()
    {
        pagefixture::AvmWindow avm(boardDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        clickBox(page, "checkBox_autoSelectFourPoint");
        QTest::keyClick(&page, Qt::Key_F11);
        const std::vector<QPointF> corners = pagefixture::shownBoardCorners(page, SV_ENUM_CAMERA_FRONT);
        std::vector<QPointF> truth;
        for (int point : {0, 1, 6, 7}) {
            truth.push_back(corners[point]);
        }
        const QRect region = around(truth, 12);
        ctrlDrag(page, region.topLeft(), region.bottomRight());
        QVERIFY(zoomed(page));
        auto* slider = child<QSlider>(page, "horizontalSlider_threshold");
        // The cache key changes whenever the zoom pixmap is redrawn, which makes it a cheap way to
        // detect a redraw.
        const qint64 firstDrawing = HandleCalibAccess::zoomPixmap(page).cacheKey();

        // Above the board's level nothing is found: the plain picture, the corners kept.
        const QPointF before = calibPoint(page, SV_ENUM_CAMERA_FRONT, 0);
        slider->setValue(225);
        QCOMPARE(HandleCalibAccess::threshold(page), 225);
        QVERIFY(HandleCalibAccess::zoomPixmap(page).cacheKey() != firstDrawing);
        QCOMPARE(calibPoint(page, SV_ENUM_CAMERA_FRONT, 0), before);
        // The result view shows the zoom pixmap at its own size.
        QCOMPARE(resultView(page)->pixmap(Qt::ReturnByValue).size(), HandleCalibAccess::zoomPixmap(page).size());

        struct Step {
            const char* button;
            int from;
            int to;
        };
        // Each button steps the threshold by one inside 1..230: Add from 229 reaches 230 and then
        // stays there; Sub from 2 reaches 1 and then stays there.
        for (const Step& step : {Step{"btn_thresholdAdd", 229, 230}, Step{"btn_thresholdAdd", 230, 230},
                                 Step{"btn_thresholdSub", 2, 1}, Step{"btn_thresholdSub", 1, 1}}) {
            slider->setValue(step.from);
            child<QPushButton>(page, step.button)->click();
            QCOMPARE(HandleCalibAccess::threshold(page), step.to);
            QCOMPARE(slider->value(), step.to);
        }
    }

    // The slider keeps to 1..230 and gives its value back only when it moves.
    void automaticThresholdAboveTheSlider_data()
    {
        QTest::addColumn<int>("sliderBefore");
        QTest::addColumn<int>("threshold");
        // Pairs the slider's starting value with the threshold expected afterwards. A slider moved
        // up to its top hands 230 back to the page; a slider already at 230 does not move, so the
        // page keeps the value it computed.
        QTest::newRow("slider below 230") << 120 << 230;
        QTest::newRow("slider at 230") << 230 << 250;
    }

    void automaticThresholdAboveTheSlider()
    {
        QFETCH(int, sliderBefore);
        QFETCH(int, threshold);
        handleCalib page;
        child<QSlider>(page, "horizontalSlider_threshold")->setValue(sliderBefore);
        // Levels 220 and 252, half each: T = 236, then 235 once the blurred edge is counted.
        cv::Mat gray(40, 80, CV_8UC1, cv::Scalar(220));
        gray(cv::Rect(0, 0, 40, 40)).setTo(252);
        cv::Mat picture;
        // The finder is given a three-channel picture, so the grey test pattern is expanded to BGR
        // first.
        cv::cvtColor(gray, picture, cv::COLOR_GRAY2BGR);
        page.detectBoardCorners(picture);
        QCOMPARE(HandleCalibAccess::threshold(page), threshold);
        // Either way the slider ends at its top, 230.
        QCOMPARE(child<QSlider>(page, "horizontalSlider_threshold")->value(), 230);
    }

    void assistantBoxesAreExclusive()
    {
        auto page = pagefixture::showPage();
        handleCalib& shown = *page;
        auto* one = child<QCheckBox>(shown, "checkBox_autoSelectPoint");
        auto* four = child<QCheckBox>(shown, "checkBox_autoSelectFourPoint");
        auto* slider = child<QSlider>(shown, "horizontalSlider_threshold");
        clickBox(shown, "checkBox_autoSelectFourPoint");
        QVERIFY(four->isChecked());
        // Checking one box unchecks the other. Unchecking a box hides the slider but leaves the
        // selection mode at the box last clicked: 4 after the four-point box, 1 after the
        // single-point box.
        QCOMPARE(HandleCalibAccess::selectionMode(shown), 4);
        QVERIFY(!slider->isHidden());
        clickBox(shown, "checkBox_autoSelectPoint");
        QVERIFY(one->isChecked());
        QVERIFY(!four->isChecked());
        QCOMPARE(HandleCalibAccess::selectionMode(shown), 1);
        QVERIFY(slider->isHidden());
        clickBox(shown, "checkBox_autoSelectFourPoint");
        QVERIFY(!one->isChecked());
        clickBox(shown, "checkBox_autoSelectFourPoint");
        QVERIFY(!four->isChecked());
        QVERIFY(slider->isHidden());
        QCOMPARE(HandleCalibAccess::selectionMode(shown), 4);
        clickBox(shown, "checkBox_autoSelectPoint");
        clickBox(shown, "checkBox_autoSelectPoint");
        QVERIFY(!one->isChecked());
        QCOMPARE(HandleCalibAccess::selectionMode(shown), 1);
    }

    void spaceShowsTheSampleDialogOnTheAvmTab()
    {
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        // Two rounds, so the second opening shows that the first dialog was fully closed and
        // released.
        for (int round = 0; round < 2; ++round) {
            QString title;
            QSize size;
            Qt::WindowFlags flags;
            bool secondOpened = true;
            auto wait = pagefixture::answerSampleDialog();
            // Matches only the sample dialog. The handler records the title, size and flags, asks
            // for the dialog a second time, and closes it with Space.
            auto look = answerNextDialog(
                [](QWidget* dialog) { return qobject_cast<calibrationExampleDialog*>(dialog) != nullptr; },
                [&](QWidget* dialog) {
                    title = dialog->windowTitle();
                    size = dialog->size();
                    flags = dialog->windowFlags();
                    // The page receives no input now; a second request opens nothing.
                    calibrationExampleDialog* open = HandleCalibAccess::exampleDialog(page);
                    page.sampleDialogKey(Qt::Key_Space);
                    secondOpened = HandleCalibAccess::exampleDialog(page) != open;
                    QTest::keyClick(dialog, Qt::Key_Space);
                });
            wait->cancel();
            // Space on the AVM tab opens the dialog; the handler runs while it is open.
            QTest::keyClick(&page, Qt::Key_Space);
            look->cancel();
            QVERIFY(look->answered);
            QCOMPARE(title, QString("Sample calibration format (space key to close or show)"));
            QCOMPARE(size, QSize(550, 265));
            // A window, not a dialog, with close and minimise buttons only (the toolkit adds the
            // title and system menu that those buttons need).
            QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
            const Qt::WindowFlags asked = Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint;
            QCOMPARE(flags & asked, asked);
            QVERIFY(!(flags & (Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)));
            // The second request left the open dialog in place and did not create another.
            QVERIFY(!secondOpened);
            QVERIFY(!HandleCalibAccess::exampleDialogOpen(page));
            // After closing, the page holds neither an open flag nor a dialog pointer.
            QVERIFY(HandleCalibAccess::exampleDialog(page) == nullptr);
        }
        // On the file tab, Space opens no sample dialog.
        child<QTabWidget>(page, "tabWidget_adjust")->setCurrentIndex(handleCalib::TabFile);
        auto none = pagefixture::answerSampleDialog();
        QTest::keyClick(&page, Qt::Key_Space);
        none->cancel();
        QVERIFY(!none->answered);
    }

    void assistantErrorLeavesTheMarks()
    {
        pagefixture::AvmWindow avm(boardDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        clickBox(page, "checkBox_autoSelectFourPoint");
        QTest::keyClick(&page, Qt::Key_F11);
        ctrlDrag(page, QPoint(270, 290), QPoint(430, 440));
        QVERIFY(zoomed(page));
        std::vector<QPointF> zoomedPoints;
        for (int i = 0; i < 8; ++i) {
            // All eight front-camera points as they stand in the zoom, to compare after the
            // assistant fails.
            zoomedPoints.push_back(calibPoint(page, SV_ENUM_CAMERA_FRONT, i));
        }
        const qint64 shown = HandleCalibAccess::zoomPixmap(page).cacheKey();
        // A picture the vision library refuses.
        HandleCalibAccess::zoomSourcePixmap(page) = QPixmap();
        // The warning must appear, and the message is matched from its start.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^corner assistant failed: "));
        // Moving the slider reruns the finder. The threshold takes the new value, but the picture
        // and all eight points stay as they were.
        child<QSlider>(page, "horizontalSlider_threshold")->setValue(90);
        QCOMPARE(HandleCalibAccess::threshold(page), 90);
        QCOMPARE(HandleCalibAccess::zoomPixmap(page).cacheKey(), shown);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(calibPoint(page, SV_ENUM_CAMERA_FRONT, i), zoomedPoints[i]);
        }
        QVERIFY(zoomed(page));
        QTest::keyClick(&page, Qt::Key_Escape);
        QVERIFY(!zoomed(page));
    }

    void openWhileZoomedLeavesTheZoom()
    {
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        QVERIFY(zoomThenGoToTheFileTab(page));

        // Opening again ends the zoom, shows the single view with a picture and clears the points
        // to (0, 0).
        QVERIFY(pagefixture::open(page, Unit::Metric, sceneDir.path()));
        QVERIFY(!HandleCalibAccess::zoomActive(page));
        QVERIFY(!HandleCalibAccess::pointsInZoom(page));
        QVERIFY(child<QComboBox>(page, "comboBox_view")->isEnabled());
        QVERIFY(child<QLabel>(page, "label_singleView")->isVisible());
        QVERIFY(!child<QLabel>(page, "label_singleView")->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(calibPoint(page, 0, 0), QPointF(0, 0));
    }

    void configurationChangeWhileZoomedLeavesTheZoom()
    {
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        QVERIFY(zoomThenGoToTheFileTab(page));
        auto* configure = child<QComboBox>(page, "comboBox_configure");
        // 1 − index switches between the first two entries of the configuration combo.
        configure->setCurrentIndex(1 - configure->currentIndex());
        QVERIFY(!zoomed(page));
        // A configuration change keeps the points, back in picture coordinates.
        QCOMPARE(calibPoint(page, 0, 0), QPointF(150, 230));
        QVERIFY(child<QLabel>(page, "label_singleView")->isVisible());
    }

    // A view check box rebuilds the camera list, which makes the left camera current: the
    // zoomed camera's points go back to its picture first, and no other camera's move.
    void viewCheckBoxWhileZoomedLeavesTheZoom()
    {
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        setPoint(page, 0, QPoint(150, 230));
        // F11 makes another camera current, and its point 1 is set at (160, 240) before the zoom.
        QTest::keyClick(&page, Qt::Key_F11);
        setPoint(page, 0, QPoint(160, 240));
        ctrlDrag(page, QPoint(100, 200), QPoint(300, 260));
        QVERIFY(zoomed(page));
        child<QTabWidget>(page, "tabWidget_adjust")->setCurrentIndex(handleCalib::TabFile);
        child<QCheckBox>(page, "checkBox_backView")->click();
        QVERIFY(!zoomed(page));
        QVERIFY(child<QComboBox>(page, "comboBox_view")->isEnabled());
        pagefixture::enterAvmTab(page);
        // Escape finds no zoom to leave. The checks then show that the zoomed camera's point came
        // back to (160, 240) and the left camera's stayed at (150, 230).
        QTest::keyClick(&page, Qt::Key_Escape);
        QCOMPARE(calibPoint(page, SV_ENUM_CAMERA_FRONT, 0), QPointF(160, 240));
        QCOMPARE(calibPoint(page, SV_ENUM_CAMERA_LEFT, 0), QPointF(150, 230));
    }

private:
    // Filled once in initTestCase and shared by every test.
    FixtureDirectory sceneDir;
    FixtureDirectory boardDir;
};

SV_PAGE_TEST_MAIN(PageZoomTest)
#include "page_zoom_test.moc"
