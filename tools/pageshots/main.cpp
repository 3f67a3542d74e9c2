// Drives the main window's page through a session of named steps, the way the
// widget tests do, and saves the window's grab() after each step:
//   pageshots <output> [WIDTHxHEIGHT ...]
//     the page's controls on rendered pictures, as <output>/<width>x<height>-<nn>-<step>.png
//     for every window size given;
//   pageshots --first-calibration <picture directory> <output> [WIDTHxHEIGHT]
//     an operator's first calibration of that directory (Open, AVM tab, Auto Select Point,
//     Calibrate, Adjust, Save into a temporary directory), as <output>/<nn>-<step>.png, with
//     the boxes on the way pictured over the window.
// Runs offscreen unless QT_QPA_PLATFORM names another platform (xcb under Xvfb).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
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

// A picture to save under its step's name.
struct Shot {
    QString name;
    QPixmap picture;
};

// What the steps share: the directory Open chooses, the shown window, and the pictures a
// step took while a box was open.
struct Session {
    QString directory;
    pagefixture::ShownMainWindow& shown;
    std::vector<Shot> boxShots;

    // The window with the box drawn over its middle, where a box without a parent shows on a
    // screen the window fills; offscreen each is grabbed on its own.
    pagefixture::BoxSeen shootBox(const QString& name)
    {
        return [this, name](QWidget* box) {
            QPixmap picture = shown.window().grab();
            const QPixmap boxPicture = box->grab();
            QPainter painter(&picture);
            const QRect place(QPoint((picture.width() - boxPicture.width()) / 2,
                                     (picture.height() - boxPicture.height()) / 2),
                              boxPicture.size());
            painter.drawPixmap(place.topLeft(), boxPicture);
            painter.setPen(QPen(Qt::darkGray, 1));
            painter.drawRect(place.adjusted(-1, -1, 0, 0));
            boxShots.push_back({name, picture});
        };
    }
};

struct Step {
    const char* name;
    std::function<bool(Session&)> run;
    bool windowShot = true;  // false: the step's box shots are its pictures
};

// The File tab's picture choice moved from "car_l.jpg" and so on to `stem`_l.jpg and so on.
void choosePictures(handleCalib& page, const QString& stem)
{
    for (const char* combo : {"comboBox_leftView", "comboBox_rightView", "comboBox_frontView", "comboBox_backView"}) {
        auto* box = pagefixture::child<QComboBox>(page, combo);
        box->setCurrentText(stem + box->currentText().mid(box->currentText().lastIndexOf('_')));
    }
}

// The camera's eight points clicked on its board corners, the last one taken.
bool clickBoardCorners(handleCalib& page, int channel)
{
    pagefixture::clickBoardCorners(page, channel);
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
    const std::vector<QPointF> corners = pagefixture::shownBoardCorners(page, SV_ENUM_CAMERA_FRONT);
    QRect region(corners[0].toPoint(), corners[0].toPoint());
    for (int point : {1, 6, 7}) {
        region |= QRect(corners[point].toPoint(), corners[point].toPoint());
    }
    return region.adjusted(-15, -15, 15, 15);
}

bool startSelection(Session& s)
{
    handleCalib& page = s.shown.page();
    auto* fourPoint = pagefixture::child<QCheckBox>(page, "checkBox_autoSelectFourPoint");
    QTest::mouseClick(fourPoint, Qt::LeftButton, Qt::NoModifier, QPoint(10, fourPoint->height() / 2));
    const QRect region = leftBoardRegion(page);
    pagefixture::ctrlPress(page, region.topLeft());
    pagefixture::dragTo(pagefixture::resultView(page), pagefixture::inLabel(page, region.bottomRight()));
    return fourPoint->isChecked();
}

bool releaseSelection(Session& s)
{
    handleCalib& page = s.shown.page();
    pagefixture::ctrlRelease(page, leftBoardRegion(page).bottomRight());
    return !pagefixture::child<QComboBox>(page, "comboBox_view")->isEnabled();
}

// One press of Auto Select Point on the AVM tab, shown on the front camera; any "Detect
// Result" box fails the step.
bool pressAutoSelect(Session& s)
{
    handleCalib& page = s.shown.page();
    QTest::keyClick(&page, Qt::Key_F11);
    auto report = pagefixture::answerMessageBox("Detect Result");
    pagefixture::settleLayouts();
    QTest::mouseClick(pagefixture::child<QPushButton>(page, "btn_autoSelectPoint"), Qt::LeftButton);
    report->cancel();
    return !report->answered && pagefixture::child<QLineEdit>(page, "lineEdit_point8")->text() == "Completed";
}

