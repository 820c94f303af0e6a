// Run on the offscreen platform with the screens of screens.json, which
// CTest names in QT_QPA_PLATFORM: one at ratio 1, one whose platform reports
// ratio 2 (as Wayland or a Retina display does), and two whose dots per inch
// Qt turns into ratios 1.5 and 3 (as an X desktop's font DPI does). The
// platform adds them in the order of their names, the first the primary.

#include "tests/support/shots.h"
#include "tests/support/window_test.h"
#include "ui/look.h"
#include "ui/main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cmath>

namespace {

// Where no control covers the backdrop: the title above the first row, the
// tools in the margin, the books below the last buttons.
const QRect backdropAreas[] = {{0, 0, 706, 72}, {0, 72, 64, 415}, {0, 418, 706, 69}};

// The device pixels wholly inside a rectangle of device-independent ones.
QRect devicePixelsInside(const QRect &logical, qreal ratio)
{
    const QPoint topLeft(int(std::ceil(logical.left() * ratio)), int(std::ceil(logical.top() * ratio)));
    const QPoint bottomRight(int(std::floor((logical.right() + 1) * ratio)) - 1,
                             int(std::floor((logical.bottom() + 1) * ratio)) - 1);
    return {topLeft, bottomRight};
}

long differingPixels(const QImage &a, const QImage &b)
{
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

} // namespace

class TestScreenChange : public WindowTest
{
    Q_OBJECT

private slots:
    void init() override;
    void backdropIsRemadeForEachScreen();

private:
    void moveTo(QScreen *screen);
    void checkBackdropMadeFor(qreal ratio);
};

void TestScreenChange::init()
{
    WindowTest::init();
    if (QGuiApplication::platformName() != QLatin1String("offscreen") || QGuiApplication::screens().size() < 4)
        QSKIP("needs the four screens of tests/ui/screens.json, given as QT_QPA_PLATFORM=offscreen:configfile=...");
    openMainWindow();
}

// The window goes as the student drags it: its position changes, and Qt
// finds the screen under it and tells the window of the new ratio.
void TestScreenChange::moveTo(QScreen *screen)
{
    form->move(screen->geometry().topLeft() + QPoint(20, 20));
    QTRY_COMPARE(form->screen(), screen);
    QCOMPARE(form->devicePixelRatioF(), screen->devicePixelRatio());
}

// The window's pixels in the backdrop's areas are exactly the program's
// backdrop for the ratio: drawn at its own ratio it is copied pixel for
// pixel. A backdrop kept from another ratio is scaled on the way, blurred
// going up and thinned going down.
void TestScreenChange::checkBackdropMadeFor(qreal ratio)
{
    const QImage shown = shotOf(form);
    const QImage picture = Look::background(ratio).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), toDevice(form->rect(), ratio).size());
    for (const QRect &area : backdropAreas) {
        const QRect pixels = devicePixelsInside(area, ratio);
        const long differing = differingPixels(shown.copy(pixels), picture.copy(pixels));
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("at ratio %1, %2 of the %3 device pixels of %4,%5 %6x%7 are not the backdrop's").arg(ratio).arg(differing).arg(pixels.width() * pixels.height()).arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
    }
}

// Up and down, to a ratio the platform reports and to ones Qt derives from
// the dots per inch, whole and not, and back to where the window began.
void TestScreenChange::backdropIsRemadeForEachScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(form->screen(), screens.first());
    checkBackdropMadeFor(form->devicePixelRatioF());
    for (const int next : {1, 2, 3, 0}) {
        QScreen *screen = screens.at(next);
        const qreal before = form->devicePixelRatioF();
        moveTo(screen);
        QVERIFY2(form->devicePixelRatioF() != before, qPrintable(screen->name()));
        checkBackdropMadeFor(form->devicePixelRatioF());
        if (QTest::currentTestFailed()) {
            qInfo("moved from ratio %g to screen %s", before, qPrintable(screen->name()));
            return;
        }
    }
}

QTEST_MAIN(TestScreenChange)
#include "tst_screen_change.moc"
