/*
 * Opens the real main window for each test, works it by clicks, key presses and inserted text, and
 * compares labels, geometry, fonts, focus and quiz counters with expected values. init() fixes the
 * order of the problems, so a test can name the one on view. Most tests act through thin forwards
 * to the inherited driver, read the changing labels back as one list, and compare that list before
 * and after an action. Message boxes are modal, so they are answered from inside the driver's call
 * and then examined from the record it returns. Tests about ending the program queue their actions
 * on timers first and then run the event loop, which blocks until the program would quit.
 */
#include "tests/support/expected_faces.h"
#include "tests/support/expected_texts.h"
#include "tests/support/problem_texts.h"
#include "tests/support/to_string.h"
#include "tests/support/window_driver.h"
#include "tests/support/window_test.h"
#include "ui/announcer.h"
#include "ui/look.h"
#include "ui/main_window.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The resting text of the verdict line, not the text of the label Controls::hint, which
// launchState() compares separately. All three strings are built before QTEST_MAIN creates the
// application, so Look::text() must not need one.
const QString hint = Look::text(Expected::hint);
const QString correct = Look::text(Expected::correct);
const QString wrong = Look::text(Expected::wrong);

} // namespace

// The drill asks problems 11, 20, 4, then the rest ascending.
class TestMainWindow : public WindowTest
{
    Q_OBJECT

public:
    TestMainWindow() : WindowTest({.testPalette = true}) {}

private slots:
    void launchState();
    void controlsSitWhereDrawn_data();
    void controlsSitWhereDrawn();
    void textsFitTheirBoxes();
    void focusOrder();
    void tabIntoTheAnswerKeepsItsCaret();
    void enterAndEscapeDoNothing();
    void everyControlHasAnAccessibleName();

    void startShowsTheFirstProblem();
    void startButtonPressedAgainFromTheKeyboard();
    void nextBeforeStartDoesNothing();
    void answerIsJudged_data();
    void answerIsJudged();
    void unacceptedAnswerAsksForConfirmation();
    void unansweredProblemCountsAMistake();
    void longPastedAnswerIsKeptWhole();
    void wholeDrill();

    void rulesAreGatedByTheDrill();
    void rulesWindowIsSingleAndRecreated();
    void rulesOutliveTheMainWindow();
    void exitEndsTheProgram();

private:
    void init() override;

    QLabel *label(Control which) const { return driver.label(which); }
    QPushButton *button(Control which) const { return driver.button(which); }
    QLineEdit *answerBox() const { return driver.answerBox(); }
    void click(Control which) { driver.click(which); }
    void type(const QString &text) { driver.type(text); }
    // whileShown runs while the notice is still up, which is the one moment to read the window
    // behind it; wholeDrill() uses it that way.
    SeenNotice clickExpectingNotice(Control which, const std::function<void()> &whileShown = {})
    {
        return driver.clickExpectingNotice(which, whileShown);
    }
    // The order is task, question number, mistakes, verdict. Lists compared with this must keep
    // it: after the start it gives the expression, "1", "" and the hint.
    QStringList labelTexts() const { return driver.shownTexts(); }
    static QWidget *rulesWindow() { return WindowDriver::rulesWindow(); }
    void checkNotice(const SeenNotice &notice, std::u16string_view text, QMessageBox::Icon icon);
};

// Qt Test calls this before every test function and every data row, so no test inherits a moved
// start button, typed text or counted mistakes from another.
void TestMainWindow::init()
{
    WindowTest::init();
    openMainWindow({11, 20, 4});
}

// One modal message box over the main window, captioned with the program's
// name, with the text, the icon and a single button.
void TestMainWindow::checkNotice(const SeenNotice &notice, std::u16string_view text, QMessageBox::Icon icon)
{
    // A failed check returns from checkNotice() only. The test is marked as failed, but its caller
    // carries on with the next statement.
    QVERIFY(notice.shown);
    COMPARE_TEXT(notice.title, Expected::title);
    COMPARE_TEXT(notice.text, text);
    QCOMPARE(notice.icon, icon);
    QCOMPARE(notice.buttons.size(), 1);
    QCOMPARE(notice.parent.data(), form);
    QVERIFY2(notice.stray.isEmpty(), qUtf8Printable(QStringLiteral("a second notice: ") + notice.stray.join(u'|')));
    QVERIFY2(!notice.stuck, "OK did not close the notice");
}

