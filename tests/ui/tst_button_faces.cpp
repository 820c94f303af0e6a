#include "tests/support/contrast.h"
#include "tests/support/shots.h"
#include "tests/support/window_driver.h"
#include "tests/support/window_test.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <utility>

// Each button shows a flat face in one colour inside a raised edge, its
// caption in black and, while it has the focus, a dotted black rectangle,
// under each style the desktop may pick and at the device pixel ratio the
// run is given (QT_SCALE_FACTOR).
namespace {

const QColor face(128, 255, 255);
const QColor captionColour(0, 0, 0);

QRect captionBox(const QPushButton *button)
{
    return button->fontMetrics().boundingRect(button->rect(), Qt::AlignCenter, button->text());
}

// Where the caption may be drawn, in device pixels: its bounding box, with
// room for the shift of a pressed caption and for antialiasing.
QRect captionArea(const QPushButton *button, qreal ratio)
{
    return toDevice(captionBox(button).adjusted(-2, -2, 3, 3), ratio);
}

// The line of the focus rectangle of a clicked button, where the button's
// style puts it, as a band of device pixels: outer less inner.
std::pair<QRect, QRect> focusFrameBand(const QPushButton *button, qreal ratio)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect frame = button->style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, button);
    return {toDevice(frame.adjusted(-1, -1, 1, 1), ratio), toDevice(frame.adjusted(2, 2, -2, -2), ratio)};
}

using Contrast::describe;

// Inside the two-pixel edge, outside the caption and off the line of any
// focus rectangle, every pixel is the face colour; a gradient or a tint shows
// above, below and beside the caption. A sunken edge is one pixel at the
// bottom and right: the face reaches the inner pixel there. Says what is
// wrong, if anything.
QString faceFault(const QImage &shot, const QRect &caption, const std::pair<QRect, QRect> &focusBand = {},
                  bool sunken = false)
{
    const qreal ratio = shot.devicePixelRatio();
    const int edge = qCeil(2 * ratio), far = sunken ? qCeil(ratio) : edge;
    for (int y = edge; y < shot.height() - far; ++y) {
        for (int x = edge; x < shot.width() - far; ++x) {
            if (caption.contains(x, y) || (focusBand.first.contains(x, y) && !focusBand.second.contains(x, y)))
                continue;
            if (const QColor seen = shot.pixelColor(x, y); seen != face)
                return QStringLiteral("face pixel (%1, %2) is %3").arg(x).arg(y).arg(describe(seen));
        }
    }
    return {};
}

// The outermost pixels halfway along each side, against the face: lighter at
// the top and left and darker at the bottom and right on a raised button, the
// other way round on a sunken one.
QString edgeFault(const QImage &shot, bool raised)
{
    const int midX = shot.width() / 2, midY = shot.height() / 2;
    const struct {
        const char *side;
        QPoint at;
        bool lit;
    } sides[] = {
        {"top", {midX, 0}, raised},
        {"left", {0, midY}, raised},
        {"bottom", {midX, shot.height() - 1}, !raised},
        {"right", {shot.width() - 1, midY}, !raised},
    };
    for (const auto &side : sides) {
        const QColor seen = shot.pixelColor(side.at);
        if (side.lit ? seen.lightness() <= face.lightness() : seen.lightness() >= face.lightness())
            return QStringLiteral("%1 edge %2 is not %3 than the face")
                .arg(QLatin1String(side.side), describe(seen), side.lit ? QStringLiteral("lighter") : QStringLiteral("darker"));
    }
    return {};
}

