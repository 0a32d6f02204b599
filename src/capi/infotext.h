#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace capi {

// Texts of CAPI result values, shared by the traces and the user interface. Texts are
// Windows-1252 bytes, German, with the English wording of the network causes that the
// driver documentation uses.

struct CodeText {
    uint16_t value;
    const char* text;
};

// Info and reason values of confirmations and DISCONNECT_IND, grouped by their high byte as
// CAPI groups them (0x10xx/0x11xx registration and message exchange, 0x20xx parameters,
// 0x31xx/0x32xx message and protocol, 0x33xx layers 1 to 3, 0x34xx network causes as
// 0x3400 | Q.850 cause | 0x80, 0x40xx..0x42xx Stollmann driver values).
std::span<const CodeText> infoTexts();

// Cause bytes of INFO_IND: the 1TR6 causes of the German national ISDN, high bit set.
std::span<const CodeText> causeTexts();

// The text of a 16-bit Info value; "unbekannter Code: %X" for a value not in the table.
std::string InfoText(uint16_t value);

// The text of a cause; only the low byte counts. "unbekannter Grund: %X" when unknown.
std::string CauseText(uint32_t cause);

} // namespace capi
