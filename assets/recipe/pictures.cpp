// The drawing of the background and the icon. Everything is drawn with
// QPainter in device-independent pixels; the painter scales to the image's
// ratio, so every ratio gets the same layout with its own detail. The only
// outside input is the Liberation Serif font, which paint_assets provides.

#include "assets/recipe/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr int backgroundHeight = Pictures::backgroundSize.height();

QFont serif(int pixelSize, bool bold, bool italic)
{
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

QPainterPath textPath(const QString &text, const QFont &font)
{
    QPainterPath p;
    p.addText(0, 0, font, text);
    return p;
}

// Centres a text outline on a point by its ink, not by the font metrics.
QPainterPath centredText(const QString &text, const QFont &font, QPointF centre)
{
    QPainterPath p = textPath(text, font);
    const QRectF ink = p.boundingRect();
    p.translate(centre - ink.center());
    return p;
}

// ---------------------------------------------------------------- background

// Covers the whole image, so that at a fractional ratio the device pixels
// beyond 707 x 488 are painted too.
void paintField(QPainter &p, const QRectF &all)
{
    // Lighter at the top so the title stands out, a touch deeper at the
    // bottom; both stay close to the labels' own cyan (192,255,255).
    QLinearGradient field(0, 0, 0, backgroundHeight);
    field.setColorAt(0.0, QColor(206, 255, 255));
    field.setColorAt(1.0, QColor(170, 246, 250));
    p.fillRect(all, field);

    // Exercise-book squares: faint enough that labels on top read cleanly.
    constexpr int cell = 16;
    p.setPen(QPen(QColor(60, 170, 200, 46), 1));
    for (int x = 8; x < all.width(); x += cell)
        p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, all.height()));
    for (int y = 8; y < all.height(); y += cell)
        p.drawLine(QPointF(0, y + 0.5), QPointF(all.width(), y + 0.5));

    // The red margin of a school notebook; x = 58 keeps it left of every widget.
    p.setPen(QPen(QColor(225, 80, 110, 140), 1.4));
    p.drawLine(QPointF(58.5, 0), QPointF(58.5, all.height()));
}

