#pragma once

#include "platform/datagramsocket.h"

namespace platform {

// A non-blocking IPv4 UDP socket; it closes its descriptor at its end without waiting for
// datagrams still queued to go out.
class PosixDatagramSocket final : public DatagramSocket {
public:
    // Takes over `fd`, a bound datagram socket.
    explicit PosixDatagramSocket(int fd)
        : m_fd(fd)
    {
    }
    ~PosixDatagramSocket() override;
    PosixDatagramSocket(const PosixDatagramSocket&) = delete;
    PosixDatagramSocket& operator=(const PosixDatagramSocket&) = delete;

    int descriptor() const override { return m_fd; }
    int sendTo(const Ipv4Endpoint& to, std::span<const std::uint8_t> bytes) override;
    std::optional<Received> receive(std::span<std::uint8_t> buffer) override;

private:
    int m_fd;
};

} // namespace platform