// Out of the zoom, the tag pictures chosen on the File tab, then Auto Select Point.
bool autoSelectPoints(Session& s)
{
    handleCalib& page = s.shown.page();
    QTest::keyClick(&page, Qt::Key_Escape);
    pagefixture::child<QTabWidget>(page, "tabWidget_adjust")->setCurrentIndex(handleCalib::TabFile);
    choosePictures(page, "tags");
    return pagefixture::enterAvmTab(page) && pressAutoSelect(s);
}

// Calibrate with its result box answered (and pictured when `shot` is given): it must
// report success and go on to the Adjust tab.
bool calibrate(Session& s, const QString& shot = QString())
{
    handleCalib& page = s.shown.page();
    QString result;
    auto box = pagefixture::answerMessageBox("Calibration Result", QString(), &result,
                                             shot.isEmpty() ? pagefixture::BoxSeen() : s.shootBox(shot));
    pagefixture::child<QPushButton>(page, "btn_calibrate")->click();
    box->cancel();
    QTextStream(stdout) << result;
    return result.startsWith("Calibrating succeed!") &&
           pagefixture::child<QTabWidget>(page, "tabWidget_adjust")->currentIndex() == handleCalib::TabAdjust;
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
    const bool calibrated = calibrate(s);
    QTest::keyClick(&page, Qt::Key_Space);
    return calibrated;
}

// The calibrated cameras on the scene's pictures, the grid redrawn with the spacing's Return.
bool showTheSceneCalibrated(Session& s)
{
    handleCalib& page = s.shown.page();
    choosePictures(page, "car");
    QTest::keyClick(pagefixture::child<QLineEdit>(page, "lineEdit_grids"), Qt::Key_Return);
    return true;
}

// The Adjust tab with its panel's page of rotations (0), translations (1) or internal values
// (2), as its title's click opens it.
std::function<bool(Session&)> openAdjustPage(int index)
{
    return [index](Session& s) {
        pagefixture::child<QTabWidget>(s.shown.page(), "tabWidget_adjust")->setCurrentIndex(handleCalib::TabAdjust);
        pagefixture::child<QToolBox>(s.shown.page(), "toolBox_adjust")->setCurrentIndex(index);
        return true;
    };
}

bool doNothing(Session&)
{
    return true;
}

bool openMetric(Session& s, pagefixture::BoxSeen seen = {})
{
    return pagefixture::open(s.shown.page(), pagefixture::Unit::Metric, s.directory, std::move(seen));
}

// Later steps build on the earlier ones; add new ones at the end.
const std::vector<Step> kControlSteps = {
    {"start", doNothing},
    {"file-after-open", [](Session& s) { return openMetric(s); }},
    {"avm-eight-marks", markBoardCorners},
    {"avm-selecting", startSelection},
    {"avm-zoomed", releaseSelection},
    {"adjust-after-calibrate", calibrateAndShowTheGrid},
    {"adjust-scene-pictures", showTheSceneCalibrated},
    {"adjust-rotate-values", openAdjustPage(0)},
    {"adjust-translate-values", openAdjustPage(1)},
    {"avm-auto-select", autoSelectPoints},
    {"adjust-internal-values", openAdjustPage(2)},
};

