#pragma once

#include <QString>

// What a screen reader is given for a text of the drill, which speech
// synthesizers would otherwise read as punctuation: a hyphen between terms
// is said «дефис», a bracket «левая круглая», a colon «двоеточие».
namespace Speech {

// The text as a teacher reads it aloud: each minus as the minus sign
// U+2212, which is said «минус»; brackets as «скобка открывается» and
// «скобка закрывается»; a numbered line's "1)" as "1."; a dash between
// words as a pause; colons and semicolons as full stops.
QString spoken(const QString &text);

} // namespace Speech
