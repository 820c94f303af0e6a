// The caret in the answer box, however the student comes into it. Run at
// ratio 1 and, by CTest's QT_SCALE_FACTOR, at 1.5 and 2, where the caret is
// more than a device pixel wide.

#include "tests/support/shots.h"
#include "tests/support/window_test.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// How the focus reaches the answer box.
enum class Way {
    Click,
    Tab,
    Backtab,
    WindowOpens,
    WindowComesBack
};

} // namespace

Q_DECLARE_METATYPE(Way)

class TestAnswerCaret : public WindowTest
{
    Q_OBJECT

private slots:
    void init() override;
    void caretBlinksOnceFocused_data();
    void caretBlinksOnceFocused();

private:
    QLineEdit *answerBox() const { return driver.answerBox(); }
    void focusTheBox(Way way);
    int caretColumns() const;
};

void TestAnswerCaret::init()
{
    WindowTest::init();
    openMainWindow({11, 20, 4});
}

void TestAnswerCaret::focusTheBox(Way way)
{
    switch (way) {
    case Way::Click:
        QTest::mouseClick(answerBox(), Qt::LeftButton);
        break;
    case Way::Tab:
        driver.button(Controls::exit)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        break;
    case Way::Backtab:
        driver.button(Controls::accept)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        break;
    case Way::WindowOpens:
        // A window of its own, its focus in the box before it is shown.
        driver.closeAll();
        makeMainWindow();
        answerBox()->setFocus();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        break;
    case Way::WindowComesBack: {
        // The student goes to another window, the box keeping the focus
        // within this one, and comes back.
        answerBox()->setFocus();
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QVERIFY(!answerBox()->hasFocus());
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        break;
    }
    }
}

// The device columns of the box, within the rectangle it reports for its
// caret, that the caret covers from its top to its bottom. Qt draws the
// caret by inverting what lies under it, as tall as the line of the font;
// at the end of the text, what lies under it is the box's base colour,
// which no glyph of the text's colour has.
int TestAnswerCaret::caretColumns() const
{
    QLineEdit *box = answerBox();
    const qreal ratio = box->devicePixelRatioF();
    const QImage shot = shotOf(box);
    const QRgb base = box->palette().color(QPalette::Base).rgb();
    const QRgb inverted = qRgb(255 - qRed(base), 255 - qGreen(base), 255 - qBlue(base));
    const QRect pixels = toDevice(box->inputMethodQuery(Qt::ImCursorRectangle).toRect(), ratio) & shot.rect();
    // The line's height, less a pixel: the metrics are whole pixels, the
    // font's own at the device's size are not.
    const QFontMetrics metrics = box->fontMetrics();
    const int height = int(std::floor((metrics.ascent() + metrics.descent() - 1) * ratio));
    int columns = 0;
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
        int run = 0, tallest = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            run = shot.pixel(x, y) == inverted ? run + 1 : 0;
            tallest = std::max(tallest, run);
        }
        columns += tallest >= height;
    }
    return columns;
}

void TestAnswerCaret::caretBlinksOnceFocused_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("typed");
    QTest::newRow("click into the empty box") << Way::Click << QString();
    QTest::newRow("Tab onto an answer") << Way::Tab << QStringLiteral("4-2х+8х");
    QTest::newRow("Backtab onto an answer") << Way::Backtab << QStringLiteral("4-2х+8х");
    QTest::newRow("window opens on the box") << Way::WindowOpens << QString();
    QTest::newRow("window active again") << Way::WindowComesBack << QStringLiteral("4-2х");
}

// Once focused, the box shows a caret as wide as the style's, and hides it
// again, in turn, as the platform's flash time has it. Its blinking is
// Qt's own, started by the focus coming in: the grabs are taken over the
// blink, ten to a flash, until both sides of it are seen.
void TestAnswerCaret::caretBlinksOnceFocused()
{
    QFETCH(Way, way);
    QFETCH(QString, typed);
    if (!typed.isEmpty())
        driver.type(typed);
    focusTheBox(way);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QApplication::focusWidget(), answerBox());
    QCOMPARE(answerBox()->text(), typed);

    QStyleOptionFrame option;
    option.initFrom(answerBox());
    const qreal width = answerBox()->style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, answerBox())
        * answerBox()->devicePixelRatioF();
    const int narrowest = std::max(1, int(std::floor(width))), widest = int(std::ceil(width));
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    // A flash time under two is a caret that does not blink.
    const bool blinks = flashTime >= 2;
    int shown = 0, hidden = 0, frames = 0;
    QElapsedTimer watch;
    watch.start();
    while ((shown == 0 || (blinks && hidden == 0)) && watch.elapsed() < 4 * std::max(flashTime, 500)) {
        const int columns = caretColumns();
        ++frames;
        if (columns == 0) {
            ++hidden;
        } else {
            QVERIFY2(columns >= narrowest && columns <= widest,
                     qPrintable(QStringLiteral("a caret %1 device pixels wide, the style's is %2").arg(columns).arg(width)));
            ++shown;
        }
        QTest::qWait(std::max(flashTime / 10, 10));
    }
    QVERIFY2(shown > 0, qPrintable(QStringLiteral("no caret in %1 grabs over %2 ms").arg(frames).arg(watch.elapsed())));
    if (blinks)
        QVERIFY2(hidden > 0, qPrintable(QStringLiteral("the caret in all %1 grabs over %2 ms").arg(frames).arg(watch.elapsed())));
}

QTEST_MAIN(TestAnswerCaret)
#include "tst_answer_caret.moc"
