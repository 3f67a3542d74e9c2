// Drives the main window's page through a session of named steps, the way the
// widget tests do, and saves the window's grab() after each step as
// <output>/<width>x<height>-<nn>-<step>.png, for every window size given.
// Runs offscreen unless QT_QPA_PLATFORM names another platform (xcb under Xvfb).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBox>
#include <QTextStream>

#include <functional>
#include <vector>

#include "calibrationToolMainWindow.h"
#include "handleCalib.h"
#include "modal_answer.h"
#include "page_fixture.h"
#include "sv_engine.h"

namespace {

// What the steps share: the picture directory and the shown window.
struct Session {
    pagefixture::FixtureDirectory& pictures;
    pagefixture::ShownMainWindow& shown;
};

struct Step {
    const char* name;
    std::function<bool(Session&)> run;
};

QLabel* resultView(handleCalib& page)
{
    return pagefixture::child<QLabel>(page, "label_resultView");
}

// The camera's board corners where label_resultView shows them.
std::vector<QPoint> shownBoardCorners(handleCalib& page, int channel = SV_ENUM_CAMERA_FRONT)
{
    const QSize shown = resultView(page)->pixmap(Qt::ReturnByValue).size();
    std::vector<QPoint> corners;
    for (const cv::Point2d& corner : pagefixture::boardCorners(channel)) {
        corners.push_back(pagefixture::shownPosition(corner, shown).toPoint());
    }
    return corners;
}

// The File tab's picture choice moved from "car_l.jpg" and so on to `stem`_l.jpg and so on.
void choosePictures(handleCalib& page, const QString& stem)
{
    for (const char* combo : {"comboBox_leftView", "comboBox_rightView", "comboBox_frontView", "comboBox_backView"}) {
        auto* box = pagefixture::child<QComboBox>(page, combo);
        box->setCurrentText(stem + box->currentText().mid(box->currentText().lastIndexOf('_')));
    }
}

// The camera chosen with its key (F9 to F12) and its eight points clicked on the board corners.
bool clickBoardCorners(handleCalib& page, int channel)
{
    QTest::keyClick(&page, Qt::Key(Qt::Key_F9 + channel));
    const std::vector<QPoint> corners = shownBoardCorners(page, channel);
    for (int i = 0; i < 8; ++i) {
        pagefixture::child<QComboBox>(page, "comboBox_point")->setCurrentIndex(i);
        pagefixture::clickPicture(page, corners[i]);
    }
    return pagefixture::child<QLineEdit>(page, "lineEdit_point8")->text() == "Completed";
}

// The File tab's picture choice moved to the board pictures, then the AVM tab on the front
// camera with its eight points clicked on the board corners.
bool markBoardCorners(Session& s)
{
    handleCalib& page = s.shown.page();
    choosePictures(page, "board");
    return pagefixture::enterAvmTab(page) && clickBoardCorners(page, SV_ENUM_CAMERA_FRONT);
}

// The region around the left board, with Four Point chosen.
QRect leftBoardRegion(handleCalib& page)
{
    const std::vector<QPoint> corners = shownBoardCorners(page);
    QRect region(corners[0], corners[0]);
    for (int point : {1, 6, 7}) {
        region |= QRect(corners[point], corners[point]);
    }
    return region.adjusted(-15, -15, 15, 15);
}

bool startSelection(Session& s)
{
    handleCalib& page = s.shown.page();
    auto* fourPoint = pagefixture::child<QCheckBox>(page, "checkBox_autoSelectFourPoint");
    QTest::mouseClick(fourPoint, Qt::LeftButton, Qt::NoModifier, QPoint(10, fourPoint->height() / 2));
    const QRect region = leftBoardRegion(page);
    QLabel* label = resultView(page);
    QTest::mousePress(label, Qt::LeftButton, Qt::ControlModifier, pagefixture::labelPosition(*label, region.topLeft()));
    const QPoint end = pagefixture::labelPosition(*label, region.bottomRight());
    QMouseEvent move(QEvent::MouseMove, end, label->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::ControlModifier);
    QApplication::sendEvent(label, &move);
    return fourPoint->isChecked();
}

bool releaseSelection(Session& s)
{
    handleCalib& page = s.shown.page();
    QLabel* label = resultView(page);
    QTest::mouseRelease(label, Qt::LeftButton, Qt::ControlModifier,
                        pagefixture::labelPosition(*label, leftBoardRegion(page).bottomRight()));
    return !pagefixture::child<QComboBox>(page, "comboBox_view")->isEnabled();
}

// Out of the zoom, the tag pictures chosen on the File tab, and one press of Auto Select
// Point on the AVM tab, shown on the front camera; any "Detect Result" box fails the step.
bool autoSelectPoints(Session& s)
{
    handleCalib& page = s.shown.page();
    QTest::keyClick(&page, Qt::Key_Escape);
    pagefixture::child<QTabWidget>(page, "tabWidget_adjust")->setCurrentIndex(handleCalib::TabFile);
    choosePictures(page, "tags");
    if (!pagefixture::enterAvmTab(page)) {
        return false;
    }
    QTest::keyClick(&page, Qt::Key_F11);
    auto report = pagefixture::answerMessageBox("Detect Result");
    pagefixture::settleLayouts();
    QTest::mouseClick(pagefixture::child<QPushButton>(page, "btn_autoSelectPoint"), Qt::LeftButton);
    report->cancel();
    return !report->answered && pagefixture::child<QLineEdit>(page, "lineEdit_point8")->text() == "Completed";
}

// Out of the zoom, the other three cameras' corners clicked, Calibrate (its result box
// answered), then the grid on the Adjust tab.
bool calibrateAndShowTheGrid(Session& s)
{
    handleCalib& page = s.shown.page();
    QTest::keyClick(&page, Qt::Key_Escape);
    for (int channel : {SV_ENUM_CAMERA_LEFT, SV_ENUM_CAMERA_RIGHT, SV_ENUM_CAMERA_BACK}) {
        if (!clickBoardCorners(page, channel)) {
            return false;
        }
    }
    QString result;
    auto box = pagefixture::answerMessageBox("Calibration Result", QString(), &result);
    pagefixture::child<QPushButton>(page, "btn_calibrate")->click();
    box->cancel();
    QTextStream(stdout) << result;
    QTest::keyClick(&page, Qt::Key_Space);
    return result.startsWith("Calibrating succeed!") &&
           pagefixture::child<QTabWidget>(page, "tabWidget_adjust")->currentIndex() == handleCalib::TabAdjust;
}

// The calibrated cameras on the scene's pictures, the grid redrawn with the spacing's Return.
bool showTheSceneCalibrated(Session& s)
{
    handleCalib& page = s.shown.page();
    choosePictures(page, "car");
    QTest::keyClick(pagefixture::child<QLineEdit>(page, "lineEdit_grids"), Qt::Key_Return);
    return true;
}

// The adjust panel's page of rotations (0) or translations (1), as its title's click opens it.
std::function<bool(Session&)> openAdjustPage(int index)
{
    return [index](Session& s) {
        pagefixture::child<QToolBox>(s.shown.page(), "toolBox_adjust")->setCurrentIndex(index);
        return true;
    };
}

// Later steps build on the earlier ones; add new ones at the end.
const std::vector<Step> kSteps = {
    {"start", [](Session&) { return true; }},
    {"file-after-open",
     [](Session& s) { return pagefixture::open(s.shown.page(), pagefixture::Unit::Metric, s.pictures.path()); }},
    {"avm-eight-marks", markBoardCorners},
    {"avm-selecting", startSelection},
    {"avm-zoomed", releaseSelection},
    {"adjust-after-calibrate", calibrateAndShowTheGrid},
    {"adjust-scene-pictures", showTheSceneCalibrated},
    {"adjust-rotate-values", openAdjustPage(0)},
    {"adjust-translate-values", openAdjustPage(1)},
    {"avm-auto-select", autoSelectPoints},
};

const QList<QSize> kDefaultSizes = {QSize(1422, 872), QSize(1600, 900), QSize(1920, 1080)};

bool parseSize(const QString& text, QSize* size)
{
    const QRegularExpressionMatch match = QRegularExpression("^(\\d+)x(\\d+)$").match(text);
    if (!match.hasMatch()) {
        return false;
    }
    *size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    return true;
}

// Where the two view labels ended up and what they show, for checking the pictures.
QString viewSummary(handleCalib& page)
{
    QString summary;
    for (const char* name : {"label_resultView", "label_singleView"}) {
        const QLabel* label = pagefixture::child<QLabel>(page, name);
        const QSize shown = label->pixmap(Qt::ReturnByValue).size();
        summary += QString("  %1 %2x%3 at (%4, %5), shows %6x%7%8\n")
                       .arg(name)
                       .arg(label->width())
                       .arg(label->height())
                       .arg(label->x())
                       .arg(label->y())
                       .arg(shown.width())
                       .arg(shown.height())
                       .arg(label->isVisible() ? "" : ", hidden");
    }
    return summary;
}

bool shootSession(pagefixture::FixtureDirectory& pictures, QSize size, const QDir& output)
{
    pagefixture::ShownMainWindow shown(size);
    Session session{pictures, shown};
    QTextStream out(stdout);
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        if (!kSteps[i].run(session)) {
            out << "step " << kSteps[i].name << " failed at " << size.width() << "x" << size.height() << "\n";
            return false;
        }
        pagefixture::settleLayouts();
        const QSize actual = shown.window().size();
        const QString name = QString("%1x%2-%3-%4.png")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(i, 2, 10, QChar('0'))
                                 .arg(kSteps[i].name);
        if (!shown.window().grab().save(output.filePath(name))) {
            out << "cannot write " << output.filePath(name) << "\n";
            return false;
        }
        out << output.filePath(name) << " (window " << actual.width() << "x" << actual.height() << ")\n"
            << viewSummary(shown.page());
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool usable = !args.isEmpty();
    QList<QSize> sizes;
    for (const QString& arg : args.mid(1)) {
        QSize size;
        usable = usable && parseSize(arg, &size);
        sizes << size;
    }
    if (!usable) {
        QTextStream(stderr) << "usage: pageshots <output directory> [WIDTHxHEIGHT ...]\n";
        return 2;
    }
    const QDir output(args.first());
    if (!QDir().mkpath(output.path())) {
        QTextStream(stderr) << "cannot create " << output.path() << "\n";
        return 1;
    }
    pagefixture::FixtureDirectory pictures;
    if (!pictures.addScenePictures("car") || !pictures.addBoardPictures("board") ||
        !pictures.addTagPictures("tags") ||
        !pictures.addParameterFile("scene.xml")) {
        QTextStream(stderr) << "cannot write the picture directory\n";
        return 1;
    }
    for (const QSize& size : sizes.isEmpty() ? kDefaultSizes : sizes) {
        if (!shootSession(pictures, size, output)) {
            return 1;
        }
    }
    return 0;
}
