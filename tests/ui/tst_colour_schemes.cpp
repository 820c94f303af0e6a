#include "tests/support/contrast.h"
#include "tests/support/controls.h"
#include "tests/support/shots.h"
#include "tests/support/test_palette.h"
#include "tests/support/window_driver.h"
#include "tests/support/window_test.h"
#include "ui/look.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

// The windows' colours are their own, so that every text reads the same
// under whatever colour scheme the desktop hands the program: dark texts on
// light backgrounds. Only the notices, standard dialogs, take the desktop's
// colours, their texts and backgrounds alike.
namespace {

using TestPalette::Scheme;

const QColor labelBack(192, 255, 255);
const QColor buttonFace(128, 255, 255);

// Where a widget draws its text, in device pixels of its shot: a label
// fills its box; a button draws its caption inside the focus rectangle; the
// answer box its text inside the frame.
QRect textArea(QWidget *widget, qreal ratio)
{
    QRect area = widget->rect();
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        area = button->style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, button).adjusted(1, 1, -1, -1);
    } else if (qobject_cast<QLineEdit *>(widget)) {
        area = widget->rect().adjusted(3, 3, -3, -3);
    }
    return toDevice(area, ratio);
}

void addSchemeRows(const char *what)
{
    QTest::addColumn<Scheme>("scheme");
    for (const Scheme &scheme : TestPalette::darkSchemes)
        QTest::addRow("%s, %s", scheme.name, what) << scheme;
}

} // namespace

class TestColourSchemes : public WindowTest
{
    Q_OBJECT

private slots:
    void textsAreDarkOnLight_data();
    void textsAreDarkOnLight();
    void windowsLookAsUnderTheLightScheme_data();
    void windowsLookAsUnderTheLightScheme();
    void answerBoxSelectionAndCaret_data();
    void answerBoxSelectionAndCaret();
    void noticeTakesTheDesktopsColours_data();
    void noticeTakesTheDesktopsColours();

private:
    void initTestCase() override;
    void cleanup() override;
    void openEveryText(const QPalette &palette);

    int cursorFlashTime = 0;
};

void TestColourSchemes::initTestCase()
{
    WindowTest::initTestCase();
    cursorFlashTime = QApplication::cursorFlashTime();
}

void TestColourSchemes::cleanup()
{
    WindowTest::cleanup();
    QApplication::setCursorFlashTime(cursorFlashTime);
}

// Both windows, made under that palette, with every label showing a text:
// a wrong answer to the first problem counted, the answer to the second
// judged wrong, the rules opened.
void TestColourSchemes::openEveryText(const QPalette &palette)
{
    QApplication::setPalette(palette);
    openMainWindow({11, 20, 4});
    if (QTest::currentTestFailed())
        return;
    driver.click(Controls::start);
    for (const Control then : {Controls::next, Controls::rules}) {
        driver.type(QStringLiteral("wrong"));
        driver.click(Controls::accept);
        driver.click(then);
    }
    QVERIFY(WindowDriver::rulesWindow());
    QVERIFY(QTest::qWaitForWindowExposed(WindowDriver::rulesWindow()));
    for (const Control label : {Controls::task, Controls::question, Controls::mistakes, Controls::verdict})
        QVERIFY2(!driver.label(label)->text().isEmpty(), label.role);
}

void TestColourSchemes::textsAreDarkOnLight_data()
{
    QTest::addColumn<Scheme>("scheme");
    QTest::addColumn<Control>("control");
    QTest::addColumn<bool>("inRules");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("least");

    const struct {
        Control control;
        bool inRules;
        QColor background;
        double least;
    } texts[] = {
        {Controls::questionCaption, false, labelBack, 4.5},
        {Controls::question, false, labelBack, 4.5},
        {Controls::mistakesCaption, false, labelBack, 4.5},
        // The drawn red reaches 3.6:1 on the light cyan only, under every scheme alike.
        {Controls::mistakes, false, labelBack, 3.5},
        {Controls::instruction, false, labelBack, 4.5},
        {Controls::hint, false, labelBack, 4.5},
        {Controls::verdict, false, labelBack, 3.5},
        {Controls::task, false, labelBack, 4.5},
        {Controls::answerBox, false, labelBack, 4.5},
        {Controls::start, false, buttonFace, 4.5},
        {Controls::accept, false, buttonFace, 4.5},
        {Controls::next, false, buttonFace, 4.5},
        {Controls::rules, false, buttonFace, 4.5},
        {Controls::exit, false, buttonFace, 4.5},
        {Controls::rulesHeading, true, labelBack, 4.5},
        {Controls::rulesOmitBrackets, true, labelBack, 4.5},
        {Controls::rulesAfterPlus, true, labelBack, 4.5},
        {Controls::rulesAfterMinus, true, labelBack, 4.5},
    };
    for (const Scheme &scheme : TestPalette::darkSchemes)
        for (const auto &text : texts)
            QTest::addRow("%s, %s", scheme.name, text.control.role)
                << scheme << text.control << text.inRules << text.background << text.least;
}

