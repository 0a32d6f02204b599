#pragma once

#include "support/scopedenv.h"

#include <memory>
#include <string>
#include <sys/types.h>

namespace testsupport {

// A private X server (Xvfb) for tests that need a real display: started on a display number
// that is free (the server picks it and reports it once it accepts connections), without TCP,
// and without resetting when its last client leaves, so that root-window properties survive
// between connections. DISPLAY points at it while the object lives. The server ends with the
// object, and with the test process should that die first.
class XvfbServer {
public:
    // Throws std::runtime_error when the server does not come up within a few seconds.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N"
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::unique_ptr<ScopedEnv> m_env;
};

} // namespace testsupport
