#pragma once

#include "platform/datagramnetwork.h"

namespace platform {

// UDP sockets of the BSD socket interface and the interface list of getifaddrs.
class PosixDatagramNetwork final : public DatagramNetwork {
public:
    Opened open(const Ipv4Endpoint& local) override;
    std::vector<Ipv4Network> localNetworks() const override;
    OwnAddress ownAddress() const override;
};

} // namespace platform
