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

} // namespace

// The drill asks problems 11, 20, 4, 1, then the rest ascending.
class TestAnnouncer : public WindowTest
{
    Q_OBJECT

private slots:
    void seenByAScreenReaderOnly();
    void eachStepIsToldOnce();
    void answerBeforeTheStartIsNotJudged();
    void theEndTellsTheLastCount();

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
    // Both windows are windows to a screen reader, not fillers.
    QCOMPARE(roleOf(form), QAccessible::Window);
    click(Controls::rules);
    QVERIFY(WindowDriver::rulesWindow());
    QCOMPARE(roleOf(WindowDriver::rulesWindow()), QAccessible::Window);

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
    click(Controls::next);
    COMPARE_TEXT(take(), QStringList());

    click(Controls::start);
    COMPARE_TEXT(take(), QStringList{"Вопрос 1. " + ProblemText::expression(11)});

    // Not judged: nothing accepted, or a rules request turned down.
    click(Controls::accept);
    clickPastNotice(Controls::rules);
    COMPARE_TEXT(take(), QStringList());

    answer(QStringLiteral("0"));
    COMPARE_TEXT(take(), QStringList{Look::text(Expected::wrong)});
    // Only the first answer is judged.
    answer(ProblemText::cyrillicAnswer(11));
    COMPARE_TEXT(take(), QStringList());

    click(Controls::next);
    COMPARE_TEXT(take(), QStringList{"Ошибок: 1. Вопрос 2. " + ProblemText::expression(20)});

    // Typed but not accepted: the drill stays where it is.
    driver.type(QStringLiteral("6-3х"));
    clickPastNotice(Controls::next);
    COMPARE_TEXT(take(), QStringList());

    answer(ProblemText::cyrillicAnswer(20));
    COMPARE_TEXT(take(), QStringList{Look::text(Expected::correct)});

    // The count on view stays 1, so it is not told again.
    click(Controls::next);
    COMPARE_TEXT(take(), QStringList{"Вопрос 3. " + ProblemText::expression(4)});

    click(Controls::next);
    COMPARE_TEXT(take(), QStringList{"Ошибок: 2. Вопрос 4. " + ProblemText::expression(1)});

    // The start button, out of sight but in the focus order, does nothing more.
    driver.pressKey(Controls::start);
    COMPARE_TEXT(take(), QStringList());
}

void TestAnnouncer::answerBeforeTheStartIsNotJudged()
{
    answer(QStringLiteral("0"));
    COMPARE_TEXT(take(), QStringList());
    click(Controls::start);
    COMPARE_TEXT(take(), QStringList{"Вопрос 1. " + ProblemText::expression(11)});
    answer(QStringLiteral("0"));
    COMPARE_TEXT(take(), QStringList());
    click(Controls::next);
    COMPARE_TEXT(take(), QStringList{"Вопрос 2. " + ProblemText::expression(20)});
}

void TestAnnouncer::theEndTellsTheLastCount()
{
    click(Controls::start);
    for (int position = 1; position < 20; ++position)
        click(Controls::next);
    COMPARE_TEXT(take().last(), "Ошибок: 19. Вопрос 20. " + ProblemText::expression(19));

    // The last advance counts the last mistake; the end itself is the
    // notice's to tell, and nothing follows it.
    QStringList beforeNotice;
    QVERIFY(driver.clickExpectingNotice(Controls::next, [&] { beforeNotice = take(); }).shown);
    COMPARE_TEXT(beforeNotice, QStringList{"Ошибок: 20"});
    clickPastNotice(Controls::next);
    COMPARE_TEXT(take(), QStringList());
}

QTEST_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