// The focus as the classic desktop showed it: a rectangle of one pixel,
// every other pixel of it set, a few pixels in from the edge, around the
// caption and nothing else, reading at 3:1 at least on the face. Pixels are
// device pixels; a pixel of the rectangle is as many of them as the ratio.
QString focusRectFault(const QImage &shot, const QPushButton *button)
{
    const qreal ratio = shot.devicePixelRatio();
    const int edge = qCeil(2 * ratio), line = qCeil(ratio);
    const QRect caption = captionArea(button, ratio);
    QRect ring;
    for (int y = edge; y < shot.height() - edge; ++y)
        for (int x = edge; x < shot.width() - edge; ++x)
            if (!caption.contains(x, y) && shot.pixelColor(x, y) != face)
                ring |= QRect(x, y, 1, 1);
    if (ring.isEmpty())
        return QStringLiteral("no focus rectangle");

    const QRect inner = ring.adjusted(line, line, -line, -line);
    const QRect nearest = shot.rect().adjusted(edge + line, edge + line, -edge - line, -edge - line);
    const QRect farthest = shot.rect().adjusted(qCeil(6 * ratio), qCeil(6 * ratio), -qCeil(6 * ratio), -qCeil(6 * ratio));
    if (!nearest.contains(ring) || !ring.contains(farthest))
        return QStringLiteral("focus rectangle (%1, %2) to (%3, %4) is not a few pixels inside the edge")
            .arg(ring.left())
            .arg(ring.top())
            .arg(ring.right())
            .arg(ring.bottom());
    if (!inner.contains(toDevice(captionBox(button), ratio)))
        return QStringLiteral("focus rectangle (%1, %2) to (%3, %4) is not around the caption")
            .arg(ring.left())
            .arg(ring.top())
            .arg(ring.right())
            .arg(ring.bottom());

    for (int y = ring.top(); y <= ring.bottom(); ++y) {
        for (int x = ring.left(); x <= ring.right(); ++x) {
            const QColor seen = shot.pixelColor(x, y);
            if (seen == face)
                continue;
            if (inner.contains(x, y) && !caption.contains(x, y))
                return QStringLiteral("pixel (%1, %2) inside the focus rectangle is %3").arg(x).arg(y).arg(describe(seen));
            if (!inner.contains(x, y) && Contrast::ratio(seen, face) < 3)
                return QStringLiteral("focus pixel (%1, %2) is %3, %4:1 on the face")
                    .arg(x)
                    .arg(y)
                    .arg(describe(seen))
                    .arg(Contrast::ratio(seen, face), 0, 'f', 2);
        }
    }

    // Along each side, set and unset pixels take turns.
    const struct {
        const char *side;
        QPoint from, step;
        int length;
    } sides[] = {
        {"top", ring.topLeft(), {1, 0}, ring.width()},
        {"bottom", ring.bottomLeft(), {1, 0}, ring.width()},
        {"left", ring.topLeft(), {0, 1}, ring.height()},
        {"right", ring.topRight(), {0, 1}, ring.height()},
    };
    for (const auto &side : sides) {
        int set = 0, run = 0;
        bool last = false;
        for (int i = 0; i < side.length; ++i) {
            const bool isSet = shot.pixelColor(side.from + i * side.step) != face;
            set += isSet;
            run = i > 0 && isSet == last ? run + 1 : 1;
            last = isSet;
            if (run > line)
                return QStringLiteral("%1 side of the focus rectangle is not dotted: %2 pixels alike from (%3, %4) on")
                    .arg(QLatin1String(side.side))
                    .arg(run)
                    .arg((side.from + (i - run + 1) * side.step).x())
                    .arg((side.from + (i - run + 1) * side.step).y());
        }
        if (qAbs(2 * set - side.length) > 2 * line)
            return QStringLiteral("%1 side of the focus rectangle has %2 of %3 pixels set")
                .arg(QLatin1String(side.side))
                .arg(set)
                .arg(side.length);
    }
    return {};
}