void TestMainWindow::launchState()
{
    COMPARE_TEXT(form->windowTitle(), Expected::title);
    QCOMPARE(form->size(), QSize(706, 487));
    // Equal minimum and maximum sizes are what keep the user from resizing the window; the size
    // compared above alone would not show that.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QCOMPARE(form->palette().color(QPalette::Window), QColor(128, 255, 255));
    QVERIFY(!form->windowIcon().isNull());
    QCOMPARE(form->windowIcon().availableSizes(), QList<QSize>{QSize(48, 48)});

    COMPARE_TEXT(labelTexts(), (QStringList{"", "", "", hint}));
    COMPARE_TEXT(label(Controls::questionCaption)->text(), QStringLiteral("Задано вопросов:"));
    // The two blanks between the words belong to the expected caption; textsFitTheirBoxes()
    // measures the same string.
    COMPARE_TEXT(label(Controls::mistakesCaption)->text(), QStringLiteral("Сделано  ошибок:"));
    COMPARE_TEXT(label(Controls::instruction)->text(), QStringLiteral("Раскройте скобки в математическом выражении"));
    COMPARE_TEXT(label(Controls::hint)->text(), QStringLiteral("(Без пробелов. Буквы - строчные. Порядок слагаемых сохранить.)"));
    QVERIFY(answerBox()->text().isEmpty());
    // focusOrder() and startButtonPressedAgainFromTheKeyboard() both send their first Tab from
    // here and count on this starting point.
    QCOMPARE(QApplication::focusWidget(), button(Controls::rules));

    const QStringList captions{"Правила", "Начало", "Принять ответ", "Ещё пример", "Выход"};
    const Control buttons[] = {Controls::rules, Controls::start, Controls::accept, Controls::next, Controls::exit};
    for (int i = 0; i < 5; ++i)
        COMPARE_TEXT(button(buttons[i])->text(), captions[i]);

    // The picture is drawn unscaled from the top-left corner and fills the window.
    const QImage picture = Look::background(1);
    // One pixel more each way than the window, so the window's last pixel (705, 486) still falls
    // inside the picture.
    QCOMPARE(picture.size(), QSize(707, 488));
    // grab() returns device pixels, so comparing equal coordinates holds at a device pixel ratio
    // of 1. The points below lie clear of the controls, the highest of which begin at y = 72.
    const QImage shot = form->grab().toImage();
    for (const QPoint corner : {QPoint(0, 0), QPoint(705, 0), QPoint(0, 486), QPoint(705, 486), QPoint(353, 30)})
        QCOMPARE(shot.pixelColor(corner), picture.pixelColor(corner));
}

void TestMainWindow::controlsSitWhereDrawn_data()
{
    QTest::addColumn<Control>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<qreal>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QColor>("textColour");
    QTest::addColumn<int>("alignment"); // both ways; buttons always centre

    const QColor navy(0, 0, 128), blue(0, 0, 192), red(255, 0, 0), black(0, 0, 0);
    // Texts sit midway down their boxes, so the task and the answer share one line.
    const int left = Qt::AlignLeft | Qt::AlignVCenter, centre = Qt::AlignCenter, right = Qt::AlignRight | Qt::AlignVCenter;
    const QString arial = ExpectedFace::arial(), msSansSerif = ExpectedFace::msSansSerif();
    // controlRow() supplies the first column: each row streams six values for the seven columns
    // declared above, in the order geometry, size, bold, face, colour, alignment.
    controlRow(Controls::questionCaption) << QRect(80, 72, 129, 17) << 9.75 << true << arial << navy << left;
    controlRow(Controls::question) << QRect(208, 72, 41, 25) << 12.0 << true << arial << navy << centre;
    controlRow(Controls::start) << QRect(312, 80, 113, 33) << 12.0 << true << arial << black << centre;
    controlRow(Controls::mistakesCaption) << QRect(496, 72, 129, 17) << 9.75 << true << arial << navy << left;
    controlRow(Controls::mistakes) << QRect(624, 72, 41, 25) << 12.0 << true << arial << red << centre;
    controlRow(Controls::instruction) << QRect(96, 136, 521, 25) << 15.75 << false << arial << blue << centre;
    controlRow(Controls::hint) << QRect(64, 160, 577, 25) << 12.0 << false << arial << black << centre;
    controlRow(Controls::verdict) << QRect(152, 184, 401, 25) << 12.0 << true << msSansSerif << red << centre;
    // The task ends at x = 72 + 305 = 377 and the answer box begins at 384. With the task aligned
    // right and the answer left, the two read as one expression across a gap of 7 pixels.
    controlRow(Controls::task) << QRect(72, 208, 305, 49) << 24.0 << false << arial << blue << right;
    controlRow(Controls::answerBox) << QRect(384, 208, 257, 49) << 24.0 << false << arial << blue << left;
    controlRow(Controls::accept) << QRect(288, 256, 153, 33) << 12.0 << true << arial << black << centre;
    controlRow(Controls::next) << QRect(296, 320, 137, 33) << 12.0 << true << arial << black << centre;
    controlRow(Controls::rules) << QRect(176, 384, 137, 33) << 12.0 << true << arial << black << centre;
    controlRow(Controls::exit) << QRect(408, 384, 129, 33) << 12.0 << true << arial << black << centre;
}

