#pragma once

namespace platform {

// Tells whether the far end of a descriptor's connection has gone. The CAPI library keeps one
// TCP connection to a router's remote CAPI per registration; when the router restarts, the
// library keeps reporting "no message" for ever, and only the connection shows the loss.
class ConnectionProbe {
public:
    virtual ~ConnectionProbe() = default;
    // True when the peer closed or reset the connection of `fd`. A descriptor that is no
    // connection (a local CAPI driver's device) is never reported closed.
    virtual bool closed(int fd) const = 0;
};

} // namespace platform
