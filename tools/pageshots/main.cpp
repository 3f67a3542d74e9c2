// Drives the main window's page through a session of named steps, the way the
// widget tests do, and saves the window's grab() after each step as
// <output>/<width>x<height>-<nn>-<step>.png, for every window size given.
// Runs offscreen unless QT_QPA_PLATFORM names another platform (xcb under Xvfb).
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QTextStream>

#include <functional>
#include <vector>

#include "calibrationToolMainWindow.h"
#include "handleCalib.h"
#include "page_fixture.h"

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

// Later steps build on the earlier ones; add new ones at the end.
const std::vector<Step> kSteps = {
    {"start", [](Session&) { return true; }},
    {"file-after-open",
     [](Session& s) { return pagefixture::open(s.shown.page(), pagefixture::Unit::Metric, s.pictures.path()); }},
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
    if (!pictures.addScenePictures("car") || !pictures.addParameterFile("scene.xml")) {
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
