/*
 * Opens bound non-blocking UDP sockets and reads the addresses of this host: localNetworks() lists
 * the IPv4 interfaces that are up, and ownAddress() names the host and picks an address for it
 * that is not loopback, from the resolver first and from that list second.
 */
#include "platform/linux/posixdatagramnetwork.h"

#include "platform/linux/posixdatagramsocket.h"

#include <arpa/inet.h>
#include <bit>
#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

DatagramNetwork::Opened PosixDatagramNetwork::open(const Ipv4Endpoint& local)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return { nullptr, Failure::Socket, errno };
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(local.port);
    address.sin_addr.s_addr = htonl(local.address);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // errno is saved before close() can change it.
        const int error = errno;
        close(fd);
        return { nullptr, Failure::Bind, error };
    }
    return { std::make_unique<PosixDatagramSocket>(fd), Failure::None, 0 };
}

std::vector<Ipv4Network> PosixDatagramNetwork::localNetworks() const
{
    std::vector<Ipv4Network> networks;
    ifaddrs* list = nullptr;
    // When the list cannot be read, no networks are reported.
    if (getifaddrs(&list) != 0)
        return networks;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET
            || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        int prefix = 32;
        if (entry->ifa_netmask != nullptr)
            prefix = std::popcount(
                ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr));
        // The address kept is the interface's own, not masked down to its network.
        networks.push_back({ ntohl(address->sin_addr.s_addr), prefix });
    }
    freeifaddrs(list);
    return networks;
}

DatagramNetwork::OwnAddress PosixDatagramNetwork::ownAddress() const
{
    OwnAddress own;
    char name[256] = {};
    // One byte is kept back so that the name stays terminated when it is cut short.
    if (gethostname(name, sizeof name - 1) != 0) {
        own.error = errno;
        return own;
    }
    own.hostName = name;
    // The name's address as the resolver has it; a name that only resolves to loopback gives
    // way to the first address of an interface that is up.
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) == 0) {
        for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            if ((ntohl(address->sin_addr.s_addr) >> 24) != 127) {
                char text[INET_ADDRSTRLEN] = {};
                inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
                own.address = text;
                break;
            }
        }
        freeaddrinfo(found);
    }
    if (own.address.empty()) {
        for (const Ipv4Network& network : localNetworks()) {
            if ((network.address >> 24) != 127) {
                const in_addr address { htonl(network.address) };
                char text[INET_ADDRSTRLEN] = {};
                inet_ntop(AF_INET, &address, text, sizeof text);
                own.address = text;
                break;
            }
        }
    }
    // An error of -1 means a host name was found but no address that is not loopback.
    if (own.address.empty())
        own.error = -1;
    return own;
}

} // namespace platform
