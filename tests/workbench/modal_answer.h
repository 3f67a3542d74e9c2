// Answers the next modal box or dialog for real: a timer waits until the
// application shows a dialog and hands it to the answer. Every wait has a timeout
// after which it dismisses whatever dialog is in front, so a test never hangs.
#ifndef MODAL_ANSWER_H
#define MODAL_ANSWER_H

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

constexpr int kDialogTimeoutMs = 15000;

// The dialog in front: the active modal widget, or else a visible top-level dialog
// (a dialog shown before its exec() starts is not always on the modal stack).
inline QWidget* frontDialog()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible()) {
        return modal;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(top) != nullptr && top->isVisible()) {
            return top;
        }
    }
    return nullptr;
}

// A message box by its first button (some ignore Escape and their close button),
// any other dialog by reject().
inline void dismissDialog(QWidget* dialog)
{
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (box != nullptr && !box->buttons().isEmpty()) {
        box->buttons().first()->click();
    } else if (auto* plain = qobject_cast<QDialog*>(dialog)) {
        plain->reject();
    } else {
        dialog->close();
    }
}

// One pending answer; it stops polling once answered, cancelled or timed out with
// nothing left in front.
struct DialogWait {
    QPointer<QTimer> poll;
    QElapsedTimer clock;
    bool answered = false;
    bool timedOut = false;
    int dismissed = 0;  // dialogs it had to dismiss after its timeout

    void cancel()
    {
        if (poll != nullptr) {
            poll->stop();
            poll->deleteLater();
        }
    }
};

// Hands the next dialog in front that `matches` to `answer`.
inline std::shared_ptr<DialogWait> answerNextDialog(std::function<bool(QWidget*)> matches,
                                                    std::function<void(QWidget*)> answer,
                                                    int timeoutMs = kDialogTimeoutMs)
{
    auto wait = std::make_shared<DialogWait>();
    auto* poll = new QTimer(qApp);
    wait->poll = poll;
    wait->clock.start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [wait, matches, answer, timeoutMs]() {
        QWidget* dialog = frontDialog();
        if (wait->timedOut || wait->clock.elapsed() > timeoutMs) {
            wait->timedOut = true;
            if (dialog == nullptr) {
                wait->cancel();
                return;
            }
            ++wait->dismissed;
            dismissDialog(dialog);
            return;
        }
        if (dialog == nullptr || !matches(dialog)) {
            return;
        }
        wait->answered = true;
        wait->cancel();
        answer(dialog);
    });
    poll->start();
    return wait;
}

// Dismisses every dialog still in front after timeoutMs; matches nothing before.
inline std::shared_ptr<DialogWait> dismissLateDialogs(int timeoutMs)
{
    return answerNextDialog([](QWidget*) { return false; }, [](QWidget*) {}, timeoutMs);
}

inline std::shared_ptr<DialogWait> answerNextModal(std::function<void(QWidget*)> answer)
{
    return answerNextDialog([](QWidget*) { return true; }, std::move(answer));
}

#endif
