#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace capi {

// The CAPI 2.0 message as this library sees it.
//
// Every message starts with an 8-byte little-endian header:
//
//   offset 0  u16  total length, header included
//   offset 2  u16  ApplID (low 16 bits of the registered id)
//   offset 4  u8   command
//   offset 5  u8   subcommand
//   offset 6  u16  message number
//   offset 8  ...  parameters
//
// Inside the library commands and subcommands keep the CAPI 1.1 numbering (subcommands 0..3,
// INFO as 0x07). The CAPI 2.0 values (subcommands 0x80..0x83, INFO as 0x08) exist only on
// the wire: a message is converted when it is put and when it is fetched, nowhere else.

namespace Command {
inline constexpr uint8_t ResetB3 = 0x01; // travels as ALERT
inline constexpr uint8_t Alert = 0x01;
inline constexpr uint8_t Connect = 0x02;
inline constexpr uint8_t ConnectActive = 0x03;
inline constexpr uint8_t Disconnect = 0x04;
inline constexpr uint8_t Listen = 0x05;
inline constexpr uint8_t GetParams = 0x06;
inline constexpr uint8_t Info = 0x07; // travels as 0x08
inline constexpr uint8_t Data = 0x08;
inline constexpr uint8_t ConnectInfo = 0x09;
inline constexpr uint8_t SelectB2Protocol = 0x40;
inline constexpr uint8_t Facility = 0x80;
inline constexpr uint8_t ListenB3 = 0x81;
inline constexpr uint8_t ConnectB3 = 0x82;
inline constexpr uint8_t ConnectB3Active = 0x83;
inline constexpr uint8_t DisconnectB3 = 0x84;
inline constexpr uint8_t GetB3Params = 0x85;
inline constexpr uint8_t DataB3 = 0x86;
inline constexpr uint8_t Handset = 0x87; // travels as RESET_B3
inline constexpr uint8_t Manufacturer = 0xFF;
} // namespace Command

namespace SubCommand {
inline constexpr uint8_t Request = 0;
inline constexpr uint8_t Confirm = 1;
inline constexpr uint8_t Indication = 2;
inline constexpr uint8_t Response = 3;
} // namespace SubCommand

// The command a link expects no confirmation for (after a response).
inline constexpr uint8_t NoConfirmPending = 0x99;

inline constexpr size_t kHeaderLength = 8;
// The single outgoing message buffer holds at most this many bytes.
inline constexpr size_t kMessageBufferSize = 180;

// A fetched message, decoded: the header in internal numbering and the parameter bytes.
// The spans point into the driver's buffer and are valid until the next fetch.
struct CapiMessage {
    uint16_t length = 0;
    uint16_t applId = 0;
    uint8_t command = 0;
    uint8_t subcommand = 0;
    // The subcommand byte as it came from the driver, before it was masked.
    uint8_t wireSubcommand = 0;
    uint16_t number = 0;
    std::span<const uint8_t> whole;
    std::span<const uint8_t> parameters;

    // Decodes a message of at least kHeaderLength bytes; `bytes` is exactly what the driver
    // delivered. Converts the header from CAPI 2.0 numbering.
    static CapiMessage decode(std::span<const uint8_t> bytes);
};

// Trace names of the internal numbering.
std::string CommandName(uint8_t command, bool isCapi20);
std::string SubCommandName(uint8_t subcommand);

// Total length of a message whose parameters have a fixed size, or -1 for a command and
// subcommand that have none (only requests and responses are built by this library).
int fixedMessageLength(uint8_t command, uint8_t subcommand);

// Conversions of the header between internal and CAPI 2.0 numbering, in place.
void toCapi20(std::span<uint8_t> message);
uint8_t commandFromCapi20(uint8_t command);
uint8_t subCommandFromCapi20(uint8_t subcommand);

} // namespace capi
