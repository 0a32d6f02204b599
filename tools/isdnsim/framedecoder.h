#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace isdnsim {

// Cuts the byte stream of one remote-CAPI connection into frames. On the wire every frame is
// the byte 0x80, a 16-bit little-endian length N and N bytes of payload (one CAPI message,
// for DATA_B3 followed by its data block). A stream that breaks this rule cannot be resynchronised,
// so the first error is final: the connection is to be closed.
class FrameDecoder {
public:
    static constexpr uint8_t FrameType = 0x80;
    // The smallest payload is a bare CAPI header.
    static constexpr size_t MinimumPayload = 8;

    explicit FrameDecoder(size_t maximumPayload)
        : m_maximumPayload(maximumPayload)
    {
    }

    enum class Result { NeedMore, Frame, Error };

    void append(std::span<const uint8_t> bytes);
    // The next whole frame's payload, if one is buffered.
    Result next(std::vector<uint8_t>& payload);

    const std::string& error() const { return m_error; }
    // Bytes of an unfinished frame: at the end of the stream they are a truncated frame.
    size_t pending() const { return m_buffer.size() - m_start; }

    // The frame that carries `payload`.
    static std::vector<uint8_t> frame(std::span<const uint8_t> payload);

private:
    size_t m_maximumPayload;
    std::vector<uint8_t> m_buffer;
    size_t m_start = 0;
    std::string m_error;
};

} // namespace isdnsim