void TestMainWindow::controlsSitWhereDrawn()
{
    QFETCH(Control, control);
    QFETCH(QRect, geometry);
    QFETCH(qreal, pointSize);
    QFETCH(bool, bold);
    QFETCH(QString, face);
    QFETCH(QColor, textColour);
    QFETCH(int, alignment);

    // Fetched as a plain QWidget because the rows mix three kinds of control; the casts below pick
    // the palette roles that fit each kind.
    QWidget *widget = driver.control<QWidget>(control);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->font().pointSizeF(), pointSize);
    QCOMPARE(widget->font().bold(), bold);
    // QFontInfo names the face actually found on the system, while font().family() would only
    // repeat the one asked for and hide a substitution.
    QCOMPARE(QFontInfo(widget->font()).family(), face);

    const QPalette palette = widget->palette();
    if (auto *box = qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(palette.color(QPalette::Text), textColour);
        QCOMPARE(palette.color(QPalette::Base), QColor(192, 255, 255));
        QCOMPARE(int(box->alignment()), alignment);
    } else if (qobject_cast<QPushButton *>(widget)) {
        // The row's alignment is not compared in this branch, since QPushButton has no such
        // property.
        QCOMPARE(palette.color(QPalette::Button), QColor(128, 255, 255));
        QCOMPARE(palette.color(QPalette::ButtonText), textColour);
        QVERIFY(widget->isEnabled());
    } else {
        QCOMPARE(palette.color(QPalette::WindowText), textColour);
        QCOMPARE(palette.color(QPalette::Window), QColor(192, 255, 255));
        // A child widget paints its Window colour only with this flag set. Without it the palette
        // check above would still pass while the picture showed through the label.
        QVERIFY(widget->autoFillBackground());
        // Keeps the labels out of the Tab chain that focusOrder() walks.
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
        QCOMPARE(int(qobject_cast<QLabel *>(widget)->alignment()), alignment);
    }
}

void TestMainWindow::textsFitTheirBoxes()
{
    // The longest texts each label or button can show: a substitute face that
    // ran wider would clip them.
    click(Controls::start);
    const QStringList longest{"Задано вопросов:", "Сделано  ошибок:", "20", "88",
                              "Раскройте скобки в математическом выражении",
                              "(Без пробелов. Буквы - строчные. Порядок слагаемых сохранить.)", hint};
    // Runs parallel to longest, entry by entry, and the loop is bounded by longest alone: a text
    // added there without a label here would read past the end of this array.
    const Control labels[] = {Controls::questionCaption, Controls::mistakesCaption, Controls::question, Controls::mistakes,
                              Controls::instruction, Controls::hint, Controls::verdict};
    for (int i = 0; i < int(longest.size()); ++i) {
        QLabel *shown = label(labels[i]);
        // contentsRect() leaves out frame and margins, so this is the room the text really has.
        QVERIFY2(shown->fontMetrics().horizontalAdvance(longest[i]) <= shown->contentsRect().width(), labels[i].role);
        QVERIFY2(shown->fontMetrics().height() <= shown->contentsRect().height(), labels[i].role);
    }
    QLabel *task = label(Controls::task);
    // Measuring the expressions directly covers all 20 problems without playing the drill up to
    // each of them.
    for (int n = 1; n <= 20; ++n)
        QVERIFY2(task->fontMetrics().horizontalAdvance(ProblemText::expression(n)) <= task->contentsRect().width(), qUtf8Printable(ProblemText::expression(n)));
    // sizeHint() covers the caption plus the style's padding. The start button has already moved
    // beyond the edge by now, but it is still a child of the form and is measured too.
    for (QPushButton *shown : form->findChildren<QPushButton *>())
        QVERIFY2(shown->sizeHint().width() <= shown->width(), qUtf8Printable(shown->text()));
}

