/*
 * Maps CAPI command and subcommand codes to names by a linear search through two constant tables.
 * A code missing from the command table counts as unknown, and either half of a name falls back to
 * hexadecimal.
 */
#include "capicommand.h"

#include <array>
#include <cstdio>

namespace isdnsim {

namespace {

struct CommandEntry {
    uint8_t code;
    const char* name;
};

// One table serves both the check for known commands and the names in the event log.
constexpr std::array<CommandEntry, 16> commands { {
    { command::Alert, "ALERT" },
    { command::Connect, "CONNECT" },
    { command::ConnectActive, "CONNECT_ACTIVE" },
    { command::Disconnect, "DISCONNECT" },
    { command::Listen, "LISTEN" },
    { command::Info, "INFO" },
    { command::SelectBProtocol, "SELECT_B_PROTOCOL" },
    { command::Facility, "FACILITY" },
    { command::ConnectB3, "CONNECT_B3" },
    { command::ConnectB3Active, "CONNECT_B3_ACTIVE" },
    { command::DisconnectB3, "DISCONNECT_B3" },
    { command::DataB3, "DATA_B3" },
    { command::ResetB3, "RESET_B3" },
    { command::ConnectB3T90Active, "CONNECT_B3_T90_ACTIVE" },
    { command::Manufacturer, "MANUFACTURER" },
    { command::RemoteManagement, "REMOTE_CAPI" },
} };

constexpr std::array<CommandEntry, 4> subcommands { {
    { subcommand::Req, "REQ" },
    { subcommand::Conf, "CONF" },
    { subcommand::Ind, "IND" },
    { subcommand::Resp, "RESP" },
} };

// Returns the name of the first matching entry, or nullptr so that callers can tell a known code
// from an unknown one.
template <size_t N> const char* lookup(const std::array<CommandEntry, N>& table, uint8_t code)
{
    for (const auto& entry : table) {
        if (entry.code == code)
            return entry.name;
    }
    return nullptr;
}

std::string hex(uint8_t value)
{
    // "0x", two hex digits and the terminator use 5 of the 8 bytes.
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

} // namespace

bool isKnownCommand(uint8_t code)
{
    return lookup(commands, code) != nullptr;
}

std::string commandName(uint8_t code, uint8_t sub)
{
    const char* commandText = lookup(commands, code);
    const char* subText = lookup(subcommands, sub);
    // Example: code 0x42 with subcommand 0x80 gives "0x42" and then "_REQ", so the name is
    // "0x42_REQ".
    std::string name = commandText ? commandText : hex(code);
    name += '_';
    name += subText ? subText : hex(sub);
    return name;
}

} // namespace isdnsim
