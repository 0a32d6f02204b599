#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace base {

// The one reader through which every byte that comes from the driver is decoded.
//
// It reads little-endian integers and CAPI 2.0 structures (one length byte followed by that
// many bytes) from a span and never looks past its end. A read that would pass the end gives
// what is there (zeros for missing integer bytes, a structure cut at the end) and marks the
// reader as having run short, so that callers can tell a whole message from a cut one while
// still using the part that arrived, as a tolerant decoder should.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();

    // A CAPI structure: the length (one byte, or 0xFF and a 16-bit length) and its content. The returned span
    // holds only the content, cut at the end of the input when the length byte promises more.
    std::span<const uint8_t> structure();

    // The same structure with its length prefix, as dumps and nested decoders want it; cut
    // at the end of the input like structure().
    std::span<const uint8_t> structureWithLength();

    // The next `count` bytes, or fewer at the end of the input.
    std::span<const uint8_t> bytes(size_t count);

    void skip(size_t count) { bytes(count); }
    std::span<const uint8_t> rest() const { return m_bytes.subspan(m_offset); }

    size_t offset() const { return m_offset; }
    size_t remaining() const { return m_bytes.size() - m_offset; }
    bool atEnd() const { return m_offset == m_bytes.size(); }
    // True once any read asked for more than the input held.
    bool ranShort() const { return m_ranShort; }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_offset = 0;
    bool m_ranShort = false;
};

} // namespace base