void TestMainWindow::focusOrder()
{
    // Focus begins on the rules button, so six Tabs pass the five other controls and return to it.
    // A control added to or dropped from the chain breaks the cycle.
    const Control order[] = {Controls::start, Controls::next, Controls::exit, Controls::answerBox, Controls::accept, Controls::rules};
    for (const Control &control : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(control.objectName));
    }
}

// Coming back to a typed answer, the student continues it where it ends;
// nothing is selected for a screen reader to read out on the way in.
void TestMainWindow::tabIntoTheAnswerKeepsItsCaret()
{
    driver.type(QStringLiteral("4-2х+8х"));
    // The two ways in by keyboard: forward from the control before the box in the Tab order, and
    // backward from the one after it. Left to itself, QLineEdit selects its whole text when focus
    // arrives by either key.
    for (const auto &[from, key] : {std::pair{Controls::exit, Qt::Key_Tab}, std::pair{Controls::accept, Qt::Key_Backtab}}) {
        // Takes the focus out of the box first, so that each round really enters it anew.
        button(from)->setFocus();
        QTest::keyClick(button(from), key);
        QCOMPARE(QApplication::focusWidget(), answerBox());
        QVERIFY(!answerBox()->hasSelectedText());
        // "4-2х+8х" has 7 characters, so 7 is the position after the last one.
        QCOMPARE(answerBox()->cursorPosition(), 7);
    }
}

void TestMainWindow::enterAndEscapeDoNothing()
{
    click(Controls::start);
    const QStringList before = labelTexts();
    const auto pressAll = [&] {
        // The casts give the braced list a single element type; a QLineEdit pointer and a
        // QPushButton pointer side by side would not deduce one.
        for (QWidget *widget : {static_cast<QWidget *>(answerBox()), static_cast<QWidget *>(button(Controls::rules))}) {
            widget->setFocus();
            for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(widget, Qt::Key(key));
        }
    };
    type(QStringLiteral("х+1-4х"));
    QVERIFY(!pressOkOnNotice(pressAll).shown);
    COMPARE_TEXT(labelTexts(), before);
    // No attempt means that Enter did not accept the typed text. The two checks after it show that
    // Escape did not close the window and that Enter did not press the focused rules button.
    QCOMPARE(form->quiz().attempts(), 0);
    QVERIFY(form->isVisible());
    QVERIFY(!rulesWindow());
}

void TestMainWindow::everyControlHasAnAccessibleName()
{
    // Before the start the task and question labels are blank, and a QLabel with no name of its
    // own is announced by its text.
    click(Controls::start);
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        // The announcer is no control: it only speaks what the controls show.
        if (qobject_cast<Announcer *>(widget) || qobject_cast<Announcer *>(widget->parentWidget()))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        const QString name = accessible->text(QAccessible::Name);
        const QString description = accessible->text(QAccessible::Description);
        QVERIFY2(!name.isEmpty() || !description.isEmpty(), qPrintable(widget->objectName()));
    }
    COMPARE_TEXT(QAccessible::queryAccessibleInterface(answerBox())->text(QAccessible::Name), QStringLiteral("Ответ"));
    COMPARE_TEXT(QAccessible::queryAccessibleInterface(button(Controls::accept))->text(QAccessible::Name), QStringLiteral("Принять ответ"));
    COMPARE_TEXT(QAccessible::queryAccessibleInterface(label(Controls::task))->text(QAccessible::Name), ProblemText::expression(11));
}

