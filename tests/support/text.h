#pragma once

#include <QString>

#include <string_view>

// The drill's UTF-16 texts as QString, code unit for code unit.
inline QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}
