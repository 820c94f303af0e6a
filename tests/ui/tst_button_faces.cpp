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

// Each button shows a flat face in one colour inside a raised edge and its
// caption in black, under each style the desktop may pick and at the device
// pixel ratio the run is given (QT_SCALE_FACTOR).
namespace {

const QColor face(128, 255, 255);
const QColor captionColour(0, 0, 0);

// Where the caption may be drawn, in device pixels: its bounding box, with
// room for the shift of a pressed caption and for antialiasing.
QRect captionArea(const QPushButton *button, qreal ratio)
{
    const QRect text = button->fontMetrics().boundingRect(button->rect(), Qt::AlignCenter, button->text());
    return toDevice(text.adjusted(-2, -2, 3, 3), ratio);
}

// The line that a style may draw as the focus frame of a clicked button, as
// a band of device pixels: outer less inner.
std::pair<QRect, QRect> focusFrameBand(const QPushButton *button, qreal ratio)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect frame = button->style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, button);
    return {toDevice(frame.adjusted(-1, -1, 1, 1), ratio), toDevice(frame.adjusted(2, 2, -2, -2), ratio)};
}

using Contrast::describe;

// Inside the two-pixel edge, outside the caption and off the line of any
// focus frame, every pixel is the face colour; a gradient or a tint shows
// above, below and beside the caption. Says what is wrong, if anything.
QString faceFault(const QImage &shot, const QRect &caption, const std::pair<QRect, QRect> &focusBand = {})
{
    const int edge = qCeil(2 * shot.devicePixelRatio());
    for (int y = edge; y < shot.height() - edge; ++y) {
        for (int x = edge; x < shot.width() - edge; ++x) {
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

bool showsColour(const QImage &shot, const QRect &area, const QColor &colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.valid(x, y) && shot.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

class TestButtonFaces : public WindowTest
{
    Q_OBJECT

public:
    TestButtonFaces() : WindowTest({.programStyle = false, .testPalette = true}) {}

private slots:
    void faceIsFlatInARaisedEdge_data();
    void faceIsFlatInARaisedEdge();
    void keyboardFocusIsShown_data();
    void keyboardFocusIsShown();

private:
    void initTestCase() override;
    void cleanup() override;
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

// The window made under that style, with the keyboard focus in the answer
// box, put there by the mouse, so that no button shows a focus frame.
void TestButtonFaces::launchUnder(const QString &style)
{
    QApplication::setStyle(style);
    QCOMPARE(QApplication::style()->name(), style.toLower());
    openMainWindow();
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
    fault = faceFault(sunken, caption, focusFrameBand(button, sunken.devicePixelRatio()));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    fault = edgeFault(sunken, false);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(showsColour(sunken, caption, captionColour));

    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, -5));
    QVERIFY(!button->isDown());
    fault = edgeFault(shotOf(button), true);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestButtonFaces::keyboardFocusIsShown_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("Fusion") << "Fusion";
    QTest::newRow("Windows") << "Windows";
}

// Tab from the answer box reaches "Принять ответ": the focus shows on its
// face, and the edge around stays raised.
void TestButtonFaces::keyboardFocusIsShown()
{
    QFETCH(QString, style);
    launchUnder(style);
    if (QTest::currentTestFailed())
        return;
    QPushButton *accept = driver.button(Controls::accept);
    const QImage unfocused = shotOf(accept);

    QTest::keyClick(driver.answerBox(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), accept);
    const QImage focused = shotOf(accept);
    QVERIFY(focused != unfocused);
    const QString fault = edgeFault(focused, true);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_MAIN(TestButtonFaces)
#include "tst_button_faces.moc"
