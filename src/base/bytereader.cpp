/*
 * Decodes driver bytes through one cursor. Every read goes through bytes(), which clamps the
 * request to what is left and sets the short-read flag, so integers and structures built on it
 * share both.
 */
#include "base/bytereader.h"

namespace base {

std::span<const uint8_t> ByteReader::bytes(size_t count)
{
    const size_t available = remaining();
    if (count > available) {
        m_ranShort = true;
        count = available;
    }
    auto result = m_bytes.subspan(m_offset, count);
    m_offset += count;
    return result;
}

uint8_t ByteReader::u8()
{
    auto b = bytes(1);
    return b.empty() ? 0 : b[0];
}

uint16_t ByteReader::u16()
{
    auto b = bytes(2);
    uint16_t value = 0;
    // Built little-endian from the last byte down; a cut read uses only the bytes present, so a
    // single 0x34 read as u16 gives 0x0034.
    for (size_t i = b.size(); i-- > 0;)
        value = static_cast<uint16_t>((value << 8) | b[i]);
    return value;
}

uint32_t ByteReader::u32()
{
    auto b = bytes(4);
    uint32_t value = 0;
    for (size_t i = b.size(); i-- > 0;)
        value = (value << 8) | b[i];
    return value;
}

uint64_t ByteReader::u64()
{
    auto b = bytes(8);
    uint64_t value = 0;
    for (size_t i = b.size(); i-- > 0;)
        value = (value << 8) | b[i];
    return value;
}

std::span<const uint8_t> ByteReader::structure()
{
    // An empty input has no length byte: it is marked short and nothing is read.
    if (atEnd()) {
        m_ranShort = true;
        return {};
    }
    // CAPI 2.0 escapes lengths of 255 and more: the byte 0xFF is followed by a 16-bit length.
    const uint8_t first = u8();
    // A 0xFF followed by 0x2C 0x01 gives a length of 300.
    const size_t length = first == 0xFF ? u16() : first;
    return bytes(length);
}

std::span<const uint8_t> ByteReader::structureWithLength()
{
    // The span runs from the length byte to wherever structure() stopped, so a cut structure is
    // cut here too.
    const size_t start = m_offset;
    structure();
    return m_bytes.subspan(start, m_offset - start);
}

} // namespace base