void TestMainWindow::startShowsTheFirstProblem()
{
    // Taken before the click, because the press moves the button and its size must survive the
    // move.
    const QSize size = button(Controls::start)->size();
    click(Controls::start);
    COMPARE_TEXT(labelTexts(), (QStringList{ProblemText::expression(11), "1", "", hint}));
    QVERIFY(answerBox()->text().isEmpty());

    QPushButton *start = button(Controls::start);
    // The window is 706 pixels wide, so x = 1133 puts the button wholly outside it.
    QCOMPARE(start->geometry(), QRect(QPoint(1133, 0), size));
    QVERIFY(!form->rect().intersects(start->geometry()));
    // isVisible() stays true for a widget that is merely outside its parent's area. Neither hidden
    // nor disabled, the button can still take focus and be pressed from the keyboard.
    QVERIFY(start->isVisible() && start->isEnabled());
    QCOMPARE(start->focusPolicy(), Qt::StrongFocus);
}

void TestMainWindow::startButtonPressedAgainFromTheKeyboard()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button(Controls::start));
    QTest::keyClick(button(Controls::start), Qt::Key_Space);
    QCOMPARE(button(Controls::start)->pos(), QPoint(1133, 0));
    QCOMPARE(QApplication::focusWidget(), button(Controls::start));

    click(Controls::accept);
    type(QStringLiteral("typed"));
    const QStringList before = labelTexts();
    // A copy taken before the second press: a restart that drew the problems again would show up
    // as a different order.
    const Quiz::Order order = form->quiz().order();
    QTest::keyClick(button(Controls::start), Qt::Key_Space);
    COMPARE_TEXT(labelTexts(), before);
    QCOMPARE(form->quiz().order(), order);
    COMPARE_TEXT(answerBox()->text(), QStringLiteral("typed"));
    QCOMPARE(button(Controls::start)->pos(), QPoint(1133, 0));
}

void TestMainWindow::nextBeforeStartDoesNothing()
{
    type(QStringLiteral("typed"));
    // The same press with typed text after the start raises the confirmation notice; see
    // unacceptedAnswerAsksForConfirmation().
    QVERIFY(!clickExpectingNotice(Controls::next).shown);
    COMPARE_TEXT(labelTexts(), (QStringList{"", "", "", hint}));
    COMPARE_TEXT(answerBox()->text(), QStringLiteral("typed"));
}

void TestMainWindow::answerIsJudged_data()
{
    QTest::addColumn<QString>("answerText");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("mistakesAfterAdvance");

    // With no mistake made the label stays blank instead of showing "0", hence the empty last
    // column.
    QTest::newRow("Cyrillic letter") << ProblemText::cyrillicAnswer(11) << correct << "";
    QTest::newRow("Latin letter") << ProblemText::latinAnswer(11) << correct << "";
    // The first letter is Latin and the last Cyrillic. Either alphabet is accepted throughout, but
    // not both in one answer.
    QTest::newRow("mixed letters") << QStringLiteral("x+1-4х") << wrong << "1";
    // The answer is compared untrimmed, so one blank at the end makes it wrong.
    QTest::newRow("trailing blank") << ProblemText::cyrillicAnswer(11) + " " << wrong << "1";
}

void TestMainWindow::answerIsJudged()
{
    QFETCH(QString, answerText);
    QFETCH(QString, verdict);
    QFETCH(QString, mistakesAfterAdvance);

    click(Controls::start);
    type(answerText);
    click(Controls::accept);
    // The mistakes entry is still blank here even in the rows judged wrong; the label changes with
    // the advance, where the last column is compared.
    COMPARE_TEXT(labelTexts(), (QStringList{ProblemText::expression(11), "1", "", verdict}));
    COMPARE_TEXT(answerBox()->text(), answerText);

    QVERIFY(!clickExpectingNotice(Controls::next).shown);
    COMPARE_TEXT(labelTexts(), (QStringList{ProblemText::expression(20), "2", mistakesAfterAdvance, hint}));
    QVERIFY(answerBox()->text().isEmpty());
}

void TestMainWindow::unacceptedAnswerAsksForConfirmation()
{
    click(Controls::start);
    type(QStringLiteral("х+1-4х"));
    // Taken after typing, so the comparison below shows that the refused advance kept the problem,
    // its number and the verdict line as they were.
    const QStringList before = labelTexts();

    checkNotice(clickExpectingNotice(Controls::next), Expected::confirmNotice, QMessageBox::Information);

    COMPARE_TEXT(labelTexts(), before);
    COMPARE_TEXT(answerBox()->text(), QStringLiteral("х+1-4х"));
    QCOMPARE(form->quiz().mistakes(), 0);
}

