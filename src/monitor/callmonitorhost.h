#pragma once

#include "monitor/callbuilder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace notelib {
class NoteLibrary;
}

namespace callerdata {
class Settings;
}

namespace monitor {

class AnnouncementRecorder;
class RepeatSuppression;
struct MonitorState;

// What the monitor link asks of the program around it while it handles a call: building and
// announcing the call, the main window's command queue and ringing state, and the parts that
// play, record or pass on the B channel's data.
class CallMonitorHost {
public:
    virtual ~CallMonitorHost() = default;

    virtual const callerdata::Settings& settings() const = 0;

    // Builds the call into the current call and announces it; returns the reject decision.
    // `monitor` is the state of the link the call came in on.
    virtual std::int32_t BuildAndAnnounce(const CallBuilder::Incoming& incoming, MonitorState& monitor) = 0;

    // Queues a command for the main window (it runs after the current message).
    virtual void postCommand(int command, std::intptr_t lParam) = 0;
    // Ends the ringing of the current call (a pending call is answered with "ignore").
    virtual void ResKlingel() = 0;
    // Brings the main window to the front before a message is shown.
    virtual void showMainWindow() = 0;
    // The text field of the status bar.
    virtual void setStatusText(const std::string& text) = 0;

    // True while calls are forwarded to the note program (the setting is on and the library
    // took its callbacks).
    virtual bool noteForwarding() const = 0;
    virtual notelib::NoteLibrary& noteLibrary() = 0;
    // The recorder of the recording dialog; null while none exists.
    virtual AnnouncementRecorder* recorder() = 0;
    // The memory of the previous call, kept across monitor links.
    virtual RepeatSuppression& repeats() = 0;
};

} // namespace monitor
