#pragma once

#include <QString>

#include <string_view>

// The drill's UTF-16 texts as QString, code unit for code unit.
inline QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// A QString's code units as the drill takes them, without a copy.
inline std::u16string_view toView(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())};
}
