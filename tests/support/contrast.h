#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>

// How well one colour reads on another, as the Web Content Accessibility
// Guidelines measure it: 4.5:1 for text, 3:1 for a focus indicator.
namespace Contrast {

inline double luminance(const QColor &colour)
{
    const auto linear = [](int level) {
        const double v = level / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

inline double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline QString describe(const QColor &colour)
{
    return QStringLiteral("(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// A text as the screen shows it: the commonest colour of its area taken
// for the background, and of all the other pixels there the one that
// stands out most from it for the ink. Antialiased edges lie between the
// two, so the ink is the text's own colour wherever a stroke covers a
// whole pixel.
struct Ink {
    QColor background;
    QColor ink;
    double ratio = 1;

    bool darkOnLight() const { return luminance(ink) < luminance(background); }
    QString describe() const
    {
        return QStringLiteral("%1 on %2, %3:1")
            .arg(Contrast::describe(ink), Contrast::describe(background), QString::number(ratio, 'f', 2));
    }
};

inline Ink inkIn(const QImage &shot, const QRect &area)
{
    const QRect inside = area & shot.rect();
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000u];
    Ink found;
    int commonest = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > commonest) {
            commonest = it.value();
            found.background = QColor(it.key());
        }
    }
    found.ink = found.background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (const double r = ratio(QColor(it.key()), found.background); r > found.ratio) {
            found.ratio = r;
            found.ink = QColor(it.key());
        }
    }
    return found;
}

} // namespace Contrast
