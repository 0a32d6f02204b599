#include "platform/linux/socketconnectionprobe.h"

#include <cerrno>
#include <sys/socket.h>

namespace platform {

bool SocketConnectionProbe::closed(int fd) const
{
    if (fd < 0)
        return false;
    char byte = 0;
    const ssize_t got = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got == 0)
        return true;
    if (got > 0)
        return false;
    // Nothing waiting, or no socket at all (a local driver), says nothing about the peer.
    return errno == ECONNRESET || errno == ENOTCONN || errno == EPIPE || errno == ETIMEDOUT;
}

} // namespace platform
