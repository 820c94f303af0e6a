#pragma once

#include <QWidget>

// Where a window with a frame of the given size goes beside the frame
// `beside` within `screen`, the screen's available area: to its right, else
// to its left, else below or above it, and where none of these fits, as near
// to its right as the screen allows.
QPoint placeBeside(const QRect &beside, QSize size, const QRect &screen);

// The rule for expanding brackets, with examples. No buttons: it is closed
// through its frame, or with Escape. A dialog to a screen reader, which
// then reads the whole rule as it opens.
class RulesWindow : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("accessibleRole", "Dialog")

public:
    RulesWindow();

    // Shows the rules beside window the first time, and brings them back on
    // screen and to the front every time.
    void showBeside(const QWidget *window);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
