#include "look.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace Look {

namespace {

const char *familyOf(Face face)
{
    switch (face) {
    case Face::Arial: return "Arial";
    case Face::TimesNewRoman: return "Times New Roman";
    case Face::MsSansSerif: return "MS Sans Serif";
    }
    return "Arial";
}

void installSubstitutes()
{
    // fontconfig maps the first two by itself, but "MS Sans Serif" only to a
    // wider face that clips the texts; naming all three keeps the choice ours.
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
}

void setColour(QWidget *widget, QPalette::ColorRole role, QColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace

QFont font(const FontStyle &style)
{
    static const bool substitutesInstalled = (installSubstitutes(), true);
    Q_UNUSED(substitutesInstalled);

    QFont font(QString::fromLatin1(familyOf(style.face)));
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    return font;
}

QString text(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

void setUpWindow(QWidget *window, std::u16string_view caption, QSize clientSize, QRgb backColour, const FontStyle &windowFont)
{
    window->setWindowTitle(text(caption));
    window->setWindowIcon(QIcon(QStringLiteral(":/icon-48.png")));
    window->setFixedSize(clientSize);
    window->setFont(font(windowFont));
    setColour(window, QPalette::Window, backColour);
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
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, labelBackColour);
    palette.setColor(QPalette::WindowText, row.textColour ? QColor(*row.textColour)
                                                           : QApplication::palette().color(QPalette::ButtonText));
    label->setPalette(palette);
    return label;
}

QPushButton *makeButton(QWidget *parent, const ButtonRow &row)
{
    auto *button = new QPushButton(text(row.text), parent);
    button->setObjectName(QLatin1String(row.name));
    button->setGeometry(row.geometry.pixels());
    button->setFont(font({Face::Arial, 12, true}));
    button->setAutoDefault(false);
    setColour(button, QPalette::Button, buttonColour);
    return button;
}

} // namespace Look
