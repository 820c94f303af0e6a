/*
 * Checks where the rules window lands relative to the main window, first as arithmetic and then
 * with real windows. The table-driven placeBeside() slot passes plain rectangles to the free
 * function of that name, so it needs no window on screen. The other tests move or show the form
 * made in init(), click the rules control through the driver and compare frame geometries or
 * window states. They run on two simulated screens, which main() describes in a temporary file and
 * hands to the offscreen platform before the application object exists.
 */
#include "tests/support/window_driver.h"
#include "tests/support/window_test.h"
#include "ui/main_window.h"
#include "ui/rules_window.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>

// Where the rules window opens, and how it comes back when asked for again.
class TestRulesPlacement : public WindowTest
{
    Q_OBJECT

private slots:
    void placeBeside_data();
    void placeBeside();
    void opensBesideTheMainWindow_data();
    void opensBesideTheMainWindow();
    void askedForAgainItStaysWhereItWas();
    void minimisedItComesBack();

private:
    // Each test places the main window before it shows it.
    void init() override
    {
        WindowTest::init();
        makeMainWindow();
    }
    void askForRules() { driver.click(Controls::rules); }
};

void TestRulesPlacement::placeBeside_data()
{
    QTest::addColumn<QRect>("beside");
    QTest::addColumn<QRect>("screen");
    // Top left corner the 500 × 300 window should get, in the same coordinates as the two
    // rectangles.
    QTest::addColumn<QPoint>("expected");

    // A 500 × 300 window beside a 700 × 500 one.
    const QRect wide(0, 0, 1920, 1080);
    QTest::newRow("room on the right") << QRect(100, 200, 700, 500) << wide << QPoint(800, 200);
    QTest::newRow("room on either side: the right") << QRect(600, 200, 700, 500) << wide << QPoint(1300, 200);
    // The last position that still fits: 720 + 700 = 1420, and 1420 + 500 = 1920, the screen's
    // width. One pixel further, in the next row, the window goes left, to 721 - 500 = 221.
    QTest::newRow("exactly room on the right") << QRect(720, 0, 700, 500) << wide << QPoint(1420, 0);
    QTest::newRow("room on the left only") << QRect(721, 0, 700, 500) << wide << QPoint(221, 0);
    // Level with the main window it would end at 900 + 300 = 1200, below the screen's 1080, so its
    // top moves up to 1080 - 300 = 780.
    QTest::newRow("top kept on screen") << QRect(100, 900, 700, 500) << wide << QPoint(800, 780);
    QTest::newRow("screen not at the origin") << QRect(2000, -300, 700, 500) << QRect(1920, -400, 1280, 1024) << QPoint(2700, -300);
    // A 700 wide main window leaves at most 300 of these 1000 pixels free, so 500 never fits at
    // either side and the vertical choices come into play.
    const QRect narrow(0, 0, 1000, 900);
    QTest::newRow("below") << QRect(100, 0, 700, 500) << narrow << QPoint(100, 500);
    QTest::newRow("below, kept on screen") << QRect(-50, 0, 700, 500) << narrow << QPoint(0, 500);
    QTest::newRow("above") << QRect(100, 400, 700, 500) << narrow << QPoint(100, 100);
    // Both fit exactly: below ends at 600 + 300 = 900, above would start at 300 - 300 = 0. Below
    // wins.
    QTest::newRow("room above and below: below") << QRect(100, 300, 700, 300) << narrow << QPoint(100, 600);
    // Below would end at 1000 and above would start at -100, so the window overlaps the main one:
    // x is held to 1000 - 500 = 500 and y stays 200.
    QTest::newRow("nowhere beside: on screen, nearest the right") << QRect(100, 200, 700, 500) << narrow << QPoint(500, 200);
    QTest::newRow("larger than the screen") << QRect(0, 0, 700, 500) << QRect(0, 0, 400, 200) << QPoint(0, 0);
}

void TestRulesPlacement::placeBeside()
{
    QFETCH(QRect, beside);
    QFETCH(QRect, screen);
    QFETCH(QPoint, expected);
    // The leading :: is needed, since inside this class the bare name finds the test slot itself.
    QCOMPARE(::placeBeside(beside, {500, 300}, screen), expected);
}

