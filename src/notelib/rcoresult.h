#pragma once

#include <cstdint>

namespace notelib {

// The result codes of the remote command link (0 is success) and their texts.
namespace rco {

constexpr uint16_t Ok = 0;
constexpr uint16_t NotConnected = 1;
constexpr uint16_t ConnectFailed = 2;
constexpr uint16_t DisconnectFailed = 3;
constexpr uint16_t WrongMsgId = 5;
constexpr uint16_t WrongRespId = 6;
constexpr uint16_t AckNotReceived = 7;
constexpr uint16_t ZeroLengthMessage = 8;
constexpr uint16_t NoMemory = 9;
constexpr uint16_t CommandNotFound = 16;
constexpr uint16_t AckNotSent = 18;
constexpr uint16_t IdNotSent = 20;
constexpr uint16_t IdNotReceived = 21;
constexpr uint16_t AlreadyConnected = 32;
constexpr uint16_t CallFailed = 0xFFFE;
// The result of a command response for an id the server does not know; it has no text.
constexpr uint16_t UnknownCommand = 255;

// The code's text (Windows-1252); null for a code without one.
const char* resultText(uint16_t code);

} // namespace rco

} // namespace notelib
