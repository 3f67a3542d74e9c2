// The camera pictures and mosaics in the two view labels, the grid, and the fields
// that show the engine's values.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include <sstream>

#include "handleCalib.h"
#include "page_access.h"
#include "page_fixture.h"
#include "sv_engine.h"

using pagefixture::child;
using pagefixture::FixtureDirectory;
using pagefixture::Unit;

namespace {

QImage shownImage(handleCalib& page, const QString& label)
{
    // Converts to RGB888 so pixel reads and image equality do not depend on the pixmap's stored
    // format; a label without a pixmap gives a null image.
    return child<QLabel>(page, label)->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB888);
}

int greenPixels(const QImage& image)
{
    // Counts pixels whose green is at least 128 while red and blue are below 40, and uses the
    // count as the sign of drawn grid lines; each test adds 0 or 1.
    int green = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            green += qGreen(p) >= 128 && qRed(p) < 40 && qBlue(p) < 40;
        }
    }
    return green;
}

// A picture of the given colour as the engine's left camera picture.
void loadPlainLeftPicture(FixtureDirectory& dir, cv::Scalar bgr)
{
    // A 160 by 90 single-colour picture, with the colour given in BGR order.
    QVERIFY(dir.addPlainPicture("plain_l.jpg", bgr, QSize(160, 90)));
    // Only the left path is given; the other three cameras get empty paths.
    SV_LoadImages(dir.filePath("plain_l.jpg").toStdString(), "", "", "");
    QVERIFY(SV_GetCameraImage(SV_ENUM_CAMERA_LEFT) != nullptr);
}

}  // namespace

class PageDisplayTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Engine state is reset before every test, so pictures and mosaics from one test do not
        // appear in the next.
        SV_s32DeinitParam();
    }

    void initTestCase()
    {
        // Rendered once for the program; the scene tests share it.
        QVERIFY(sceneDir.addScenePictures("car"));
        // The scene's parameters sit beside its pictures in sceneDir, which is shared by the scene
        // tests.
        QVERIFY(sceneDir.addParameterFile("scene.xml"));
    }

    // The sizes come from the two labels; the arithmetic has its own table test.
    void mosaicIsShownAt16By27FromTheLabels()
    {
        handleCalib page;
        child<QLabel>(page, "label_resultView")->resize(900, 1000);
        child<QLabel>(page, "label_singleView")->resize(500, 300);
        const cv::Mat mosaic(1080, 640, CV_8UC3, cv::Scalar(10, 20, 30));
        QPixmap half;
        QPixmap full;
        std::ostringstream log;
        // std::cout is routed into a string to capture the lines setMosaicPixmap prints, and it is
        // restored before any check can return early.
        std::streambuf* saved = std::cout.rdbuf(log.rdbuf());
        page.setMosaicPixmap(half, mosaic, true);
        child<QLabel>(page, "label_resultView")->resize(400, 2000);
        page.setMosaicPixmap(full, mosaic, false);
        std::cout.rdbuf(saved);
        // Both sizes move in 16 by 27 steps like the 640 by 1080 mosaic: 999 = 37 × 27 with 592 =
        // 37 × 16, and 1512 = 56 × 27 with 896 = 56 × 16. The full size is wider than the
        // 400-pixel label_resultView.
        QCOMPARE(half.size(), QSize(592, 999));
        QCOMPARE(full.size(), QSize(896, 1512));
        // Type 16 is OpenCV's CV_8UC3; one line is printed per call.
        QCOMPARE(QString::fromStdString(log.str()), QString("src type:16 width:640 height:1080\n").repeated(2));
        // The BGR scalar (10, 20, 30) shows as RGB (30, 20, 10).
        QCOMPARE(half.toImage().pixelColor(0, 0), QColor(30, 20, 10));
    }

    void cameraPictureFillsTheResultViewOnTheAvmTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("shown");
        // Only the AVM tab with a camera that has a picture shows it.
        QTest::newRow("AVM, left camera") << int(handleCalib::TabAvm) << 0 << true;
        QTest::newRow("AVM, camera without picture") << int(handleCalib::TabAvm) << 1 << false;
        QTest::newRow("File tab") << int(handleCalib::TabFile) << 0 << false;
        QTest::newRow("Adjust tab") << int(handleCalib::TabAdjust) << 0 << false;
    }

    void cameraPictureFillsTheResultViewOnTheAvmTab()
    {
        QFETCH(int, tab);
        QFETCH(int, view);
        QFETCH(bool, shown);
        FixtureDirectory dir;
        loadPlainLeftPicture(dir, cv::Scalar(40, 80, 160));
        handleCalib page;
        child<QGroupBox>(page, "groupBox_main")->resize(1000, 900);
        child<QLabel>(page, "label_singleView")->resize(400, 300);
        auto* result = child<QLabel>(page, "label_resultView");
        // A known geometry, so a skipped display can be seen to leave the label untouched.
        result->setGeometry(0, 0, 500, 500);
        {
            // Only the display operation: the tab's and the camera list's own slots stay out of it.
            const QSignalBlocker tabSlot(child<QTabWidget>(page, "tabWidget_adjust"));
            const QSignalBlocker viewSlot(child<QComboBox>(page, "comboBox_view"));
            child<QTabWidget>(page, "tabWidget_adjust")->setCurrentIndex(tab);
            child<QComboBox>(page, "comboBox_view")->setCurrentIndex(view);
        }

        page.showCameraImage();

        if (!shown) {
            QCOMPARE(result->geometry(), QRect(0, 0, 500, 500));
            QVERIFY(result->pixmap(Qt::ReturnByValue).isNull());
            return;
        }
        // The label is moved and resized inside the 1000 by 900 group box.
        QCOMPARE(result->geometry(), QRect(10, 234, 980, 620));
        QCOMPARE(result->alignment(), Qt::AlignCenter);
        const QImage image = shownImage(page, "label_resultView");
        // 1088 by 612 is 68 × 16 by 68 × 9, the same 16:9 shape as the 160 by 90 picture.
        QCOMPARE(image.size(), QSize(1088, 612));
        // Compares the centre pixel with the picture's colour, allowing a difference of up to 3.
        QVERIFY(pagefixture::colourDifference(cv::Vec3b(40, 80, 160), image.pixel(544, 306)) <= 3);
    }

    void cameraPictureInTheSingleView_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QSize>("shown");
        // 496 by 279 is 31 × 16 by 31 × 9, the largest 16:9 size within the 500 by 300 label.
        QTest::newRow("left") << 0 << QSize(496, 279);
        QTest::newRow("camera without picture") << 2 << QSize(0, 0);
        // Channel 7 is outside the four cameras, and the label keeps no pixmap.
        QTest::newRow("no such camera") << 7 << QSize(0, 0);
    }

    void cameraPictureInTheSingleView()
    {
        QFETCH(int, channel);
        QFETCH(QSize, shown);
        FixtureDirectory dir;
        loadPlainLeftPicture(dir, cv::Scalar(40, 80, 160));
        handleCalib page;
        auto* single = child<QLabel>(page, "label_singleView");
        single->resize(500, 300);
        page.showSingleCameraImage(channel);
        QCOMPARE(single->pixmap(Qt::ReturnByValue).size(), shown);
        if (!shown.isEmpty()) {
            QCOMPARE(single->alignment(), Qt::AlignCenter);
        }
    }

    // After Open the File tab shows the all-camera mosaic beside the left camera's picture,
    // each matching the scene where the test knows it.
    void openShowsTheSceneMosaicAndTheLeftPicture()
    {
        pagefixture::ShownMainWindow shown(QSize(1600, 900));
        handleCalib& page = shown.page();
        QVERIFY(pagefixture::open(page, Unit::Metric, sceneDir.path()));

        const QImage mosaic = shownImage(page, "label_resultView");
        QVERIFY(!mosaic.isNull());
        // The mosaic keeps a 16:27 shape and fits the label's height.
        QCOMPARE(mosaic.width() * 27, mosaic.height() * 16);
        QVERIFY(mosaic.height() <= child<QLabel>(page, "label_resultView")->height());
        const pagefixture::PixelComparison ground = pagefixture::compareWithSceneGround(mosaic);
        QVERIFY2(ground.compared > 5000, qPrintable(QString::number(ground.compared)));
        // More than 5000 ground pixels are compared, none differ, and none that should be seen are
        // missing.
        QCOMPARE(ground.mismatched, 0);
        QCOMPARE(ground.unseenFar, 0);

        const QImage left = shownImage(page, "label_singleView");
        QVERIFY(!left.isNull());
        // The left picture keeps its 16:9 shape and matches the scene picture pixel for pixel
        // where compared.
        QCOMPARE(left.width() * 9, left.height() * 16);
        const pagefixture::PixelComparison picture =
            pagefixture::compareWithPicture(left, pagefixture::scenePicture(SV_ENUM_CAMERA_LEFT));
        QVERIFY2(picture.compared > 5000, qPrintable(QString::number(picture.compared)));
        QCOMPARE(picture.mismatched, 0);
    }

    void cameraValuesShowInTheUnit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("length");
        QTest::newRow("Metric, left") << int(Unit::Metric) << 0 << "300.00" << "700.00";
        // Metric shows the sizes in cm with two decimals; Imperial shows 300 cm and 700 cm as
        // 118.11 and 275.59 in.
        QTest::newRow("Imperial, back") << int(Unit::Imperial) << 3 << "118.11" << "275.59";
    }

    void cameraValuesShowInTheUnit()
    {
        QFETCH(int, unit);
        QFETCH(int, channel);
        QFETCH(QString, width);
        QFETCH(QString, length);
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit(unit), sceneDir.path()));
        page.showCameraParam(channel);
        QCOMPARE(child<QLineEdit>(page, "lineEdit_width")->text(), width);
        QCOMPARE(child<QLineEdit>(page, "lineEdit_length")->text(), length);
        // lineEdit_innerH shows the width text and lineEdit_innerW the length text.
        QCOMPARE(child<QLineEdit>(page, "lineEdit_innerH")->text(), width);
        QCOMPARE(child<QLineEdit>(page, "lineEdit_innerW")->text(), length);
        const SV_CAMERA_PARAM_S& camera = pagefixture::scene().cameras[channel];
        // The ten adjust fields in order: the three Rotate values, the three Translate values,
        // then K[0], K[4], K[2] and K[5].
        const double values[10] = {camera.Rotate[0],    camera.Rotate[1],    camera.Rotate[2], camera.Translate[0],
                                   camera.Translate[1], camera.Translate[2], camera.K[0],      camera.K[4],
                                   camera.K[2],         camera.K[5]};
        for (int i = 0; i < 10; ++i) {
            // Each value is shown with up to six significant digits.
            QCOMPARE(HandleCalibAccess::adjustEdits(page)[i]->text(), QString::number(values[i], 'g', 6));
        }
    }

    void cameraValuesStayWithoutParameterObject()
    {
        handleCalib page;
        child<QLineEdit>(page, "lineEdit_r_x")->setText("kept");
        page.showCameraParam(0);
        // Without a parameter object, the adjust fields keep their text, and the width field reads
        // 280.
        QCOMPARE(child<QLineEdit>(page, "lineEdit_r_x")->text(), QString("kept"));
        QCOMPARE(child<QLineEdit>(page, "lineEdit_width")->text(), QString("280"));
    }

    // Space switches the grid only on the Adjust tab.
    void spaceTogglesTheGridOnTheAdjustTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("Space on Adjust") << int(handleCalib::TabAdjust) << int(Qt::Key_Space) << true;
        QTest::newRow("Space on File") << int(handleCalib::TabFile) << int(Qt::Key_Space) << false;
        QTest::newRow("Space on AVM") << int(handleCalib::TabAvm) << int(Qt::Key_Space) << false;
        QTest::newRow("Return on Adjust") << int(handleCalib::TabAdjust) << int(Qt::Key_Return) << false;
    }

    void spaceTogglesTheGridOnTheAdjustTab()
    {
        QFETCH(int, tab);
        QFETCH(int, key);
        QFETCH(bool, toggles);
        FixtureDirectory dir;
        QVERIFY(dir.addPlainPicture("car_l.jpg"));
        // showPage returns a shown page; it is used through a pointer.
        auto page = pagefixture::showPage();
        QVERIFY(pagefixture::open(*page, Unit::Metric, dir.path()));
        if (tab == handleCalib::TabAvm) {
            QVERIFY(pagefixture::enterAvmTab(*page));
        } else {
            child<QTabWidget>(*page, "tabWidget_adjust")->setCurrentIndex(tab);
        }

        // The first press turns the grid on only for the Space row on the Adjust tab; on every
        // other row nothing changes.
        page->toggleGrid(key);
        QCOMPARE(HandleCalibAccess::showGrid(*page), toggles);
        QCOMPARE(pagefixture::gridLineRows() > 0, toggles);
        QCOMPARE(greenPixels(shownImage(*page, "label_resultView")) > 0, toggles);

        // A second press turns the grid back off, or leaves it off for the rows that did not
        // toggle, and no green pixels remain.
        page->toggleGrid(key);
        QVERIFY(!HandleCalibAccess::showGrid(*page));
        QCOMPARE(pagefixture::gridLineRows(), 0);
        QCOMPARE(greenPixels(shownImage(*page, "label_resultView")), 0);
    }

    // Texts that are no usable spacing draw what a spacing of 1 cm draws: lines 2 pixels apart.
    void gridSpacingTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<QString>("drawnAs");
        QTest::newRow("empty: refilled") << "" << "20" << "20";
        // inf, overflowing, negative, nan and non-numeric texts stay in the field but draw what 1
        // draws.
        QTest::newRow("inf") << "inf" << "inf" << "1";
        QTest::newRow("1e39") << "1e39" << "1e39" << "1";
        QTest::newRow("3e9") << "3e9" << "3e9" << "1";
        QTest::newRow("-5") << "-5" << "-5" << "1";
        QTest::newRow("nan") << "nan" << "nan" << "1";
        QTest::newRow("no number") << "abc" << "abc" << "1";
    }

    void gridSpacingTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, fieldAfter);
        QFETCH(QString, drawnAs);
        handleCalib page;
        const pagefixture::QuietStdout quiet;
        SV_s32InitParam("/nonexistent/parvelle.xml");
        auto* grids = child<QLineEdit>(page, "lineEdit_grids");
        // The reference drawing uses drawnAs, and its image is cloned because the next render
        // replaces the engine's image.
        grids->setText(drawnAs);
        page.renderSvmImage(true);
        const cv::Mat expected = SV_GetSvmImage()->clone();
        QVERIFY(pagefixture::gridLineRows() > 0);

        grids->setText(text);
        page.renderSvmImage(true);

        QCOMPARE(grids->text(), fieldAfter);
        // NORM_INF of zero means every pixel matches the reference.
        QCOMPARE(cv::norm(*SV_GetSvmImage(), expected, cv::NORM_INF), 0.0);
        // The render mutex is free after a render with bad text; it is unlocked again so the page
        // can use it.
        QVERIFY(HandleCalibAccess::renderMutex(page).tryLock());
        HandleCalibAccess::renderMutex(page).unlock();
    }

    void imperialGridSpacingDrawsItsCentimetres()
    {
        FixtureDirectory dir;
        QVERIFY(dir.addPlainPicture("car_l.jpg"));
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Imperial, dir.path()));
        // 20 cm shows as 7.87 in.
        QCOMPARE(child<QLineEdit>(page, "lineEdit_grids")->text(), QString("7.87"));
        const pagefixture::QuietStdout quiet;
        page.renderSvmImage(true);
        // The inch spacing draws 27 rows of grid lines.
        QCOMPARE(pagefixture::gridLineRows(), 27);
    }

    void mosaicsWaitForCameraPictures()
    {
        FixtureDirectory dir;
        QVERIFY(dir.addParameterFile("scene.xml"));
        auto page = pagefixture::showPage();
        QVERIFY(pagefixture::open(*page, Unit::Metric, dir.path()));
        auto* result = child<QLabel>(*page, "label_resultView");
        auto* single = child<QLabel>(*page, "label_singleView");
        // The parameters give an all-camera mosaic even though no camera picture is loaded.
        QVERIFY(SV_GetSvmImage() != nullptr);
        single->setText("earlier");
        page->showMosaics();
        // Without camera pictures, showMosaics clears both labels, including the earlier text, and
        // sets horizontal-centre alignment.
        QVERIFY(result->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(single->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(single->text(), QString());
        QCOMPARE(result->alignment(), Qt::AlignHCenter);
    }

    void bothMosaicsShownAtHalfWidth()
    {
        auto page = pagefixture::showPage();
        QVERIFY(pagefixture::open(*page, Unit::Metric, sceneDir.path()));
        auto* result = child<QLabel>(*page, "label_resultView");
        auto* single = child<QLabel>(*page, "label_singleView");
        // Both labels are emptied first, so the pixmaps checked afterwards come from showMosaics.
        result->clear();
        single->clear();
        page->showMosaics();
        const QImage all = shownImage(*page, "label_resultView");
        const QImage selected = shownImage(*page, "label_singleView");
        QVERIFY(!all.isNull());
        QCOMPARE(all.size(), selected.size());
        // Both mosaics have the same size, and together they fit within the two labels' combined
        // width.
        QVERIFY(all.width() * 2 <= result->width() + single->width());
        // Each label shows the pixmap the page keeps for it.
        QCOMPARE(all, HandleCalibAccess::svmPixmap(*page).toImage().convertToFormat(QImage::Format_RGB888));
        QCOMPARE(selected, HandleCalibAccess::singleViewPixmap(*page).toImage().convertToFormat(QImage::Format_RGB888));
        // The AVM tab keeps label_resultView for the camera picture.
        QVERIFY(pagefixture::enterAvmTab(*page));
        // The cacheKey of the camera picture shows whether showSvmImage replaced it.
        const qint64 cameraPicture = result->pixmap(Qt::ReturnByValue).cacheKey();
        page->showSvmImage(true);
        QCOMPARE(result->pixmap(Qt::ReturnByValue).cacheKey(), cameraPicture);
    }

    void refreshWaitsForAnImport()
    {
        FixtureDirectory dir;
        QVERIFY(dir.addPlainPicture("car_l.jpg"));
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, dir.path()));
        SV_FreeSvmImages();
        // While notImported is set, refreshSvmImages makes no mosaic; once it is cleared, the same
        // call does.
        HandleCalibAccess::notImported(page) = true;
        page.refreshSvmImages(true);
        QVERIFY(SV_GetSvmImage() == nullptr);
        HandleCalibAccess::notImported(page) = false;
        page.refreshSvmImages(true);
        QVERIFY(SV_GetSvmImage() != nullptr);
    }

private:
    // Filled once in initTestCase with the scene's pictures and parameter file, then read by the
    // scene tests.
    FixtureDirectory sceneDir;
};

SV_PAGE_TEST_MAIN(PageDisplayTest)
#include "page_display_test.moc"
