#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace base {

// Texts in the fixed-size char fields of stored records: zero-terminated Windows-1252 bytes,
// never trusted to hold their terminator.

// The text of a field: its bytes up to the first zero byte, or the whole field when it has none.
template <std::size_t N> std::string_view fixedText(const char (&field)[N])
{
    const void* end = std::memchr(field, 0, N);
    return { field, end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : N };
}

// Stores a text into a field: every byte of the field is cleared, then the text up to its first
// zero byte is copied, cut to N - 1 bytes so that the terminator always fits.
template <std::size_t N> void setFixedText(char (&field)[N], std::string_view text)
{
    std::memset(field, 0, N);
    const std::size_t length = std::min({ text.size(), text.find('\0'), N - 1 });
    // An empty view may carry no address at all, which memcpy must not be given.
    if (length != 0)
        std::memcpy(field, text.data(), length);
}

} // namespace base