bool showsColour(const QImage &shot, const QRect &area, const QColor &colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.valid(x, y) && shot.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

enum class FocusFrom {
    Launch,
    Tab,
    Click
};
Q_DECLARE_METATYPE(FocusFrom)

class TestButtonFaces : public WindowTest
{
    Q_OBJECT

public:
    TestButtonFaces() : WindowTest({.programStyle = false, .testPalette = true}) {}

private slots:
    void faceIsFlatInARaisedEdge_data();
    void faceIsFlatInARaisedEdge();
    void focusShowsAsADottedRectangle_data();
    void focusShowsAsADottedRectangle();

private:
    void initTestCase() override;
    void cleanup() override;
    void openUnder(const QString &style);
    void launchUnder(const QString &style);

    QString desktopStyle;
};

void TestButtonFaces::initTestCase()
{
    WindowTest::initTestCase();
    desktopStyle = QApplication::style()->name();
}

void TestButtonFaces::cleanup()
{
    WindowTest::cleanup();
    QApplication::setStyle(desktopStyle);
}

// The window made under that style, as a student finds it.
void TestButtonFaces::openUnder(const QString &style)
{
    QApplication::setStyle(style);
    QCOMPARE(QApplication::style()->name(), style.toLower());
    openMainWindow();
}

// The same, with the keyboard focus in the answer box, put there by the
// mouse, so that no button shows the focus.
void TestButtonFaces::launchUnder(const QString &style)
{
    openUnder(style);
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(driver.answerBox(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), driver.answerBox());
}

void TestButtonFaces::faceIsFlatInARaisedEdge_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<Control>("control");
    for (const char *style : {"Fusion", "Windows"})
        for (const Control &control : {Controls::rules, Controls::start, Controls::accept, Controls::next, Controls::exit})
            QTest::addRow("%s %s", style, control.role) << style << control;
}

// Raised as shown, sunken while the mouse holds it down (the click gives it
// the focus, whose frame some styles draw then), raised again when the press
// is given up by letting go outside the button.
void TestButtonFaces::faceIsFlatInARaisedEdge()
{
    QFETCH(QString, style);
    QFETCH(Control, control);
    launchUnder(style);
    if (QTest::currentTestFailed())
        return;
    QPushButton *button = driver.button(control);

    const QImage raised = shotOf(button);
    QCOMPARE(raised.devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    const QRect caption = captionArea(button, raised.devicePixelRatio());
    QString fault = faceFault(raised, caption);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    fault = edgeFault(raised, true);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(showsColour(raised, caption, captionColour), "no pixel of the caption in the text colour");

    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(button->isDown());
    const QImage sunken = shotOf(button);
    fault = faceFault(sunken, caption, focusFrameBand(button, sunken.devicePixelRatio()), true);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    fault = edgeFault(sunken, false);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(showsColour(sunken, caption, captionColour));

    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, -5));
    QVERIFY(!button->isDown());
    fault = edgeFault(shotOf(button), true);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestButtonFaces::focusShowsAsADottedRectangle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<FocusFrom>("from");
    for (const char *style : {"Fusion", "Windows"}) {
        QTest::addRow("%s, at launch", style) << style << FocusFrom::Launch;
        QTest::addRow("%s, by Tab", style) << style << FocusFrom::Tab;
        QTest::addRow("%s, by a click", style) << style << FocusFrom::Click;
    }
}

// The focus shows on the face however it came: "Правила" has it at launch,
// before any key is pressed; Tab from the answer box takes it to "Принять
// ответ"; a click on "Ещё пример" before the start gives it there and does
// nothing else. The edge around stays raised.
void TestButtonFaces::focusShowsAsADottedRectangle()
{
    QFETCH(QString, style);
    QFETCH(FocusFrom, from);
    if (from == FocusFrom::Tab)
        launchUnder(style);
    else
        openUnder(style);
    if (QTest::currentTestFailed())
        return;
    Control focused = Controls::rules;
    if (from == FocusFrom::Tab) {
        QTest::keyClick(driver.answerBox(), Qt::Key_Tab);
        focused = Controls::accept;
    } else if (from == FocusFrom::Click) {
        driver.click(Controls::next);
        focused = Controls::next;
    }
    QPushButton *button = driver.button(focused);
    QCOMPARE(QApplication::focusWidget(), button);

    const QImage shot = shotOf(button);
    QString fault = focusRectFault(shot, button);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    fault = edgeFault(shot, true);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_MAIN(TestButtonFaces)
#include "tst_button_faces.moc"
