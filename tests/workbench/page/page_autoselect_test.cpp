// Auto Select Point on the AVM tab, pressed for real on pictures of tag boards rendered through
// the fisheye model: the frames read for the detector, the eight points of every view, a
// missing tag, views that do not take part, presses that fail as a whole, a press while
// zoomed, a calibration from the points of a press that does not depend on the window's size,
// one whose points were then relabeled, and a page that shows no picture to map against.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "adjustSteps.h"
#include "cout_capture.h"
#include "handleCalib.h"
#include "modal_answer.h"
#include "page_access.h"
#include "page_fixture.h"
#include "pictureScale.h"
#include "sv_engine.h"
#include "tag_scene.h"

using pagefixture::AvmWindow;
using pagefixture::calibPoint;
using pagefixture::child;
using pagefixture::FixtureDirectory;
using pagefixture::kTagBoardCm;

namespace {

using ShownPoints = std::array<QPointF, 8>;
using TagCorners = std::map<int32_t, SV_TAG_POINTS_S>;

const QStringList kCheckBoxes = {"checkBox_leftView", "checkBox_rightView", "checkBox_frontView",
                                 "checkBox_backView"};
const QStringList kReportNames = {"Left Camera", "Right Camera", "Front Camera", "Back Camera"};
const QSize kPicture(1920, 1080);
// What the AVM tab of a 1600 x 900 window shows the pictures at: two picture pixels a shown pixel.
const QSize kShown(960, 540);
constexpr int kLeftBoard[4] = {0, 1, 6, 7};
constexpr int kRightBoard[4] = {2, 3, 4, 5};

QString pictureName(int channel)
{
    return pagefixture::pictureName("car", channel);
}

// A picture whose every pixel differs, stored losslessly so its bytes are known.
cv::Mat countingPicture(int type)
{
    cv::Mat picture(3, 5, type);
    for (size_t i = 0; i < picture.total() * picture.elemSize(); ++i) {
        picture.data[i] = static_cast<uchar>(7 * i + 1);
    }
    return picture;
}

QByteArray encoded(const cv::Mat& picture, const char* extension)
{
    std::vector<uchar> bytes;
    cv::imencode(extension, picture, bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// The picture as the frame must hold it: three bytes a pixel, red first.
QByteArray rgbBytes(const cv::Mat& picture)
{
    QByteArray bytes;
    for (int row = 0; row < picture.rows; ++row) {
        for (int col = 0; col < picture.cols; ++col) {
            if (picture.channels() == 1) {
                bytes.append(QByteArray(3, static_cast<char>(picture.at<uchar>(row, col))));
            } else {
                const cv::Vec3b bgr = picture.at<cv::Vec3b>(row, col);
                bytes.append(static_cast<char>(bgr[2])).append(static_cast<char>(bgr[1])).append(static_cast<char>(bgr[0]));
            }
        }
    }
    return bytes;
}

// A JPEG whose header claims 65000 x 65000 pixels, more than the decoder agrees to read: it
// raises an OpenCV error instead of returning an empty picture.
QByteArray oversizedJpeg()
{
    QByteArray bytes = encoded(cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3)), ".jpg");
    const int frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    for (int i = 5; i <= 8; i += 2) {
        bytes[frame + i] = static_cast<char>(0xFD);
        bytes[frame + i + 1] = static_cast<char>(0xE8);
    }
    return bytes;
}

// The tag picture of a camera with one board painted over, tag and border.
cv::Mat withoutBoard(int channel, const int (&board)[4])
{
    cv::Mat picture = pagefixture::tagPicture(channel).clone();
    const std::vector<cv::Point2d> corners = pagefixture::trueTagCorners(channel);
    cv::Point2d centre;
    for (int slot : board) {
        centre += corners[slot] / 4.0;
    }
    std::vector<cv::Point> around;
    for (int slot : board) {
        around.push_back(centre + 2.0 * (corners[slot] - centre));
    }
    cv::fillConvexPoly(picture, around, cv::Scalar(120, 120, 120));
    return picture;
}

// What the detector finds in the directory's pictures, read as the page reads them.
TagCorners detectorCorners(const FixtureDirectory& dir)
{
    std::map<int32_t, SV_IMAGE_S> frames;
    for (int channel = 0; channel < 4; ++channel) {
        frames[channel] = handleCalib::readAutoSelectFrame(dir.filePath(pictureName(channel)));
    }
    const pagefixture::QuietStdout quiet;
    SV_AutoSelectPoint selector;
    selector.sv_detectPointStart(frames);
    for (auto& entry : frames) {
        std::free(entry.second.pu8Data);
    }
    return selector.sv_detectPointResult();
}

// The detector's corners put in the calibration's order by the scene's own sorting, then
// mapped to the shown picture by the page's rule; a corner not found (-1, -1) is left unset.
ShownPoints expectedPoints(const SV_TAG_POINTS_S& corners)
{
    const SV_CALI_U8P_PATERN_S ordered = svtest::PageOrderedPatern(corners, kTagBoardCm);
    ShownPoints points;
    for (int i = 0; i < 8; ++i) {
        const SV_POINT2F_S& p = ordered.stf32ImagePoints[i];
        points[i] = p.x < 0 ? QPointF(0, 0) : pictureScale::pictureToShown(QPointF(p.x, p.y), kShown, kPicture);
    }
    return points;
}

ShownPoints pagePoints(handleCalib& page, int view)
{
    ShownPoints points;
    for (int i = 0; i < 8; ++i) {
        points[i] = calibPoint(page, view, i);
    }
    return points;
}

QString pointsText(const ShownPoints& points)
{
    QStringList texts;
    for (const QPointF& p : points) {
        texts << QString("(%1, %2)").arg(p.x(), 0, 'f', 4).arg(p.y(), 0, 'f', 4);
    }
    return texts.join(" ");
}

// Empty when the points are the expected ones up to the page's single precision, else both lists.
QString pointsMismatch(const ShownPoints& points, const ShownPoints& expected)
{
    for (int i = 0; i < 8; ++i) {
        const QPointF gap = points[i] - expected[i];
        if (std::max(std::fabs(gap.x()), std::fabs(gap.y())) > 1e-3) {
            return pointsText(points) + "\nexpected\n" + pointsText(expected);
        }
    }
    return QString();
}

// The true corners mapped to the shown picture by the page's rule, against the page's points.
double worstShownGap(handleCalib& page, int view)
{
    const std::vector<cv::Point2d> truth = pagefixture::trueTagCorners(view);
    double worst = 0;
    for (int i = 0; i < 8; ++i) {
        const QPointF expected = pictureScale::pictureToShown(QPointF(truth[i].x, truth[i].y), kShown, kPicture);
        const QPointF gap = calibPoint(page, view, i) - expected;
        worst = std::max({worst, std::fabs(gap.x()), std::fabs(gap.y())});
    }
    return worst;
}

QList<bool> detectFlags(handleCalib& page)
{
    const bool (&flags)[4] = HandleCalibAccess::viewDetectFlags(page);
    return {flags[0], flags[1], flags[2], flags[3]};
}

void setDetectFlags(handleCalib& page, const QList<bool>& flags)
{
    for (int view = 0; view < 4; ++view) {
        HandleCalibAccess::viewDetectFlags(page)[view] = flags[view];
    }
}

bool allPointsAre(handleCalib& page, float value)
{
    for (const auto& view : HandleCalibAccess::calibPoints(page)) {
        for (const auto& point : view) {
            if (point[0] != value || point[1] != value) {
                return false;
            }
        }
    }
    return true;
}

// Presses the button as an operator does; the text of the box titled `title` that the press
// showed (closed with "Close"), empty when it showed none.
QString pressAutoSelect(handleCalib& page, const QString& title = "Detect Result")
{
    QString text;
    auto wait = pagefixture::answerMessageBox(title, "Close", &text);
    pagefixture::settleLayouts();
    QTest::mouseClick(child<QPushButton>(page, "btn_autoSelectPoint"), Qt::LeftButton);
    wait->cancel();
    return text;
}

// Presses Calibrate: the text of the result box.
QString pressCalibrate(handleCalib& page)
{
    QString result;
    auto box = pagefixture::answerMessageBox("Calibration Result", QString(), &result);
    {
        const pagefixture::QuietStdout quiet;
        child<QPushButton>(page, "btn_calibrate")->click();
    }
    box->cancel();
    return result;
}

// Auto Select Point, then Calibrate with the tag boards' size: the text of the result box,
// empty when the press reported a failure and Calibrate was not pressed.
QString pressThenCalibrate(handleCalib& page)
{
    child<QLineEdit>(page, "lineEdit_gridSize")->setText(QString::number(kTagBoardCm));
    if (!pressAutoSelect(page).isEmpty()) {
        return QString();
    }
    return pressCalibrate(page);
}

const char* const kAllFinished = "Calibrating succeed!\nLeft   : Finished!\nRight : Finished!\n"
                                 "Front : Finished!\nBack  : Finished!\n";

using Blocks = std::array<SV_CAMERA_PARAM_S, 4>;

Blocks engineBlocks()
{
    Blocks blocks{};
    for (int32_t channel = 0; channel < 4; ++channel) {
        SV_s32GetCameraParam(&channel, &blocks[channel]);
    }
    return blocks;
}

// How far apart two blocks put the ground the camera faces, in picture pixels, over the
// points `reference` sees inside its picture.
double groundGap(const SV_CAMERA_PARAM_S& reference, const SV_CAMERA_PARAM_S& other, int32_t channel)
{
    const svtest::CalibrationScene& scene = pagefixture::tagScene();
    return svtest::ReprojectionGapPx(reference, other, channel, scene.vehicle,
                                     svtest::FacingGround(channel, scene.vehicle, 200.0, 20.0));
}

QString failureLines(const QList<int>& views)
{
    QString text;
    for (int view : views) {
        text += kReportNames[view] + " select points failed.\n";
    }
    return text;
}

}  // namespace

