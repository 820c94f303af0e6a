#include "ui/look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QResource>
#include <QStyleOption>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace Look {

namespace {

// Each face the windows name, then its metric-compatible stand-ins.
// fontconfig maps Arial and Times New Roman to these by itself, but "MS Sans
// Serif" only to a wider face that clips the texts, so the choice is ours.
constexpr const char *faceNames[][3] = {
    {"Arial", "Liberation Sans", "Arimo"},
    {"Times New Roman", "Liberation Serif", "Tinos"},
    {"MS Sans Serif", "Liberation Sans", "Arimo"},
};

// The first installed name of the face, looked up once. Qt answers a request
// for a family that is not installed only after fontconfig has sorted every
// font on the machine for its fallbacks, again for each such family.
QString familyOf(Face face)
{
    static const auto chosen = [] {
        const QStringList installed = QFontDatabase::families();
        std::array<QString, std::size(faceNames)> families;
        for (std::size_t i = 0; i < families.size(); ++i) {
            families[i] = QString::fromLatin1(faceNames[i][0]);
            for (const char *name : faceNames[i]) {
                if (installed.contains(QLatin1String(name), Qt::CaseInsensitive)) {
                    families[i] = QString::fromLatin1(name);
                    break;
                }
            }
        }
        return families;
    }();
    return chosen[static_cast<std::size_t>(face)];
}

// The pictures the program carries: each in files made for the device pixel
// ratios below, named as Qt names them ("name@2x.png", "name@1.25x.png");
// at ratio 1 also its pixels, unpacked by the build.
struct Picture {
    const char *name;
    const char *format;
    QSize size; // in device-independent pixels
    QImage::Format unpackedAs;
};
constexpr Picture backdropPicture{"background", "jpg", {707, 488}, QImage::Format_RGB32};
constexpr Picture iconPicture{"icon-48", "png", {48, 48}, QImage::Format_ARGB32_Premultiplied};

// The ratios the pictures are made for, with the names' suffixes: the
// common desktop scales, so that a window at one of them shows a picture
// without scaling it first.
constexpr struct {
    qreal ratio;
    const char *suffix;
} madeFor[] = {{1, ""}, {1.25, "@1.25x"}, {1.5, "@1.5x"}, {2, "@2x"}, {3, "@3x"}};

// The unpacked pixels, viewed where they lie in the program's data; a null
// image where the build made none, as a cross build does.
QImage unpacked(const Picture &picture)
{
    const QResource pixels(QStringLiteral(":/%1.pixels").arg(QLatin1String(picture.name)));
    const qint64 rowBytes = qint64(picture.size.width()) * 4;
    if (!pixels.isValid() || pixels.compressionAlgorithm() != QResource::NoCompression
        || pixels.size() != rowBytes * picture.size.height() || reinterpret_cast<quintptr>(pixels.data()) % 4 != 0)
        return {};
    return QImage(pixels.data(), picture.size.width(), picture.size.height(), qsizetype(rowBytes), picture.unpackedAs);
}

// The picture at that device pixel ratio: the file made for the ratio, or
// the next finer one made, scaled down to it (the finest, scaled up, above
// 3). The format is named, so that no other image plugin is asked first.
QImage shown(const Picture &picture, qreal ratio)
{
    if (ratio == 1) {
        if (QImage pixels = unpacked(picture); !pixels.isNull())
            return pixels;
    }
    // Qt keeps the scale factor in a coarser number than given (1.1 comes
    // back as 1.09999), so a ratio a hair below a file's takes that file.
    const auto *made = std::find_if(std::begin(madeFor), std::end(madeFor) - 1,
                                    [ratio](const auto &file) { return file.ratio >= ratio - 1e-6; });
    QImageReader reader(QStringLiteral(":/%1%2.%3").arg(QLatin1String(picture.name), QLatin1String(made->suffix), QLatin1String(picture.format)),
                        picture.format);
    // Below 50, Qt's JPEG reader takes libjpeg's fast transform and plain
    // upsampling: on a screen this fine the difference is not seen, and it
    // decodes the backdrop a tenth faster.
    if (made->ratio > 1)
        reader.setQuality(49);
    QImage image = reader.read();
    const QSize pixels(int(std::ceil(picture.size.width() * ratio - 1e-6)),
                       int(std::ceil(picture.size.height() * ratio - 1e-6)));
    if (image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    return image;
}

// Buttons with a flat face in the button's own colour inside a raised
// edge, sunken while pressed, and the focus shown as the classic desktop
// showed it, whatever the desktop's style would paint. The caption and
// everything else are that style's.
class ButtonFaceStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        switch (element) {
        case PE_PanelButtonCommand:
            drawPanel(option, painter);
            return;
        case PE_FrameDefaultButton: // part of the panel
            return;
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    // The focus rectangle shows whenever the button has the focus, however
    // it came: the styles that keep their focus frames hidden until the
    // keyboard is used would leave the focus at launch unseen.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (element != CE_PushButton || !button) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        drawControl(CE_PushButtonBevel, button, painter, widget);
        QStyleOptionButton label = *button;
        label.rect = subElementRect(SE_PushButtonContents, button, widget);
        drawControl(CE_PushButtonLabel, &label, painter, widget);
        if (button->state & State_HasFocus)
            drawFocusRect(subElementRect(SE_PushButtonFocusRect, button, widget), painter);
    }

    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        if (element != SE_PushButtonFocusRect)
            return QProxyStyle::subElementRect(element, option, widget);
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        const int inset = focusInset + (button && button->features & QStyleOptionButton::DefaultButton ? 1 : 0);
        return option->rect.adjusted(inset, inset, -inset, -inset);
    }

private:
    // Two rings of one pixel each around the face, and a black one outside
    // them on the default button. The edge colours come from the face, so
    // that it reads as raised on any desktop palette.
    static void drawPanel(const QStyleOption *option, QPainter *painter)
    {
        const QColor face = option->palette.color(QPalette::Button);
        const QPalette shades(face);
        const QColor light = shades.color(QPalette::Light);
        const QColor dark = shades.color(QPalette::Dark);
        const bool sunken = option->state & (State_Sunken | State_On);
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);

