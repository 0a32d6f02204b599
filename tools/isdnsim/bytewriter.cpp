/*
 * Appends little-endian integers, raw bytes, text and CAPI structures to a growing vector, and
 * each append returns the writer so calls can be chained. The patch methods overwrite bytes that
 * were already written, in place.
 */
#include "bytewriter.h"

namespace isdnsim {

ByteWriter& ByteWriter::u8(uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

ByteWriter& ByteWriter::u16(uint16_t value)
{
    m_bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    m_bytes.push_back(static_cast<uint8_t>(value >> 8));
    return *this;
}

ByteWriter& ByteWriter::u32(uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
    return *this;
}

ByteWriter& ByteWriter::u64(uint64_t value)
{
    // Low word first, matching ByteReader::u64.
    u32(static_cast<uint32_t>(value & 0xFFFFFFFFu));
    return u32(static_cast<uint32_t>(value >> 32));
}

ByteWriter& ByteWriter::bytes(std::span<const uint8_t> data)
{
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
    return *this;
}

ByteWriter& ByteWriter::text(std::string_view data)
{
    for (char c : data)
        m_bytes.push_back(static_cast<uint8_t>(c));
    return *this;
}

ByteWriter& ByteWriter::structure(std::span<const uint8_t> content)
{
    // Sizes up to 254 take one length byte. From 255 on the long form is needed, because 0xFF is
    // the escape: 300 bytes are written as FF 2C 01 and then the content. Content longer than
    // 0xFFFF bytes is cut to its first 0xFFFF bytes.
    if (content.size() < 0xFF) {
        u8(static_cast<uint8_t>(content.size()));
    } else {
        u8(0xFF);
        u16(static_cast<uint16_t>(content.size() > 0xFFFF ? 0xFFFF : content.size()));
        content = content.first(content.size() > 0xFFFF ? 0xFFFF : content.size());
    }
    return bytes(content);
}

void ByteWriter::patchU16(size_t offset, uint16_t value)
{
    // An offset whose bytes would lie past the end is ignored, and nothing is written.
    if (offset + 2 > m_bytes.size())
        return;
    m_bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    m_bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void ByteWriter::patchU32(size_t offset, uint32_t value)
{
    if (offset + 4 > m_bytes.size())
        return;
    for (size_t i = 0; i < 4; ++i)
        m_bytes[offset + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

} // namespace isdnsim
