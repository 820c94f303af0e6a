// The rules window on a real X display, where the offscreen platform shows
// too little: under a window manager that gives windows a title bar, a frame
// thicker at the top than at the sides; with no window manager at all, a
// stacking order that nothing but the program itself changes, as under a
// window manager that does not raise a window it activates.

#include "tests/support/window_driver.h"
#include "tests/support/window_test.h"
#include "ui/main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <X11/Xlib.h>

#include <memory>

namespace {

// The windows at the top of the root window, from the bottom up.
QList<Window> stacking()
{
    const std::unique_ptr<Display, int (*)(Display *)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display)
        return {};
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    QList<Window> order;
    if (XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count)) {
        order = QList<Window>(children, children + count);
        XFree(children);
    }
    return order;
}

// Whether window lies above other, among the windows at the top.
bool above(const QWidget *window, const QWidget *other)
{
    const QList<Window> order = stacking();
    const qsizetype at = order.indexOf(Window(window->winId())), otherAt = order.indexOf(Window(other->winId()));
    return at >= 0 && otherAt >= 0 && at > otherAt;
}

} // namespace

class TestRulesOnX11 : public WindowTest
{
    Q_OBJECT

private slots:
    void opensInsideTheUsableArea();
    void comesToTheFront();

private:
    void init() override
    {
        WindowTest::init();
        makeMainWindow();
    }
};

// The main window reaches below the screen, so the rules window, beside it
// on the right, is lifted until its whole frame, title bar and all, is on
// the screen.
void TestRulesOnX11::opensInsideTheUsableArea()
{
    const QRect usable = QGuiApplication::primaryScreen()->availableGeometry();
    form->move(usable.left() + 100, usable.bottom() - 150);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY2(QTest::qWaitFor([&] { return form->frameGeometry().top() < form->geometry().top(); }),
             "no window manager framed the window");
    const QRect frame = form->frameGeometry(), client = form->geometry();
    QVERIFY2(client.top() - frame.top() > client.left() - frame.left(), "the frame is no thicker at the top");
    QVERIFY(frame.bottom() > usable.bottom());

    driver.click(Controls::rules);
    QWidget *rules = WindowDriver::rulesWindow();
    QVERIFY(rules);
    QVERIFY(QTest::qWaitForWindowExposed(rules));
    QVERIFY(QTest::qWaitFor([&] { return rules->frameGeometry().top() < rules->geometry().top(); }));
    const QRect shown = rules->frameGeometry();
    QVERIFY2(usable.contains(shown), qPrintable(QStringLiteral("frame (%1, %2) to (%3, %4)").arg(shown.left()).arg(shown.top()).arg(shown.right()).arg(shown.bottom())));
    QCOMPARE(shown.left(), form->frameGeometry().right() + 1);
}

// Asked for again while the main window is in front, the rules window comes
// in front of it.
void TestRulesOnX11::comesToTheFront()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    driver.click(Controls::rules);
    QWidget *rules = WindowDriver::rulesWindow();
    QVERIFY(rules);
    QVERIFY(QTest::qWaitForWindowExposed(rules));
    form->raise();
    QVERIFY2(QTest::qWaitFor([&] { return above(form, rules); }), "the main window did not come in front");

    driver.click(Controls::rules);
    QCOMPARE(WindowDriver::rulesWindow(), rules);
    QVERIFY2(QTest::qWaitFor([&] { return above(rules, form); }), "the rules window stayed behind the main window");
}

QTEST_MAIN(TestRulesOnX11)
#include "tst_rules_on_x11.moc"
