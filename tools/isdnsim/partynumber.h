#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace isdnsim {

// A party number information element as CAPI 2.0 carries it in a struct (Q.931 4.5.8 ff.):
// octet 3 type of number (bits 7..5) and numbering plan (bits 4..1); for calling and connected
// numbers an octet 3a with presentation (bits 7..6) and screening (bits 2..1) follows when
// bit 8 of octet 3 is clear; then the digits in IA5.
struct PartyNumber {
    enum class Kind { Called, Calling };

    uint8_t typeAndPlan = 0x81;
    std::optional<uint8_t> presentation;
    std::string digits;

    // Type of number values of octet 3 (already shifted into place).
    static constexpr uint8_t TypeUnknown = 0x00;
    static constexpr uint8_t TypeInternational = 0x10;
    static constexpr uint8_t TypeNational = 0x20;
    static constexpr uint8_t PlanIsdn = 0x01;
    // Octet 3a: presentation allowed / restricted, screening "network provided".
    static constexpr uint8_t PresentationAllowed = 0x83;
    static constexpr uint8_t PresentationRestricted = 0xA3;

    // Decodes struct content; an empty content is no number at all.
    static std::optional<PartyNumber> decode(std::span<const uint8_t> content, Kind kind);
    std::vector<uint8_t> encode() const;

    bool restricted() const { return presentation && (*presentation & 0x60) == 0x20; }
};

// True when `digits` is a usable dialling string: at most 32 characters of 0-9, * and #.
bool isDialString(const std::string& digits);

} // namespace isdnsim
