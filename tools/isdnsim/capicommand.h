#pragma once

#include <cstdint>
#include <string>

namespace isdnsim {

// CAPI 2.0 command and subcommand codes as they travel on the wire.
namespace command {
inline constexpr uint8_t Alert = 0x01;
inline constexpr uint8_t Connect = 0x02;
inline constexpr uint8_t ConnectActive = 0x03;
inline constexpr uint8_t Disconnect = 0x04;
inline constexpr uint8_t Listen = 0x05;
inline constexpr uint8_t Info = 0x08;
inline constexpr uint8_t SelectBProtocol = 0x41;
inline constexpr uint8_t Facility = 0x80;
inline constexpr uint8_t ConnectB3 = 0x82;
inline constexpr uint8_t ConnectB3Active = 0x83;
inline constexpr uint8_t DisconnectB3 = 0x84;
inline constexpr uint8_t DataB3 = 0x86;
inline constexpr uint8_t ResetB3 = 0x87;
inline constexpr uint8_t ConnectB3T90Active = 0x88;
inline constexpr uint8_t Manufacturer = 0xFF;
// Not a CAPI message: the remote-CAPI management requests (register, release, profile).
inline constexpr uint8_t RemoteManagement = 0x20;
} // namespace command

namespace subcommand {
inline constexpr uint8_t Req = 0x80;
inline constexpr uint8_t Conf = 0x81;
inline constexpr uint8_t Ind = 0x82;
inline constexpr uint8_t Resp = 0x83;
} // namespace subcommand

// True for the commands of the CAPI 2.0 message set (and the remote management command).
bool isKnownCommand(uint8_t command);

// "CONNECT_IND", "DATA_B3_REQ", ...; unknown values are shown in hexadecimal ("0x42_0x80").
std::string commandName(uint8_t command, uint8_t subcommand);

} // namespace isdnsim
