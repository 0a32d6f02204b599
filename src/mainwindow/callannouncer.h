#pragma once

#include "callerdata/callrecord.h"
#include "mainwindow/subsystems.h"
#include "platform/eventloop.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace callerdata {
class Settings;
struct CallRecord;
struct MsnEntry;
} // namespace callerdata

namespace monitor {
class CallMonitorHost;
struct MonitorState;
} // namespace monitor

namespace mainwindow {

class CallDisplay;
class ExtraDisplay;
class MainWindow;
class MainWindowView;
struct ExtraDisplayOptions;

// Announces a built call, in a fixed order: the timed reject may still decide it; the call is
// appended to the list and shown, written to the history, and the ringing starts; it goes to
// the note program and the network; then (unless the call has no number and the options say
// so, or the monitor is deactivated) the window comes forward and the animation runs, and an
// unknown caller is queued for a directory CD lookup. The action, the extra display and the
// telling of other programs follow once the monitor has answered the call: starting a program,
// opening a window or finding another program's window takes longer than the exchange should
// wait.
class CallAnnouncer {
public:
    // The beeps value 16 sounds this many beeps at once.
    static constexpr int BeepBurst = 30;

    CallAnnouncer(MainWindow& window, MainWindowView& view, callerdata::Settings& settings,
        CallDisplay& display, ExtraDisplay& extra, ExtraDisplayOptions& extraOptions, Subsystems parts,
        monitor::CallMonitorHost& host);

    // Announces `call`, the current call, for the own number `msn` (or none) with the reject
    // decision of the builder; `monitor` is the monitor link's state (null without a monitor).
    // Returns the decision, which the timed reject may have set. The current call is refreshed
    // from the completed copy in the list.
    std::int32_t Announce(callerdata::CallRecord& call, const callerdata::MsnEntry* msn,
        std::int32_t decision, monitor::MonitorState* monitor);

    // The timed reject's pattern against a called number: a pattern with '*' is a prefix (up to
    // the '*'); otherwise the two are compared without regard to case over the length of the
    // called number, so a shorter called number matches the pattern's beginning and an empty
    // one matches every pattern.
    static bool TimedRejectMatches(std::string_view pattern, std::string_view called);

    // The service as the note program names it: "TEL", "FAX", "FAX3", "DFAX", "DATA", else "@<n>".
    static std::string ServiceText(std::uint16_t service);

private:
    // A call whose action, extra display and other programs are still to come.
    struct Pending {
        callerdata::CallRecord call;
        bool extraDisplay = false;
    };

    void raiseWindow();
    void tellPending();
    bool cdLookupWanted(const callerdata::CallRecord& call) const;

    MainWindow& m_window;
    MainWindowView& m_view;
    callerdata::Settings& m_settings;
    CallDisplay& m_display;
    ExtraDisplay& m_extra;
    ExtraDisplayOptions& m_extraOptions;
    Subsystems m_parts;
    monitor::CallMonitorHost& m_host;
    std::deque<Pending> m_pending;
    std::unique_ptr<platform::EventLoop::Queue> m_tell;
};

} // namespace mainwindow