        QRect r = option->rect;
        if (button && button->features & QStyleOptionButton::DefaultButton) {
            painter->fillRect(r, Qt::black);
            r.adjust(1, 1, -1, -1);
        }
        painter->fillRect(r, sunken ? light : QColor(Qt::black));
        painter->fillRect(r.adjusted(0, 0, -1, -1), sunken ? QColor(Qt::black) : light);
        painter->fillRect(r.adjusted(1, 1, -1, -1), sunken ? face : dark);
        painter->fillRect(r.adjusted(1, 1, -2, -2), sunken ? dark : face);
        painter->fillRect(r.adjusted(2, 2, -2, -2), face);
    }

    // Two pixels of face between the edge and the focus rectangle.
    static constexpr int focusInset = 4;

    // A one-pixel black line, every other pixel of it set, as a checkerboard
    // laid from the corner would set them: black reads on any face colour.
    static void drawFocusRect(const QRect &r, QPainter *painter)
    {
        const auto dot = [&](int x, int y) {
            if ((x - r.left() + y - r.top()) % 2 == 0)
                painter->fillRect(x, y, 1, 1, Qt::black);
        };
        for (int x = r.left(); x <= r.right(); ++x) {
            dot(x, r.top());
            dot(x, r.bottom());
        }
        for (int y = r.top() + 1; y < r.bottom(); ++y) {
            dot(r.left(), y);
            dot(r.right(), y);
        }
    }
};

// One for each application style, over a copy of it: tests make windows
// under several styles in one run. The application owns them.
QStyle *buttonStyle()
{
    static QPointer<QProxyStyle> style;
    const QString base = QApplication::style()->name();
    if (!style || style->baseStyle()->name() != base) {
        style = new ButtonFaceStyle(base);
        style->setParent(qApp);
    }
    return style;
}

} // namespace

QImage background(qreal ratio)
{
    return shown(backdropPicture, ratio);
}

void useProgramStyle()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
}

QFont font(const FontStyle &style)
{
    QFont font(familyOf(style.face));
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    return font;
}

void setColours(QWidget *widget, std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colours)
{
    QPalette palette = widget->palette();
    for (const auto &[role, colour] : colours)
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

QString text(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

void setUpWindow(QWidget *window, std::u16string_view caption, QSize clientSize, QRgb backColour, const FontStyle &windowFont)
{
    window->setWindowTitle(text(caption));
    window->setWindowIcon(QPixmap::fromImage(shown(iconPicture, window->devicePixelRatioF())));
    window->setFixedSize(clientSize);
    window->setFont(font(windowFont));
    setColours(window, {{QPalette::Window, backColour}});
}

QLabel *makeLabel(QWidget *parent, const LabelRow &row)
{
    auto *label = new QLabel(text(row.text), parent);
    label->setObjectName(QLatin1String(row.name));
    label->setGeometry(row.geometry.pixels());
    label->setFont(font(row.font));
    label->setAlignment(row.alignment);
    label->setWordWrap(row.wordWrap);
    label->setAccessibleDescription(text(row.description));
    label->setAutoFillBackground(true);
    setColours(label, {{QPalette::Window, labelBackColour}, {QPalette::WindowText, row.textColour}});
    return label;
}

QPushButton *makeButton(QWidget *parent, const ButtonRow &row)
{
    auto *button = new QPushButton(text(row.text), parent);
    button->setObjectName(QLatin1String(row.name));
    button->setGeometry(row.geometry.pixels());
    button->setFont(font(row.font));
    button->setAutoDefault(false);
    setColours(button, {{QPalette::Button, buttonColour}, {QPalette::ButtonText, plainTextColour}});
    button->setStyle(buttonStyle());
    return button;
}

} // namespace Look
