#pragma once

#include "platform/ipv4endpoint.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// A bound UDP socket over IPv4. The program watches its descriptor through the event loop and
// reads one datagram each time it is reported readable; it never blocks.
class DatagramSocket {
public:
    struct Received {
        // The datagram's length; a longer datagram than the buffer is cut to the buffer.
        std::size_t length = 0;
        Ipv4Endpoint from;
    };

    virtual ~DatagramSocket() = default;

    // The descriptor to watch for readability; -1 for a socket without one (test doubles).
    virtual int descriptor() const = 0;
    // Sends one datagram; 0 when it went out, else the system's error number.
    virtual int sendTo(const Ipv4Endpoint& to, std::span<const std::uint8_t> bytes) = 0;
    // Takes the next waiting datagram into `buffer`; none when nothing waits or reading failed.
    virtual std::optional<Received> receive(std::span<std::uint8_t> buffer) = 0;
};

} // namespace platform
