#pragma once

// Drives the drill's windows as a student would: finds a control of the
// table in controls.h, clicks it or presses it from the keyboard, types into
// the answer box, reads the shown texts, answers the notices, and runs the
// event loop the way the program does.

#include "tests/support/controls.h"
#include "tests/support/notice_catcher.h"
#include "tests/support/typing.h"
#include "ui/rules_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>

class WindowDriver
{
public:
    explicit WindowDriver(QWidget *window = nullptr) : window_(window) {}

    void setWindow(QWidget *window) { window_ = window; }

    // Deletes the driven window, then every other window still open (the
    // rules, a notice), so that the next test starts with none.
    void closeAll()
    {
        delete window_;
        window_ = nullptr;
        qDeleteAll(QApplication::topLevelWidgets());
    }

    // The control in the driven window. A missing control is a broken
    // window, not a failed check: the run stops there.
    template <class T>
    T *control(Control which) const
    {
        T *widget = window_ ? window_->findChild<T *>(QLatin1String(which.objectName)) : nullptr;
        if (!widget)
            qFatal("no control %s (%s)", which.role, which.objectName);
        return widget;
    }
    QLabel *label(Control which) const { return control<QLabel>(which); }
    QPushButton *button(Control which) const { return control<QPushButton>(which); }
    QLineEdit *answerBox() const { return control<QLineEdit>(Controls::answerBox); }

    void click(Control which) const { QTest::mouseClick(button(which), Qt::LeftButton); }
    void pressKey(Control which) const { QTest::keyClick(button(which), Qt::Key_Space); }

    // Replaces what the answer box holds by text, typed key by key.
    void type(const QString &text) const
    {
        answerBox()->clear();
        typeText(answerBox(), text);
    }

    SeenNotice clickExpectingNotice(Control which, const std::function<void()> &whileShown = {}) const
    {
        return pressOkOnNotice([&] { click(which); }, whileShown);
    }

    // The four lines the drill keeps up to date: task, question number,
    // mistakes count, verdict.
    QStringList shownTexts() const
    {
        return {label(Controls::task)->text(), label(Controls::question)->text(), label(Controls::mistakes)->text(),
                label(Controls::verdict)->text()};
    }

    // The one rules window, or nullptr; a second one stops the run.
    static QWidget *rulesWindow()
    {
        QWidget *found = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<RulesWindow *>(widget)) {
                if (found)
                    qFatal("more than one rules window");
                found = widget;
            }
        }
        return found;
    }

    // Control back in the event loop, as between two clicks of a student:
    // posted events run and closed windows are deleted.
    static void idle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the event loop as the program does until something ends it, and
    // returns its exit code; -1 if nothing did within the deadline. Closing
    // the last window posts a quit of its own as well: the program would end
    // there, but this process goes on, and the stale quit would end the next
    // event loop it starts, a notice's.
    static int runEventLoop(std::chrono::milliseconds deadline = std::chrono::seconds(10))
    {
        QTimer giveUp;
        giveUp.setSingleShot(true);
        giveUp.callOnTimeout([] { QCoreApplication::exit(-1); });
        giveUp.start(deadline);
        const int exitCode = QApplication::exec();
        QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
        return exitCode;
    }

private:
    // Follows the window's deletion, which tests do themselves too.
    QPointer<QWidget> window_;
};
