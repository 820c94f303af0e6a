#include "tests/support/drill_model.h"
#include "tests/support/expected_texts.h"
#include "tests/support/problem_texts.h"
#include "tests/support/scripted_random.h"
#include "tests/support/text.h"
#include "tests/support/to_string.h"
#include "tests/support/window_driver.h"
#include "tests/support/window_test.h"
#include "ui/look.h"
#include "ui/main_window.h"
#include "ui/rules_window.h"

#include <QClipboard>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

// Thousands of random actions on the real windows, each followed by a check
// of every label, the answer box, the counters and the rules window against
// the model of the drill's rules in tests/support. The run is seeded: the seed is
// printed first, and TILMORA_CLICK_SEED=<seed> replays it action for action;
// TILMORA_CLICK_ACTIONS changes the length.
//
// The drill order comes from a ScriptedRandom whose draws are made from the
// same seed, not from the clock: with the clock the order would differ at
// every replay and a failure met once might never come back.

namespace {

constexpr int problemCount = DrillModel::problems;
constexpr int defaultActions = 3000;

enum class ExpectedNotice {
    None,
    AnswerFirst,
    ConfirmAnswer,
    DrillOver
};

QString noticeText(ExpectedNotice notice)
{
    switch (notice) {
    case ExpectedNotice::None: return {};
    case ExpectedNotice::AnswerFirst: return Look::text(Expected::answerFirstNotice);
    case ExpectedNotice::ConfirmAnswer: return Look::text(Expected::confirmNotice);
    case ExpectedNotice::DrillOver: return Look::text(Expected::drillOverNotice);
    }
    return {};
}

ExpectedNotice noticeAfter(DrillModel::NextStep step)
{
    switch (step) {
    case DrillModel::NextStep::ConfirmNotice: return ExpectedNotice::ConfirmAnswer;
    case DrillModel::NextStep::EndNotice: return ExpectedNotice::DrillOver;
    case DrillModel::NextStep::Nothing:
    case DrillModel::NextStep::NextProblem: break;
    }
    return ExpectedNotice::None;
}

// One key press: the text it sends, and whether a line edit takes it. Qt's
// line edit refuses control characters, lone surrogates and unassigned code
// points from the keyboard; only a paste gets them into the box.
struct Key {
    QString text;
    bool taken = true;
};

Key key(char16_t unit, bool taken = true)
{
    return {QString(QChar(unit)), taken};
}

Key key(const char16_t *units)
{
    return {QString::fromUtf16(units), true};
}

QList<Key> plainKeys(const QString &text)
{
    QList<Key> keys;
    for (QChar c : text)
        keys.append({QString(c), true});
    return keys;
}

const QList<Key> &keysOfKind(int kind)
{
    static const QList<QList<Key>> kinds = [] {
        QList<QList<Key>> all(7);
        for (QChar c : QStringLiteral("0123456789+-()=хx"))
            all[0].append({QString(c), true});
        for (QChar c : QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяХАЯ"))
            all[1].append({QString(c), true});
        for (QChar c : QStringLiteral("abcdefghijklmnopqrstuvwxyzX"))
            all[2].append({QString(c), true});
        // Blanks: space, no-break space, ideographic space.
        all[3] = {key(u' '), key(u'\u00A0'), key(u'\u3000')};
        // Right-to-left and other invisible marks, Hebrew and Arabic letters,
        // a combining accent, a private-use character.
        all[4] = {key(u'\u200F'), key(u'\u200E'), key(u'\u202E'), key(u'\u200D'), key(u'\uFEFF'),
                  key(u'\u05D0'), key(u'\u0627'), key(u'\u0301'), key(u'\uE000')};
        // Characters beyond the first plane, one press each.
        all[5] = {key(u"\U0001D465"), key(u"\U0001F600")};
        all[6] = {key(u'\0', false), key(u'\x01', false), key(u'\t', false), key(u'\r', false),
                  key(u'\x7F', false), key(u'\u0085', false), key(u'\u0378', false),
                  key(u'\xD800', false), key(u'\xDBFF', false), key(u'\xDC00', false), key(u'\xDFFF', false)};
        return all;
    }();
    return kinds[kind];
}

} // namespace

// Qt Test stops printing after 2000 warnings, and a long run would lose the
// lines that tell how to replay a failure: WindowTest drops the offscreen
// platform's warnings at every showing of the rules window.
class TestRandomClicks : public WindowTest
{
    Q_OBJECT

private slots:
    void randomActions();

private:
    void init() override;
    void cleanup() override;