void TestRulesPlacement::opensBesideTheMainWindow_data()
{
    QTest::addColumn<QString>("screenName");
    QTest::addColumn<QPoint>("mainAt"); // relative to the screen
    QTest::addColumn<QString>("side");

    QTest::newRow("right") << "wide" << QPoint(100, 100) << "right";
    QTest::newRow("left") << "wide" << QPoint(1200, 100) << "left";
    QTest::newRow("below") << "narrow" << QPoint(100, 0) << "below";
}

void TestRulesPlacement::opensBesideTheMainWindow()
{
    QFETCH(QString, screenName);
    QFETCH(QPoint, mainAt);
    QFETCH(QString, side);

    QScreen *screen = nullptr;
    for (QScreen *candidate : QGuiApplication::screens()) {
        if (candidate->name() == screenName)
            screen = candidate;
    }
    // Fails here if the platform did not take up the screens that main() describes.
    QVERIFY(screen);
    form->move(screen->geometry().topLeft() + mainAt);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The expected side follows from this screen's width, so the main window must really have
    // landed on it.
    QCOMPARE(form->screen(), screen);

    askForRules();
    QWidget *rules = WindowDriver::rulesWindow();
    QVERIFY(rules);
    QVERIFY(QTest::qWaitForWindowExposed(rules));
    const QRect main = form->frameGeometry(), shown = rules->frameGeometry();
    QVERIFY2(screen->availableGeometry().contains(shown), qPrintable(side));
    QVERIFY(!shown.intersects(main));
    // QRect::right() and bottom() name the last pixel inside, so one more is the first pixel
    // outside: the frames touch with neither gap nor overlap.
    if (side == "right")
        QCOMPARE(shown.topLeft(), QPoint(main.right() + 1, main.top()));
    else if (side == "left")
        QCOMPARE(shown.topRight(), QPoint(main.left() - 1, main.top()));
    else
        QCOMPARE(shown.topLeft(), QPoint(main.left(), main.bottom() + 1));
}

void TestRulesPlacement::askedForAgainItStaysWhereItWas()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    askForRules();
    QWidget *rules = WindowDriver::rulesWindow();
    QVERIFY(QTest::qWaitForWindowExposed(rules));
    // An offset from where it opened, so that a window placed afresh beside the main one could not
    // pass for one left alone.
    const QPoint movedTo = rules->pos() + QPoint(30, 40);
    rules->move(movedTo);

    // Takes the activation away from the rules window, so that the last check shows the second
    // request giving it back.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    askForRules();
    QCOMPARE(WindowDriver::rulesWindow(), rules);
    QCOMPARE(rules->pos(), movedTo);
    QVERIFY(QTest::qWaitForWindowActive(rules));
}

void TestRulesPlacement::minimisedItComesBack()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    askForRules();
    QWidget *rules = WindowDriver::rulesWindow();
    QVERIFY(QTest::qWaitForWindowActive(rules));
    rules->showMinimized();
    QVERIFY(QTest::qWaitFor([&] { return rules->isMinimized(); }));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));

    askForRules();
    // The same window is restored, not a second one opened.
    QCOMPARE(WindowDriver::rulesWindow(), rules);
    QVERIFY(!rules->isMinimized());
    QVERIFY(rules->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(rules));
}

// Two screens side by side: a wide one with room on either side of the main
// window, and a narrow one with room on neither.
int main(int argc, char *argv[])
{
    // In the working folder and named relative to it: the platform's
    // arguments are split at colons, and a Windows path has one after its
    // drive letter.
    QTemporaryFile screens(QStringLiteral("screens-XXXXXX.json"));
    if (!screens.open())
        qFatal("no temporary file for the screens");
    screens.write(R"({"screens": [
        {"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1080},
        {"name": "narrow", "x": 1920, "y": 0, "width": 1000, "height": 900}]})");
    // Writes out what is still buffered, so that the platform reads the whole text. The file
    // itself lasts until this object is destroyed at the end of main().
    screens.close();
    const QString configFile = QDir::current().relativeFilePath(screens.fileName());
    // Must come before QApplication is constructed, which is when Qt loads the platform plugin and
    // reads this variable.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configFile));

    QApplication app(argc, argv);
    TestRulesPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rules_placement.moc"
