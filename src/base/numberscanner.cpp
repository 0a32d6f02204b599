/*
 * Parses one signed decimal number at a time from the front of the remaining text, consuming it
 * only when a digit was found.
 */
#include "base/numberscanner.h"

namespace base {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<std::uint32_t> NumberScanner::next()
{
    std::size_t i = 0;
    while (i < m_rest.size() && isSpace(m_rest[i]))
        ++i;
    bool negative = false;
    if (i < m_rest.size() && (m_rest[i] == '+' || m_rest[i] == '-')) {
        negative = m_rest[i] == '-';
        ++i;
    }
    if (i >= m_rest.size() || !isDigit(m_rest[i]))
        return std::nullopt;
    std::uint32_t value = 0;
    for (; i < m_rest.size() && isDigit(m_rest[i]); ++i)
        value = value * 10u + static_cast<std::uint32_t>(m_rest[i] - '0');
    m_rest.remove_prefix(i);
    // Negating as 0u - value turns "-13" into 4294967283.
    return negative ? 0u - value : value;
}

} // namespace base
