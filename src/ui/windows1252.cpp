#include "ui/windows1252.h"

#include <array>

namespace ui {

namespace {

// The characters of 0x80 to 0x9F; the rest of Windows-1252 is Latin-1. The five unused
// bytes map to themselves, as the Windows conversion does.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

} // namespace

QString fromWindows1252(std::string_view text)
{
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        result.append(QChar(byte >= 0x80 && byte <= 0x9F ? HighControls[byte - 0x80] : char16_t { byte }));
    }
    return result;
}

std::string toWindows1252(const QString& text)
{
    std::string result;
    result.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            result += static_cast<char>(unit);
            continue;
        }
        char mapped = '?';
        for (size_t i = 0; i < HighControls.size(); ++i) {
            if (HighControls[i] == unit) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        result += mapped;
    }
    return result;
}

} // namespace ui
