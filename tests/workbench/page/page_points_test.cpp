// Picking the calibration points on the AVM tab with real clicks: where a click puts
// the chosen point, which presses count, the point fields, the marks painted on the
// picture, the camera choice, and the points following a resize.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include "calibrationToolMainWindow.h"
#include "cout_capture.h"
#include "handleCalib.h"
#include "modal_answer.h"
#include "page_access.h"
#include "page_fixture.h"
#include "paint_counter.h"
#include "sv_engine.h"

using pagefixture::calibPoint;
using pagefixture::child;
using pagefixture::clickPicture;
using pagefixture::FixtureDirectory;
using pagefixture::isMarkRed;
using pagefixture::resultPicture;
using pagefixture::resultView;
using pagefixture::Unit;

namespace {

QSize shownSize(handleCalib& page)
{
    return resultView(page)->pixmap(Qt::ReturnByValue).size();
}

// Within the rounding of single-precision products.
bool near(const QPointF& a, const QPointF& b)
{
    return qAbs(a.x() - b.x()) < 1e-4 && qAbs(a.y() - b.y()) < 1e-4;
}

QStringList pointFields(handleCalib& page)
{
    QStringList texts;
    for (int i = 0; i < 8; ++i) {
        texts << pagefixture::pointField(page, i)->text();
    }
    return texts;
}

QStringList completedAt(std::initializer_list<int> indexes)
{
    QStringList texts;
    for (int i = 0; i < 8; ++i) {
        texts << QString();
    }
    for (int i : indexes) {
        texts[i] = "Completed";
    }
    return texts;
}

void choosePoint(handleCalib& page, int index)
{
    child<QComboBox>(page, "comboBox_point")->setCurrentIndex(index);
}

int redPixels(const QImage& image, const QRect& area)
{
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            red += image.rect().contains(x, y) && isMarkRed(image.pixel(x, y));
        }
    }
    return red;
}

}  // namespace

class PagePointsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(sceneDir.addScenePictures("car"));
        QVERIFY(sceneDir.addParameterFile("scene.xml"));
        QVERIFY(leftOnlyDir.addScenePicture("car_l.jpg", SV_ENUM_CAMERA_LEFT));
    }

    void init()
    {
        SV_s32DeinitParam();
    }

    // The shown picture is 960 x 540, the same size as the camera picture, so a click at a picture
    // position stores that exact position: a click at (300, 200) gives (300, 200).
    void clickSetsTheChosenPoint()
    {
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        QCOMPARE(shownSize(avm.page), QSize(960, 540));
        choosePoint(avm.page, 2);
        clickPicture(avm.page, QPoint(300, 200));
        // The first argument is the view and the second the point index; view 0 is the one shown
        // when the tab opens.
        QCOMPARE(calibPoint(avm.page, 0, 2), QPointF(300, 200));
        QCOMPARE(pointFields(avm.page), completedAt({2}));
        // The cross is drawn where the point is, the unset points' crosses at the corner.
        const QImage shown = resultPicture(avm.page);
        QVERIFY(isMarkRed(shown.pixel(300, 200)));
        // (303, 197) is three pixels right of and three above the point, on an arm of its cross;
        // (2, 2) is red because the unset points still sit at (0, 0).
        QVERIFY(isMarkRed(shown.pixel(303, 197)));
        QVERIFY(isMarkRed(shown.pixel(2, 2)));
        // The box runs from 7 to 22 pixels right of the point and from 20 above it to 5 below;
        // more than ten red pixels there show the mark's second part is painted beside the cross.
        QVERIFY(redPixels(shown, QRect(307, 180, 16, 26)) > 10);

        choosePoint(avm.page, 5);
        // A point set at (0, 0) is stored, but its field stays empty like an unset point's,
        // because unset points also sit at (0, 0).
        clickPicture(avm.page, QPoint(0, 0));
        QCOMPARE(calibPoint(avm.page, 0, 5), QPointF(0, 0));
        QCOMPARE(pointFields(avm.page), completedAt({2}));
    }

    // The rows show that presses count from column 0 through 960 and row 0 through 540, one past
    // the last pixel on each axis; one further, or one before the origin, is refused.
    void pressesCountUpToOnePastThePicture_data()
    {
        QTest::addColumn<QPoint>("fromOrigin");
        QTest::addColumn<bool>("counts");
        // The picture is 960 x 540.
        QTest::newRow("offX + width") << QPoint(960, 100) << true;
        QTest::newRow("offX + width + 1") << QPoint(961, 100) << false;
        QTest::newRow("offY + height") << QPoint(100, 540) << true;
        QTest::newRow("offY + height + 1") << QPoint(100, 541) << false;
        QTest::newRow("offX - 1") << QPoint(-1, 100) << false;
        QTest::newRow("offY - 1") << QPoint(100, -1) << false;
        QTest::newRow("left column") << QPoint(0, 100) << true;
    }

    void pressesCountUpToOnePastThePicture()
    {
        QFETCH(QPoint, fromOrigin);
        QFETCH(bool, counts);
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        QCOMPARE(shownSize(avm.page), QSize(960, 540));
        choosePoint(avm.page, 4);
        clickPicture(avm.page, fromOrigin);
        // A refused press leaves point 4 at its unset (0, 0), so no field reads Completed.
        QCOMPARE(calibPoint(avm.page, 0, 4), counts ? QPointF(fromOrigin) : QPointF(0, 0));
        QCOMPARE(pointFields(avm.page), counts ? completedAt({4}) : completedAt({}));
    }

    void modifiersAndButtons_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("setsPoint");
        QTest::addColumn<bool>("selects");
        // Only Ctrl on its own starts a rubber-band selection instead of setting a point; Shift,
        // with or without Ctrl, acts as a plain press, and the right button does neither.
        QTest::newRow("plain") << int(Qt::NoModifier) << int(Qt::LeftButton) << true << false;
        QTest::newRow("Ctrl starts a selection") << int(Qt::ControlModifier) << int(Qt::LeftButton) << false << true;
        QTest::newRow("Ctrl+Shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::LeftButton) << true
                                    << false;
        QTest::newRow("Shift") << int(Qt::ShiftModifier) << int(Qt::LeftButton) << true << false;
        QTest::newRow("right button") << int(Qt::NoModifier) << int(Qt::RightButton) << false << false;
    }

    void modifiersAndButtons()
    {
        QFETCH(int, modifiers);
        QFETCH(int, button);
        QFETCH(bool, setsPoint);
        QFETCH(bool, selects);
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        QLabel* label = resultView(avm.page);
        // Press and release are sent separately, not through clickPicture, so the selection state
        // can be read between them. The picture position is mapped to the label's own coordinates
        // first.
        const QPoint at = pagefixture::labelPosition(*label, QPoint(400, 300));
        QTest::mousePress(label, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), at);
        // Point 0 is the one set, because the point choice starts at index 0.
        QCOMPARE(calibPoint(avm.page, 0, 0), setsPoint ? QPointF(400, 300) : QPointF(0, 0));
        QCOMPARE(HandleCalibAccess::rubberBandActive(avm.page), selects);
        // Releasing where the press began makes a selection of zero width and height.
        QTest::mouseRelease(label, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), at);
        // A selection without width or height is refused: no zoom.
        QVERIFY(!HandleCalibAccess::rubberBandActive(avm.page));
        QVERIFY(!HandleCalibAccess::zoomActive(avm.page));
        QVERIFY(!HandleCalibAccess::pointsInZoom(avm.page));
    }

    void viewWithoutPictureTakesNoPoints()
    {
        pagefixture::AvmWindow avm(leftOnlyDir.path());
        QVERIFY(avm.ready);
        // F10 moves to the next view. With only the left picture in the directory, that view has
        // no picture, so the combo shows the label text and the shown size is empty.
        QTest::keyClick(&avm.page, Qt::Key_F10);
        QCOMPARE(child<QComboBox>(avm.page, "comboBox_view")->currentText(), QString("Lacking rigth-Camera"));
        QVERIFY(shownSize(avm.page).isEmpty());
        QTest::mouseClick(resultView(avm.page), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
        // Both the mouse path and the direct setPointAt call are tried, and neither may store a
        // point for this view.
        avm.page.setPointAt(30, 40, 0);
        QCOMPARE(calibPoint(avm.page, 1, 0), QPointF(0, 0));
        QCOMPARE(pointFields(avm.page), completedAt({}));
        // The point field and the point choice are disabled while the view has no picture.
        QVERIFY(!child<QLineEdit>(avm.page, "lineEdit_point1")->isEnabled());
        QVERIFY(!child<QComboBox>(avm.page, "comboBox_point")->isEnabled());
    }

    // A picture file that does not decode is listed by its name but gives the engine no
    // picture: its view shows no other camera's picture and takes no point.
    void undecodablePictureShowsNoOtherCamera()
    {
        FixtureDirectory dir;
        QVERIFY(dir.addScenePicture("car_l.jpg", SV_ENUM_CAMERA_LEFT));
        // The right camera's file holds plain text, so it is listed under its name but decodes to
        // nothing.
        QVERIFY(dir.addFile("car_r.jpg", "not a picture"));
        pagefixture::AvmWindow avm(dir.path());
        QVERIFY(avm.ready);
        QVERIFY(!shownSize(avm.page).isEmpty());
        QTest::keyClick(&avm.page, Qt::Key_F10);
        QCOMPARE(child<QComboBox>(avm.page, "comboBox_view")->currentText(), QString("car_r.jpg"));
        QVERIFY(shownSize(avm.page).isEmpty());
        clickPicture(avm.page, QPoint(300, 300));
        QCOMPARE(calibPoint(avm.page, 1, 0), QPointF(0, 0));
    }

    void marksOfAllEightPoints()
    {
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        // The eight spots are spread over the picture, all far from the corner, so once every
        // point is set no mark remains at (0, 0).
        const QPoint spots[8] = {{100, 300}, {250, 300}, {650, 280}, {800, 290},
                                 {850, 450}, {700, 440}, {300, 460}, {150, 450}};
        for (int i = 0; i < 8; ++i) {
            choosePoint(avm.page, i);
            clickPicture(avm.page, spots[i]);
        }
        QCOMPARE(pointFields(avm.page), completedAt({0, 1, 2, 3, 4, 5, 6, 7}));
        avm.page.requestRepaint();
        const QImage shown = resultPicture(avm.page);
        for (const QPoint& spot : spots) {
            QVERIFY(isMarkRed(shown.pixel(spot)));
            // (-3, 3) is left of and below the point, a different arm from the one checked in
            // clickSetsTheChosenPoint.
            QVERIFY(isMarkRed(shown.pixel(spot + QPoint(-3, 3))));
            QVERIFY(redPixels(shown, QRect(spot + QPoint(7, -20), QSize(16, 26))) > 10);
        }
        // No point is left at the corner now.
        QCOMPARE(redPixels(shown, QRect(0, 0, 6, 6)), 0);
    }

    void cameraChoiceShowsItsPoints()
    {
        pagefixture::AvmWindow avm(sceneDir.path());
        QVERIFY(avm.ready);
        // View 0 gets point 0 at (200, 300) and point 5 at (205, 300).
        for (int index : {0, 5}) {
            choosePoint(avm.page, index);
            clickPicture(avm.page, QPoint(200 + index, 300));
        }
        // On a view change the point choice returns to index 0, and the fields show the new view's
        // points: none are set on view 1.
        QTest::keyClick(&avm.page, Qt::Key_F10);
        QCOMPARE(child<QComboBox>(avm.page, "comboBox_point")->currentIndex(), 0);
        QCOMPARE(pointFields(avm.page), completedAt({}));
        choosePoint(avm.page, 1);
        clickPicture(avm.page, QPoint(500, 200));
        QCOMPARE(calibPoint(avm.page, 1, 1), QPointF(500, 200));

        // F9 goes back to view 0. Its fields and its mark at (205, 300) come back, unaffected by
        // the point set on view 1.
        QTest::keyClick(&avm.page, Qt::Key_F9);
        QCOMPARE(child<QComboBox>(avm.page, "comboBox_point")->currentIndex(), 0);
        QCOMPARE(pointFields(avm.page), completedAt({0, 5}));
        QCOMPARE(calibPoint(avm.page, 0, 5), QPointF(205, 300));
        QVERIFY(isMarkRed(resultPicture(avm.page).pixel(205, 300)));
    }

    // The first paint only remembers the width; a resize from 960 to 1152 multiplies every
    // camera's points by 1.2. (The form's minimum sizes keep the picture wider than 800.)
    void resizeRescalesEveryCamera()
    {
        // A 1600 x 900 window makes the shown picture 960 wide. After the resize to 1600 x 1000 it
        // becomes 1152 wide, a factor of 1.2.
        pagefixture::ShownMainWindow shown(QSize(1600, 900));
        handleCalib& page = shown.page();
        QVERIFY(pagefixture::open(page, Unit::Metric, sceneDir.path()));
        for (int view = 0; view < 4; ++view) {
            for (int i = 0; i < 8; ++i) {
                // Each point gets distinct values: x = 100 * view + 10 * i + 5 and y = 50 + i. For
                // example, view 3 point 7 is (375, 57).
                HandleCalibAccess::calibPoints(page)[view][i][0] = 100.0f * view + 10.0f * i + 5.0f;
                HandleCalibAccess::calibPoints(page)[view][i][1] = 50.0f + i;
            }
        }
        QVERIFY(pagefixture::enterAvmTab(page));
        QCOMPARE(shownSize(page).width(), 960);
        QCOMPARE(calibPoint(page, 3, 7), QPointF(375, 57));

        // Standard output is captured to count the per-point trace lines the resize prints.
        auto output = std::make_unique<CoutCapture>();
        // The resize brings up a dialog that the fixture answers; it is cancelled once the resize
        // has returned, and answered confirms it was raised.
        auto dialog = pagefixture::answerSampleDialog();
        shown.resize(QSize(1600, 1000));
        dialog->cancel();
        // There are 32 traces, one per point of the four views. The first is view 0 point 0 and
        // the last is view 3 point 7, both printed with their values before scaling.
        const QStringList traces = output->lines().filter(QRegularExpression("^x:"));
        // The capture ends before the checks below.
        output.reset();
        QVERIFY(dialog->answered);
        QCOMPARE(shownSize(page).width(), 1152);
        QCOMPARE(traces.size(), 32);
        QCOMPARE(traces.first(), QString("x:5.000000 y:50.000000"));
        QCOMPARE(traces.last(), QString("x:375.000000 y:57.000000"));
        // Each expected value is the stored point times 1.2. View 0 point 0 (5, 50) becomes (6,
        // 60). View 2 point 3 (235, 53) becomes (282, 63.6). View 3 point 7 (375, 57) becomes
        // (450, 68.4).
        QVERIFY(near(calibPoint(page, 0, 0), QPointF(6, 60)));
        QVERIFY(near(calibPoint(page, 2, 3), QPointF(282, 63.6)));
        QVERIFY(near(calibPoint(page, 3, 7), QPointF(450, 68.4)));
    }

    // Resizing back and forth brings the shown camera's points back where they were, as it
    // does the other cameras': each rescaling does not cut them to whole pixels.
    void resizesBackAndForthKeepThePoints()
    {
        pagefixture::ShownMainWindow shown(QSize(1600, 900));
        handleCalib& page = shown.page();
        QVERIFY(pagefixture::open(page, Unit::Metric, sceneDir.path()));
        QVERIFY(pagefixture::enterAvmTab(page));
        choosePoint(page, 0);
        // 157 and 233 do not scale to whole pixels (157 * 1.2 = 188.4). If a step rounded to 188,
        // going back would give about 156.67.
        clickPicture(page, QPoint(157, 233));
        QCOMPARE(calibPoint(page, 0, 0), QPointF(157, 233));
        // Three rounds of 960 to 1152 and back make six rescalings.
        for (int round = 0; round < 3; ++round) {
            for (const QSize& size : {QSize(1600, 1000), QSize(1600, 900)}) {
                auto dialog = pagefixture::answerSampleDialog();
                // Silences the trace lines each resize prints.
                const pagefixture::QuietStdout quiet;
                shown.resize(size);
                dialog->cancel();
            }
        }
        QCOMPARE(shownSize(page).width(), 960);
        const QPointF back = calibPoint(page, 0, 0);
        // The 0.01 tolerance covers single-precision drift over the six rescalings, but not a loss
        // of fractions to whole pixels.
        QVERIFY2(qAbs(back.x() - 157) < 0.01 && qAbs(back.y() - 233) < 0.01,
                 qPrintable(QString("(%1, %2)").arg(back.x()).arg(back.y())));
        QCOMPARE(pointFields(page), completedAt({0}));
    }

    // The page paints after a request, not in a loop of its own.
    void paintsOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("withPicture");
        QTest::newRow("camera with picture") << true;
        QTest::newRow("camera without picture") << false;
    }

    void paintsOnlyWhenAsked()
    {
        QFETCH(bool, withPicture);
        // The row without a picture uses the left-only directory, where F10 reaches a view with
        // nothing to show.
        pagefixture::AvmWindow avm(withPicture ? sceneDir.path() : leftOnlyDir.path());
        QVERIFY(avm.ready);
        QTest::keyClick(&avm.page, Qt::Key_F10);
        // Counting starts after the view switch. Over 300 ms of event processing, a page
        // repainting on its own in a loop would exceed two paints.
        const PaintCounter counter(&avm.page);
        QTest::qWait(300);
        QVERIFY2(counter.paints <= 2, qPrintable(QString::number(counter.paints)));
    }

private:
    // Holds the full scene: every camera's picture plus the parameter file.
    FixtureDirectory sceneDir;
    // Holds only the left camera's picture, so every other view lacks one.
    FixtureDirectory leftOnlyDir;
};

SV_PAGE_TEST_MAIN(PagePointsTest)
#include "page_points_test.moc"