void TestMainWindow::unansweredProblemCountsAMistake()
{
    click(Controls::start);
    // Typed and erased again counts as unanswered.
    type(QStringLiteral("5"));
    // An empty box raises no confirmation, so the next press advances at once and the label shows
    // one mistake.
    QTest::keyClick(answerBox(), Qt::Key_Backspace);
    QVERIFY(!clickExpectingNotice(Controls::next).shown);
    COMPARE_TEXT(labelTexts(), (QStringList{ProblemText::expression(20), "2", "1", hint}));
}

void TestMainWindow::longPastedAnswerIsKeptWhole()
{
    click(Controls::start);
    // 6 characters times 20000, plus a lone high surrogate and a null character, make 120002
    // units. QLineEdit's default limit is 32767, so the box holds them all only if that limit is
    // raised.
    const QString pasted = QStringLiteral("х+1-4х").repeated(20000) + QChar(0xD800) + QChar(0);
    answerBox()->setFocus();
    // insert() puts the text in as a paste would. Key presses would be slow, and a line edit does
    // not take a lone surrogate or a null from the keyboard.
    answerBox()->insert(pasted);
    COMPARE_TEXT(answerBox()->text(), pasted);
    click(Controls::accept);
    COMPARE_TEXT(label(Controls::verdict)->text(), wrong);
}

void TestMainWindow::wholeDrill()
{
    click(Controls::start);
    const QList<int> order{11, 20, 4, 1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19};
    int mistakes = 0;
    for (int position = 1; position <= 20; ++position) {
        const int problem = order[position - 1];
        COMPARE_TEXT(label(Controls::task)->text(), ProblemText::expression(problem));
        COMPARE_TEXT(label(Controls::question)->text(), QString::number(position));

        // Wrong, unanswered and right take turns from position 1. Over 20 positions that makes 7
        // wrong, 7 unanswered and 6 right, so mistakes ends at 14.
        switch (position % 3) {
        case 0:
            type(ProblemText::cyrillicAnswer(problem));
            click(Controls::accept);
            break;
        case 1:
            // One digit more turns the right answer into a wrong one for whichever problem is on
            // view.
            type(ProblemText::latinAnswer(problem) + "0");
            click(Controls::accept);
            ++mistakes;
            break;
        case 2: ++mistakes; break;
        }
        // The press at position 20 is left for after the loop, because it raises the closing
        // notice. Position 20 falls under case 2, so the box is empty then and no confirmation
        // comes first.
        if (position < 20) {
            QVERIFY(!clickExpectingNotice(Controls::next).shown);
            // The first position is already a mistake, so the count is at least 1 here and the
            // blank shown for zero never has to be allowed for.
            COMPARE_TEXT(label(Controls::mistakes)->text(), QString::number(mistakes));
        }
    }

    // The end is announced over a window that already shows the last state.
    QStringList textsWhileShown;
    // A marker that differs from the empty box expected later: if readWindow never ran, the
    // comparison would fail instead of passing by chance.
    QString boxWhileShown = QStringLiteral("not read");
    const auto readWindow = [&] {
        textsWhileShown = labelTexts();
        boxWhileShown = answerBox()->text();
    };
    checkNotice(clickExpectingNotice(Controls::next, readWindow), Expected::drillOverNotice, QMessageBox::Information);
    COMPARE_TEXT(textsWhileShown, (QStringList{ProblemText::expression(19), "20", QString::number(mistakes), hint}));
    COMPARE_TEXT(boxWhileShown, QString());

    // Beyond the end: typed text asks for confirmation, otherwise the end is
    // announced again and nothing more is counted.
    type(QStringLiteral("1"));
    checkNotice(clickExpectingNotice(Controls::next), Expected::confirmNotice, QMessageBox::Information);
    click(Controls::accept);
    checkNotice(clickExpectingNotice(Controls::next), Expected::drillOverNotice, QMessageBox::Information);
    COMPARE_TEXT(labelTexts(), (QStringList{ProblemText::expression(19), "20", QString::number(mistakes), hint}));
    QVERIFY(answerBox()->text().isEmpty());
    // The "1" accepted beyond the end was judged, yet the counter still stands where the 20
    // problems left it.
    QCOMPARE(form->quiz().mistakes(), mistakes);

    // The rules may be read again once the drill is over.
    QVERIFY(!clickExpectingNotice(Controls::rules).shown);
    QVERIFY(rulesWindow());
}

