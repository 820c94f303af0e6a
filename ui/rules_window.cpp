/*
 * Builds the rules window from a constant table of label rows and decides where it opens.
 * showBeside() estimates the outer size, frame included, and passes it to placeBeside(), which
 * works on plain rectangles and touches no widget.
 */
#include "ui/rules_window.h"

#include "core/wording.h"
#include "ui/accessibility.h"
#include "ui/look.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include <algorithm>

using namespace Look;

RulesWindow::RulesWindow()
{
    installAccessibleRoles();
    setObjectName(QStringLiteral("Form2"));
    setUpWindow(this, Wording::rulesTitle, {485, 268}, labelBackColour, {Face::TimesNewRoman, 15.75});

    constexpr FontStyle ruleFont{Face::Arial, 14.25};
    constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    static constexpr LabelRow rows[] = {
        {.name = "Label1", .text = Wording::rules[0], .geometry = {1200, 240, 4815, 375}, .font = ruleFont, .alignment = Qt::AlignHCenter | Qt::AlignTop, .wordWrap = true},
        {.name = "Label2", .text = Wording::rules[1], .geometry = {240, 720, 6855, 375}, .font = ruleFont, .alignment = left, .wordWrap = true},
        {.name = "Label3",
         .text = Wording::rules[2],
         .geometry = {240, 1200, 6855, 1095},
         .font = ruleFont,
         .alignment = left,
         .wordWrap = true},
        {.name = "Label4",
         .text = Wording::rules[3],
         .geometry = {240, 2400, 6975, 1095},
         .font = ruleFont,
         .alignment = left,
         .wordWrap = true},
    };
    for (const LabelRow &row : rows) {
        QLabel *label = makeLabel(this, row);
        // The spoken form is made from the row's own text, so the label still shows the rule as
        // written.
        label->setAccessibleName(text(Wording::spoken(row.text, Wording::Speech::MinusSign)));
    }
}

void RulesWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape with a modifier held goes to the base class like any other key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

void RulesWindow::showBeside(const QWidget *window)
{
    // A minimized window still counts as visible, so it keeps its place; one that was closed is
    // placed afresh.
    if (!isVisible()) {
        // The frame this window will get is not known before it is shown:
        // it is taken to be as thick as that of the window beside it.
        const QRect client = window->geometry(), frame = window->frameGeometry();
        const QMargins border(client.left() - frame.left(), client.top() - frame.top(),
                              frame.right() - client.right(), frame.bottom() - client.bottom());
        move(placeBeside(frame, size().grownBy(border), window->screen()->availableGeometry()));
    }
    // Clears only the minimized bit, so a maximized window comes back maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

QPoint placeBeside(const QRect &beside, QSize size, const QRect &screen)
{
    // value, moved just far enough for a length starting there to end by
    // high; never before low.
    const auto within = [](int value, int low, int high, int length) {
        // QRect's right() and bottom() are the last pixel inside, hence the + 1: on a screen of
        // rows 0 to 1079, a height of 300 turns a top of 900 into 780. The inner max keeps clamp's
        // bounds in order when length exceeds the screen, and low then wins.
        return std::clamp(value, low, std::max(low, high + 1 - length));
    };
    const int top = within(beside.top(), screen.top(), screen.bottom(), size.height());
    const int left = within(beside.left(), screen.left(), screen.right(), size.width());
    const QPoint right(beside.right() + 1, top);
    for (const QPoint place : {right, QPoint(beside.left() - size.width(), top),
                               QPoint(left, beside.bottom() + 1), QPoint(left, beside.top() - size.height())}) {
        // The whole rectangle must fit, so a place that is partly off the screen is passed over.
        if (screen.contains(QRect(place, size)))
            return place;
    }
    // Here the window may overlap the one beside it.
    return {within(right.x(), screen.left(), screen.right(), size.width()), top};
}
