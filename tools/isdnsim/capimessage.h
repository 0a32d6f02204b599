#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace isdnsim {

// One CAPI 2.0 message as it travels inside a remote-CAPI frame: the 8-byte header
// (total length, ApplID, command, subcommand, message number), the parameters, and for
// DATA_B3_REQ and DATA_B3_IND the data block that follows the message inside the same frame.
struct CapiMessage {
    uint16_t applId = 0;
    uint8_t command = 0;
    uint8_t subcommand = 0;
    uint16_t number = 0;
    std::vector<uint8_t> parameters;
    std::vector<uint8_t> data;

    // Decodes the payload of one frame. A frame whose header length does not fit the frame,
    // or that carries bytes after the message although it is not a DATA_B3 message, is
    // refused with a reason in `error`.
    static std::optional<CapiMessage> decode(std::span<const uint8_t> frame, std::string& error);

    // The message (header length = 8 + parameters) followed by the data block.
    std::vector<uint8_t> encode() const;

    std::string name() const;
};

} // namespace isdnsim
