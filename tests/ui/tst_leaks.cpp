#include "tests/support/expected_texts.h"
#include "tests/support/problem_texts.h"
#include "tests/support/to_string.h"
#include "tests/support/window_driver.h"
#include "tests/support/window_test.h"
#include "ui/look.h"
#include "ui/main_window.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QWindow>

// Whatever the windows make while the drill runs they must free again: the
// rules window at every close, the notices once answered, the lot with the
// main window. Live widgets and every QObject reachable from the application
// and its windows are counted before and after, with closed windows deleted.
// Objects that nothing reaches any more are LeakSanitizer's to find in the
// sanitizer build.

namespace {

struct LiveCount {
    qsizetype widgets = 0;
    qsizetype objects = 0;
};

void idle()
{
    WindowDriver::idle();
}

QWidget *rulesWindow()
{
    return WindowDriver::rulesWindow();
}

LiveCount liveCount()
{
    idle();
    QSet<QObject *> reachable;
    const auto addTree = [&](QObject *root) {
        reachable.insert(root);
        for (QObject *child : root->findChildren<QObject *>())
            reachable.insert(child);
    };
    addTree(qApp);
    for (QWidget *widget : QApplication::topLevelWidgets())
        addTree(widget);
    for (QWindow *window : QGuiApplication::topLevelWindows())
        addTree(window);
    return {QApplication::allWidgets().size(), reachable.size()};
}

} // namespace

class TestLeaks : public WindowTest
{
    Q_OBJECT

private slots:
    void rulesOpenedAndClosedAThousandTimes();
    void wholeDrillLeavesNothingBehind();
    void mainWindowTakesTheRulesWithIt_data();
    void mainWindowTakesTheRulesWithIt();

private:
    void init() override;
    void cleanup() override;
    void launch();
    // Clicks the button; returns the text of the notice it raised, if any.
    QString click(Control which)
    {
        const SeenNotice seen = driver.clickExpectingNotice(which);
        if (!seen.stray.isEmpty() || seen.stuck)
            qFatal("%s: a notice too many or one that would not close", which.role);
        return seen.shown ? seen.text : QString();
    }
    void type(const QString &text) { driver.type(text); }
    void runDrill();
};

void TestLeaks::init()
{
    WindowTest::init();
    launch();
}

void TestLeaks::cleanup()
{
    WindowTest::cleanup();
    idle();
}

// The drill asks problems 7, 15, 2, then the rest ascending.
void TestLeaks::launch()
{
    openMainWindow({7, 15, 2});
}

void TestLeaks::rulesOpenedAndClosedAThousandTimes()
{
    // Whatever Qt makes once, at the first window, is made before the count.
    QVERIFY(click(Controls::rules).isEmpty());
    QVERIFY(rulesWindow());
    rulesWindow()->close();
    const LiveCount before = liveCount();
    QVERIFY(!rulesWindow());

    for (int round = 0; round < 1000; ++round) {
        QVERIFY(click(Controls::rules).isEmpty());
        const QPointer<QWidget> rules = rulesWindow();
        QVERIFY(rules);
        // Asked for again while open, it is the same window.
        if (round % 3 == 0) {
            QVERIFY(click(Controls::rules).isEmpty());
            QCOMPARE(rulesWindow(), rules.data());
        }
        // What the frame's close button does.
        QVERIFY(rules->close());
        idle();
        QVERIFY2(rules.isNull(), qPrintable(QStringLiteral("round %1").arg(round)));
    }

    const LiveCount after = liveCount();
    qInfo("live widgets %lld -> %lld, reachable objects %lld -> %lld", qlonglong(before.widgets),
          qlonglong(after.widgets), qlonglong(before.objects), qlonglong(after.objects));
    QCOMPARE(after.widgets, before.widgets);
    QCOMPARE(after.objects, before.objects);
}

