/*
 * Checks the look and behaviour of the rules window by itself, with no main window open. Before
 * each test init() creates and shows a new RulesWindow and hands it to the driver. One test covers
 * the window's own properties, a table-driven one looks up each label by object name and compares
 * its text, place, font and colours, and another closes the window from the keyboard.
 */
#include "tests/support/controls.h"
#include "tests/support/expected_faces.h"
#include "tests/support/expected_texts.h"
#include "tests/support/to_string.h"
#include "tests/support/window_test.h"
#include "ui/look.h"
#include "ui/rules_window.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

class TestRulesWindow : public WindowTest
{
    Q_OBJECT

public:
    TestRulesWindow() : WindowTest({.testPalette = true}) {}

private slots:
    void window();
    void labels_data();
    void labels();
    void escapeClosesIt();

private:
    void init() override;

    // The window init() shows; cleanup() deletes it, which empties this.
    QPointer<RulesWindow> rules;
};

void TestRulesWindow::init()
{
    WindowTest::init();
    rules = new RulesWindow;
    // The QPointer only observes the window and does not own it.
    driver.setWindow(rules);
    rules->show();
    // When a check in init() fails, Qt Test does not run the test function that would follow.
    QVERIFY(QTest::qWaitForWindowExposed(rules));
}

void TestRulesWindow::window()
{
    COMPARE_TEXT(rules->windowTitle(), Expected::rulesTitle);
    QCOMPARE(rules->size(), QSize(485, 268));
    // Equal limits mean that the user cannot resize the window, which the fixed label rectangles
    // rely on.
    QCOMPARE(rules->minimumSize(), rules->maximumSize());
    QCOMPARE(rules->palette().color(QPalette::Window), QColor(192, 255, 255));
    QCOMPARE(rules->windowIcon().availableSizes(), QList<QSize>{QSize(48, 48)});
    // QFontInfo reports the face actually found for the font, where QFont::family() would only
    // repeat the one asked for.
    QCOMPARE(QFontInfo(rules->font()).family(), ExpectedFace::timesNewRoman());
    QCOMPARE(rules->font().pointSizeF(), 15.75);
    // One for each row of labels_data(). A label added to the window needs a row there and a new
    // count here.
    QCOMPARE(rules->findChildren<QLabel *>().size(), 4);
    // Nothing inside the window holds the keyboard focus.
    QCOMPARE(rules->focusWidget(), nullptr);
}

// As a small text window does, for a student at the keyboard.
void TestRulesWindow::escapeClosesIt()
{
    rules->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rules));
    QTest::keyClick(rules, Qt::Key_Escape);
    // No wait is needed, as keyClick() delivers its events before it returns. The window object
    // must outlive the key press, since it is read here.
    QVERIFY(!rules->isVisible());
}

void TestRulesWindow::labels_data()
{
    QTest::addColumn<Control>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("text");

    controlRow(Controls::rulesHeading) << QRect(80, 16, 321, 25) << int(Qt::AlignHCenter | Qt::AlignTop)
                                       << QStringLiteral("Чтобы раскрыть скобки, нужно:");
    controlRow(Controls::rulesOmitBrackets) << QRect(16, 48, 457, 25) << int(Qt::AlignLeft | Qt::AlignTop)
                                            << QStringLiteral("1) опустить скобки вместе со знаком перед ними;");
    controlRow(Controls::rulesAfterPlus) << QRect(16, 80, 457, 73) << int(Qt::AlignLeft | Qt::AlignTop)
                                         << QString::fromUtf16(u"2) если перед скобками был знак плюс, то каждое слагаемое, стоявшее в скобках, "
                                                               u"записывается со своим знаком.   (2\u0445-7) = 2\u0445-7,   4+(-5+\u0445) = 4-5+\u0445 ;");
    controlRow(Controls::rulesAfterMinus) << QRect(16, 160, 465, 73) << int(Qt::AlignLeft | Qt::AlignTop)
                                          << QString::fromUtf16(u"2) если перед скобками был знак минус, то каждое слагаемое, стоявшее в скобках, "
                                                                u"записывается с противоположным знаком.   -(\u0445-6) = -\u0445+6.");
}

void TestRulesWindow::labels()
{
    QFETCH(Control, control);
    QFETCH(QRect, geometry);
    QFETCH(int, alignment);
    QFETCH(QString, text);

    auto *label = rules->findChild<QLabel *>(QLatin1String(control.objectName));
    // The lookup gives null when no label has this object name, and every line below dereferences
    // it.
    QVERIFY(label);
    COMPARE_TEXT(label->text(), text);
    QCOMPARE(label->geometry(), geometry);
    QCOMPARE(int(label->alignment()), alignment);
    QVERIFY(label->wordWrap());
    QCOMPARE(QFontInfo(label->font()).family(), ExpectedFace::arial());
    QCOMPARE(label->font().pointSizeF(), 14.25);
    QVERIFY(!label->font().bold());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(label->palette().color(QPalette::Window), QColor(192, 255, 255));
    // A child widget fills itself with its palette's Window colour only when this is on, so the
    // colour check above says little without it.
    QVERIFY(label->autoFillBackground());
    // Wrapped at word boundaries, the whole text fits the label.
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
             qPrintable(QString::number(label->heightForWidth(label->width()))));
}

QTEST_MAIN(TestRulesWindow)
#include "tst_rules_window.moc"
