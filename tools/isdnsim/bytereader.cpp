/*
 * Implements the bounds-checked reads declared in the header. Every read goes through take, which
 * either hands out a pointer into the span and advances the offset, or sets the failure flag. The
 * integer readers build little-endian values from those bytes. structure and optionalStructure
 * layer the CAPI length-prefixed read on u8, u16 and bytes, so once one step fails, every step
 * after it fails too.
 */
#include "bytereader.h"

namespace isdnsim {

bool ByteReader::take(size_t count, const uint8_t*& at)
{
    // Compare against what is left instead of adding to the offset, so nothing can wrap.
    if (m_failed || count > m_bytes.size() - m_offset) {
        m_failed = true;
        return false;
    }
    at = m_bytes.data() + m_offset;
    m_offset += count;
    return true;
}

bool ByteReader::u8(uint8_t& value)
{
    const uint8_t* at = nullptr;
    if (!take(1, at))
        return false;
    value = at[0];
    return true;
}

bool ByteReader::u16(uint16_t& value)
{
    const uint8_t* at = nullptr;
    if (!take(2, at))
        return false;
    value = static_cast<uint16_t>(at[0] | (at[1] << 8));
    return true;
}

bool ByteReader::u32(uint32_t& value)
{
    const uint8_t* at = nullptr;
    if (!take(4, at))
        return false;
    value = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8)
        | (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
    return true;
}

bool ByteReader::u64(uint64_t& value)
{
    uint32_t low = 0;
    uint32_t high = 0;
    if (!u32(low) || !u32(high))
        return false;
    // The low word comes first: the bytes 01 00 00 00 02 00 00 00 give 0x0000000200000001.
    value = (static_cast<uint64_t>(high) << 32) | low;
    return true;
}

bool ByteReader::bytes(size_t count, std::span<const uint8_t>& out)
{
    const uint8_t* at = nullptr;
    if (!take(count, at))
        return false;
    out = std::span<const uint8_t>(at, count);
    return true;
}

bool ByteReader::skip(size_t count)
{
    const uint8_t* at = nullptr;
    return take(count, at);
}

bool ByteReader::structure(std::span<const uint8_t>& content)
{
    uint8_t length = 0;
    if (!u8(length))
        return false;
    // Example: 03 41 42 43 yields the three bytes 41 42 43, while FF 2C 01 followed by 300 bytes
    // yields those 300 bytes.
    if (length != 0xFF)
        return bytes(length, content);
    uint16_t longLength = 0;
    if (!u16(longLength))
        return false;
    return bytes(longLength, content);
}

bool ByteReader::optionalStructure(std::span<const uint8_t>& content)
{
    // Only a reader that is used up and has not failed counts as having no structure; a failed
    // reader goes on to structure and fails again there.
    if (!m_failed && m_offset == m_bytes.size()) {
        content = {};
        return true;
    }
    return structure(content);
}

} // namespace isdnsim
