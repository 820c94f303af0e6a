#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

// What a modal message box showed while it was up, and what came after it.
struct SeenNotice {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton *> buttons;
    QPointer<QWidget> parent;
    QStringList stray;  // further boxes raised by the same action, each closed unanswered
    bool stuck = false; // the box was still up long after its OK was pressed
};

// Runs action. If it opens a modal message box, records it, runs whileShown
// with the box still up, then presses its OK button the way a student would.
// A second box, or one that OK does not close, would leave the action
// waiting for ever: it is recorded and closed, so the caller can fail at
// once and say why.
inline SeenNotice pressOkOnNotice(const std::function<void()> &action,
                                  const std::function<void()> &whileShown = {})
{
    constexpr int stuckAfterMs = 5000;
    SeenNotice seen;
    QPointer<QMessageBox> answered;
    QElapsedTimer sinceAnswered;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box == answered) {
            if (sinceAnswered.elapsed() > stuckAfterMs) {
                seen.stuck = true;
                box->reject();
            }
            return;
        }
        if (seen.shown) {
            seen.stray.append(box->text());
            box->reject();
            return;
        }
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->buttons();
        seen.parent = box->parentWidget();
        if (whileShown)
            whileShown();
        answered = box;
        sinceAnswered.start();
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->reject();
    });
    poll.start();
    action();
    poll.stop();
    return seen;
}
