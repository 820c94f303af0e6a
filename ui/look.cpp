#include "ui/look.h"

#include "assets/pictures.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QResource>
#include <QStyleOption>

#include <array>

namespace Look {

namespace {

// Each face the drill was drawn with, then its metric-compatible stand-ins.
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

// A picture the program carries at ratio 1, shown from where it lies in the
// program's data: there is nothing to decode and no image plugin to load.
QImage carried(const QString &path)
{
    const QResource resource(path);
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return QImage::fromData(resource.uncompressedData(), "BMP");
    return Pictures::bitmapView(QByteArrayView(resource.data(), resource.size()));
}

QIcon drillIcon(qreal ratio)
{
    QIcon icon(QPixmap::fromImage(carried(QStringLiteral(":/icon-48.bmp"))));
    if (ratio != 1) {
        QImage sharp = Pictures::paintIcon(qRound(Pictures::windowIconSize * ratio));
        sharp.setDevicePixelRatio(ratio);
        icon.addPixmap(QPixmap::fromImage(std::move(sharp)));
    }
    return icon;
}

// Buttons as the drill was drawn: a flat face in the button's own colour
// inside a raised edge, sunken while pressed, whatever the desktop's style
// would paint. The label, the focus frame and everything else are that
// style's.
class ButtonFaceStyle : public QProxyStyle {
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

    // Some styles, Fusion among them, show the focus in the panel they paint
    // rather than in a focus frame; with that panel replaced, the frame is
    // drawn here for every style alike.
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
        if (button->state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*button);
            focus.rect = subElementRect(SE_PushButtonFocusRect, button, widget);
            drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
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

QImage carriedBackground()
{
    return carried(QStringLiteral(":/background.bmp"));
}

void paintBackground(QPainter &painter, const QRect &area)
{
    Pictures::paintBackground(painter, area);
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
    window->setWindowIcon(drillIcon(window->devicePixelRatioF()));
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
    const QColor textColour = row.textColour ? QColor(*row.textColour)
                                             : QApplication::palette().color(QPalette::ButtonText);
    setColours(label, {{QPalette::Window, labelBackColour}, {QPalette::WindowText, textColour}});
    return label;
}

QPushButton *makeButton(QWidget *parent, const ButtonRow &row)
{
    auto *button = new QPushButton(text(row.text), parent);
    button->setObjectName(QLatin1String(row.name));
    button->setGeometry(row.geometry.pixels());
    button->setFont(font(row.font));
    button->setAutoDefault(false);
    setColours(button, {{QPalette::Button, buttonColour}});
    button->setStyle(buttonStyle());
    return button;
}

} // namespace Look
