#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace net {

class NetScrambler;

// One datagram between the copies, held in the largest size one can have. All integers are
// little-endian.
//
//   offset size field
//        0    4 magic 0x286F790D
//        4    4 tag: the message, an ASCII character ('0' to '9'); only the low byte counts
//        8    4 flags (messages '0' and '3')
//       12 1000 body, by message (the users of the packet document theirs)
//
// A packet is built cleared to zero; only the first length() bytes go on the wire, and a
// received packet is zero beyond the bytes that came. Every field read stays inside the
// 1012 bytes, so a short datagram reads as zeros, never as memory of an earlier one.
class NetPacket {
public:
    static constexpr std::size_t MaxLength = 1012;
    static constexpr std::size_t HeaderLength = 12;
    static constexpr std::uint32_t Magic = 0x286F790D;

    static constexpr std::size_t TagOffset = 4;
    static constexpr std::size_t FlagsOffset = 8;
    static constexpr std::size_t BodyOffset = 12;

    // A cleared packet with the magic, the tag and the flags, `length` bytes long on the wire.
    NetPacket(char tag, std::uint32_t flags, std::size_t length);

    // A received datagram: descrambled, and checked for at least a header and the magic. None
    // for anything else.
    static std::optional<NetPacket> received(
        std::span<const std::uint8_t> datagram, const NetScrambler& scrambler);

    char tag() const { return static_cast<char>(m_bytes[TagOffset]); }
    std::uint32_t flags() const { return u32(FlagsOffset); }
    std::size_t length() const { return m_length; }
    void setLength(std::size_t length) { m_length = length < MaxLength ? length : MaxLength; }

    std::uint32_t u32(std::size_t offset) const;
    std::uint16_t u16(std::size_t offset) const;
    void setU32(std::size_t offset, std::uint32_t value);
    void setU16(std::size_t offset, std::uint16_t value);
    // A text of at most `size` bytes at `offset`, ending at its first zero byte.
    std::string_view text(std::size_t offset, std::size_t size) const;
    // Puts a text of at most `size` - 1 bytes at `offset`, zero-terminated.
    void setText(std::size_t offset, std::size_t size, std::string_view text);
    std::span<const std::uint8_t> bytes(std::size_t offset, std::size_t size) const;
    std::span<std::uint8_t> bytes(std::size_t offset, std::size_t size);

    // The bytes to send: the whole buffer scrambled, cut to the length.
    std::array<std::uint8_t, MaxLength> scrambled(const NetScrambler& scrambler) const;

private:
    NetPacket() = default;

    std::array<std::uint8_t, MaxLength> m_bytes {};
    std::size_t m_length = MaxLength;
};

} // namespace net
