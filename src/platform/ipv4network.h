#pragma once

#include <cstdint>

namespace platform {

// A block of IPv4 addresses: a network address (host byte order) and the length of its prefix,
// 0 to 32. 192.168.1.0/24 holds 192.168.1.0 to 192.168.1.255.
struct Ipv4Network {
    std::uint32_t address = 0;
    int prefixLength = 32;

    bool contains(std::uint32_t candidate) const
    {
        if (prefixLength <= 0)
            return true;
        const int length = prefixLength > 32 ? 32 : prefixLength;
        const std::uint32_t mask = length == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> length);
        return (candidate & mask) == (address & mask);
    }

    bool operator==(const Ipv4Network&) const = default;
};

} // namespace platform