// A drill of every kind of answer and every notice, and a few presses past
// its end.
void TestLeaks::runDrill()
{
    const QList<int> order{7, 15, 2, 1, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20};
    const QString confirm = Look::text(Expected::confirmNotice);
    const QString answerFirst = Look::text(Expected::answerFirstNotice);
    const QString over = Look::text(Expected::drillOverNotice);

    QVERIFY(click(Controls::start).isEmpty());
    for (int position = 1; position <= 20; ++position) {
        const int problem = order[position - 1];
        switch (position % 4) {
        case 0: // right, with the rules read afterwards
            type(ProblemText::cyrillicAnswer(problem));
            QVERIFY(click(Controls::accept).isEmpty());
            QVERIFY(click(Controls::rules).isEmpty());
            break;
        case 1: // typed, not accepted, then accepted when asked to
            type(QStringLiteral("х+1"));
            COMPARE_TEXT(click(Controls::next), confirm);
            QVERIFY(click(Controls::accept).isEmpty());
            break;
        case 2: // the rules asked for first, then no answer at all
            COMPARE_TEXT(click(Controls::rules), answerFirst);
            break;
        case 3: // wrong, and the rules window from before closed
            type(QStringLiteral("0"));
            QVERIFY(click(Controls::accept).isEmpty());
            if (QWidget *rules = rulesWindow())
                rules->close();
            break;
        }
        COMPARE_TEXT(click(Controls::next), position < 20 ? QString() : over);
    }

    COMPARE_TEXT(click(Controls::next), over);
    type(QStringLiteral("5"));
    COMPARE_TEXT(click(Controls::next), confirm);
    QVERIFY(click(Controls::accept).isEmpty());
    COMPARE_TEXT(click(Controls::next), over);
    QVERIFY(click(Controls::rules).isEmpty());
    QVERIFY(rulesWindow());
    rulesWindow()->close();
    QCOMPARE(form->quiz().mistakes(), 15);
}

void TestLeaks::wholeDrillLeavesNothingBehind()
{
    // A first drill on a window of its own: Qt makes some objects once, at
    // their first use, and keeps them for the rest of the run (the keyboard
    // device at the first key press).
    runDrill();
    if (QTest::currentTestFailed())
        return;
    delete form;
    form = nullptr;
    const LiveCount withoutWindow = liveCount();

    launch();
    const LiveCount before = liveCount();
    runDrill();
    if (QTest::currentTestFailed())
        return;
    const LiveCount after = liveCount();
    qInfo("during the drill: live widgets %lld -> %lld, reachable objects %lld -> %lld", qlonglong(before.widgets),
          qlonglong(after.widgets), qlonglong(before.objects), qlonglong(after.objects));
    QCOMPARE(after.widgets, before.widgets);
    QCOMPARE(after.objects, before.objects);

    delete form;
    form = nullptr;
    const LiveCount gone = liveCount();
    qInfo("over the window's life: live widgets %lld -> %lld, reachable objects %lld -> %lld",
          qlonglong(withoutWindow.widgets), qlonglong(gone.widgets), qlonglong(withoutWindow.objects),
          qlonglong(gone.objects));
    QCOMPARE(gone.widgets, withoutWindow.widgets);
    QCOMPARE(gone.objects, withoutWindow.objects);
}

void TestLeaks::mainWindowTakesTheRulesWithIt_data()
{
    QTest::addColumn<QString>("rulesState");
    QTest::newRow("rules on screen") << "open";
    QTest::newRow("rules closed, not yet deleted") << "closed";
    QTest::newRow("after Выход") << "exit";
    QTest::newRow("rules never opened") << "never";
}

// The rules window has no parent; the main window deletes it, in whatever
// state it is left.
void TestLeaks::mainWindowTakesTheRulesWithIt()
{
    QFETCH(QString, rulesState);

    // Warm-up on the window of init(), as above.
    QVERIFY(click(Controls::rules).isEmpty());
    rulesWindow()->close();
    delete form;
    form = nullptr;
    const LiveCount before = liveCount();

    launch();
    if (rulesState != QLatin1String("never")) {
        QVERIFY(click(Controls::rules).isEmpty());
        QVERIFY(rulesWindow());
    }
    if (rulesState == QLatin1String("closed")) {
        rulesWindow()->close();
    } else if (rulesState == QLatin1String("exit")) {
        // Pressed inside the running event loop, as the program runs it.
        QTimer::singleShot(0, form, [this] { driver.click(Controls::exit); });
        QCOMPARE(WindowDriver::runEventLoop(), 0);
    }
    const QPointer<QWidget> rules = rulesWindow();
    delete form;
    form = nullptr;
    QVERIFY(!rules);

    const LiveCount after = liveCount();
    QCOMPARE(after.widgets, before.widgets);
    QCOMPARE(after.objects, before.objects);
}

QTEST_MAIN(TestLeaks)
#include "tst_leaks.moc"
