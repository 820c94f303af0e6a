#pragma once

#include <QApplication>
#include <QPalette>

// The colours of button text and of window text are the same in most
// palettes, so a label drawn in the wrong one would pass unseen. The window
// tests run on one where they differ; call it before any window is made.
namespace TestPalette {

const QColor buttonText(40, 20, 10);
const QColor windowText(10, 90, 30);

inline void use()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::ButtonText, buttonText);
    palette.setColor(QPalette::WindowText, windowText);
    QApplication::setPalette(palette);
}

} // namespace TestPalette
