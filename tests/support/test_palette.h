#pragma once

#include <QApplication>
#include <QMetaType>
#include <QPalette>

#include <utility>

namespace TestPalette {

// The colours of button text and of window text are the same in most
// palettes, so a text drawn in either rather than in its own would pass
// unseen. The window tests run on one where they differ from each other and
// from black; call it before any window is made.
const QColor buttonText(40, 20, 10);
const QColor windowText(10, 90, 30);

inline void use()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::ButtonText, buttonText);
    palette.setColor(QPalette::WindowText, windowText);
    QApplication::setPalette(palette);
}

// Desktop colour schemes of light texts on dark backgrounds, under which a
// text that took the desktop's colour would vanish on the program's light
// ones.
struct Scheme {
    const char *name;
    QRgb window, windowText, base, text, button, buttonText, highlight, highlightedText;
};

inline constexpr Scheme darkSchemes[] = {
    // GTK's Adwaita dark, as Qt's gtk3 platform theme hands it on.
    {"Adwaita dark", qRgb(53, 53, 53), qRgb(238, 238, 236), qRgb(45, 45, 45), qRgb(255, 255, 255),
     qRgb(53, 53, 53), qRgb(240, 240, 240), qRgb(21, 83, 158), qRgb(255, 255, 255)},
    {"high contrast", qRgb(0, 0, 0), qRgb(255, 255, 0), qRgb(0, 0, 0), qRgb(255, 255, 0),
     qRgb(0, 0, 0), qRgb(255, 255, 0), qRgb(26, 235, 255), qRgb(0, 0, 0)},
};

// The scheme as the desktop gives it to the application, every colour
// group alike, the shades of the button colour worked out by Qt.
inline QPalette palette(const Scheme &scheme)
{
    QPalette palette{QColor(scheme.button), QColor(scheme.window)};
    const std::pair<QPalette::ColorRole, QRgb> colours[] = {
        {QPalette::WindowText, scheme.windowText},
        {QPalette::Base, scheme.base},
        {QPalette::AlternateBase, scheme.base},
        {QPalette::Text, scheme.text},
        {QPalette::PlaceholderText, scheme.text},
        {QPalette::ButtonText, scheme.buttonText},
        {QPalette::Highlight, scheme.highlight},
        {QPalette::HighlightedText, scheme.highlightedText},
        {QPalette::ToolTipBase, scheme.window},
        {QPalette::ToolTipText, scheme.windowText},
    };
    for (const auto &[role, colour] : colours)
        palette.setColor(role, QColor(colour));
    return palette;
}

} // namespace TestPalette

Q_DECLARE_METATYPE(TestPalette::Scheme)
