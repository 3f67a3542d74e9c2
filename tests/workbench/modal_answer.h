// Answers the next modal box or dialog for real: a timer waits until the
// application shows a modal widget and hands it to the answer.
#ifndef MODAL_ANSWER_H
#define MODAL_ANSWER_H

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

inline void answerNextModal(std::function<void(QWidget*)> answer)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        answer(modal);
    });
    poll->start();
}

#endif
