/*
 * Buffers a connection's incoming bytes and hands out frame payloads one at a time; frame() builds
 * frames for the other direction. append() only compacts and grows the buffer, while next() checks
 * each header part as soon as it is buffered and moves m_start past a whole frame. Consumed bytes
 * therefore stay in the buffer until the next append(). Once m_error is set, both calls refuse all
 * further work.
 */
#include "framedecoder.h"

namespace isdnsim {

void FrameDecoder::append(std::span<const uint8_t> bytes)
{
    if (!m_error.empty())
        return;
    // Drop what has been consumed before the buffer grows again.
    if (m_start > 0) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

FrameDecoder::Result FrameDecoder::next(std::vector<uint8_t>& payload)
{
    if (!m_error.empty())
        return Result::Error;
    const size_t available = m_buffer.size() - m_start;
    if (available < 1)
        return Result::NeedMore;
    const uint8_t* at = m_buffer.data() + m_start;
    // The type byte is checked as soon as a single byte is there, so a bad stream is refused
    // before its length even arrives.
    if (at[0] != FrameType) {
        m_error = "frame type byte is not 0x80";
        return Result::Error;
    }
    if (available < 3)
        return Result::NeedMore;
    // Little-endian: the bytes 0x0C 0x00 give 12, and 0x00 0x01 give 256.
    const size_t length = static_cast<size_t>(at[1]) | (static_cast<size_t>(at[2]) << 8);
    if (length < MinimumPayload) {
        m_error = "frame of " + std::to_string(length) + " bytes is shorter than a CAPI header";
        return Result::Error;
    }
    if (length > m_maximumPayload) {
        m_error = "frame of " + std::to_string(length) + " bytes exceeds the limit of "
            + std::to_string(m_maximumPayload);
        return Result::Error;
    }
    // Subtracting from available, which is at least 3 here, keeps the comparison free of overflow
    // in 3 + length.
    if (available - 3 < length)
        return Result::NeedMore;
    payload.assign(at + 3, at + 3 + length);
    m_start += 3 + length;
    return Result::Frame;
}

std::vector<uint8_t> FrameDecoder::frame(std::span<const uint8_t> payload)
{
    std::vector<uint8_t> out;
    out.reserve(payload.size() + 3);
    out.push_back(FrameType);
    out.push_back(static_cast<uint8_t>(payload.size() & 0xFF));
    out.push_back(static_cast<uint8_t>((payload.size() >> 8) & 0xFF));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

} // namespace isdnsim