    QPushButton *button(Control which) const { return driver.button(which); }
    QLineEdit *answerBox() const { return driver.answerBox(); }

    int pick(int bound) { return int(random.bounded(quint32(bound))); }
    std::vector<float> drawOrder();
    void launch();
    void note(const QString &what);

    void act();
    void pressRules();
    void pressStart();
    void pressAccept();
    void pressNext();
    void typeTheAnswer();
    void answerAndAccept();
    void typeNearMiss();
    void typeKeys();
    void typeLongRun();
    void paste();
    void backspace();
    void selectAllDelete();
    void clearBox();
    void closeRules();
    void otherKeys();

    void press(Control which, ExpectedNotice expected);
    bool tabTo(QPushButton *target);
    void exitAndRelaunch();
    void type(const QList<Key> &keys, const QString &what);
    void acceptPressed();
    QList<Key> randomKeys(int count);
    QString randomUnits(int count);
    void typeAnswer(bool replace);
    bool wholeTextSelected();
    int problemToAnswer() const;
    void checkState();

    quint32 seed = 0;
    QRandomGenerator random;
    DrillModel drill;
    DrillModel::Order order{}; // the order the draws of this run give
    QString box;               // what the answer box should hold
    bool rulesOpen = false;    // whether the one rules window should be up
    bool startPressed = false;
    QPoint startHome;

    int step = 0;
    QStringList recent; // the last actions, printed on a failure
    int noticesSeen = 0, rightVerdicts = 0, drillsEnded = 0, launches = 0, editsOverSelection = 0;
};

void TestRandomClicks::init()
{
    WindowTest::init();
    if (qEnvironmentVariableIsSet("TILMORA_CLICK_SEED")) {
        bool given = false;
        seed = qEnvironmentVariable("TILMORA_CLICK_SEED").toUInt(&given);
        QVERIFY2(given, "TILMORA_CLICK_SEED must be a number from 0 to 4294967295");
    } else {
        seed = quint32(std::chrono::system_clock::now().time_since_epoch().count());
    }
    qInfo("random clicks: seed %u (replay with TILMORA_CLICK_SEED=%u)", seed, seed);
    random.seed(seed);
    step = 0;
    recent.clear();
    noticesSeen = rightVerdicts = drillsEnded = launches = editsOverSelection = 0;
    launch();
}

void TestRandomClicks::cleanup()
{
    if (QTest::currentTestFailed()) {
        // On the console too, whatever the test log is written to.
        std::fprintf(stderr, "random clicks: failed at action %d of seed %u; replay with TILMORA_CLICK_SEED=%u\n",
                     step, seed, seed);
        qInfo("random clicks: failed at action %d of seed %u; the last actions:", step, seed);
        for (const QString &line : recent)
            qInfo("  %s", qUtf8Printable(line));
    }
    WindowTest::cleanup();
    QGuiApplication::clipboard()->clear();
}

// Shuffles this run's order and returns draws that give it; now and then a
// draw hits a problem already taken, which the drill must draw again.
std::vector<float> TestRandomClicks::drawOrder()
{
    std::iota(order.begin(), order.end(), 1);
    for (int i = problemCount - 1; i > 0; --i)
        std::swap(order[std::size_t(i)], order[std::size_t(pick(i + 1))]);

    std::vector<float> draws;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && pick(4) == 0)
            draws.push_back(drawFor(order[std::size_t(pick(int(i)))]));
        const int n = order[i];
        if (n == 1 && pick(3) == 0)
            draws.push_back(0.0f);
        else if (n == problemCount && pick(3) == 0)
            draws.push_back(std::nextafter(1.0f, 0.0f));
        else
            draws.push_back(drawFor(n) + float(random.generateDouble() - 0.5) * 0.04f);
    }
    return draws;
}

