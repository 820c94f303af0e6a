#include "ui/look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>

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

// Read as PNG outright: left to guess the format, the reader first offers
// the file to every image plugin, loading the gif and ico ones for nothing.
QIcon drillIcon()
{
    QImageReader reader(QStringLiteral(":/icon-48.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

} // namespace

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
    window->setWindowIcon(drillIcon());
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
    return button;
}

} // namespace Look
