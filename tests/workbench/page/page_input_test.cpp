// The page's keys and tab views with real events: F1 to F12, Up and Down, keys on the
// other tabs, what each tab shows in the two view labels, and the File tab's clicks
// that show the cameras in turn.
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>

#include "handleCalib.h"
#include "page_access.h"
#include "page_fixture.h"
#include "sv_engine.h"

using pagefixture::child;
using pagefixture::FixtureDirectory;
using pagefixture::Unit;

namespace {

QComboBox* pointCombo(handleCalib& page)
{
    return child<QComboBox>(page, "comboBox_point");
}

QComboBox* viewCombo(handleCalib& page)
{
    return child<QComboBox>(page, "comboBox_view");
}

QImage shownImage(handleCalib& page, const QString& label)
{
    // Converts to RGB888 so comparisons do not depend on the pixmap's own format.
    return child<QLabel>(page, label)->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB888);
}

// Whether the label shows that camera's scene picture: another camera's mismatches in about
// 45 % of the compared pixels, the point marks on the AVM tab in a few.
bool showsCamera(handleCalib& page, const QString& label, int channel)
{
    const pagefixture::PixelComparison seen =
        pagefixture::compareWithPicture(shownImage(page, label), pagefixture::scenePicture(channel));
    // More than 1000 pixels must be compared, with fewer than 1 % mismatched. For example, 2000
    // compared allows at most 19 mismatches.
    return seen.compared > 1000 && seen.mismatched * 100 < seen.compared;
}

bool isMosaic(const QSize& size)
{
    // The width must be a multiple of 16 and the height width / 16 * 27, as in 320 x 540.
    return !size.isEmpty() && size.width() % 16 == 0 && size.width() / 16 * 27 == size.height();
}

bool isCameraPicture(const QSize& size)
{
    // Same rule with 9 in place of 27, as in 320 x 180.
    return !size.isEmpty() && size.width() % 16 == 0 && size.width() / 16 * 9 == size.height();
}

// The camera of the Adjust tab chosen there, as an operator can, then back on the File tab.
void chooseAdjustCamera(handleCalib& page, int channel)
{
    // Goes to the Adjust tab first because the camera is chosen there, then returns to the File
    // tab.
    auto* tabs = child<QTabWidget>(page, "tabWidget_adjust");
    tabs->setCurrentIndex(handleCalib::TabAdjust);
    child<QComboBox>(page, "comboBox_adjustView")->setCurrentIndex(channel);
    tabs->setCurrentIndex(handleCalib::TabFile);
}

}  // namespace

class PageInputTest : public QObject
{
    Q_OBJECT

private slots:
    // Built once for the whole class: every camera's scene picture plus scene.xml, and a second
    // directory with only the left picture.
    void initTestCase()
    {
        QVERIFY(sceneDir.addScenePictures("car"));
        QVERIFY(sceneDir.addParameterFile("scene.xml"));
        QVERIFY(leftOnlyDir.addScenePicture("car_l.jpg", SV_ENUM_CAMERA_LEFT));
    }

    void init()
    {
        // Resets the engine before each test, since the directories are shared but engine state
        // must not carry over.
        SV_s32DeinitParam();
    }

