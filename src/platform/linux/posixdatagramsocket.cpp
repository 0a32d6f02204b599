/*
 * Sends and receives IPv4 datagrams on the descriptor it owns, converting between the host byte
 * order of Ipv4Endpoint and the network byte order of the socket.
 */
#include "platform/linux/posixdatagramsocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

PosixDatagramSocket::~PosixDatagramSocket()
{
    // A linger time of zero drops what is still queued: the program is leaving the network.
    const linger noLinger { 1, 0 };
    setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
    close(m_fd);
}

int PosixDatagramSocket::sendTo(const Ipv4Endpoint& to, std::span<const std::uint8_t> bytes)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(to.port);
    address.sin_addr.s_addr = htonl(to.address);
    // MSG_NOSIGNAL keeps a failing send from raising SIGPIPE; the result is 0 on success, or the
    // errno.
    const ssize_t sent = ::sendto(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL,
        reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return sent < 0 ? errno : 0;
}

std::optional<DatagramSocket::Received> PosixDatagramSocket::receive(std::span<std::uint8_t> buffer)
{
    sockaddr_in from {};
    socklen_t fromLength = sizeof from;
    const ssize_t length
        = ::recvfrom(m_fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    // Empty when nothing is waiting on the non-blocking socket, on any error, or for a sender that
    // is not IPv4; a datagram longer than the buffer is cut to its size.
    if (length < 0 || from.sin_family != AF_INET)
        return std::nullopt;
    return Received { static_cast<std::size_t>(length),
        { ntohl(from.sin_addr.s_addr), ntohs(from.sin_port) } };
}

} // namespace platform
