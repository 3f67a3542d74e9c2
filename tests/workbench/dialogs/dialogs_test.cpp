// The sample-picture dialog and the version dialog, run modally and answered
// the way an operator would.
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include "MessageBoxDialog.h"
#include "calibrationExampleDialog.h"
#include "handleCalib.h"
#include "modal_answer.h"

namespace {

// Returns the first push button whose text is exactly the given text. qFatal does not return, so
// the nullptr only satisfies the return type.
QPushButton* buttonWithText(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    qFatal("no button %s", qPrintable(text));
    return nullptr;
}

QString focusedButtonText()
{
    // If the focus is not on a push button, the result is an empty string, which then shows up in
    // the collected order.
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    return button != nullptr ? button->text() : QString();
}

}  // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // Only Space and Escape close the sample dialog; Return, letters and F1 leave it open.
    void sampleDialogKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Space") << int(Qt::Key_Space) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("A") << int(Qt::Key_A) << false;
        QTest::newRow("F1") << int(Qt::Key_F1) << false;
    }

    void sampleDialogKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, closes);
        calibrationExampleDialog dialog;
        bool stayedOpen = false;
        // The answer runs from the poll timer inside exec()'s event loop. If the dialog is still
        // open, a Space closes it, so exec() returns without waiting for the timeout.
        answerNextModal([&](QWidget* modal) {
            QTest::keyClick(modal, Qt::Key(key));
            // keyClick is delivered synchronously, so visibility right after it shows whether that
            // key closed the dialog.
            stayedOpen = modal->isVisible();
            if (stayedOpen) {
                QTest::keyClick(modal, Qt::Key_Space);
            }
        });
        dialog.exec();
        QCOMPARE(stayedOpen, !closes);
        QVERIFY(!dialog.isVisible());
    }

    void sampleDialogHasAFixedSize()
    {
        calibrationExampleDialog dialog;
        QCOMPARE(dialog.objectName(), QString("calibrationExampleDialog"));
        QCOMPARE(dialog.minimumSize(), QSize(400, 300));
        QCOMPARE(dialog.maximumSize(), QSize(400, 300));
        QCOMPARE(dialog.windowTitle(), QString("Dialog"));
    }

    // Maps each button text to what askVersion returns: older 0, old 1, vertical 2, new 3.
    void askVersionReturnsTheChoice_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("version");
        QTest::newRow("older") << "H_Screen(older)" << 0;
        QTest::newRow("old") << "H_Screen(old)" << 1;
        QTest::newRow("vertical") << "V_Screen" << 2;
        QTest::newRow("new") << "H_Screen(new)" << 3;
    }

    void askVersionReturnsTheChoice()
    {
        QFETCH(QString, button);
        QFETCH(int, version);
        handleCalib page;
        QString title;
        answerNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            QTest::mouseClick(buttonWithText(modal, button), Qt::LeftButton);
        });
        // askVersion blocks in its modal dialog; the queued answer clicks the button from inside
        // it.
        QCOMPARE(page.askVersion(), version);
        // The title is captured inside the answer and compared only after the dialog has returned.
        QCOMPARE(title, QString("Version Selection"));
    }

    // The dialog writes its choice through the pointer. The result is reset to −1 between press
    // and release, so each event is shown to store the choice on its own.
    void pressAndClickBothStoreTheChoice()
    {
        int result = -1;
        MessageBoxDialog dialog(&result);
        QPushButton* vertical = buttonWithText(&dialog, "V_Screen");
        QTest::mousePress(vertical, Qt::LeftButton);
        QCOMPARE(result, 2);
        result = -1;
        QTest::mouseRelease(vertical, Qt::LeftButton);
        QCOMPARE(result, 2);
    }

    void escapeKeepsTheVersionDialogOpen()
    {
        handleCalib page;
        bool openAfterEscape = false;
        answerNextModal([&](QWidget* modal) {
            // Escape alone does not close this dialog. close() then ends it with no choice made,
            // so askVersion gives −1.
            QTest::keyClick(modal, Qt::Key_Escape);
            openAfterEscape = modal->isVisible();
            modal->close();
        });
        QCOMPARE(page.askVersion(), -1);
        QVERIFY(openAfterEscape);
    }

    void closingWithoutAChoiceReturnsMinusOne()
    {
        handleCalib page;
        answerNextModal([](QWidget* modal) { modal->close(); });
        QCOMPARE(page.askVersion(), -1);
    }

    void tabOrderStartsAtTheOldHorizontalScreen()
    {
        handleCalib page;
        QStringList order;
        // Expected focus order: old first, then new, older and V_Screen, then wrapping back to old
        // after the fourth Tab.
        answerNextModal([&order](QWidget* modal) {
            // Shown is not yet focused: activation arrives later, the later the slower the build.
            if (QTest::qWaitForWindowActive(modal)) {
                order << focusedButtonText();
                for (int i = 0; i < 4; ++i) {
                    // Each Tab goes to whichever widget currently has focus, moving along the
                    // focus chain.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    order << focusedButtonText();
                }
            }
            modal->close();
        });
        page.askVersion();
        QCOMPARE(order, (QStringList{"H_Screen(old)", "H_Screen(new)", "H_Screen(older)", "V_Screen", "H_Screen(old)"}));
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