    void keysChoosePointsAndCameras_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("pointBefore");
        QTest::addColumn<int>("pointAfter");
        QTest::addColumn<int>("viewAfter");
        // F1 to F8 pick Point_1 to Point_8 (indexes 0 to 7). Up wraps from 0 to 7 and Down from 7
        // to 0.
        QTest::newRow("F1") << int(Qt::Key_F1) << 4 << 0 << 0;
        QTest::newRow("F5") << int(Qt::Key_F5) << 0 << 4 << 0;
        QTest::newRow("F8") << int(Qt::Key_F8) << 0 << 7 << 0;
        QTest::newRow("Up on Point_1") << int(Qt::Key_Up) << 0 << 7 << 0;
        QTest::newRow("Up on Point_4") << int(Qt::Key_Up) << 3 << 2 << 0;
        QTest::newRow("Down on Point_8") << int(Qt::Key_Down) << 7 << 0 << 0;
        QTest::newRow("Down on Point_4") << int(Qt::Key_Down) << 3 << 4 << 0;
        // The camera's slot starts the new camera at Point_1.
        QTest::newRow("F10: right") << int(Qt::Key_F10) << 5 << 0 << 1;
        QTest::newRow("F11: front") << int(Qt::Key_F11) << 5 << 0 << 2;
        QTest::newRow("F12: back") << int(Qt::Key_F12) << 5 << 0 << 3;
        // Escape and any other key leave both combos as they were.
        QTest::newRow("Escape without zoom") << int(Qt::Key_Escape) << 5 << 5 << 0;
        QTest::newRow("another key") << int(Qt::Key_A) << 5 << 5 << 0;
    }

    void keysChoosePointsAndCameras()
    {
        QFETCH(int, key);
        QFETCH(int, pointBefore);
        QFETCH(int, pointAfter);
        QFETCH(int, viewAfter);
        // A shown window lets QTest::keyClick deliver real key events to the page.
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        QVERIFY(pagefixture::open(page, Unit::Metric, sceneDir.path()));
        // Point and camera keys act only on the AVM tab.
        QVERIFY(pagefixture::enterAvmTab(page));
        pointCombo(page)->setCurrentIndex(pointBefore);
        QTest::keyClick(&page, Qt::Key(key));
        QCOMPARE(pointCombo(page)->currentIndex(), pointAfter);
        QCOMPARE(viewCombo(page)->currentIndex(), viewAfter);
        QVERIFY(showsCamera(page, "label_resultView", viewAfter));
    }

    void camerasWithoutPictureTakeOnlyCameraKeys()
    {
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        QVERIFY(pagefixture::open(page, Unit::Metric, leftOnlyDir.path()));
        QVERIFY(pagefixture::enterAvmTab(page));
        // F12 still selects the back camera without a picture and shows its placeholder.
        QTest::keyClick(&page, Qt::Key_F12);
        QCOMPARE(viewCombo(page)->currentText(), QString("Lacking Rear-camera"));
        pointCombo(page)->setCurrentIndex(2);
        // While the current camera has no picture, point keys change nothing.
        for (Qt::Key key : {Qt::Key_F1, Qt::Key_Up, Qt::Key_Down}) {
            QTest::keyClick(&page, key);
        }
        QCOMPARE(pointCombo(page)->currentIndex(), 2);
        // Camera keys still work, and F9 goes back to the left camera.
        QTest::keyClick(&page, Qt::Key_F9);
        QCOMPARE(viewCombo(page)->currentIndex(), 0);
        QVERIFY(showsCamera(page, "label_resultView", SV_ENUM_CAMERA_LEFT));
    }

    void pointKeysOnlyOnTheAvmTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("File") << int(handleCalib::TabFile);
        QTest::newRow("Adjust") << int(handleCalib::TabAdjust);
    }

    void pointKeysOnlyOnTheAvmTab()
    {
        QFETCH(int, tab);
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        QVERIFY(pagefixture::open(page, Unit::Metric, sceneDir.path()));
        child<QTabWidget>(page, "tabWidget_adjust")->setCurrentIndex(tab);
        pointCombo(page)->setCurrentIndex(3);
        // On the File and Adjust tabs, none of these keys moves either combo.
        for (Qt::Key key : {Qt::Key_F1, Qt::Key_F8, Qt::Key_Up, Qt::Key_Down, Qt::Key_F10, Qt::Key_F12}) {
            QTest::keyClick(&page, key);
        }
        QCOMPARE(pointCombo(page)->currentIndex(), 3);
        QCOMPARE(viewCombo(page)->currentIndex(), 0);
    }

    void eachTabFillsItsViews()
    {
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        QVERIFY(pagefixture::open(page, Unit::Metric, sceneDir.path()));
        auto* tabs = child<QTabWidget>(page, "tabWidget_adjust");
        auto* single = child<QLabel>(page, "label_singleView");

        QVERIFY(pagefixture::enterAvmTab(page));
        // The AVM tab hides the single view and shows the left camera at 16:9 in the result view.
        QVERIFY(single->isHidden());
        QVERIFY(isCameraPicture(shownImage(page, "label_resultView").size()));
        QVERIFY(showsCamera(page, "label_resultView", SV_ENUM_CAMERA_LEFT));

        tabs->setCurrentIndex(handleCalib::TabAdjust);
        QVERIFY(!single->isHidden());
        // On the Adjust tab both labels show the 16:27 picture, and the result view equals
        // svmPixmap.
        QVERIFY(isMosaic(shownImage(page, "label_resultView").size()));
        QVERIFY(isMosaic(shownImage(page, "label_singleView").size()));
        QCOMPARE(shownImage(page, "label_resultView"),
                 HandleCalibAccess::svmPixmap(page).toImage().convertToFormat(QImage::Format_RGB888));

        QTest::keyClick(&page, Qt::Key_F11);  // no camera key here: the views stay
        tabs->setCurrentIndex(handleCalib::TabFile);
        // Back on the File tab, the single view stays visible and shows the left camera, with the
        // result view still 16:27.
        QVERIFY(!single->isHidden());
        QVERIFY(isMosaic(shownImage(page, "label_resultView").size()));
        QVERIFY(showsCamera(page, "label_singleView", SV_ENUM_CAMERA_LEFT));
    }

    // Seeded at the first press on the File tab, whether or not it hits the picture.
    void fileTabClicksShowTheCamerasInTurn()
    {
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        QVERIFY(pagefixture::open(page, Unit::Metric, sceneDir.path()));
        chooseAdjustCamera(page, 2);
        auto* single = child<QLabel>(page, "label_singleView");
        const QSize picture = single->pixmap(Qt::ReturnByValue).size();
        // One row below the picture, still inside the label. Per the comment above, this press
        // counts too.
        const QPoint below = pagefixture::labelPosition(*single, QPoint(picture.width() / 2, picture.height() + 1));
        QTest::mouseClick(single, Qt::LeftButton, Qt::NoModifier, below);
        QVERIFY(showsCamera(page, "label_singleView", SV_ENUM_CAMERA_LEFT));
        // After that first press, the stored camera is 3.
        QCOMPARE(HandleCalibAccess::singleViewCamera(page), std::optional<int32_t>(3));

        chooseAdjustCamera(page, 0);
        const QPoint onPicture = pagefixture::labelPosition(*single, QPoint(picture.width(), picture.height() / 2));
        // With the Adjust camera now 0, five clicks show cameras 3, 0, 1, 2, 3 in turn, wrapping
        // after 3.
        for (int expected : {3, 0, 1, 2, 3}) {
            QTest::mouseClick(single, Qt::LeftButton, Qt::NoModifier, onPicture);
            QVERIFY2(showsCamera(page, "label_singleView", expected), qPrintable(QString::number(expected)));
        }
        // A right click is not the page's.
        QTest::mouseClick(single, Qt::RightButton, Qt::NoModifier, onPicture);
        QVERIFY(showsCamera(page, "label_singleView", 3));
    }

    void fileTabClicksWaitForAnImport()
    {
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        auto* single = child<QLabel>(page, "label_singleView");
        QTest::mouseClick(single, Qt::LeftButton, Qt::NoModifier, single->rect().center());
        // Before any import a click sets no camera.
        QVERIFY(!HandleCalibAccess::singleViewCamera(page));
    }

private:
    // Shared by every test in the class and filled in initTestCase.
    FixtureDirectory sceneDir;
    FixtureDirectory leftOnlyDir;
};

SV_PAGE_TEST_MAIN(PageInputTest)
#include "page_input_test.moc"
