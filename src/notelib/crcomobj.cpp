/*
 * Implements the frame protocol of the header on top of CRComInterface. SendMessage cuts a message
 * into numbered frames and waits for each acknowledgement. GetMessage collects frames into the
 * caller's buffer and acknowledges each one. WaitForId opens a connection by exchanging the
 * identification, or by answering a first request frame at once with the version. sendResponse
 * builds a response header and sends it through SendMessage. Disconnect asks the host to drop the
 * link and then polls until it is down.
 */
#include "notelib/crcomobj.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "notelib/linkpacer.h"
#include "notelib/notetrace.h"
#include "notelib/rcoresult.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <new>

namespace notelib {

namespace {

void traceCode(NoteTrace& trace, std::string_view message, int value)
{
    trace.line(std::string(message) + std::to_string(value) + ")\n");
}

} // namespace

CRComObj::CRComObj(NoteTrace& trace, LinkPacer& pacer)
    : m_trace(trace)
    , m_pacer(pacer)
    , m_interface(trace, pacer)
{
}

bool CRComObj::refreshConnected()
{
    m_connected = m_interface.connected();
    return m_connected;
}

uint16_t CRComObj::SendMessage(std::span<const uint8_t> message)
{
    uint8_t frame = 0;
    std::size_t offset = 0;
    // An empty message sends no frame and returns Ok.
    while (offset < message.size()) {
        const std::size_t remaining = message.size() - offset;
        // Frame numbers run 1, 2, ... 254, 0, 1 and so on, the same sequence GetMessage expects.
        frame = static_cast<uint8_t>((frame + 1) % 255);
        // For example, a 300-byte message goes out as 120 bytes (remaining 300), then 120
        // (remaining 180), then 60. The last 60 fit into 128 together with the header, so that
        // frame's remaining count equals its data and ends the message.
        const std::size_t data = remaining + FrameHeader <= MaxFrame ? remaining : FrameData;
        std::array<uint8_t, MaxFrame> block {};
        base::ByteWriter(block).u8(frame).u8(0).u16(0).u32(static_cast<uint32_t>(remaining)).bytes(
            message.subspan(offset, data));

        char text[96];
        std::snprintf(text, sizeof text, "  CRComObj::SendMessage: [%d] msgId=%0X msgLen=%d\n", static_cast<int>(data),
            frame, static_cast<int>(remaining));
        m_trace.line(text);

        // Only the header and this frame's data go out, not the whole 128-byte block.
        uint16_t result = m_interface.Send(std::span(block).first(FrameHeader + data));
        // The next frame is sent only after this one is acknowledged. Any failure ends the message
        // with its code.
        if (result == rco::Ok)
            result = WaitForAcknoledge(frame);
        if (result != rco::Ok) {
            traceCode(m_trace, "**CRComObj::SendMessage (cr=", result);
            return result;
        }
        offset += data;
    }
    return rco::Ok;
}

uint16_t CRComObj::SendAcknowledge(uint8_t frame)
{
    const std::array<uint8_t, 2> ack { frame, AckMark };
    return m_interface.Send(ack);
}

uint16_t CRComObj::WaitForAcknoledge(uint8_t frame)
{
    std::array<uint8_t, 2> ack {};
    uint32_t length = 0;
    // Exactly two bytes must arrive. Waiting through all tries with nothing coming leaves length
    // 0, which counts as not received.
    const uint16_t result = m_interface.Get(ack, length, GetTries);
    if (result != rco::Ok || length != ack.size()) {
        m_trace.line("**CRComObj::WaitForAcknoledge (RCO_ACK_NOT_RECEIVED)\n");
        return rco::AckNotReceived;
    }
    // The mark is checked before the number, so a block that is no acknowledgement at all reports
    // WrongRespId.
    if (ack[1] != AckMark) {
        m_trace.line("**CRComObj::WaitForAcknoledge (RCO_WRONG_RESP_ID)\n");
        return rco::WrongRespId;
    }
    if (ack[0] != frame) {
        m_trace.line("**CRComObj::WaitForAcknoledge (RCO_WRONG_MSG_ID)\n");
        return rco::WrongMsgId;
    }
    char text[32];
    std::snprintf(text, sizeof text, "GET-ACK: msgId=%0X\n", frame);
    m_trace.line(text);
    return rco::Ok;
}

uint16_t CRComObj::GetMessage(std::span<uint8_t> buffer, uint32_t& length)
{
    length = 0;
    // Frames must come numbered from 1 in the same modulo-255 sequence that SendMessage uses.
    uint8_t expected = 1;
    std::size_t total = 0;
    uint16_t result = rco::Ok;
    for (;;) {
        std::array<uint8_t, FrameBuffer> frame {};
        uint32_t got = 0;
        result = m_interface.Get(frame, got, GetTries);
        if (result != rco::Ok)
            break;
        // Also covers got == 0, when no block came within all tries: a frame without data after
        // its header ends reception.
        if (got <= FrameHeader) {
            result = rco::ZeroLengthMessage;
            break;
        }
        base::ByteReader reader(std::span<const uint8_t>(frame).first(got));
        const uint8_t number = reader.u8();
        reader.skip(3);
        const uint32_t remaining = reader.u32();
        const std::span<const uint8_t> data = reader.rest();
        if (number != expected) {
            result = rco::WrongMsgId;
            break;
        }
        // A frame cannot carry more than the message still has to send, and the message must
        // fit into the buffer: the peer's count is checked against both before anything is
        // copied, so no request can reach past the buffer.
        if (remaining < data.size()) {
            result = rco::ZeroLengthMessage;
            break;
        }
        // total never exceeds buffer.size(), so this subtraction cannot wrap. For example, with a
        // 1024-byte buffer already holding 900 bytes, a frame announcing 200 remaining is refused.
        if (remaining > buffer.size() - total) {
            result = rco::NoMemory;
            break;
        }
        std::memcpy(buffer.data() + total, data.data(), data.size());
        total += data.size();
        // A frame is acknowledged only after its data is stored, so the sender's wait confirms
        // that the data arrived in the buffer.
        if (SendAcknowledge(number) != rco::Ok) {
            result = rco::AckNotSent;
            break;
        }
        expected = static_cast<uint8_t>((expected + 1) % 255);
        // The frame whose remaining count equals its own data is the last one.
        if (remaining == data.size())
            break;
    }
    // On any error the caller sees length 0, even when some frames were already copied.
    if (result == rco::Ok)
        length = static_cast<uint32_t>(total);
    char text[96];
    std::snprintf(text, sizeof text, "--CRComObj::GetMessage (rc=%d) length=%u\n", result, length);
    m_trace.line(text);
    return result;
}

uint16_t CRComObj::SendId()
{
    return m_interface.Send(IdBytes) == rco::Ok ? rco::Ok : rco::IdNotSent;
}

uint16_t CRComObj::WaitForId(bool& answered)
{
    answered = false;
    // Larger than an identification, because the first block may instead be a whole request frame.
    std::vector<uint8_t> block(IdBuffer);
    uint32_t length = 0;
    if (m_interface.Get(block, length, IdTries) != rco::Ok) {
        m_trace.line("**CRComObj::WaitForId (RCO_ID_NOT_RECEIVED)\n");
        return rco::IdNotReceived;
    }
    // A peer that sent nothing within IdTries still receives our identification.
    if (length == 0) {
        m_trace.line("--CRComObj::WaitForId NO ID RECEIVED\n");
        return SendId();
    }
    // The peer identified itself, so ours is sent in reply.
    if (length == 2 && block[0] == IdBytes[0] && block[1] == IdBytes[1])
        return SendId();
    // Otherwise the block may be the first request frame of a peer that skips the identification.
    if (CheckOldVersionMsg(std::span(block).first(length))) {
        answered = true;
        return rco::Ok;
    }
    m_trace.line("**CRComObj::WaitForId Wrong ID\n");
    return rco::WrongRespId;
}

bool CRComObj::CheckOldVersionMsg(std::span<const uint8_t> block)
{
    // Any block of at least four bytes whose frame number is 1 counts; nothing else in it is read.
    if (block.size() < 4 || block[0] != 1)
        return false;
    // The block still counts as recognised when the acknowledgement fails, but the version reply
    // is then skipped.
    if (SendAcknowledge(1) != rco::Ok)
        return true;
    static constexpr uint8_t Version[] = { '1' };
    sendResponse(1, rco::Ok, Version);
    return true;
}

uint16_t CRComObj::sendResponse(uint8_t command, uint16_t result, std::span<const uint8_t> data)
{
    std::vector<uint8_t> message;
    // An allocation failure is returned as NoMemory instead of escaping as an exception.
    try {
        message.resize(ResponseHeader + data.size());
    } catch (const std::bad_alloc&) {
        return rco::NoMemory;
    }
    // For example, the version reply is 9 bytes: the 8-byte header with data length 1, then '1'.
    base::ByteWriter(message).u8(command).u8(0).u16(result).u32(static_cast<uint32_t>(data.size())).bytes(data);
    return SendMessage(message);
}

uint16_t CRComObj::Disconnect(int waitCount)
{
    // Uses the host's current report, not the cached flag.
    if (!refreshConnected())
        return rco::NotConnected;
    // If the host refuses the request (0), Disconnect fails without waiting.
    if (m_interface.link().DisconnectReq(waitCount) == 0)
        return rco::DisconnectFailed;
    // Polls every 100 ms for at most waitCount steps; for example, 50 steps wait about 5 s at
    // most. A pause that returns false ends the wait early.
    for (int step = 0; step < waitCount && m_interface.connected(); ++step) {
        if (!m_pacer.pause(std::chrono::milliseconds(100)))
            break;
    }
    // A link still up after the wait is a failure. With waitCount 0 the check follows the request
    // immediately.
    if (m_interface.connected())
        return rco::DisconnectFailed;
    if (waitCount > 0)
        m_connected = false;
    return rco::Ok;
}

} // namespace notelib
