#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace net {

// The scrambling of every datagram between the copies. It hides nothing from anyone who has a
// copy of the program: it only keeps stray datagrams of other programs from being taken as
// ours. A byte is XORed with a keystream that depends only on the key and the byte's place, so
// the same pass scrambles and descrambles.
//
// The keystream: a working copy K of the key is taken for every datagram; with i running over
// the key's places (0 for the first byte, back to 0 after the last place), each byte is XORed
// with the low byte of (K[0] as a signed byte times i) XOR K[i], and then K[i] becomes
// K[i] + K[i+1] (the last place adds K[0]) modulo 256, 1 instead of 0.
class NetScrambler {
public:
    // The key every copy has unless its settings name another; copies with different keys do
    // not understand each other.
    static constexpr std::string_view DefaultKey = "q7#Rw!2mZ&8vLp{4Tx)9bN%e5K";

    // An empty key is the default key.
    explicit NetScrambler(std::string_view key = DefaultKey);

    void apply(std::span<std::uint8_t> bytes) const;

private:
    std::string m_key;
};

} // namespace net