void TestRandomClicks::launch()
{
    std::vector<float> draws = drawOrder();
    drill = DrillModel();
    box.clear();
    rulesOpen = false;
    startPressed = false;
    ++launches;
    openMainWindow(std::make_unique<ScriptedRandom>(std::move(draws)));
    if (QTest::currentTestFailed())
        return;
    startHome = button(Controls::start)->pos();
}

void TestRandomClicks::note(const QString &what)
{
    recent.append(QStringLiteral("%1: %2").arg(step).arg(what));
    if (recent.size() > 25)
        recent.removeFirst();
}

void TestRandomClicks::randomActions()
{
    const int actions = qEnvironmentVariableIsSet("TILMORA_CLICK_ACTIONS")
        ? qEnvironmentVariableIntValue("TILMORA_CLICK_ACTIONS")
        : defaultActions;
    QVERIFY(actions > 0);
    checkState();
    for (step = 1; step <= actions; ++step) {
        act();
        if (QTest::currentTestFailed())
            return;
        WindowDriver::idle();
        checkState();
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("random clicks: %d actions, %d drills launched, %d ended, %d notices, %d answers judged right, "
          "%d edits over a selected answer",
          actions, launches, drillsEnded, noticesSeen, rightVerdicts, editsOverSelection);
}

void TestRandomClicks::act()
{
    // "Выход" ends the drill; rare enough to let most drills run to the end.
    if (pick(250) == 0) {
        exitAndRelaunch();
        return;
    }
    static constexpr struct {
        int weight;
        void (TestRandomClicks::*action)();
    } actions[] = {
        {7, &TestRandomClicks::pressRules},
        {3, &TestRandomClicks::pressStart},
        {10, &TestRandomClicks::pressAccept},
        {14, &TestRandomClicks::pressNext},
        {5, &TestRandomClicks::typeTheAnswer},
        {8, &TestRandomClicks::answerAndAccept},
        {3, &TestRandomClicks::typeNearMiss},
        {12, &TestRandomClicks::typeKeys},
        {1, &TestRandomClicks::typeLongRun},
        {3, &TestRandomClicks::paste},
        {6, &TestRandomClicks::backspace},
        {3, &TestRandomClicks::selectAllDelete},
        {2, &TestRandomClicks::clearBox},
        {5, &TestRandomClicks::closeRules},
        {5, &TestRandomClicks::otherKeys},
    };
    int roll = pick(std::accumulate(std::begin(actions), std::end(actions), 0,
                                    [](int sum, const auto &row) { return sum + row.weight; }));
    for (const auto &row : actions) {
        if (roll < row.weight) {
            (this->*row.action)();
            return;
        }
        roll -= row.weight;
    }
}

void TestRandomClicks::pressRules()
{
    const bool allowed = drill.rulesOpen();
    press(Controls::rules, allowed ? ExpectedNotice::None : ExpectedNotice::AnswerFirst);
    rulesOpen = rulesOpen || allowed;
}

void TestRandomClicks::pressStart()
{
    press(Controls::start, ExpectedNotice::None);
    drill.start(order);
    startPressed = true;
}

void TestRandomClicks::pressAccept()
{
    press(Controls::accept, ExpectedNotice::None);
    acceptPressed();
}

void TestRandomClicks::pressNext()
{
    const DrillModel::NextStep expected = drill.next(toView(box));
    press(Controls::next, noticeAfter(expected));
    if (DrillModel::emptiesTheBox(expected))
        box.clear();
    drillsEnded += expected == DrillModel::NextStep::EndNotice && drill.position() == problemCount + 1;
}

void TestRandomClicks::typeTheAnswer()
{
    typeAnswer(pick(5) != 0);
}

void TestRandomClicks::answerAndAccept()
{
    typeAnswer(true);
    if (QTest::currentTestFailed())
        return;
    pressAccept();
}

void TestRandomClicks::typeNearMiss()
{
    const int problem = problemToAnswer();
    QString answer = pick(2) ? ProblemText::cyrillicAnswer(problem) : ProblemText::latinAnswer(problem);
    switch (pick(6)) {
    case 0: answer.append(u' '); break;
    case 1: answer.prepend(u' '); break;
    case 2: answer.prepend(QChar(u'\u200F')); break;
    case 3: answer.chop(1); break;
    case 4: answer.replace(QChar(u'х'), QChar(u'Х')).replace(QChar(u'x'), QChar(u'X')); break;
    case 5: answer = ProblemText::expression(problem); break;
    }
    answerBox()->clear();
    box.clear();
    type(plainKeys(answer), QStringLiteral("a near miss"));
}

void TestRandomClicks::typeKeys()
{
    type(randomKeys(1 + pick(12)), QStringLiteral("random keys"));
}

void TestRandomClicks::typeLongRun()
{
    type(randomKeys(80 + pick(220)), QStringLiteral("a long run"));
}

void TestRandomClicks::paste()
{
    // A long paste now and then: the box takes any length.
    const QString pasted = pick(5) == 0 ? randomUnits(20).repeated(50 + pick(150)) : randomUnits(1 + pick(30));
    note(QStringLiteral("paste %1 units").arg(pasted.size()));
    QGuiApplication::clipboard()->setText(pasted);
    if (wholeTextSelected())
        box.clear();
    QTest::keyClick(answerBox(), Qt::Key_V, Qt::ControlModifier);
    box += pasted;
}

void TestRandomClicks::backspace()
{
    const int presses = 1 + pick(3);
    note(QStringLiteral("backspace x%1").arg(presses));
    for (int i = 0; i < presses; ++i) {
        const bool selected = wholeTextSelected();
        QTest::keyClick(answerBox(), Qt::Key_Backspace);
        // One press takes a whole character beyond the first plane.
        const qsizetype n = box.size();
        if (selected)
            box.clear();
        else
            box.chop(n >= 2 && box.at(n - 1).isLowSurrogate() && box.at(n - 2).isHighSurrogate() ? 2 : 1);
    }
}

void TestRandomClicks::selectAllDelete()
{
    note(QStringLiteral("select all, delete"));
    QTest::keyClick(answerBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(answerBox(), Qt::Key_Delete);
    box.clear();
}

void TestRandomClicks::clearBox()
{
    note(QStringLiteral("clear"));
    answerBox()->clear();
    box.clear();
}

void TestRandomClicks::closeRules()
{
    if (!rulesOpen) {
        note(QStringLiteral("close rules: none open"));
        return;
    }
    QWidget *rules = WindowDriver::rulesWindow();
    QVERIFY(rules);
    note(QStringLiteral("close rules through the frame"));
    // What the frame's close button does.
    QVERIFY(rules->close());
    rulesOpen = false;
}

void TestRandomClicks::otherKeys()
{
    // Enter and Escape are bound to nothing in the main window; Escape closes
    // the rules. Tab moves the focus only.
    static constexpr Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backtab};
    const Qt::Key pressed = keys[pick(int(std::size(keys)))];
    QWidget *target = form->focusWidget() ? form->focusWidget() : form;
    if (rulesOpen && pick(4) == 0 && WindowDriver::rulesWindow())
        target = WindowDriver::rulesWindow();
    const bool closesRules = target == WindowDriver::rulesWindow() && pressed == Qt::Key_Escape;
    note(QStringLiteral("key %1 on %2").arg(QKeySequence(pressed).toString(), target->objectName()));
    const SeenNotice seen = pressOkOnNotice([&] { QTest::keyClick(target, pressed); });
    QVERIFY2(!seen.shown, qUtf8Printable(seen.text));
    if (closesRules)
        rulesOpen = false;
}

// Tabs through the main window, as a student would, until target has focus.
bool TestRandomClicks::tabTo(QPushButton *target)
{
    for (int i = 0; i < 8 && form->focusWidget() != target; ++i)
        QTest::keyClick(form->focusWidget() ? form->focusWidget() : form, Qt::Key_Tab);
    return form->focusWidget() == target;
}

// Presses the button with the mouse, or now and then from the keyboard. Once
// pressed, "Начало" sits beyond the window's edge, where only the keyboard
// reaches it.
void TestRandomClicks::press(Control which, ExpectedNotice expected)
{
    QPushButton *pressed = button(which);
    const bool fromKeyboard = (startPressed && pressed == button(Controls::start)) || pick(5) == 0;
    note(QStringLiteral("%1 \"%2\"%3, box %4 units")
             .arg(fromKeyboard ? QStringLiteral("key press") : QStringLiteral("click"), pressed->text(),
                  expected == ExpectedNotice::None ? QString() : QStringLiteral(", expecting \"%1\"").arg(noticeText(expected)))
             .arg(box.size()));
    if (fromKeyboard)
        QVERIFY2(tabTo(pressed), which.role);

    const SeenNotice seen = pressOkOnNotice([&] {
        if (fromKeyboard)
            driver.pressKey(which);
        else
            driver.click(which);
    });

    QVERIFY2(seen.stray.isEmpty(), qUtf8Printable(QStringLiteral("a second notice: ") + seen.stray.join(u'|')));
    QVERIFY2(!seen.stuck, "OK did not close the notice");
    QVERIFY2(seen.shown == (expected != ExpectedNotice::None),
             qUtf8Printable(seen.shown ? QStringLiteral("unexpected notice: ") + seen.text
                                       : QStringLiteral("missing notice: ") + noticeText(expected)));
    if (seen.shown) {
        ++noticesSeen;
        COMPARE_TEXT(seen.text, noticeText(expected));
        COMPARE_TEXT(seen.title, Expected::title);
        QCOMPARE(seen.icon, expected == ExpectedNotice::AnswerFirst ? QMessageBox::Warning : QMessageBox::Information);
        QCOMPARE(seen.buttons.size(), 1);
        QCOMPARE(seen.parent.data(), form);
    }
}

// "Выход", pressed inside the running event loop, must end it and close
// every window; the drill then starts afresh as a new run of the program.
void TestRandomClicks::exitAndRelaunch()
{
    note(QStringLiteral("exit"));
    const bool fromKeyboard = pick(5) == 0;
    QPushButton *exitButton = button(Controls::exit);
    if (fromKeyboard)
        QVERIFY(tabTo(exitButton));
    QTimer::singleShot(0, form, [&] {
        if (fromKeyboard)
            driver.pressKey(Controls::exit);
        else
            driver.click(Controls::exit);
    });
    int exitCode = -1;
    const SeenNotice seen = pressOkOnNotice([&] { exitCode = WindowDriver::runEventLoop(); });
    QVERIFY2(!seen.shown, qUtf8Printable(seen.text));
    QCOMPARE(exitCode, 0);
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));

    WindowDriver::idle();
    delete form;
    form = nullptr;
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    launch();
}

