#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace base {

// Writes little-endian integers and CAPI structures into a fixed buffer (the 180-byte
// outgoing message buffer). A write that does not fit is dropped and marks the writer as
// overflowed; nothing is ever written past the end of the buffer.
class ByteWriter {
public:
    explicit ByteWriter(std::span<uint8_t> buffer)
        : m_buffer(buffer)
    {
    }

    ByteWriter& u8(uint8_t value);
    ByteWriter& u16(uint16_t value);
    ByteWriter& u32(uint32_t value);
    ByteWriter& u64(uint64_t value);
    ByteWriter& bytes(std::span<const uint8_t> data);
    ByteWriter& text(std::string_view data);
    // An empty CAPI structure (a zero length byte).
    ByteWriter& emptyStructure() { return u8(0); }

    size_t offset() const { return m_offset; }
    bool overflowed() const { return m_overflowed; }

private:
    bool reserve(size_t count);

    std::span<uint8_t> m_buffer;
    size_t m_offset = 0;
    bool m_overflowed = false;
};

} // namespace base
