#pragma once

#include <cstdint>

namespace platform {

// An IPv4 address and UDP port, both in host byte order (127.0.0.1 is 0x7F000001).
struct Ipv4Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;

    bool operator==(const Ipv4Endpoint&) const = default;
};

} // namespace platform