void TestRandomClicks::typeAnswer(bool replace)
{
    const int problem = problemToAnswer();
    const QString answer = pick(2) ? ProblemText::cyrillicAnswer(problem) : ProblemText::latinAnswer(problem);
    if (replace) {
        answerBox()->clear();
        box.clear();
    }
    type(plainKeys(answer), replace ? QStringLiteral("the answer") : QStringLiteral("the answer after the text"));
}

// The problem whose answer is worth typing: the one on view, or the first to
// come before the start.
int TestRandomClicks::problemToAnswer() const
{
    return order[std::size_t(std::clamp(drill.position(), 1, problemCount) - 1)];
}

void TestRandomClicks::acceptPressed()
{
    const std::u16string before = drill.verdict;
    drill.accept(toView(box));
    rightVerdicts += drill.verdict == Expected::correct && before != Expected::correct;
}

void TestRandomClicks::type(const QList<Key> &keys, const QString &what)
{
    QString shown;
    for (const Key &k : keys) {
        for (QChar c : k.text)
            shown += c.unicode() >= 0x20 && c.unicode() < 0x7F ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    }
    note(QStringLiteral("type %1, %2 keys: %3").arg(what).arg(keys.size()).arg(shown.left(160)));
    bool selected = wholeTextSelected();
    for (const Key &k : keys) {
        typeText(answerBox(), k.text);
        if (!k.taken)
            continue;
        if (selected)
            box.clear();
        selected = false;
        box += k.text;
    }
}