void paintTitle(QPainter &p)
{
    const QFont font = serif(62, true, true);
    // Letters span y = 6..64 (shadow to 67), clear of the first row of widgets at y = 72.
    const QPainterPath title = centredText(QStringLiteral("Тилмора"), font, QPointF(353, 35));

    // Soft shadow first, then a white rim, then the blue letters.
    for (int i = 3; i >= 1; --i) {
        p.setPen(QPen(QColor(0, 60, 120, 18), i * 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0, 60, 120, 18));
        p.drawPath(title.translated(1.6, 2.2));
    }
    p.setPen(QPen(QColor(255, 255, 255, 230), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(title);

    const QRectF ink = title.boundingRect();
    QLinearGradient blue(0, ink.top(), 0, ink.bottom());
    blue.setColorAt(0.0, QColor(40, 110, 245));
    blue.setColorAt(0.55, QColor(0, 60, 210));
    blue.setColorAt(1.0, QColor(0, 30, 150));
    p.setPen(QPen(QColor(0, 25, 110), 0.8));
    p.setBrush(blue);
    p.drawPath(title);
}

// A yellow hexagonal pencil lying along +x with its point at the origin.
void paintPencil(QPainter &p, qreal length, qreal width)
{
    const qreal h = width / 2;
    const qreal cone = width * 1.7;
    const qreal lead = cone * 0.34;
    const qreal eraser = width * 0.95;
    const qreal ferrule = width * 0.8;
    const qreal bodyEnd = length - eraser - ferrule;
    const QPen outline(QColor(90, 60, 20, 200), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    // Painted body in three facets; the front edge is scalloped where the
    // sharpener cut through the paint.
    QPainterPath body;
    body.moveTo(cone, -h);
    body.lineTo(bodyEnd, -h);
    body.lineTo(bodyEnd, h);
    body.lineTo(cone, h);
    body.quadTo(cone - width * 0.22, h * 0.66, cone, h * 0.33);
    body.quadTo(cone - width * 0.22, 0, cone, -h * 0.33);
    body.quadTo(cone - width * 0.22, -h * 0.66, cone, -h);
    body.closeSubpath();
    QLinearGradient facets(0, -h, 0, h);
    facets.setColorAt(0.0, QColor(255, 226, 90));
    facets.setColorAt(0.33, QColor(255, 214, 60));
    facets.setColorAt(0.34, QColor(250, 188, 28));
    facets.setColorAt(0.66, QColor(244, 178, 20));
    facets.setColorAt(0.67, QColor(214, 140, 16));
    facets.setColorAt(1.0, QColor(196, 124, 12));

    // Bare wood of the sharpened cone, and the graphite.
    QPainterPath wood;
    wood.moveTo(0, 0);
    wood.lineTo(cone, -h);
    wood.lineTo(cone, h);
    wood.closeSubpath();
    QLinearGradient woodShade(0, -h, 0, h);
    woodShade.setColorAt(0.0, QColor(250, 224, 180));
    woodShade.setColorAt(1.0, QColor(214, 170, 112));
    p.setPen(outline);
    p.setBrush(woodShade);
    p.drawPath(wood);

    QPainterPath graphite;
    graphite.moveTo(0, 0);
    graphite.lineTo(lead, -h * lead / cone);
    graphite.lineTo(lead, h * lead / cone);
    graphite.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 70));
    p.drawPath(graphite);

    p.setPen(outline);
    p.setBrush(facets);
    p.drawPath(body);

    // Metal band with two grooves.
    const QRectF band(bodyEnd, -h, ferrule, width);
    QLinearGradient metal(0, -h, 0, h);
    metal.setColorAt(0.0, QColor(245, 245, 250));
    metal.setColorAt(0.4, QColor(190, 195, 205));
    metal.setColorAt(1.0, QColor(120, 125, 140));
    p.setBrush(metal);
    p.setPen(QPen(QColor(80, 85, 100, 220), 0.8));
    p.drawRect(band);
    p.setPen(QPen(QColor(100, 105, 120, 180), 0.7));
    p.drawLine(QPointF(bodyEnd + ferrule * 0.33, -h), QPointF(bodyEnd + ferrule * 0.33, h));
    p.drawLine(QPointF(bodyEnd + ferrule * 0.66, -h), QPointF(bodyEnd + ferrule * 0.66, h));

    // Pink eraser with a rounded end.
    QPainterPath rubber;
    rubber.moveTo(bodyEnd + ferrule, -h);
    rubber.lineTo(length - h * 0.7, -h);
    rubber.quadTo(length, -h, length, -h * 0.3);
    rubber.lineTo(length, h * 0.3);
    rubber.quadTo(length, h, length - h * 0.7, h);
    rubber.lineTo(bodyEnd + ferrule, h);
    rubber.closeSubpath();
    QLinearGradient pink(0, -h, 0, h);
    pink.setColorAt(0.0, QColor(255, 180, 190));
    pink.setColorAt(1.0, QColor(220, 110, 130));
    p.setBrush(pink);
    p.setPen(QPen(QColor(150, 60, 80, 200), 0.8));
    p.drawPath(rubber);
}

// A transparent plastic ruler lying along +x from the origin, ticks every 2 px.
void paintRuler(QPainter &p, qreal length, qreal width)
{
    const QRectF r(0, 0, length, width);
    QLinearGradient plastic(0, 0, 0, width);
    plastic.setColorAt(0.0, QColor(190, 255, 200, 190));
    plastic.setColorAt(1.0, QColor(110, 210, 140, 190));
    p.setBrush(plastic);
    p.setPen(QPen(QColor(30, 120, 70, 220), 0.9));
    p.drawRoundedRect(r, 1.5, 1.5);

    // Millimetre ticks at a scale where 1 cm = 10 px, longer every 5 and 10.
    p.setPen(QPen(QColor(20, 70, 40, 210), 0.7));
    for (int i = 0; 4 + i * 2.0 < length - 3; ++i) {
        const qreal x = 4 + i * 2.0;
        const qreal tick = i % 10 == 0 ? width * 0.5 : (i % 5 == 0 ? width * 0.36 : width * 0.2);
        p.drawLine(QPointF(x, 0.6), QPointF(x, 0.6 + tick));
    }
    // Light catching the bevelled edge.
    p.setPen(QPen(QColor(255, 255, 255, 150), 0.8));
    p.drawLine(QPointF(2, width - 1.6), QPointF(length - 2, width - 1.6));
}

// A pair of compasses, hinge at the origin, legs opening downwards.
void paintCompass(QPainter &p, qreal leg, qreal halfAngleDeg)
{
    QLinearGradient steel(-4, 0, 4, 0);
    steel.setColorAt(0.0, QColor(150, 155, 170));
    steel.setColorAt(0.45, QColor(245, 247, 252));
    steel.setColorAt(1.0, QColor(110, 115, 130));
    const QPen edge(QColor(60, 65, 85, 220), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    // One tapered leg along +y, then rotated into place.
    auto drawLeg = [&](qreal angle, bool withPencil) {
        p.save();
        p.rotate(angle);
        const qreal end = withPencil ? leg - 13 : leg - 6;
        QPainterPath arm;
        arm.moveTo(-3.0, 0);
        arm.lineTo(3.0, 0);
        arm.lineTo(1.6, end);
        arm.lineTo(-1.6, end);
        arm.closeSubpath();
        p.setPen(edge);
        p.setBrush(steel);
        p.drawPath(arm);
        if (withPencil) {
            // Clamp, then a stub of yellow pencil with its point.
            p.drawRect(QRectF(-2.6, end - 5, 5.2, 4));
            QPainterPath stub;
            stub.moveTo(-2.2, end - 1);
            stub.lineTo(2.2, end - 1);
            stub.lineTo(2.2, end + 6);
            stub.lineTo(0, leg);
            stub.lineTo(-2.2, end + 6);
            stub.closeSubpath();
            p.setBrush(QColor(248, 190, 30));
            p.setPen(QPen(QColor(120, 80, 10, 220), 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(stub);
            QPainterPath cone;
            cone.moveTo(-2.2, end + 6);
            cone.lineTo(2.2, end + 6);
            cone.lineTo(0, leg);
            cone.closeSubpath();
            p.setBrush(QColor(240, 215, 170));
            p.drawPath(cone);
            p.setPen(QPen(QColor(50, 50, 60), 1.1, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, leg - 2.2), QPointF(0, leg));
        } else {
            p.setPen(QPen(QColor(70, 75, 90), 1.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, end), QPointF(0, leg));
        }
        p.restore();
    };
    drawLeg(halfAngleDeg, false);
    drawLeg(-halfAngleDeg, true);

    // Knurled handle and the hinge.
    p.setPen(edge);
    p.setBrush(QColor(70, 75, 95));
    p.drawRoundedRect(QRectF(-2.6, -15, 5.2, 10), 1.2, 1.2);
    p.setPen(QPen(QColor(150, 155, 175, 200), 0.6));
    for (qreal y = -13; y < -6; y += 2)
        p.drawLine(QPointF(-2, y), QPointF(2, y));
    QRadialGradient hinge(QPointF(-1.5, -1.5), 7);
    hinge.setColorAt(0.0, QColor(255, 255, 255));
    hinge.setColorAt(1.0, QColor(130, 135, 150));
    p.setPen(edge);
    p.setBrush(hinge);
    p.drawEllipse(QPointF(0, 0), 5.5, 5.5);
    p.setBrush(QColor(90, 95, 115));
    p.drawEllipse(QPointF(0, 0), 1.6, 1.6);
}

void paintTopLeft(QPainter &p)
{
    p.save();
    p.translate(3, 52);
    p.rotate(-24);
    paintRuler(p, 74, 13);
    p.restore();

    p.save();
    p.translate(12, 66);
    p.rotate(-58);
    paintPencil(p, 74, 9);
    p.restore();

    // Down the margin, left of every widget.
    p.save();
    p.translate(27, 96);
    paintCompass(p, 66, 17);
    p.restore();
}

// A hardback seen from the spine side.
void paintSpineBook(QPainter &p, const QRectF &r, const QColor &cover, const QString &title)
{
    QLinearGradient round(0, r.top(), 0, r.bottom());
    round.setColorAt(0.0, cover.darker(125));
    round.setColorAt(0.3, cover.lighter(125));
    round.setColorAt(1.0, cover.darker(150));
    p.setPen(QPen(cover.darker(220), 0.9));
    p.setBrush(round);
    p.drawRoundedRect(r, 3, 3);

    // Gilt bands near both ends.
    p.setPen(QPen(QColor(235, 200, 90), 1.4));
    for (qreal x : {r.left() + 7, r.left() + 10, r.right() - 10, r.right() - 7})
        p.drawLine(QPointF(x, r.top() + 1.5), QPointF(x, r.bottom() - 1.5));

    if (!title.isEmpty()) {
        QFont f = serif(qRound(r.height() * 0.56), true, false);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        const QPainterPath t = centredText(title, f, r.center() + QPointF(0, 0.3));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 225, 130));
        p.drawPath(t);
    }
}

// A hardback seen from the page side: boards above and below, pages between.
void paintPageBook(QPainter &p, const QRectF &r, const QColor &cover)
{
    const qreal board = 2.6;
    p.setPen(QPen(cover.darker(200), 0.9));
    p.setBrush(cover);
    p.drawRoundedRect(r, 2, 2);

    const QRectF pages(r.left() + 2, r.top() + board, r.width() - 4, r.height() - 2 * board);
    QLinearGradient paper(0, pages.top(), 0, pages.bottom());
    paper.setColorAt(0.0, QColor(255, 252, 238));
    paper.setColorAt(1.0, QColor(232, 224, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(paper);
    p.drawRect(pages);
    p.setPen(QPen(QColor(190, 180, 150, 150), 0.6));
    for (qreal y = pages.top() + 2; y < pages.bottom() - 0.5; y += 2)
        p.drawLine(QPointF(pages.left() + 1, y), QPointF(pages.right() - 1, y));
}

// A half-round protractor standing on its straight edge, centre at origin.
void paintProtractor(QPainter &p, qreal radius)
{
    QPainterPath half;
    half.moveTo(-radius, 0);
    half.arcTo(QRectF(-radius, -radius, 2 * radius, 2 * radius), 180, -180);
    half.closeSubpath();
    QRadialGradient glass(QPointF(0, 0), radius);
    glass.setColorAt(0.0, QColor(255, 255, 255, 120));
    glass.setColorAt(1.0, QColor(150, 190, 255, 170));
    p.setBrush(glass);
    p.setPen(QPen(QColor(30, 70, 160, 220), 1.0));
    p.drawPath(half);

    // Degree ticks: long every 10°, short every 5°.
    for (int deg = 5; deg < 180; deg += 5) {
        const qreal a = qDegreesToRadians(qreal(deg));
        const qreal inner = deg % 10 == 0 ? radius * 0.78 : radius * 0.86;
        const QPointF dir(std::cos(a), -std::sin(a));
        p.setPen(QPen(QColor(20, 50, 130, deg % 90 == 0 ? 230 : 180), deg % 10 == 0 ? 0.9 : 0.6));
        p.drawLine(dir * inner, dir * (radius - 1));
    }
    // Inner window and the centre mark.
    p.setPen(QPen(QColor(30, 70, 160, 150), 0.8));
    p.setBrush(Qt::NoBrush);
    const qreal inner = radius * 0.42;
    QPainterPath window;
    window.moveTo(-inner, 0);
    window.arcTo(QRectF(-inner, -inner, 2 * inner, 2 * inner), 180, -180);
    p.drawPath(window);
    p.setPen(QPen(QColor(20, 50, 130, 230), 0.9));
    p.drawLine(QPointF(-3, -1), QPointF(3, -1));
    p.drawLine(QPointF(0, -4), QPointF(0, -1));
}

void paintBottomRight(QPainter &p)
{
    // Soft shadow under the stack.
    QRadialGradient shadow(QPointF(640, 485), 70);
    shadow.setColorAt(0.0, QColor(0, 60, 90, 60));
    shadow.setColorAt(1.0, QColor(0, 60, 90, 0));
    p.save();
    p.translate(640, 485);
    p.scale(1.0, 0.09);
    p.translate(-640, -485);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(640, 485), 70, 70);
    p.restore();

    paintSpineBook(p, QRectF(578, 462, 122, 22), QColor(40, 80, 190), QStringLiteral("АЛГЕБРА"));
    paintPageBook(p, QRectF(586, 446, 110, 16), QColor(200, 50, 50));
    paintSpineBook(p, QRectF(582, 431, 106, 15), QColor(40, 150, 80), QString());

    p.save();
    p.translate(636, 431);
    paintProtractor(p, 28);
    p.restore();
}

// ---------------------------------------------------------------------- icon

} // namespace

namespace Pictures {

// Drawn on a 256-unit grid and scaled, so every size comes from one recipe.
QImage paintIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    const QRectF tile(8, 8, 240, 240);
    QLinearGradient sea(0, tile.top(), 0, tile.bottom());
    sea.setColorAt(0.0, QColor(110, 235, 255));
    sea.setColorAt(0.5, QColor(20, 160, 235));
    sea.setColorAt(1.0, QColor(0, 70, 190));
    p.setPen(QPen(QColor(0, 45, 130), 6));
    p.setBrush(sea);
    p.drawRoundedRect(tile.adjusted(3, 3, -3, -3), 48, 48);

    // Gloss over the upper half.
    QPainterPath gloss;
    gloss.addRoundedRect(tile.adjusted(14, 12, -14, -120), 36, 36);
    QLinearGradient shine(0, tile.top() + 12, 0, tile.top() + 120);
    shine.setColorAt(0.0, QColor(255, 255, 255, 120));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawPath(gloss);

    // Brackets as strokes rather than glyphs: they stay bold at 48 px.
    QPainterPath brackets;
    brackets.moveTo(88, 56);
    brackets.cubicTo(48, 92, 48, 164, 88, 200);
    brackets.moveTo(168, 56);
    brackets.cubicTo(208, 92, 208, 164, 168, 200);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 40, 110, 110), 24, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(brackets.translated(3, 5));
    p.setPen(QPen(Qt::white, 20, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(brackets);

    const QPainterPath x = centredText(QStringLiteral("х"), serif(176, true, true), QPointF(128, 130));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 40, 110, 110));
    p.drawPath(x.translated(3, 5));
    p.setBrush(QColor(255, 236, 110));
    p.setPen(QPen(QColor(150, 90, 0), 3));
    p.drawPath(x);
    return img;
}

QImage paintBackground(qreal ratio)
{
    const QSize pixels(int(std::ceil(backgroundSize.width() * ratio - 1e-9)),
                       int(std::ceil(backgroundSize.height() * ratio - 1e-9)));
    QImage img(pixels, QImage::Format_RGB32);
    // The field's edge can fall a rounding error short of the last device
    // pixel, which then keeps a trace of what lay beneath: a defined colour,
    // not whatever the memory held.
    img.fill(QColor(206, 255, 255));
    img.setDevicePixelRatio(ratio);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paintField(p, QRectF(QPointF(0, 0), img.deviceIndependentSize()));
    paintTitle(p);
    paintTopLeft(p);
    paintBottomRight(p);
    return img;
}

QImage paintBanner(int width)
{
    const qreal ratio = qreal(width) / backgroundSize.width();
    const int height = int(std::lround(bannerHeight * ratio));
    if (ratio >= 1)
        return paintBackground(ratio).copy(0, 0, width, height);
    // A painter takes an image's ratio only from 1 up, so a narrower banner
    // is painted at 1 with the painter scaled down.
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(206, 255, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(ratio, ratio);
    paintField(p, QRectF(0, 0, width / ratio, height / ratio));
    paintTitle(p);
    paintTopLeft(p);
    return img;
}

} // namespace Pictures