// Each text, as the screen shows it, on the background its window gives it.
void TestColourSchemes::textsAreDarkOnLight()
{
    QFETCH(Scheme, scheme);
    QFETCH(Control, control);
    QFETCH(bool, inRules);
    QFETCH(QColor, background);
    QFETCH(double, least);
    openEveryText(TestPalette::palette(scheme));
    if (QTest::currentTestFailed())
        return;

    QWidget *widget = WindowDriver(inRules ? WindowDriver::rulesWindow() : form).control<QWidget>(control);
    const QImage shot = shotOf(widget);
    const Contrast::Ink seen = Contrast::inkIn(shot, textArea(widget, shot.devicePixelRatio()));
    QCOMPARE(seen.background, background);
    QVERIFY2(seen.darkOnLight(), qPrintable(seen.describe()));
    QVERIFY2(seen.ratio >= least, qPrintable(seen.describe()));
}

void TestColourSchemes::windowsLookAsUnderTheLightScheme_data()
{
    addSchemeRows("both windows");
}

// Nothing in either window, texts, faces, edges or frames, takes a colour
// from the desktop: under a dark scheme they show the same pixels as under
// the light one the tests start with.
void TestColourSchemes::windowsLookAsUnderTheLightScheme()
{
    QFETCH(Scheme, scheme);
    const auto shots = [this](const QPalette &palette) {
        openEveryText(palette);
        QList<QImage> taken;
        if (!QTest::currentTestFailed())
            taken = {shotOf(form), shotOf(WindowDriver::rulesWindow())};
        WindowTest::cleanup();
        return taken;
    };
    const QList<QImage> light = shots(QApplication::palette());
    const QList<QImage> dark = shots(TestPalette::palette(scheme));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(dark.size(), light.size());
    for (qsizetype i = 0; i < light.size(); ++i) {
        QCOMPARE(dark[i].size(), light[i].size());
        for (int y = 0; y < light[i].height(); ++y)
            for (int x = 0; x < light[i].width(); ++x)
                if (dark[i].pixel(x, y) != light[i].pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("%1 window, device pixel (%2, %3): %4, under the light scheme %5")
                                         .arg(i ? QStringLiteral("rules") : QStringLiteral("main"))
                                         .arg(x)
                                         .arg(y)
                                         .arg(Contrast::describe(dark[i].pixelColor(x, y)),
                                              Contrast::describe(light[i].pixelColor(x, y)))));
    }
}

void TestColourSchemes::answerBoxSelectionAndCaret_data()
{
    addSchemeRows("answer box");
}

// The answer box with the focus, which holds still: its caret and the
// frame that shows the focus stand out from the light box, and the answer,
// selected, reads on a selection that stands out too.
void TestColourSchemes::answerBoxSelectionAndCaret()
{
    QFETCH(Scheme, scheme);
    QApplication::setCursorFlashTime(0);
    QApplication::setPalette(TestPalette::palette(scheme));
    openMainWindow({11, 20, 4});
    if (QTest::currentTestFailed())
        return;
    driver.click(Controls::start);
    QLineEdit *box = driver.answerBox();
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), box);
    driver.type(QStringLiteral("wrong"));

    const QImage typed = shotOf(box);
    const qreal ratio = typed.devicePixelRatio();
    const QRect caret = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const Contrast::Ink caretSeen = Contrast::inkIn(typed, toDevice(caret.adjusted(-1, 0, 1, 0), ratio));
    QCOMPARE(caretSeen.background, labelBack);
    QVERIFY2(caretSeen.ratio >= 3, qPrintable(caretSeen.describe()));
    const QColor frame = typed.pixelColor(0, typed.height() / 2);
    QVERIFY2(Contrast::ratio(frame, labelBack) >= 3, qPrintable(Contrast::describe(frame)));

    box->selectAll();
    const QImage selected = shotOf(box);
    const QRect text(QPoint(box->rect().left() + 4, caret.top()), QPoint(caret.left() - 1, caret.bottom()));
    const Contrast::Ink selectionSeen = Contrast::inkIn(selected, toDevice(text, ratio));
    QVERIFY2(selectionSeen.ratio >= 4.5, qPrintable(selectionSeen.describe()));
    QVERIFY2(Contrast::ratio(selectionSeen.background, labelBack) >= 3,
             qPrintable(Contrast::describe(selectionSeen.background)));
}

void TestColourSchemes::noticeTakesTheDesktopsColours_data()
{
    addSchemeRows("notice");
}

// A notice is the desktop's own dialog: its text and its button read in the
// scheme's colours, on the scheme's background.
void TestColourSchemes::noticeTakesTheDesktopsColours()
{
    QFETCH(Scheme, scheme);
    QApplication::setPalette(TestPalette::palette(scheme));
    openMainWindow({11, 20, 4});
    if (QTest::currentTestFailed())
        return;
    driver.click(Controls::start);
    Contrast::Ink text, button;
    const SeenNotice notice = driver.clickExpectingNotice(Controls::rules, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!label)
            qFatal("a notice without its text label");
        const QImage shot = shotOf(label);
        text = Contrast::inkIn(shot, shot.rect());
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        const QImage okShot = shotOf(ok);
        button = Contrast::inkIn(okShot, toDevice(ok->rect().adjusted(4, 4, -4, -4), okShot.devicePixelRatio()));
    });
    QVERIFY(notice.shown);
    QCOMPARE(text.background, QColor(scheme.window));
    QVERIFY2(text.ratio >= 4.5, qPrintable(text.describe()));
    QVERIFY2(button.ratio >= 4.5, qPrintable(button.describe()));
}

QTEST_MAIN(TestColourSchemes)
#include "tst_colour_schemes.moc"
