// What one press of a main-window button costs, from the press to the changed
// labels painted, on the real main window found by its control names. Each timed
// step is the mouse click and then the event loop until the window has
// repainted. A benchmark, not a test: run it by hand (bench/README.md); CTest
// does not know it.
//
// Every timed click must change a label, or it would measure QLabel::setText
// returning early on an unchanged text. A drill allows that only nineteen
// times in a row ("Ещё пример" on problem 20 opens the modal end notice, and
// a second "Принять ответ" on one problem changes nothing), so each
// measurement is a fixed nineteen clicks on fresh windows, repeated for the
// median.

#include "core/problem_bank.h"
#include "tests/support/expected_texts.h"
#include "tests/support/problem_texts.h"
#include "tests/support/scripted_random.h"
#include "tests/support/to_string.h"
#include "tests/support/window_driver.h"
#include "ui/look.h"
#include "ui/main_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

namespace {

constexpr int clicksPerRun = 19;
const QString hint = Look::text(Expected::hint);

QString labelText(MainWindow *form, Control label)
{
    return WindowDriver(form).label(label)->text();
}

// A shown window whose drill has started on problem first.
std::unique_ptr<MainWindow> startedWindow(int first)
{
    auto form = std::make_unique<MainWindow>(std::make_unique<ScriptedRandom>(drawsFor({first})));
    form->show();
    WindowDriver(form.get()).click(Controls::start);
    return form;
}

// The button repaints itself at once on press and release; the labels are
// painted when the event loop comes round.
void clickAndRepaint(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

} // namespace

class BenchClick : public QObject
{
    Q_OBJECT

private slots:
    void acceptAnswer();
    void nextProblem();
};

// "Принять ответ" with a right answer typed: one window per click, each on
// its own problem, so that every click turns the verdict from the hint to
// "Верно".
void BenchClick::acceptAnswer()
{
    std::vector<std::unique_ptr<MainWindow>> windows;
    std::vector<QPushButton *> acceptButtons;
    for (int i = 0; i < clicksPerRun; ++i) {
        const int problem = i % int(ProblemBank::size()) + 1;
        windows.push_back(startedWindow(problem));
        // As a student leaves it: the answer typed, the box still in focus.
        const WindowDriver driver(windows.back().get());
        QLineEdit *answer = driver.answerBox();
        answer->setFocus();
        typeText(answer, ProblemText::cyrillicAnswer(problem));
        acceptButtons.push_back(driver.button(Controls::accept));
    }
    QVERIFY(QTest::qWaitForWindowExposed(windows.back().get()));
    QCoreApplication::processEvents();

    std::size_t clicked = 0;
    QBENCHMARK {
        // at() throws, failing the run, if asked for more clicks than windows.
        clickAndRepaint(acceptButtons.at(clicked++));
    }

    QVERIFY(clicked > 0);
    for (std::size_t i = 0; i < windows.size(); ++i)
        COMPARE_TEXT(labelText(windows[i].get(), Controls::verdict), i < clicked ? Look::text(Expected::correct) : hint);
}

// "Ещё пример" on an empty answer box: every click moves on to the next
// problem and counts one more mistake, so three labels change each time.
void BenchClick::nextProblem()
{
    const std::unique_ptr<MainWindow> form = startedWindow(1);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QPushButton *next = WindowDriver(form.get()).button(Controls::next);
    QCoreApplication::processEvents();

    int clicked = 0;
    QBENCHMARK {
        if (++clicked == Quiz::problemCount)
            QFAIL("the next click would end the drill; run at most 19 iterations");
        clickAndRepaint(next);
    }

    QVERIFY(clicked > 0);
    COMPARE_TEXT(labelText(form.get(), Controls::question), QString::number(clicked + 1));
    COMPARE_TEXT(labelText(form.get(), Controls::mistakes), QString::number(clicked));
    COMPARE_TEXT(labelText(form.get(), Controls::task), ProblemText::expression(form->quiz().orderAt(clicked + 1)));
}

int main(int argc, char *argv[])
{
    // No display is needed: the clicks go straight to the widgets.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication::setStyle(QStringLiteral("Fusion")); // as the program has it

    QStringList arguments = QCoreApplication::arguments();
    const auto given = [&](const char *option) { return arguments.contains(QLatin1String(option)); };
    if (!given("-iterations"))
        arguments << QStringLiteral("-iterations") << QString::number(clicksPerRun);
    // Qt 6.4 times QBENCHMARK in whole milliseconds, too coarse for one run of
    // nineteen clicks; the perf task clock counts nanoseconds of CPU time.
    // Where perf events are not allowed, Qt falls back to the wall clock.
    // -callgrind runs this program again under valgrind with -callgrindchild.
    const bool callgrind = given("-callgrind") || given("-callgrindchild");
    if (!callgrind && !given("-perf") && !given("-tickcounter") && !given("-eventcounter"))
        arguments << QStringLiteral("-perf") << QStringLiteral("-perfcounter") << QStringLiteral("task-clock");
    if (!callgrind && !given("-median"))
        arguments << QStringLiteral("-median") << QStringLiteral("21");

    BenchClick bench;
    return QTest::qExec(&bench, arguments);
}

#include "bench_click.moc"
