// The operator's whole road on the main window, every box on the way answered: Open, Auto
// Select Point, Calibrate, one plus step on the Adjust tab, Save, and Open of the export
// folder. On tag pictures rendered from known cameras, in centimetres and in inches, and on
// the committed demo directory.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <array>
#include <cstring>
#include <optional>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "handleCalib.h"
#include "modal_answer.h"
#include "page_access.h"
#include "page_fixture.h"
#include "sv_calibration_scene.h"
#include "sv_engine.h"
#include "tag_scene.h"

using pagefixture::child;
using pagefixture::FixtureDirectory;
using pagefixture::Unit;

namespace {

using Blocks = std::array<SV_CAMERA_PARAM_S, 4>;

const QStringList kCameraNames = {"left", "right", "front", "back"};
const QString kAllFinished = "Calibrating succeed!\nLeft   : Finished!\nRight : Finished!\n"
                             "Front : Finished!\nBack  : Finished!\n";
const QString kSaved = "\nSaved Succeed!  \n";

// The detector's corners lie within 2 picture pixels of the truth on 60 cm boards and
// within 5.3 on 120 cm ones (tag_scene.h); the eight-point fit spreads that over the ground.
constexpr double kFixtureGapPx = 6.0;
constexpr double kDemoGapPx = 8.0;

// The saved mosaic is a JPEG of OpenCV's default quality (95). On these pictures (a checker
// of 40 cm cells, the tags' black and white squares, sharp seams) its content comes back
// within 2.1 to 2.4 levels on average, with 0.2 to 0.35 % of the channel values off by more
// than kJpegFarLevels at the edges. The bounds leave room for another JPEG library build;
// the mosaic one rotation step (0.01 rad) away is off by 10 levels on average and 7 % far.
constexpr double kJpegMeanLevels = 4.0;
constexpr int kJpegFarLevels = 24;
constexpr double kJpegFarShare = 0.01;

// One road: where the pictures are, the unit chosen at both Opens, the board size as the
// operator types it in that unit, and the cameras the pictures were rendered from.
struct Road {
    QString directory;
    Unit unit;
    QString boardText;
    const svtest::CalibrationScene* truth;
    double gapPx;
};

// The camera blocks the engine held at each stage of the road.
struct RoadBlocks {
    Blocks opened;      // the defaults: the directories hold no parameter file
    Blocks calibrated;
    Blocks saved;       // after the plus step
    Blocks reopened;
};

Blocks engineBlocks()
{
    Blocks blocks{};
    for (int32_t channel = 0; channel < 4; ++channel) {
        SV_s32GetCameraParam(&channel, &blocks[channel]);
    }
    return blocks;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The first value whose bits differ, as "Rotate[1]: a != b"; empty when every one is equal.
QString blockDifference(const SV_CAMERA_PARAM_S& a, const SV_CAMERA_PARAM_S& b)
{
    struct Values {
        const char* name;
        const double* a;
        const double* b;
        int count;
    };
    const Values all[] = {{"K", a.K, b.K, 9},
                          {"Distortion", a.Distortion, b.Distortion, 4},
                          {"Rotate", a.Rotate, b.Rotate, 3},
                          {"Translate", a.Translate, b.Translate, 3}};
    for (const Values& values : all) {
        for (int i = 0; i < values.count; ++i) {
            if (!sameBits(values.a[i], values.b[i])) {
                return QString("%1[%2]: %3 != %4")
                    .arg(values.name)
                    .arg(i)
                    .arg(values.a[i], 0, 'g', 17)
                    .arg(values.b[i], 0, 'g', 17);
            }
        }
    }
    if (a.ImageSize[0] != b.ImageSize[0] || a.ImageSize[1] != b.ImageSize[1]) {
        return "ImageSize";
    }
    return QString();
}

void compareBlocks(const Blocks& actual, const Blocks& expected, const char* stage)
{
    for (int channel = 0; channel < 4; ++channel) {
        const QString difference = blockDifference(actual[channel], expected[channel]);
        QVERIFY2(difference.isEmpty(), qPrintable(QString("%1, %2 camera: %3").arg(stage, kCameraNames[channel], difference)));
    }
}

double worstGap(const Road& road, const SV_CAMERA_PARAM_S& block, int32_t channel)
{
    const svtest::CalibrationScene& scene = *road.truth;
    return svtest::ReprojectionGapPx(scene.cameras[channel], block, channel, scene.vehicle,
                                     svtest::FacingGround(channel, scene.vehicle, 200.0, 20.0));
}

// How far a mosaic lies from a decoded JPEG of it.
struct MosaicDistance {
    double meanLevels;
    double farShare;  // of the channel values off by more than kJpegFarLevels

    bool withinJpegNoise() const { return meanLevels < kJpegMeanLevels && farShare < kJpegFarShare; }
    QString text() const { return QString("mean %1 levels, %2 % far off").arg(meanLevels).arg(100 * farShare); }
};

MosaicDistance mosaicDistance(const cv::Mat& mosaic, const cv::Mat& decoded)
{
    cv::Mat difference;
    cv::absdiff(mosaic, decoded, difference);
    const cv::Scalar mean = cv::mean(difference);
    const cv::Mat far = difference.reshape(1) > kJpegFarLevels;
    return {(mean[0] + mean[1] + mean[2]) / 3.0, cv::countNonZero(far) / static_cast<double>(far.total())};
}

// Clicks as an operator does, once the layouts have settled.
void click(QWidget* widget)
{
    pagefixture::settleLayouts();
    QTest::mouseClick(widget, Qt::LeftButton);
}

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QString onlyExportFolder(const QString& directory)
{
    const QStringList folders = QDir(directory).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return folders.size() == 1 ? directory + "/" + folders.first() : QString();
}

// Open, AVM tab, the board size typed, Auto Select Point with no failure reported.
void openAndSelect(handleCalib& page, const Road& road)
{
    QVERIFY(pagefixture::open(page, road.unit, road.directory));
    QCOMPARE(child<QLabel>(page, "label_boardSize_title")->text(),
             QString(road.unit == Unit::Metric ? "Board Size(cm):" : "Board Size(in):"));
    QVERIFY(pagefixture::enterAvmTab(page));
    typeInto(child<QLineEdit>(page, "lineEdit_gridSize"), road.boardText);
    QString report;
    auto box = pagefixture::answerMessageBox("Detect Result", "Close", &report);
    click(child<QPushButton>(page, "btn_autoSelectPoint"));
    box->cancel();
    QCOMPARE(report, QString());
}

void calibrate(handleCalib& page, const Road& road)
{
    QString result;
    auto box = pagefixture::answerMessageBox("Calibration Result", QString(), &result);
    click(child<QPushButton>(page, "btn_calibrate"));
    box->cancel();
    QCOMPARE(result, kAllFinished);
    QCOMPARE(child<QTabWidget>(page, "tabWidget_adjust")->currentIndex(), int(handleCalib::TabAdjust));
    const Blocks calibrated = engineBlocks();
    for (int32_t channel = 0; channel < 4; ++channel) {
        const double gap = worstGap(road, calibrated[channel], channel);
        QVERIFY2(gap < road.gapPx, qPrintable(QString("%1 camera: %2 px").arg(kCameraNames[channel]).arg(gap)));
    }
}

// Plus on the front camera's rotation x: the engine takes the stepped value and both the
// page's mosaic and the engine's follow.
void stepFrontRotation(handleCalib& page)
{
    child<QComboBox>(page, "comboBox_adjustView")->setCurrentIndex(SV_ENUM_CAMERA_FRONT);
    QLineEdit* rotationX = child<QLineEdit>(page, "lineEdit_r_x");
    const float before = rotationX->text().toFloat();
    const cv::Mat engineBefore = SV_GetSvmImage()->clone();
    const QImage shownBefore = pagefixture::resultPicture(page);

    click(child<QPushButton>(page, "btn_r_x_add"));

    QCOMPARE(rotationX->text(), QString::number(before + 0.01f, 'g', 6));
    int32_t front = SV_ENUM_CAMERA_FRONT;
    SV_CAMERA_PARAM_S block{};
    QCOMPARE(SV_s32GetCameraParam(&front, &block), 0);
    QVERIFY(block.Rotate[0] == double(rotationX->text().toFloat()));
    QVERIFY(cv::norm(*SV_GetSvmImage(), engineBefore, cv::NORM_INF) > 0);
    QVERIFY(pagefixture::resultPicture(page) != shownBefore);
    QVERIFY(HandleCalibAccess::modified(page));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Save into `target`: one export folder with the parameter file, copies of the road's four
// pictures and the mosaic.
void saveInto(handleCalib& page, const Road& road, const QString& target, QString& folder)
{
    QCOMPARE(pagefixture::save(page, target), QStringList{kSaved});
    folder = onlyExportFolder(target);
    QVERIFY2(!folder.isEmpty(), "no single export folder");
    const QString stamp = QFileInfo(folder).fileName().mid(QString("import").size());
    const QStringList pictures = QDir(road.directory).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    QCOMPARE(pictures.size(), 4);
    QStringList expected = pictures;
    expected << "caliresult" + stamp + ".xml" << "import" + stamp + ".jpg";
    expected.sort();
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    for (const QString& picture : pictures) {
        QVERIFY(fileBytes(folder + "/" + picture) == fileBytes(road.directory + "/" + picture));
    }
}

}  // namespace

class PageRoadTest : public QObject
{
    Q_OBJECT

private:
    FixtureDirectory tagDirectory;
    std::optional<RoadBlocks> metricBlocks;

    Road fixtureRoad(Unit unit) const
    {
        // 60 cm: "23.62" in inches reads back as trunc(59.99 + 0.5) = 60 cm.
        return {tagDirectory.path(), unit, unit == Unit::Metric ? "60" : "23.62", &pagefixture::tagScene(),
                kFixtureGapPx};
    }

    // The whole road on a main window of its own; the blocks of each stage come back.
    void drive(const Road& road, RoadBlocks& blocks)
    {
        SV_s32DeinitParam();
        const pagefixture::QuietStdout quiet;
        FixtureDirectory target;
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();

        openAndSelect(page, road);
        if (QTest::currentTestFailed()) {
            return;
        }
        blocks.opened = engineBlocks();
        calibrate(page, road);
        if (QTest::currentTestFailed()) {
            return;
        }
        blocks.calibrated = engineBlocks();
        for (int32_t channel = 0; channel < 4; ++channel) {
            const double defaults = worstGap(road, blocks.opened[channel], channel);
            const double calibrated = worstGap(road, blocks.calibrated[channel], channel);
            QVERIFY2(defaults > 3 * calibrated, qPrintable(QString("%1 camera: defaults %2 px, calibrated %3 px")
                                                                .arg(kCameraNames[channel])
                                                                .arg(defaults)
                                                                .arg(calibrated)));
        }
        const cv::Mat calibratedMosaic = SV_GetSvmImage()->clone();
        stepFrontRotation(page);
        if (QTest::currentTestFailed()) {
            return;
        }
        blocks.saved = engineBlocks();
        const cv::Mat savedMosaic = SV_GetSvmImage()->clone();

        QString folder;
        saveInto(page, road, target.path(), folder);
        if (QTest::currentTestFailed()) {
            return;
        }
        const QString mosaicFile = folder + "/" + QFileInfo(folder).fileName() + ".jpg";
        const cv::Mat written = cv::imread(mosaicFile.toStdString());
        QCOMPARE(written.size(), savedMosaic.size());

        QVERIFY(pagefixture::open(page, road.unit, folder));
        blocks.reopened = engineBlocks();
        compareBlocks(blocks.reopened, blocks.saved, "reopened");
        QCOMPARE(cv::norm(*SV_GetSvmImage(), savedMosaic, cv::NORM_INF), 0.0);
        const MosaicDistance reopened = mosaicDistance(*SV_GetSvmImage(), written);
        QVERIFY2(reopened.withinJpegNoise(), qPrintable("reopened mosaic: " + reopened.text()));
        const MosaicDistance unstepped = mosaicDistance(calibratedMosaic, written);
        QVERIFY2(!unstepped.withinJpegNoise(), qPrintable("mosaic before the step: " + unstepped.text()));
        // Against the engine's mosaic, not the file: the file's JPEG smooths fine texture, so a
        // flat cell of it may hide a pixel of the mosaic that the shown picture takes.
        const pagefixture::PixelComparison shownMosaic =
            pagefixture::compareWithPicture(HandleCalibAccess::svmPixmap(page).toImage(), *SV_GetSvmImage());
        QVERIFY2(shownMosaic.compared > 10000, qPrintable(QString::number(shownMosaic.compared)));
        QCOMPARE(shownMosaic.mismatched, 0);
    }

    // Driven once for both tests that need it.
    void driveMetricRoad()
    {
        if (!metricBlocks) {
            RoadBlocks blocks{};
            drive(fixtureRoad(Unit::Metric), blocks);
            if (!QTest::currentTestFailed()) {
                metricBlocks = blocks;
            }
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tagDirectory.addTagPictures("tags"));
    }

    void metricRoadOnTagPictures()
    {
        driveMetricRoad();
    }

    // Whole centimetres from the inch fields: the engine calibrates exactly what it does in Metric.
    void imperialRoadGivesTheMetricBlocks()
    {
        driveMetricRoad();
        QVERIFY2(metricBlocks.has_value(), "the Metric road failed");
        const RoadBlocks& metric = *metricBlocks;
        RoadBlocks imperial{};
        drive(fixtureRoad(Unit::Imperial), imperial);
        QVERIFY(!QTest::currentTestFailed());
        compareBlocks(imperial.calibrated, metric.calibrated, "calibrated");
        compareBlocks(imperial.saved, metric.saved, "saved");
    }

    void demoRoad()
    {
        RoadBlocks blocks{};
        drive({SV_DEMO_DIR, Unit::Metric, "120", &svtest::DemoScene(), kDemoGapPx}, blocks);
    }
};

SV_PAGE_TEST_MAIN(PageRoadTest)
#include "page_road_test.moc"
