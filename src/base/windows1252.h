#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

// Every text inside the program is Windows-1252 bytes, as in its files and in the resource
// library; the desktop (Qt, D-Bus) speaks Unicode. These two functions are the one conversion
// between them, used at each such edge.

// The UTF-8 form of Windows-1252 bytes. The five bytes that Windows-1252 leaves unused (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same value, as the Windows
// conversion has it, so every byte survives the way there and back.
std::string utf8FromWindows1252(std::string_view text);

// The Windows-1252 form of UTF-8 text; characters that Windows-1252 cannot hold become '?'.
// Empty when `text` is not well-formed UTF-8 (a stray or missing continuation byte, an
// over-long form, a surrogate, a value past U+10FFFF): such bytes come from outside and are
// refused whole rather than guessed at.
std::optional<std::string> windows1252FromUtf8(std::string_view text);

// The Windows-1252 form of text in the DOS code page 850 (the "OEM" character set of German
// Windows, which older programs still write): umlauts and accents are kept, the box-drawing
// characters that Windows-1252 cannot hold become '?'.
std::string windows1252FromCp850(std::string_view text);

} // namespace base
