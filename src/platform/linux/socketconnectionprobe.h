#pragma once

#include "platform/connectionprobe.h"

namespace platform {

// Looks at a socket without taking anything from it: a peek that reads the end of the stream,
// or a reset, means the peer is gone.
class SocketConnectionProbe final : public ConnectionProbe {
public:
    bool closed(int fd) const override;
};

} // namespace platform
