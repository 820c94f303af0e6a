#pragma once

// The look shared by both windows. Their controls sit at fixed places given
// in twips, and each label and button is made from one row of a table in
// its window's source file.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QRect>

#include <initializer_list>
#include <string_view>
#include <utility>

class QLabel;
class QPushButton;
class QWidget;

namespace Look {

constexpr int twipsPerPixel = 15;

struct Twips {
    int left, top, width, height;

    constexpr QRect pixels() const
    {
        return {left / twipsPerPixel, top / twipsPerPixel, width / twipsPerPixel, height / twipsPerPixel};
    }
};

// The faces the windows name. Where one is missing, as on Linux, a
// metric-compatible face stands in, so that every text still fits its box.
enum class Face {
    Arial,
    TimesNewRoman,
    MsSansSerif
};

struct FontStyle {
    Face face;
    qreal pointSize;
    bool bold = false;
};

// The windows' colours are fixed, so their texts' colours are too: under a
// dark or high-contrast desktop scheme the texts stay dark on these light
// backgrounds.
constexpr QRgb windowColour = qRgb(128, 255, 255);
constexpr QRgb buttonColour = qRgb(128, 255, 255);
constexpr QRgb labelBackColour = qRgb(192, 255, 255);
constexpr QRgb plainTextColour = qRgb(0, 0, 0);

struct LabelRow {
    const char *name;
    std::u16string_view text;
    Twips geometry;
    FontStyle font;
    QRgb textColour = plainTextColour;
    Qt::Alignment alignment;
    bool wordWrap = false;
    // For a screen reader, where the label's own text does not say what it is.
    std::u16string_view description = {};
};

struct ButtonRow {
    const char *name;
    std::u16string_view text;
    Twips geometry;
    FontStyle font;
};

// The main window's backdrop at that device pixel ratio, with the ratio set
// on the image: the picture made for the ratio, or the next finer one made,
// scaled down to it.
QImage background(qreal ratio);

// The style of the whole program, set before any window is made, so that it
// looks the same on every desktop: Fusion, where Windows would have its own.
void useProgramStyle();

QFont font(const FontStyle &style);
void setColours(QWidget *widget, std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colours);
QString text(std::u16string_view text);

// A window of fixed client size, back colour, font and the drill's icon,
// the icon sharp at the window's device pixel ratio.
void setUpWindow(QWidget *window, std::u16string_view caption, QSize clientSize, QRgb backColour, const FontStyle &font);
QLabel *makeLabel(QWidget *parent, const LabelRow &row);
// A flat face in buttonColour inside a raised edge, its caption in
// plainTextColour and, while it has the focus, a dotted black rectangle
// inside the edge, under whatever style the application has.
QPushButton *makeButton(QWidget *parent, const ButtonRow &row);

} // namespace Look
