#include "tests/support/expected_texts.h"
#include "tests/support/problem_texts.h"
#include "tests/support/to_string.h"
#include "tests/support/window_driver.h"
#include "tests/support/window_test.h"
#include "ui/announcer.h"
#include "ui/look.h"
#include "ui/main_window.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// What a screen reader would have spoken: the names of the notifications
// shown since the last take().
QStringList spoken;

void listen(QAccessibleEvent *event)
{
    QAccessibleInterface *source = event->accessibleInterface();
    if (event->type() == QAccessible::ObjectShow && source->role() == QAccessible::Notification)
        spoken << source->text(QAccessible::Name);
}

QStringList take()
{
    return std::exchange(spoken, {});
}

QAccessible::Role roleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->role();
}

// The first four tasks as a teacher reads them: a minus sign for each
// minus, the brackets in words.
const QString task11 = QStringLiteral("скобка открывается х+1 скобка закрывается \u22124х =");
const QString task20 = QStringLiteral("\u2212 скобка открывается \u22126+3х скобка закрывается =");
const QString task4 = QStringLiteral("\u2212 скобка открывается 4х+5 скобка закрывается =");
const QString task1 = QStringLiteral("5\u2212 скобка открывается 2х+4 скобка закрывается =");
const QString formatHint = QStringLiteral("Без пробелов. Буквы, строчные. Порядок слагаемых сохранить.");
// With the first task, what the window says of every task: what to do, and
// that only the first answer accepted counts.
const QString intro = QStringLiteral("Раскройте скобки в математическом выражении. Исправления, до нажатия ПРИНЯТЬ ОТВЕТ. ");

} // namespace

// The drill asks problems 11, 20, 4, 1, then the rest ascending.
class TestAnnouncer : public WindowTest
{
    Q_OBJECT

private slots:
    void seenByAScreenReaderOnly();
    void eachStepIsToldOnce();
    void pressesThatChangeNothingSayWhy();
    void answerBeforeTheStartIsNotJudged();
    void theEndTellsTheTotal_data();
    void theEndTellsTheTotal();
    void theAnswerBoxTellsTheTask();
    void theRulesAreReadAsTaught();

private:
    void initTestCase() override;
    void init() override;
    void cleanup() override;

    void click(Control which) { driver.click(which); }
    void clickPastNotice(Control which) { QVERIFY(driver.clickExpectingNotice(which).shown); }
    void answer(const QString &text)
    {
        driver.type(text);
        click(Controls::accept);
    }
};

void TestAnnouncer::initTestCase()
{
    WindowTest::initTestCase();
    // As a screen reader would: Qt sends accessibility events only once one
    // has asked for them.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QAccessible::installUpdateHandler(listen);
}

void TestAnnouncer::init()
{
    WindowTest::init();
    openMainWindow({11, 20, 4, 1});
    take();
}

void TestAnnouncer::cleanup()
{
    WindowTest::cleanup();
    take();
}

void TestAnnouncer::seenByAScreenReaderOnly()
{
    // The main window is a window to a screen reader, not a filler; the
    // rules window a dialog, whose text a screen reader reads as it opens.
    QCOMPARE(roleOf(form), QAccessible::Window);
    click(Controls::rules);
    QVERIFY(WindowDriver::rulesWindow());
    QCOMPARE(roleOf(WindowDriver::rulesWindow()), QAccessible::Dialog);

    // The announcement is a notification in a status bar, which a screen
    // reader speaks without a role word; the bar lies beyond the window's
    // edge and takes no focus.
    auto *announcer = form->findChild<Announcer *>();
    QVERIFY(announcer);
    auto *announcement = announcer->findChild<Announcement *>();
    QVERIFY(announcement);
    QCOMPARE(roleOf(announcement), QAccessible::Notification);
    QCOMPARE(QAccessible::queryAccessibleInterface(announcement)->parent()->role(), QAccessible::StatusBar);
    QVERIFY(announcer->isVisible());
    QVERIFY(!form->rect().intersects(announcer->geometry()));
    QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
    QCOMPARE(announcement->focusPolicy(), Qt::NoFocus);
    QCOMPARE(announcer->findChildren<QWidget *>(), QList<QWidget *>{announcement});
}

void TestAnnouncer::eachStepIsToldOnce()
{
    click(Controls::start);
    COMPARE_TEXT(take(), QStringList{intro + "Вопрос 1. " + task11});

    // A rules request turned down is the notice's to tell.
    clickPastNotice(Controls::rules);
    COMPARE_TEXT(take(), QStringList());

    answer(QStringLiteral("0"));
    COMPARE_TEXT(take(), QStringList{Look::text(Expected::wrong)});

    click(Controls::next);
    COMPARE_TEXT(take(), QStringList{"Ошибок 1. Вопрос 2. " + task20});

    // Typed but not accepted: the notice tells it, and the drill stays.
    driver.type(QStringLiteral("6-3х"));
    clickPastNotice(Controls::next);
    COMPARE_TEXT(take(), QStringList());

    answer(ProblemText::cyrillicAnswer(20));
    COMPARE_TEXT(take(), QStringList{Look::text(Expected::correct)});

    // The count on view stays 1, so it is not told again.
    click(Controls::next);
    COMPARE_TEXT(take(), QStringList{"Вопрос 3. " + task4});

    click(Controls::next);
    COMPARE_TEXT(take(), QStringList{"Ошибок 2. Вопрос 4. " + task1});
}

