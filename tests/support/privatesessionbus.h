#pragma once

#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A session bus of the test's own: dbus-daemon started with a configuration like a session's
// but without starting services on demand (a call to a desktop service that is not there
// fails instead of starting a notification daemon), its address put into
// DBUS_SESSION_BUS_ADDRESS for the object's lifetime, so that the code under test and the
// gdbus commands the test runs meet there and nowhere else. The daemon ends with the object.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when dbus-daemon could not be started.
    const std::string& address() const { return m_address; }

private:
    TempDir m_dir;
    pid_t m_pid = -1;
    std::string m_address;
    std::unique_ptr<ScopedEnv> m_env;
};

// A program run in the background (gdbus monitor) with its output going to a file, ended with
// SIGTERM when the object goes.
class BackgroundCommand {
public:
    BackgroundCommand(const std::vector<std::string>& arguments, const std::string& outputFile);
    ~BackgroundCommand();
    BackgroundCommand(const BackgroundCommand&) = delete;
    BackgroundCommand& operator=(const BackgroundCommand&) = delete;
    bool running() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

} // namespace testsupport