void TestMainWindow::rulesAreGatedByTheDrill()
{
    QVERIFY(!clickExpectingNotice(Controls::rules).shown);
    QWidget *rules = rulesWindow();
    QVERIFY(rules && rules->isVisible());
    rules->close();
    // A closed rules window is deleted from the event loop, not inside close(), so its
    // disappearance has to be waited for.
    QVERIFY(QTest::qWaitFor([] { return !rulesWindow(); }));

    click(Controls::start);
    checkNotice(clickExpectingNotice(Controls::rules), Expected::answerFirstNotice, QMessageBox::Warning);
    QVERIFY(!rulesWindow());

    // Any accepted answer opens the way to the rules, a wrong one included.
    type(QStringLiteral("wrong"));
    click(Controls::accept);
    QVERIFY(!clickExpectingNotice(Controls::rules).shown);
    QVERIFY(rulesWindow());

    // An open rules window stays open when the drill moves on.
    QVERIFY(!clickExpectingNotice(Controls::next).shown);
    QVERIFY(rulesWindow() && rulesWindow()->isVisible());
}

void TestMainWindow::rulesWindowIsSingleAndRecreated()
{
    click(Controls::rules);
    // QPointer turns null when the window is deleted, which is how the test later tells a deleted
    // window from one that is only hidden.
    QPointer<QWidget> first = rulesWindow();
    QVERIFY(first);
    QVERIFY(!first->isModal());
    QCOMPARE(first->parentWidget(), nullptr);

    // Asked for again from the main window, the same window comes to the front.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    click(Controls::rules);
    // Compares addresses: a second window, or a replacement for the first, would have another one.
    QCOMPARE(rulesWindow(), first.data());
    QVERIFY(QTest::qWaitForWindowActive(first));

    first->close();
    // The next click must come after the deletion, or it could meet the old window still waiting
    // to be deleted.
    QVERIFY(QTest::qWaitFor([&] { return first.isNull(); }));
    click(Controls::rules);
    QVERIFY(rulesWindow());
    QVERIFY(rulesWindow()->isVisible());
}

void TestMainWindow::rulesOutliveTheMainWindow()
{
    click(Controls::rules);
    QVERIFY(rulesWindow());
    // Set up before the loop runs, so that a signal sent too early is recorded as well.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    bool runningWithRulesOnly = false;

    // Inside the running event loop: closing the main window must not end
    // the program while the rules are still on screen; closing them does.
    QTimer::singleShot(0, form, &QWidget::close);
    // Runs 100 ms into the loop, well after the close queued at 0 ms. The locals captured by
    // reference stay valid because runEventLoop() blocks in this function until the loop ends.
    QTimer::singleShot(100, this, [&] {
        runningWithRulesOnly = !form->isVisible() && rulesWindow() && rulesWindow()->isVisible()
            && lastClosed.isEmpty();
        // Closes the last window on screen, which lets the loop below return.
        rulesWindow()->close();
    });
    QCOMPARE(WindowDriver::runEventLoop(), 0);
    // Still false if the loop ended as soon as the main window closed, since the second timer
    // would not have fired.
    QVERIFY(runningWithRulesOnly);
    QCOMPARE(lastClosed.count(), 1);
}

void TestMainWindow::exitEndsTheProgram()
{
    click(Controls::rules);
    // Held through a QPointer because leaving may delete the rules window or only hide it; the
    // last check accepts both.
    QPointer<QWidget> rules = rulesWindow();
    QVERIFY(rules);
    // Pressed inside the running event loop, "Выход" must end it.
    QTimer::singleShot(0, this, [this] { click(Controls::exit); });
    QCOMPARE(WindowDriver::runEventLoop(), 0);
    QVERIFY(!form->isVisible());
    QVERIFY(rules.isNull() || !rules->isVisible());
}

// The class is declared in this source file, so its moc output has to be included after it;
// without that the meta-object code for Q_OBJECT would be missing at link time.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