// A student who cannot see that nothing changed hears why.
void TestAnnouncer::pressesThatChangeNothingSayWhy()
{
    click(Controls::next);
    click(Controls::accept);
    COMPARE_TEXT(take(), (QStringList{"Опрос ещё не начат", "Опрос ещё не начат"}));

    click(Controls::start);
    take();
    click(Controls::accept);
    COMPARE_TEXT(take(), QStringList{"Ответ не введён"});

    answer(QStringLiteral("0"));
    take();
    // Only the first answer is judged, and an empty box after it is still
    // an empty box.
    answer(ProblemText::cyrillicAnswer(11));
    driver.type(QString());
    click(Controls::accept);
    COMPARE_TEXT(take(), (QStringList{"Ответ уже принят", "Ответ не введён"}));

    // The start button, out of sight but in the focus order, does nothing more.
    driver.pressKey(Controls::start);
    COMPARE_TEXT(take(), QStringList{"Опрос уже идёт"});
}

void TestAnnouncer::answerBeforeTheStartIsNotJudged()
{
    answer(QStringLiteral("0"));
    COMPARE_TEXT(take(), QStringList{"Опрос ещё не начат"});
    click(Controls::start);
    COMPARE_TEXT(take(), QStringList{intro + "Вопрос 1. " + task11});
    // The acceptance before the start counts as this problem's answer.
    answer(QStringLiteral("0"));
    COMPARE_TEXT(take(), QStringList{"Ответ уже принят"});
    click(Controls::next);
    COMPARE_TEXT(take(), QStringList{"Вопрос 2. " + task20});
}

void TestAnnouncer::theEndTellsTheTotal_data()
{
    QTest::addColumn<bool>("lastAnswered");
    QTest::addColumn<QString>("total");
    QTest::newRow("the last left unanswered") << false << QStringLiteral("Всего ошибок 20");
    QTest::newRow("the last answered right") << true << QStringLiteral("Всего ошибок 19");
}

void TestAnnouncer::theEndTellsTheTotal()
{
    QFETCH(bool, lastAnswered);
    QFETCH(QString, total);
    click(Controls::start);
    for (int position = 1; position < 20; ++position)
        click(Controls::next);
    COMPARE_TEXT(take().last(), QStringLiteral("Ошибок 19. Вопрос 20. 33\u2212 скобка открывается 1+х скобка закрывается ="));
    if (lastAnswered) {
        answer(ProblemText::latinAnswer(19));
        take();
        driver.type(QString());
    }

    // The total comes before the end notice, whether or not the last
    // problem changed it; after that, the notice alone tells the end.
    QStringList beforeNotice;
    QVERIFY(driver.clickExpectingNotice(Controls::next, [&] { beforeNotice = take(); }).shown);
    COMPARE_TEXT(beforeNotice, QStringList{total});
    clickPastNotice(Controls::next);
    click(Controls::accept);
    driver.pressKey(Controls::start);
    COMPARE_TEXT(take(), (QStringList{"Опрос окончен", "Опрос окончен"}));
}

// Where the student types, the task can be heard again, with the format.
void TestAnnouncer::theAnswerBoxTellsTheTask()
{
    QLineEdit *box = driver.answerBox();
    COMPARE_TEXT(box->accessibleName(), QStringLiteral("Ответ"));
    COMPARE_TEXT(box->accessibleDescription(), formatHint);
    click(Controls::start);
    COMPARE_TEXT(box->accessibleDescription(), task11 + ". " + formatHint);
    answer(QStringLiteral("0"));
    click(Controls::next);
    COMPARE_TEXT(box->accessibleDescription(), task20 + ". " + formatHint);
}

// The rules read as a teacher says them; on screen they stay as written.
void TestAnnouncer::theRulesAreReadAsTaught()
{
    click(Controls::rules);
    QWidget *rules = WindowDriver::rulesWindow();
    QVERIFY(rules);
    const auto nameOf = [&](Control which) {
        return rules->findChild<QLabel *>(QLatin1String(which.objectName))->accessibleName();
    };
    COMPARE_TEXT(nameOf(Controls::rulesHeading), QStringLiteral("Чтобы раскрыть скобки, нужно."));
    COMPARE_TEXT(nameOf(Controls::rulesOmitBrackets), QStringLiteral("1. опустить скобки вместе со знаком перед ними."));
    COMPARE_TEXT(nameOf(Controls::rulesAfterMinus),
                 QStringLiteral("2. если перед скобками был знак минус, то каждое слагаемое, стоявшее в скобках, "
                                "записывается с противоположным знаком. \u2212 скобка открывается х\u22126 скобка "
                                "закрывается = \u2212х+6."));
}

QTEST_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
