// The frameless main window: a start without stylesheet warnings, its title bar, dragging
// by it and its window buttons.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include "calibrationToolMainWindow.h"
#include "handleCalib.h"
#include "page_fixture.h"
#include "warning_log.h"

namespace {

// Sends a mouse event to the widget at a global position; unhandled events go
// on to the parents, as the window system's would.
void sendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint global)
{
    // A release reports no buttons still held, since the button has just been let go; press and
    // move report the button as held. A move sent with Qt::NoButton therefore reports nothing
    // held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // The local position is derived from the target, so one global point works whichever widget
    // receives the event.
    QMouseEvent event(type, target->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Finds a descendant by object name, searching recursively. A missing name stops the whole run
// through qFatal rather than handing a null pointer to the slot.
template <typename T>
T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(name);
    if (found == nullptr) {
        qFatal("no child named %s", name);
    }
    return found;
}

}  // namespace

// Each slot builds its own window, so no window state carries over from one slot to the next.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Every style sheet is parsed by the time each tab and each page of its panels has
    // been shown and painted once.
    void startsWithoutStylesheetWarnings()
    {
        // The log is created before the window, so construction-time warnings count. messages() is
        // reached statically, so it is cleared to drop anything recorded by earlier slots.
        const WarningLog warnings;
        WarningLog::messages().clear();
        calibrationToolMainWindow window;
        // Larger than the page's 1400×800 minimum plus the 50 px bar, so no page is squeezed while
        // it is painted.
        window.resize(1600, 900);
        window.show();
        // Waiting for exposure makes the grabs below paint real, laid-out widgets.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // grab() forces a paint of the whole window for each tab and page, which is when widget
        // style sheets get parsed.
        pagefixture::forEachTabPage(child<QTabWidget>(window, "tabWidget_adjust"), [&window] { window.grab(); });
        // Matches parser warnings by class name and any message mentioning "stylesheet" or "style
        // sheet", in any case.
        const QRegularExpression stylesheet("QCssParser|style ?sheet", QRegularExpression::CaseInsensitiveOption);
        // Comparing against an empty list makes a failure print the offending warnings.
        QCOMPARE(WarningLog::messages().filter(stylesheet), QStringList());
    }

    void showsItsOwnTitleBarAndThePage()
    {
        calibrationToolMainWindow window;
        // The label text is compared exactly, including its two leading spaces; the window title
        // below is a different string.
        QCOMPARE(child<QLabel>(window, "label_title")->text(), QString("  Parvelle v1.0"));
        QVERIFY(child<QLabel>(window, "label_titleLogo")->isHidden());
        QCOMPARE(window.windowTitle(), QString("Parvelle_v1.0"));
        const Qt::WindowFlags flags = window.windowFlags();
        // A frameless look comes from CustomizeWindowHint with every native decoration hint
        // cleared; the loop checks each of the five is off.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        for (Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                    Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint}) {
            QVERIFY(!flags.testFlag(hint));
        }
        // The form renames the page it holds.
        auto* page = child<handleCalib>(window, "widget");
        // The page sits directly in the central widget, with no container in between.
        QCOMPARE(page->parentWidget(), window.centralWidget());
        QCOMPARE(page->minimumSize(), QSize(1400, 800));
        // The bar's 50 px cap is what the drag rows rely on: local y 49 is its last row, and the
        // page's y 0 is just below it.
        QCOMPARE(child<QGroupBox>(window, "groupBox")->maximumHeight(), 50);
    }

    // pressAt is local to the named target. Only a left press inside the bar drags; the page and a
    // right button leave the window where it is.
    void dragMovesOnlyFromTheTitleBar_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QPoint>("pressAt");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        QTest::newRow("left on the title") << "label_title" << QPoint(60, 25) << int(Qt::LeftButton) << true;
        QTest::newRow("left on the bar's spacer") << "groupBox" << QPoint(700, 10) << int(Qt::LeftButton) << true;
        QTest::newRow("left on the bar's last row") << "groupBox" << QPoint(700, 49) << int(Qt::LeftButton) << true;
        QTest::newRow("left just below the bar") << "widget" << QPoint(700, 0) << int(Qt::LeftButton) << false;
        QTest::newRow("left on the page") << "widget" << QPoint(700, 400) << int(Qt::LeftButton) << false;
        QTest::newRow("right on the title") << "label_title" << QPoint(60, 25) << int(Qt::RightButton) << false;
    }

    void dragMovesOnlyFromTheTitleBar()
    {
        QFETCH(QString, target);
        QFETCH(QPoint, pressAt);
        QFETCH(int, button);
        QFETCH(bool, moves);
        calibrationToolMainWindow window;
        // Starts the window away from the screen's top edge, leaving room for the upward travel of
        // 23 px.
        window.move(100, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* pressed = child<QWidget>(window, qPrintable(target));
        const auto mouseButton = Qt::MouseButton(button);
        // Read after show, so the comparison uses where the window actually is rather than the
        // requested position.
        const QPoint start = window.pos();
        const QPoint cursor = pressed->mapToGlobal(pressAt);
        const QPoint travel(37, -23);

        sendMouse(pressed, QEvent::MouseButtonPress, mouseButton, cursor);
        // An intermediate step comes first. The window must follow the total offset from the press
        // point, so after both moves it ends at start + (37, −23), not at a sum of steps.
        sendMouse(&window, QEvent::MouseMove, mouseButton, cursor + QPoint(12, -3));
        sendMouse(&window, QEvent::MouseMove, mouseButton, cursor + travel);
        // The release happens at the last move's point, so it adds no further offset.
        sendMouse(&window, QEvent::MouseButtonRelease, mouseButton, cursor + travel);
        QCOMPARE(window.pos(), moves ? start + travel : start);

        // Once released, moving the mouse leaves the window where it is.
        const QPoint after = window.pos();
        // A move with no button held checks that the release ended the drag.
        sendMouse(&window, QEvent::MouseMove, Qt::NoButton, cursor + QPoint(200, 200));
        QCOMPARE(window.pos(), after);
    }

    void doubleClickTogglesMaximised()
    {
        calibrationToolMainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* title = child<QLabel>(window, "label_title");
        // The first double-click on the title maximises the window; the second restores it.
        QTest::mouseDClick(title, Qt::LeftButton);
        QVERIFY(window.isMaximized());
        QTest::mouseDClick(title, Qt::LeftButton);
        QVERIFY(!window.isMaximized());
    }

    void windowButtonsMinimiseMaximiseAndClose()
    {
        calibrationToolMainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        child<QPushButton>(window, "btn_max")->click();
        QVERIFY(window.isMaximized());
        child<QPushButton>(window, "btn_max")->click();
        QVERIFY(!window.isMaximized());
        child<QPushButton>(window, "btn_min")->click();
        QVERIFY(window.isMinimized());
        // The minimised window is restored before the close button is clicked.
        window.showNormal();
        child<QPushButton>(window, "btn_close")->click();
        // Clicking close hides the window; only visibility is checked here.
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
