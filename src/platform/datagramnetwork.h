#pragma once

#include "platform/datagramsocket.h"
#include "platform/ipv4endpoint.h"
#include "platform/ipv4network.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// The machine's IPv4 networking as the network distribution needs it: UDP sockets, the
// networks of its own interfaces and its own address and name.
class DatagramNetwork {
public:
    enum class Failure { None, Socket, Bind };

    struct Opened {
        // Null when the socket could not be made or bound.
        std::unique_ptr<DatagramSocket> socket;
        Failure failure = Failure::None;
        // The system's error number of the failure.
        int error = 0;
    };

    // The machine's first address other than loopback and its host name; `error` is set (a
    // system error number, or -1 when the name has no address) when they cannot be found.
    struct OwnAddress {
        std::string address;
        std::string hostName;
        int error = 0;
    };

    virtual ~DatagramNetwork() = default;

    // A non-blocking UDP socket bound to `local` (address 0: every local address).
    virtual Opened open(const Ipv4Endpoint& local) = 0;
    // The networks of the machine's interfaces that are up, loopback included.
    virtual std::vector<Ipv4Network> localNetworks() const = 0;
    virtual OwnAddress ownAddress() const = 0;
};

} // namespace platform
