/*
 * Packs and reads the messages that NetLink exchanges, in a fixed buffer of MaxLength bytes. The
 * constructor writes the header (magic, tag, flags) and the length, callers then fill fields, and
 * scrambled() gives the bytes to send. received() goes the other way: it copies a datagram,
 * unscrambles it and keeps it only if the magic matches. All numbers are little-endian, and every
 * accessor clips to the buffer, giving 0 or an empty field instead of reading past it.
 */
#include "net/netpacket.h"

#include "net/netscrambler.h"

#include <algorithm>

namespace net {

NetPacket::NetPacket(char tag, std::uint32_t flags, std::size_t length)
{
    setU32(0, Magic);
    // The tag becomes an unsigned byte widened to 32 bits, so a tag such as '3' fills only the low
    // byte of its field.
    setU32(TagOffset, static_cast<std::uint8_t>(tag));
    setU32(FlagsOffset, flags);
    setLength(length);
}

std::optional<NetPacket> NetPacket::received(
    std::span<const std::uint8_t> datagram, const NetScrambler& scrambler)
{
    // A datagram too short to hold a header has no magic to check.
    if (datagram.size() < HeaderLength)
        return std::nullopt;
    NetPacket packet;
    // Bytes beyond MaxLength are dropped, and only the bytes that were received are unscrambled.
    packet.m_length = std::min(datagram.size(), MaxLength);
    std::copy_n(datagram.begin(), packet.m_length, packet.m_bytes.begin());
    scrambler.apply(std::span(packet.m_bytes).first(packet.m_length));
    // Checked after unscrambling, so a datagram that was not scrambled this way fails here.
    if (packet.u32(0) != Magic)
        return std::nullopt;
    return packet;
}

std::uint32_t NetPacket::u32(std::size_t offset) const
{
    if (offset > MaxLength - 4)
        return 0;
    // Bytes 01 02 00 00 give 0x201, which is 513.
    return static_cast<std::uint32_t>(m_bytes[offset]) | static_cast<std::uint32_t>(m_bytes[offset + 1]) << 8
        | static_cast<std::uint32_t>(m_bytes[offset + 2]) << 16
        | static_cast<std::uint32_t>(m_bytes[offset + 3]) << 24;
}

std::uint16_t NetPacket::u16(std::size_t offset) const
{
    if (offset > MaxLength - 2)
        return 0;
    return static_cast<std::uint16_t>(m_bytes[offset] | static_cast<unsigned>(m_bytes[offset + 1]) << 8);
}

void NetPacket::setU32(std::size_t offset, std::uint32_t value)
{
    if (offset > MaxLength - 4)
        return;
    for (std::size_t i = 0; i < 4; ++i)
        m_bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void NetPacket::setU16(std::size_t offset, std::uint16_t value)
{
    if (offset > MaxLength - 2)
        return;
    m_bytes[offset] = static_cast<std::uint8_t>(value);
    m_bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::string_view NetPacket::text(std::size_t offset, std::size_t size) const
{
    const std::span<const std::uint8_t> field = bytes(offset, size);
    // The text runs to the first zero byte, or to the end of the field if there is none.
    const auto end = std::find(field.begin(), field.end(), 0);
    return { reinterpret_cast<const char*>(field.data()), static_cast<std::size_t>(end - field.begin()) };
}

void NetPacket::setText(std::size_t offset, std::size_t size, std::string_view text)
{
    const std::span<std::uint8_t> field = bytes(offset, size);
    if (field.empty())
        return;
    std::fill(field.begin(), field.end(), 0);
    // Keeps the last byte zero, so a 40-character text in a 29-byte field keeps 28 characters.
    const std::size_t count = std::min(text.size(), field.size() - 1);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(text.data()), count, field.begin());
}

std::span<const std::uint8_t> NetPacket::bytes(std::size_t offset, std::size_t size) const
{
    // An offset equal to MaxLength gives an empty span, and a size past the end is shortened.
    if (offset > MaxLength)
        return {};
    return std::span(m_bytes).subspan(offset, std::min(size, MaxLength - offset));
}

std::span<std::uint8_t> NetPacket::bytes(std::size_t offset, std::size_t size)
{
    if (offset > MaxLength)
        return {};
    return std::span(m_bytes).subspan(offset, std::min(size, MaxLength - offset));
}

std::array<std::uint8_t, NetPacket::MaxLength> NetPacket::scrambled(const NetScrambler& scrambler) const
{
    std::array<std::uint8_t, MaxLength> out = m_bytes;
    scrambler.apply(out);
    return out;
}

} // namespace net
