#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace base {

// Reads decimal numbers out of a text the way the C conversions %d, %u and %lu do: white space
// is skipped, a sign is allowed, and at least one digit must follow. Values are taken modulo
// 2^32 and stored in 32-bit fields, so "-13" and "4294967283" (the same value written as an
// unsigned 32-bit number) read the same, and an over-long number wraps instead of failing.
class NumberScanner {
public:
    explicit NumberScanner(std::string_view text)
        : m_rest(text)
    {
    }

    // The next number; nothing (and nothing consumed) when no number stands at this place.
    std::optional<std::uint32_t> next();

    // What follows the last number read.
    std::string_view rest() const { return m_rest; }

    // The number at the start of `text`, if any.
    static std::optional<std::uint32_t> first(std::string_view text) { return NumberScanner(text).next(); }

private:
    std::string_view m_rest;
};

} // namespace base