// Save on the File tab into a temporary directory, whose export folder is listed.
bool saveIntoTemporaryDirectory(Session& s)
{
    handleCalib& page = s.shown.page();
    pagefixture::child<QTabWidget>(page, "tabWidget_adjust")->setCurrentIndex(handleCalib::TabFile);
    pagefixture::settleLayouts();
    const QTemporaryDir target;
    QString result;
    auto chooser = pagefixture::answerChooserTitled("Save As", target.path());
    auto box = pagefixture::answerMessageBox("Information", QString(), &result, s.shootBox("save-result"));
    pagefixture::child<QPushButton>(page, "btn_save")->click();
    chooser->cancel();
    box->cancel();
    QTextStream out(stdout);
    for (const QFileInfo& folder : QDir(target.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        out << folder.fileName() << "/: " << QDir(folder.filePath()).entryList(QDir::Files).join(" ") << "\n";
    }
    return result.contains("Saved Succeed!");
}

bool showFrontCameraOnAvmTab(Session& s)
{
    const bool entered = pagefixture::enterAvmTab(s.shown.page());
    QTest::keyClick(&s.shown.page(), Qt::Key_F11);
    return entered;
}

// An operator's first calibration of a picture directory with a tag board at each corner.
const std::vector<Step> kFirstCalibrationSteps = {
    {"start", doNothing},
    {"file-after-open", [](Session& s) { return openMetric(s, s.shootBox("open-unit-prompt")); }},
    {"avm-tab", showFrontCameraOnAvmTab},
    {"avm-auto-select", pressAutoSelect},
    {"calibrate", [](Session& s) { return calibrate(s, "calibrate-result"); }, false},
    {"adjust-after-calibrate", openAdjustPage(0)},
    {"save", saveIntoTemporaryDirectory, false},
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

// Saves the pictures of a run under <prefix><nn>-<name>.png, numbered in order.
class ShotWriter
{
public:
    ShotWriter(const QDir& output, const QString& prefix) : output(output), prefix(prefix) {}

    bool save(const Shot& shot)
    {
        const QString path =
            output.filePath(QString("%1%2-%3.png").arg(prefix).arg(next++, 2, 10, QChar('0')).arg(shot.name));
        if (!shot.picture.save(path)) {
            QTextStream(stdout) << "cannot write " << path << "\n";
            return false;
        }
        QTextStream(stdout) << path << "\n";
        return true;
    }

private:
    QDir output;
    QString prefix;
    int next = 0;
};

bool shootSession(const std::vector<Step>& steps, const QString& directory, QSize size, ShotWriter& writer)
{
    pagefixture::ShownMainWindow shown(size);
    Session session{directory, shown, {}};
    QTextStream out(stdout);
    for (const Step& step : steps) {
        if (!step.run(session)) {
            out << "step " << step.name << " failed at " << size.width() << "x" << size.height() << "\n";
            return false;
        }
        pagefixture::settleLayouts();
        std::vector<Shot> shots = std::move(session.boxShots);
        session.boxShots.clear();
        if (step.windowShot) {
            shots.push_back({step.name, shown.window().grab()});
        }
        for (const Shot& shot : shots) {
            if (!writer.save(shot)) {
                return false;
            }
        }
        const QSize actual = shown.window().size();
        out << "  window " << actual.width() << "x" << actual.height() << "\n"
            << viewSummary(shown.page()) << Qt::flush;
    }
    return true;
}

const char* const kUsage =
    "usage: pageshots <output directory> [WIDTHxHEIGHT ...]\n"
    "       pageshots --first-calibration <picture directory> <output directory> [WIDTHxHEIGHT]\n";

// Sizes from the arguments; false when one is not WIDTHxHEIGHT.
bool parseSizes(const QStringList& args, QList<QSize>* sizes)
{
    for (const QString& arg : args) {
        QSize size;
        if (!parseSize(arg, &size)) {
            return false;
        }
        *sizes << size;
    }
    return true;
}

bool makeOutput(const QDir& output)
{
    if (QDir().mkpath(output.path())) {
        return true;
    }
    QTextStream(stderr) << "cannot create " << output.path() << "\n";
    return false;
}

// The page's controls on the fixture's rendered pictures, at every size.
int shootControls(const QStringList& args)
{
    QList<QSize> sizes;
    if (args.isEmpty() || !parseSizes(args.mid(1), &sizes)) {
        QTextStream(stderr) << kUsage;
        return 2;
    }
    const QDir output(args.first());
    if (!makeOutput(output)) {
        return 1;
    }
    pagefixture::FixtureDirectory pictures;
    if (!pictures.addScenePictures("car") || !pictures.addBoardPictures("board") ||
        !pictures.addTagPictures("tags") || !pictures.addParameterFile("scene.xml")) {
        QTextStream(stderr) << "cannot write the picture directory\n";
        return 1;
    }
    for (const QSize& size : sizes.isEmpty() ? kDefaultSizes : sizes) {
        ShotWriter writer(output, QString("%1x%2-").arg(size.width()).arg(size.height()));
        if (!shootSession(kControlSteps, pictures.path(), size, writer)) {
            return 1;
        }
    }
    return 0;
}

// The first calibration of a picture directory, at one size.
int shootFirstCalibration(const QStringList& args)
{
    QList<QSize> sizes;
    if (args.size() < 2 || args.size() > 3 || !parseSizes(args.mid(2), &sizes)) {
        QTextStream(stderr) << kUsage;
        return 2;
    }
    const QDir output(args[1]);
    if (!makeOutput(output)) {
        return 1;
    }
    ShotWriter writer(output, QString());
    const QSize size = sizes.isEmpty() ? QSize(1600, 900) : sizes.first();
    return shootSession(kFirstCalibrationSteps, QDir(args[0]).absolutePath(), size, writer) ? 0 : 1;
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
    if (!args.isEmpty() && args.first() == "--first-calibration") {
        return shootFirstCalibration(args.mid(1));
    }
    return shootControls(args);
}
