/*
 * Scrambles bytes in place with the keystream described in the header. Every call starts again
 * from the stored key, so one pass with the same key restores a datagram another copy scrambled.
 */
#include "net/netscrambler.h"

namespace net {

NetScrambler::NetScrambler(std::string_view key)
    : m_key(key.empty() ? DefaultKey : key)
{
}

void NetScrambler::apply(std::span<std::uint8_t> bytes) const
{
    // A working copy: the stored key never changes between datagrams, which lets apply stay const.
    std::string k = m_key;
    const std::size_t places = k.size();
    std::size_t i = 0;
    for (std::uint8_t& b : bytes) {
        const auto first = static_cast<std::int8_t>(static_cast<std::uint8_t>(k[0]));
        const auto c = static_cast<std::uint8_t>(
            static_cast<std::uint8_t>(first * static_cast<int>(i)) ^ static_cast<std::uint8_t>(k[i]));
        b ^= c;
        const std::uint8_t next = static_cast<std::uint8_t>(i + 1 < places ? k[i + 1] : k[0]);
        auto sum = static_cast<std::uint8_t>(static_cast<std::uint8_t>(k[i]) + next);
        if (sum == 0)
            sum = 1;
        k[i] = static_cast<char>(sum);
        i = i + 1 < places ? i + 1 : 0;
    }
}

} // namespace net
