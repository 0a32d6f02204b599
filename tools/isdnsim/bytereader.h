#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace isdnsim {

// The one way the simulator reads bytes that came from outside (a CAPI client, the control
// socket, a WAVE file). Every read is checked against the end of the span; the first read
// that does not fit marks the reader as failed, and every later read fails too, so a decoder
// can read a whole layout and test `failed()` once at the end. Integers are little-endian, as
// CAPI 2.0 and RIFF both have them.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    bool u8(uint8_t& value);
    bool u16(uint16_t& value);
    bool u32(uint32_t& value);
    bool u64(uint64_t& value);
    bool bytes(size_t count, std::span<const uint8_t>& out);
    bool skip(size_t count);

    // A CAPI 2.0 "struct": one length byte and that many bytes; the length byte 0xFF announces
    // a 16-bit length that follows it.
    bool structure(std::span<const uint8_t>& content);

    // Like `structure`, but an absent trailing structure (no bytes left at all) reads as an
    // empty one. Applications in the field leave off empty structures at the end of a message.
    bool optionalStructure(std::span<const uint8_t>& content);

    size_t offset() const { return m_offset; }
    size_t remaining() const { return m_failed ? 0 : m_bytes.size() - m_offset; }
    std::span<const uint8_t> rest() const
    {
        return m_failed ? std::span<const uint8_t>() : m_bytes.subspan(m_offset);
    }
    bool failed() const { return m_failed; }
    bool atEnd() const { return remaining() == 0; }

private:
    bool take(size_t count, const uint8_t*& at);

    std::span<const uint8_t> m_bytes;
    size_t m_offset = 0;
    bool m_failed = false;
};

} // namespace isdnsim
