#pragma once

#include <cstddef>
#include <string>

namespace callerdata {
struct CallRecord;
}

namespace net {

// The main window as the network distribution reaches it: its call list, its list box and its
// commands. The network is made before the window it works for, so the window is attached
// once it exists.
class NetHost {
public:
    virtual ~NetHost() = default;

    // The window's call list, for the preload.
    virtual std::size_t callCount() const = 0;
    virtual const callerdata::CallRecord& call(std::size_t index) const = 0;
    // Empties the call list and its list box (command 127), at once.
    virtual void clearCallList() = 0;
    // A client asked for the ringing call to be rejected (command 129 as the monitor posts it).
    virtual void postReject() = 0;
    // The caller directory changed: the names of the list are shown anew (command 1462).
    virtual void refreshNames() = 0;
    // Server: dials `number` through the window's dial-out (command 1159).
    virtual void dial(const std::string& number) = 0;

    // Client: a call the server passed on, announced as a call of the own line.
    virtual void announce(const callerdata::CallRecord& call) = 0;
    // Client: a call of the server's list, appended to the own list without announcing it.
    virtual void appendCall(const callerdata::CallRecord& call) = 0;
    // Client: the preload is complete; the list is shown with its last line selected.
    virtual void showLastCall() = 0;
    // Client: the server's call stopped ringing.
    virtual void resetRinging() = 0;

    // Client: the no-connection line is appended to the list box and selected.
    virtual void addLostLine(const std::string& line) = 0;
    // Client: the no-connection lines are removed and the calls shown again.
    virtual void removeLostLines(const std::string& line) = 0;
    // Client: the state of the server connection in a few words, kept where the user sees it
    // at a glance; empty when this copy is no client.
    virtual void showConnectionState(const std::string& state) = 0;
};

} // namespace net
