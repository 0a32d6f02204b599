/*
 * Decodes fetched message headers into the internal numbering, names commands and subcommands for
 * the trace, gives the total length of fixed-size messages the library builds, and converts an
 * outgoing header to CAPI 2.0 numbering in place before it is put. All lookups walk small constant
 * tables in order, and the first matching entry wins.
 */
#include "capi/capimessage.h"

#include "base/bytereader.h"

#include <algorithm>
#include <cstdio>

namespace capi {

namespace {

// Maps an internal command code to its trace name; Facility (0x80) has no entry because
// CommandName chooses its name by CAPI version.
struct CommandEntry {
    uint8_t command;
    const char* name;
};

constexpr CommandEntry commandNames[] = {
    { 0x01, "CAPI_RESET_B3" },
    { 0x02, "CAPI_CONNECT" },
    { 0x03, "CAPI_CONNECT_ACTIVE" },
    { 0x04, "CAPI_DISCONNECT" },
    { 0x05, "CAPI_LISTEN" },
    { 0x06, "CAPI_GET_PARAMS" },
    { 0x07, "CAPI_INFO" },
    { 0x08, "CAPI_DATA" },
    { 0x09, "CAPI_CONNECT_INFO" },
    { 0x40, "CAPI_SELECT_B2_PROTOCOL" },
    { 0x81, "CAPI_LISTEN_B3" },
    { 0x82, "CAPI_CONNECT_B3" },
    { 0x83, "CAPI_CONNECT_B3_ACTIVE" },
    { 0x84, "CAPI_DISCONNECT_B3" },
    { 0x85, "CAPI_GET_B3_PARAMS" },
    { 0x86, "CAPI_DATA_B3" },
    { 0x87, "CAPI_HANDSET" },
    { 0xFF, "CAPI_MANUFACTURER" },
};

// Indexed directly by the internal subcommand 0..3.
constexpr const char* subCommandNames[] = {
    "CAPI_SUB_REQUEST",
    "CAPI_SUB_CONFIRM",
    "CAPI_SUB_INDICATION",
    "CAPI_SUB_RESPONSE",
};

// Parameter lengths of the requests and responses this library builds; -1 where the
// message has no fixed length or is never built.
struct LengthEntry {
    uint8_t command;
    int request;
    int response;
};

constexpr LengthEntry parameterLengths[] = {
    { 0x01, 5, 4 },
    { 0x02, -1, 11 },
    { 0x03, -1, 4 },
    { 0x04, 8, 4 },
    { 0x05, 18, -1 },
    { 0x06, 2, -1 },
    { 0x07, 6, 4 },
    { 0x08, -1, 2 },
    { 0x40, 11, -1 },
    { 0x41, 13, -1 },
    { 0x80, 7, 7 },
    { 0x81, 2, -1 },
    { 0x82, 5, 7 },
    { 0x83, -1, 4 },
    { 0x84, 5, 4 },
    { 0x85, 2, -1 },
    { 0x86, 14, 6 },
};

// INFO's command code on the wire; the internal code is Command::Info.
constexpr uint8_t kCapi20Info = 0x08;
// Request 0 and Response 3 are ORed with this base on the wire, giving 0x80 and 0x83.
constexpr uint8_t kCapi20SubCommandBase = 0x80;

} // namespace

CapiMessage CapiMessage::decode(std::span<const uint8_t> bytes)
{
    base::ByteReader reader(bytes);
    CapiMessage message;
    message.length = reader.u16();
    message.applId = reader.u16();
    message.command = commandFromCapi20(reader.u8());
    // The raw byte is kept because masking to the low nibble loses the 0x80 bit.
    message.wireSubcommand = reader.u8();
    message.subcommand = subCommandFromCapi20(message.wireSubcommand);
    message.number = reader.u16();
    // The message is what its length field claims, but never more than arrived: a header that
    // promises more bytes than the driver delivered must not lead anyone to read past them, and
    // bytes behind a shorter claim belong to no message. A claim shorter than the header itself
    // leaves the message without parameters.
    message.whole = bytes.first(std::min<size_t>(message.length, bytes.size()));
    // Strictly greater: a message of exactly the 8 header bytes leaves parameters empty.
    if (message.whole.size() > kHeaderLength)
        message.parameters = message.whole.subspan(kHeaderLength);
    return message;
}

std::string CommandName(uint8_t command, bool isCapi20)
{
    // Checked before the table because 0x80 is FACILITY on CAPI 2.0 but SELECT_B3_PROTOCOL
    // otherwise.
    if (command == Command::Facility)
        return isCapi20 ? "CAPI20_FACILITY" : "CAPI_SELECT_B3_PROTOCOL";
    for (const auto& entry : commandNames) {
        if (entry.command == command)
            return entry.name;
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "unbekannter CommandCode: %X", command);
    return buffer;
}

std::string SubCommandName(uint8_t subcommand)
{
    // A masked subcommand from decode can be 4..15; those get the hex text instead.
    if (subcommand < std::size(subCommandNames))
        return subCommandNames[subcommand];
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "unbekannter SubCommandCode: %X", subcommand);
    return buffer;
}

// Example: LISTEN request has 18 parameter bytes plus the 8-byte header, giving 26; a CONNECT
// request has -1 in its table entry and so yields -1.
int fixedMessageLength(uint8_t command, uint8_t subcommand)
{
    if (subcommand != SubCommand::Request && subcommand != SubCommand::Response)
        return -1;
    for (const auto& entry : parameterLengths) {
        if (entry.command != command)
            continue;
        const int length = subcommand == SubCommand::Request ? entry.request : entry.response;
        return length < 0 ? -1 : length + static_cast<int>(kHeaderLength);
    }
    return -1;
}

void toCapi20(std::span<uint8_t> message)
{
    // A buffer shorter than a header is left untouched.
    if (message.size() < kHeaderLength)
        return;
    uint8_t& command = message[4];
    uint8_t& subcommand = message[5];
    // Only requests and responses are converted; other subcommand values pass through unchanged.
    if (subcommand == SubCommand::Request)
        subcommand = kCapi20SubCommandBase | SubCommand::Request;
    else if (subcommand == SubCommand::Response)
        subcommand = kCapi20SubCommandBase | SubCommand::Response;
    if (command == Command::Info)
        command = kCapi20Info;
}

uint8_t commandFromCapi20(uint8_t command)
{
    return command == kCapi20Info ? Command::Info : command;
}

uint8_t subCommandFromCapi20(uint8_t subcommand)
{
    // Keeps the low nibble, so a wire indication 0x82 becomes internal 2.
    return static_cast<uint8_t>(subcommand & 0x0F);
}

} // namespace capi
