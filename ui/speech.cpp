/*
 * Rewrites a text by replacements in a fixed order, as later ones would spoil what earlier ones
 * look for.
 */
#include "ui/speech.h"

#include <QRegularExpression>

namespace Speech {

QString spoken(const QString &text)
{
    static const QRegularExpression numberedLine(QStringLiteral("^(\\d+)\\)"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression blankBeforeStop(QStringLiteral(" ([.,])"));

    QString said = text;
    // Goes before the brackets are put into words, or the one in "1)" would be spoken. Likewise
    // the spaced dash goes before the single hyphens.
    said.replace(numberedLine, QStringLiteral("\\1."));
    said.replace(QStringLiteral(" - "), QStringLiteral(", "));
    said.replace(QLatin1Char('-'), QChar(0x2212));
    said.replace(QLatin1Char('('), QStringLiteral(" скобка открывается "));
    said.replace(QLatin1Char(')'), QStringLiteral(" скобка закрывается "));
    said.replace(QLatin1Char(':'), QLatin1Char('.'));
    said.replace(QLatin1Char(';'), QLatin1Char('.'));
    said.replace(blanks, QStringLiteral(" "));
    said.replace(blankBeforeStop, QStringLiteral("\\1"));
    return said.trimmed();
}

} // namespace Speech