Q_DECLARE_METATYPE(QList<bool>)

class PageAutoSelectTest : public QObject
{
    Q_OBJECT

private:
    FixtureDirectory tagDirectory;
    TagCorners tagCorners;

private slots:
    void initTestCase()
    {
        QVERIFY(tagDirectory.addTagPictures("car"));
        tagCorners = detectorCorners(tagDirectory);
        QCOMPARE(int(tagCorners.size()), 4);
    }

    void init()
    {
        SV_s32DeinitParam();
    }

    void framesForTheDetector_data()
    {
        QTest::addColumn<bool>("written");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("pixels");
        const cv::Mat colour = countingPicture(CV_8UC3);
        const cv::Mat grey = countingPicture(CV_8UC1);
        QTest::newRow("colour picture") << true << encoded(colour, ".png") << rgbBytes(colour);
        QTest::newRow("grey picture") << true << encoded(grey, ".png") << rgbBytes(grey);
        QTest::newRow("zero bytes") << true << QByteArray() << QByteArray();
        QTest::newRow("not a picture") << true << QByteArray("not a picture\n") << QByteArray();
        QTest::newRow("no such file") << false << QByteArray() << QByteArray();
    }

    void framesForTheDetector()
    {
        QFETCH(bool, written);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, pixels);
        FixtureDirectory dir;
        QVERIFY(!written || dir.addFile("car_l.jpg", content));
        const SV_IMAGE_S frame = handleCalib::readAutoSelectFrame(dir.filePath("car_l.jpg"));
        const QByteArray read(reinterpret_cast<const char*>(frame.pu8Data), 3 * frame.s32Width * frame.s32Height);
        std::free(frame.pu8Data);
        QCOMPARE(read, pixels);
        if (pixels.isEmpty()) {
            QVERIFY(frame.pu8Data == nullptr);
            QCOMPARE(frame.s32Format, 0);
            QCOMPARE(QSize(frame.s32Width, frame.s32Height), QSize(0, 0));
        } else {
            QCOMPARE(frame.s32Format, int(SV_ENUM_FORMAT_BGR));
            QCOMPARE(QSize(frame.s32Width, frame.s32Height), QSize(5, 3));
        }
    }

    // Exactly the detector's corners, fractions kept, in the calibration's order, mapped by the
    // page's rule; and, the detector being within two picture pixels of the truth, within one
    // shown pixel of the true corners mapped the same way.
    void onePressFillsEveryView()
    {
        AvmWindow avm(tagDirectory.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        QCOMPARE(pagefixture::resultView(page)->pixmap(Qt::ReturnByValue).size(), kShown);
        setDetectFlags(page, {false, false, false, false});
        CoutCapture log;

        QCOMPARE(pressAutoSelect(page), QString());

        QVERIFY(log.lines().contains("sv_detectPointStart succeed."));
        QVERIFY(!log.lines().contains("sv_detectPointStart failed."));
        QCOMPARE(detectFlags(page), (QList<bool>{true, true, true, true}));
        QVERIFY(HandleCalibAccess::tagSelector(page) == nullptr);
        for (int view = 0; view < 4; ++view) {
            QCOMPARE(pointsMismatch(pagePoints(page, view), expectedPoints(tagCorners.at(view))), QString());
            QVERIFY2(worstShownGap(page, view) <= 1.0, qPrintable(kReportNames[view]));
        }
        const QImage shown = pagefixture::resultPicture(page);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(HandleCalibAccess::pointEdits(page)[i]->text(), QString("Completed"));
            const QPoint point = calibPoint(page, 0, i).toPoint();
            QVERIFY2(pagefixture::isMarkRed(shown.pixel(point)), qPrintable(QString("mark %1").arg(i + 1)));
        }
    }

    void missingTagSetsOnlyTheOtherBoard_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("leftMissing");
        QTest::newRow("right camera, its right board") << 1 << false;
        QTest::newRow("back camera, its left board") << 3 << true;
    }

    void missingTagSetsOnlyTheOtherBoard()
    {
        QFETCH(int, view);
        QFETCH(bool, leftMissing);
        FixtureDirectory dir;
        for (int channel = 0; channel < 4; ++channel) {
            const cv::Mat picture = channel != view ? pagefixture::tagPicture(channel)
                                                    : withoutBoard(channel, leftMissing ? kLeftBoard : kRightBoard);
            QVERIFY(dir.addJpeg(pictureName(channel), picture));
        }
        AvmWindow avm(dir.path());
        QVERIFY(avm.ready);

        QCOMPARE(pressAutoSelect(avm.page), failureLines({view}));

        QList<bool> flags{true, true, true, true};
        flags[view] = false;
        QCOMPARE(detectFlags(avm.page), flags);
        const TagCorners corners = detectorCorners(dir);
        for (int channel = 0; channel < 4; ++channel) {
            QCOMPARE(pointsMismatch(pagePoints(avm.page, channel), expectedPoints(corners.at(channel))), QString());
        }
        for (int slot : leftMissing ? kLeftBoard : kRightBoard) {
            QCOMPARE(calibPoint(avm.page, view, slot), QPointF(0, 0));
        }
    }

    // Unchecked on the File tab, the right and back views do not take part: their points
    // and flags stay as they were, and the report still lists the old failures.
    void uncheckedViewsKeepTheirFlags_data()
    {
        QTest::addColumn<QList<bool>>("before");
        QTest::addColumn<QString>("report");
        QTest::newRow("both failed before") << QList<bool>{false, false, false, false}
                                            << "Right Camera select points failed.\nBack Camera select points failed.\n";
        QTest::newRow("back failed before") << QList<bool>{false, true, false, false}
                                            << "Back Camera select points failed.\n";
    }

    void uncheckedViewsKeepTheirFlags()
    {
        QFETCH(QList<bool>, before);
        QFETCH(QString, report);
        AvmWindow avm(tagDirectory.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        child<QTabWidget>(page, "tabWidget_adjust")->setCurrentIndex(handleCalib::TabFile);
        child<QCheckBox>(page, kCheckBoxes[1])->click();
        child<QCheckBox>(page, kCheckBoxes[3])->click();
        QVERIFY(pagefixture::enterAvmTab(page));
        pagefixture::setAllPoints(page, 7.0f);
        setDetectFlags(page, before);

        QCOMPARE(pressAutoSelect(page), report);

        QList<bool> after = before;
        after[0] = after[2] = true;
        QCOMPARE(detectFlags(page), after);
        for (int view : {0, 2}) {
            QCOMPARE(pointsMismatch(pagePoints(page, view), expectedPoints(tagCorners.at(view))), QString());
        }
        ShownPoints untouched;
        untouched.fill(QPointF(7, 7));
        for (int view : {1, 3}) {
            QCOMPARE(pointsMismatch(pagePoints(page, view), untouched), QString());
        }
    }

    // A picture that cannot be read, an OpenCV error while reading one, and no view taking
    // part: no point changes, the selector and frames are gone, and the report says why.
    void pressesThatFailAsAWhole_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QList<bool>>("flags");
        const QString allFailed = "Tag detection failed.\n" + failureLines({0, 1, 2, 3});
        const QList<bool> none{false, false, false, false};
        QTest::newRow("zero-byte front picture") << "zero bytes" << allFailed << "sv_detectPointStart failed." << none;
        QTest::newRow("front picture refused by the decoder")
            << "refused" << allFailed << QString() << none;
        QTest::newRow("no box checked") << "unchecked" << "No camera with a picture is checked.\n"
                                        << "sv_detectPointStart failed." << QList<bool>{true, true, true, true};
    }

    void pressesThatFailAsAWhole()
    {
        QFETCH(QString, failure);
        QFETCH(QString, report);
        QFETCH(QString, logLine);
        QFETCH(QList<bool>, flags);
        FixtureDirectory dir;
        QVERIFY(dir.addTagPictures("car"));
        const QString front = pictureName(SV_ENUM_CAMERA_FRONT);
        QVERIFY(failure != "zero bytes" || dir.addFile(front));
        AvmWindow avm(dir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        QVERIFY(failure != "refused" || dir.addFile(front, oversizedJpeg()));
        if (failure == "unchecked") {
            // Unchecked without the click, so that the list still names the pictures.
            for (const QString& box : kCheckBoxes) {
                child<QCheckBox>(page, box)->setChecked(false);
            }
        }
        pagefixture::setAllPoints(page, 7.0f);
        CoutCapture log;

        QCOMPARE(pressAutoSelect(page), report);

        QCOMPARE(detectFlags(page), flags);
        QVERIFY(allPointsAre(page, 7.0f));
        QVERIFY(HandleCalibAccess::tagSelector(page) == nullptr);
        QVERIFY(!log.lines().contains("sv_detectPointStart succeed."));
        QCOMPARE(log.lines().contains("sv_detectPointStart failed."), !logLine.isEmpty());
    }

    // The press leaves the magnification as Calibrate does and maps against the camera picture.
    void pressWhileZoomedLeavesTheZoomFirst()
    {
        AvmWindow avm(tagDirectory.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        pagefixture::ctrlDrag(page, QPoint(100, 100), QPoint(300, 250));
        QVERIFY(HandleCalibAccess::pointsInZoom(page));

        QCOMPARE(pressAutoSelect(page), QString());

        QVERIFY(!HandleCalibAccess::pointsInZoom(page));
        QVERIFY(!HandleCalibAccess::zoomActive(page));
        QVERIFY(child<QComboBox>(page, "comboBox_view")->isEnabled());
        QCOMPARE(pagefixture::resultView(page)->pixmap(Qt::ReturnByValue).size(), kShown);
        for (int view = 0; view < 4; ++view) {
            QCOMPARE(pointsMismatch(pagePoints(page, view), expectedPoints(tagCorners.at(view))), QString());
        }
    }

    // The points of one press are ready for Calibrate: the four cameras calibrate, and each
    // block sees the ground the camera faces within a few picture pixels of the scene's camera.
    void pressThenCalibrate()
    {
        AvmWindow avm(tagDirectory.path());
        QVERIFY(avm.ready);

        QCOMPARE(::pressThenCalibrate(avm.page), QString(kAllFinished));

        const Blocks blocks = engineBlocks();
        for (int32_t channel = 0; channel < 4; ++channel) {
            const double gap = groundGap(pagefixture::tagScene().cameras[channel], blocks[channel], channel);
            QVERIFY2(gap < 6.0, qPrintable(QString("%1: %2 px").arg(kReportNames[channel]).arg(gap)));
        }
    }

    // The back camera's points relabeled near for far, as an operator might by hand, fit as
    // exactly as the detector's order but put the camera below the ground: the second Calibrate
    // refuses that camera, which keeps the first block and Adjust values, and files the others.
    void pointsRelabeledNearForFarKeepTheEarlierCalibration()
    {
        AvmWindow avm(tagDirectory.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        QCOMPARE(::pressThenCalibrate(page), QString(kAllFinished));
        const Blocks first = engineBlocks();
        child<QComboBox>(page, "comboBox_adjustView")->setCurrentIndex(SV_ENUM_CAMERA_BACK);

        QVERIFY(pagefixture::enterAvmTab(page));
        auto& back = HandleCalibAccess::calibPoints(page)[SV_ENUM_CAMERA_BACK];
        std::reverse(std::begin(back), std::end(back));
        QCOMPARE(pressCalibrate(page), QString("Calibrating failed!\nLeft   : Finished!\nRight : Finished!\n"
                                               "Front : Finished!\nBack  : Calculate error\n"));

        const Blocks second = engineBlocks();
        QCOMPARE(adjustSteps::blockValues(second[SV_ENUM_CAMERA_BACK]),
                 adjustSteps::blockValues(first[SV_ENUM_CAMERA_BACK]));
        for (int32_t channel = 0; channel < SV_ENUM_CAMERA_BACK; ++channel) {
            const double gap = groundGap(pagefixture::tagScene().cameras[channel], second[channel], channel);
            QVERIFY2(gap < 6.0, qPrintable(QString("%1: %2 px").arg(kReportNames[channel]).arg(gap)));
        }
        QCOMPARE(child<QTabWidget>(page, "tabWidget_adjust")->currentIndex(), int(handleCalib::TabAdjust));
        QCOMPARE(child<QComboBox>(page, "comboBox_adjustView")->currentIndex(), int(SV_ENUM_CAMERA_BACK));
        const std::array<double, 10> values = adjustSteps::blockValues(first[SV_ENUM_CAMERA_BACK]);
        for (int id = 0; id < 10; ++id) {
            QCOMPARE(HandleCalibAccess::adjustEdits(page)[id]->text(), adjustSteps::valueText(values[id]));
        }
    }

    // The detector's corners reach Calibrate at their full precision whatever size the picture
    // is shown at: the smallest window, 1440 x 900 and 1920 x 1080 file the same blocks, within
    // half a picture pixel of one another on the ground each camera faces.
    void calibrationDoesNotDependOnTheWindowSize()
    {
        const QSize windows[3] = {QSize(1, 1), QSize(1440, 900), QSize(1920, 1080)};
        std::array<Blocks, 3> runs;
        QString figures;
        for (int run = 0; run < 3; ++run) {
            SV_s32DeinitParam();
            AvmWindow avm(tagDirectory.path(), windows[run]);
            QVERIFY(avm.ready);
            QCOMPARE(::pressThenCalibrate(avm.page), QString(kAllFinished));
            runs[run] = engineBlocks();
            const QSize shown = pagefixture::resultView(avm.page)->pixmap(Qt::ReturnByValue).size();
            figures += QString("\nshown at %1 x %2, to the true cameras:").arg(shown.width()).arg(shown.height());
            for (int32_t channel = 0; channel < 4; ++channel) {
                const double gap = groundGap(pagefixture::tagScene().cameras[channel], runs[run][channel], channel);
                figures += QString(" %1").arg(gap, 0, 'f', 3);
            }
        }
        double worst = 0.0;
        for (int a = 0; a < 3; ++a) {
            for (int b = a + 1; b < 3; ++b) {
                figures += QString("\nruns %1 and %2:").arg(a).arg(b);
                for (int32_t channel = 0; channel < 4; ++channel) {
                    const double gap = groundGap(runs[a][channel], runs[b][channel], channel);
                    figures += QString(" %1").arg(gap, 0, 'f', 3);
                    worst = std::max(worst, gap);
                }
            }
        }
        QVERIFY2(worst < 0.5, qPrintable(figures));
    }

    // The back camera has no picture, so choosing it empties the view: nothing to map against.
    void noShownPictureRefuses()
    {
        FixtureDirectory dir;
        for (int channel = 0; channel < 3; ++channel) {
            QVERIFY(dir.addJpeg(pictureName(channel), pagefixture::tagPicture(channel)));
        }
        AvmWindow avm(dir.path());
        QVERIFY(avm.ready);
        handleCalib& page = avm.page;
        child<QComboBox>(page, "comboBox_view")->setCurrentIndex(SV_ENUM_CAMERA_BACK);
        QVERIFY(pagefixture::resultView(page)->pixmap(Qt::ReturnByValue).isNull());
        pagefixture::setAllPoints(page, 7.0f);
        setDetectFlags(page, {true, false, true, false});
        CoutCapture log;

        QCOMPARE(pressAutoSelect(page, "Warning"), pictureScale::noShownPictureText());

        QVERIFY(allPointsAre(page, 7.0f));
        QCOMPARE(detectFlags(page), (QList<bool>{true, false, true, false}));
        QVERIFY(!log.text().contains("sv_detectPointStart"));
    }
};

SV_PAGE_TEST_MAIN(PageAutoSelectTest)
#include "page_autoselect_test.moc"
