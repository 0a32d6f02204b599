#pragma once

#include "capi/capilink.h"

#include <functional>
#include <memory>
#include <string>

namespace callerdata {
class Settings;
}

namespace capi {
class CAPIAccess;
class TraceLog;
} // namespace capi

namespace monitor {

// The CallMonitor as the main window sees it: the link object that listens for every incoming
// call on the program's CAPI registration. At most one exists; CreateMonitor makes it through a
// MonitorFactory, and deleting it ends what it was doing with the current call.
class MonitorLink {
public:
    virtual ~MonitorLink() = default;

    // The link in the CAPI dispatcher's chain: ConnectResp, DisconnectRequest and its trace.
    virtual capi::CAPILink& link() = 0;

    // True while a B-channel connection of its own is up (an announcement, a note data call,
    // a recording); the main window keeps dispatching CAPI messages until it falls (command 631).
    virtual bool SendingAnnouncement() const = 0;

    // A CONNECT_IND taken and not yet answered: the call still rings and can be rejected.
    bool callPending() { return link().state() == capi::LinkState::Offered; }

    // Places an outgoing speech call to `number` (digits only); false while the link follows
    // a call of its own or someone else's, which a dial must not disturb.
    virtual bool dial(const std::string& number)
    {
        if (link().state() != capi::LinkState::Listening)
            return false;
        link().ConnectRequest(number.c_str(), SpeechService, 0, nullptr, 0);
        return true;
    }

    // The service of a dialled call: speech (CIP 1).
    static constexpr unsigned SpeechService = 1;
};

// What a monitor is made with.
struct MonitorSetup {
    const callerdata::Settings& settings;
    // The trace of the monitor (Tarvolin.trc in debug mode), or null.
    capi::TraceLog* trace;
    // Brings the main window to the front before the monitor shows a message.
    std::function<void()> showMainWindow;
};

// Makes the monitor on a registered CAPI access.
using MonitorFactory
    = std::function<std::unique_ptr<MonitorLink>(capi::CAPIAccess& access, const MonitorSetup& setup)>;

} // namespace monitor