QList<Key> TestRandomClicks::randomKeys(int count)
{
    // Mostly what an answer is made of, then letters, blanks and the rest.
    static constexpr int kindWeights[] = {40, 15, 15, 8, 7, 5, 10};
    QList<Key> keys;
    for (int i = 0; i < count; ++i) {
        int roll = pick(100);
        int kind = 0;
        while (roll >= kindWeights[kind])
            roll -= kindWeights[kind++];
        const QList<Key> &choice = keysOfKind(kind);
        keys.append(choice[pick(int(choice.size()))]);
    }
    return keys;
}

QString TestRandomClicks::randomUnits(int count)
{
    QString units;
    for (const Key &k : randomKeys(count))
        units += k.text;
    return units;
}

// Tabbing into the answer box selects its text, which the next key then
// replaces. When that happens depends on the focus and the active window,
// which are Qt's business; the test reads the selection off the box instead
// of predicting it, and checkState() makes sure it is all the text or none.
bool TestRandomClicks::wholeTextSelected()
{
    const bool selected = answerBox()->hasSelectedText();
    editsOverSelection += selected;
    return selected;
}

void TestRandomClicks::checkState()
{
    const QuizDisplay &display = form->quiz().display();
    const QStringList shown = driver.shownTexts();
    COMPARE_TEXT(shown, (QStringList{Look::text(display.expressionText), Look::text(display.questionText), Look::text(display.mistakesText), Look::text(display.verdictText)}));
    COMPARE_TEXT(shown, (QStringList{Look::text(drill.task), Look::text(drill.question), Look::text(drill.mistakesShown), Look::text(drill.verdict)}));

    const Quiz &quiz = form->quiz();
    QCOMPARE(quiz.questionNumber(), drill.position());
    QCOMPARE(quiz.attempts(), drill.tries());
    QCOMPARE(quiz.mistakes(), drill.mistakes());
    QCOMPARE(quiz.answerAccepted(), drill.tries() > 0);
    if (drill.position() > 0) {
        for (int position = 1; position <= problemCount; ++position)
            QCOMPARE(quiz.orderAt(position), drill.order()[std::size_t(position - 1)]);
    }
    if (answerBox()->text() != box) {
        QFAIL(qPrintable(QStringLiteral("the answer box holds %1 units, expected %2; first difference at %3")
                             .arg(answerBox()->text().size())
                             .arg(box.size())
                             .arg(std::mismatch(box.begin(), box.end(), answerBox()->text().begin(),
                                                answerBox()->text().end())
                                      .first
                                  - box.begin())));
    }

    if (answerBox()->hasSelectedText())
        QVERIFY2(answerBox()->selectedText() == box, "part of the answer box is selected");

    int rulesWindows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<RulesWindow *>(widget)) {
            ++rulesWindows;
            QVERIFY(widget->isVisible());
        }
    }
    QVERIFY2(rulesWindows <= 1, "more than one rules window");
    QCOMPARE(rulesWindows, rulesOpen ? 1 : 0);

    QVERIFY(form->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(button(Controls::start)->pos(), startPressed ? QPoint(1133, 0) : startHome);
}

QTEST_MAIN(TestRandomClicks)
#include "tst_random_clicks.moc"
