#pragma once

#include "notelib/crcominterface.h"

#include <cstdint>
#include <span>
#include <vector>

namespace notelib {

// The framing of the remote command link on top of the host's data blocks.
//
// A message goes out as numbered frames, each acknowledged by the peer before the next one is
// sent. Frame (all integers little-endian):
//
//   offset 0  1 byte   frame number: 1 for the first frame of a message, then +1 modulo 255
//   offset 1  3 bytes  zero
//   offset 4  4 bytes  bytes of the message still to send, this frame's data included
//   offset 8  0..120   data
//
// A frame carries all the remaining bytes when they fit into 128 bytes of frame, else 120;
// the frame whose remaining count equals its own data length ends the message.
// Acknowledgement: the frame number and 0x0A. Identification: 0x00 0x05.
//
// Nothing of a peer's block is trusted: every length is checked against what arrived and
// against the receive buffer before a byte is copied, and a damaged frame ends the message
// with its result code.
class CRComObj {
public:
    static constexpr std::size_t MaxFrame = 128;
    static constexpr std::size_t FrameHeader = 8;
    static constexpr std::size_t FrameData = 120;
    // The receive buffer of a frame: a frame and some slack, as the peer's blocks are fetched.
    static constexpr std::size_t FrameBuffer = 136;
    static constexpr std::size_t IdBuffer = 1024;
    // Request: command id (32-bit), parameter length (32-bit), parameters.
    static constexpr std::size_t RequestHeader = 8;
    // Response: command id (8-bit), a zero byte, result (16-bit), data length (32-bit), data.
    static constexpr std::size_t ResponseHeader = 8;
    static constexpr uint8_t AckMark = 0x0A;
    static constexpr uint8_t IdBytes[2] = { 0x00, 0x05 };
    static constexpr int GetTries = 250;
    static constexpr int IdTries = 15;

    CRComObj(NoteTrace& trace, LinkPacer& pacer);
    virtual ~CRComObj() = default;
    CRComObj(const CRComObj&) = delete;
    CRComObj& operator=(const CRComObj&) = delete;

    CRComInterface& comInterface() { return m_interface; }

    uint16_t SendMessage(std::span<const uint8_t> message);
    // Receives one message into `buffer`; `length` is its length, 0 on error.
    uint16_t GetMessage(std::span<uint8_t> buffer, uint32_t& length);

    uint16_t SendAcknowledge(uint8_t frame);
    uint16_t WaitForAcknoledge(uint8_t frame);

    uint16_t SendId();
    // The identification at the start of a connection; `answered` tells whether the peer's
    // first block was a request that has already been answered.
    uint16_t WaitForId(bool& answered);
    // A peer that skips the identification and starts with its first request frame is answered
    // with the version at once. False when the block is no such frame.
    bool CheckOldVersionMsg(std::span<const uint8_t> block);

    uint16_t Disconnect(int waitCount);

protected:
    // Refreshes the cached connected flag from the host's report.
    bool refreshConnected();
    uint16_t sendResponse(uint8_t command, uint16_t result, std::span<const uint8_t> data);

    NoteTrace& m_trace;
    LinkPacer& m_pacer;
    CRComInterface m_interface;
    bool m_connected = false;
};

} // namespace notelib
