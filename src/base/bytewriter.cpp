/*
 * Encodes little-endian integers and raw bytes into a fixed buffer at a moving offset. Every write
 * first asks reserve(); a write that does not fit is dropped whole and sets the overflow flag,
 * while later writes that fit still go on. Each write returns the writer so that calls can be
 * chained.
 */
#include "base/bytewriter.h"

#include <cstring>

namespace base {

bool ByteWriter::reserve(size_t count)
{
    // The count is compared with the space left, not added to the offset, so a huge count cannot
    // wrap around.
    if (count > m_buffer.size() - m_offset) {
        m_overflowed = true;
        return false;
    }
    return true;
}

ByteWriter& ByteWriter::u8(uint8_t value)
{
    if (reserve(1))
        m_buffer[m_offset++] = value;
    return *this;
}

ByteWriter& ByteWriter::u16(uint16_t value)
{
    if (reserve(2)) {
        // Lowest byte first: 0x1234 is written as 0x34, 0x12.
        m_buffer[m_offset++] = static_cast<uint8_t>(value);
        m_buffer[m_offset++] = static_cast<uint8_t>(value >> 8);
    }
    return *this;
}

ByteWriter& ByteWriter::u32(uint32_t value)
{
    if (reserve(4)) {
        for (int shift = 0; shift < 32; shift += 8)
            m_buffer[m_offset++] = static_cast<uint8_t>(value >> shift);
    }
    return *this;
}

ByteWriter& ByteWriter::u64(uint64_t value)
{
    if (reserve(8)) {
        for (int shift = 0; shift < 64; shift += 8)
            m_buffer[m_offset++] = static_cast<uint8_t>(value >> shift);
    }
    return *this;
}

ByteWriter& ByteWriter::bytes(std::span<const uint8_t> data)
{
    // An empty span copies nothing and leaves memcpy uncalled.
    if (reserve(data.size()) && !data.empty()) {
        std::memcpy(m_buffer.data() + m_offset, data.data(), data.size());
        m_offset += data.size();
    }
    return *this;
}

ByteWriter& ByteWriter::text(std::string_view data)
{
    // Text goes out as its raw bytes, with no length and no terminator.
    return bytes(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

} // namespace base
