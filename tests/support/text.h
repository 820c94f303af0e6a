#pragma once

#include <QString>

#include <string_view>

// A QString's code units as the drill takes them, without a copy; the other
// way round is Look::text.
inline std::u16string_view toView(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())};
}
