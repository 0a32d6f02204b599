#pragma once

#include "callerdata/callrecord.h"
#include "callerdata/msnentry.h"
#include "mainwindow/subsystems.h"
#include "platform/eventloop.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace callerdata {
class Settings;
struct CallRecord;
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

// Announces a built call. At once, while the monitor waits to answer it, only what decides the
// answer: the timed reject. Everything else follows from the event loop once the answer is out,
// in a fixed order: the call is appended to the list and shown, written to the history, and the
// ringing starts; it goes to the note program and the network; then (unless the call has no
// number and the options say so, or the monitor is deactivated) the window comes forward, the
// animation runs, the action starts, the extra display shows the caller, other programs are
// told, and an unknown caller is queued for a directory CD lookup. Listing a call, raising a
// window or starting a program takes longer than the exchange should wait for its answer.
class CallAnnouncer {
public:
    // The beeps value 16 sounds this many beeps at once.
    static constexpr int BeepBurst = 30;

    CallAnnouncer(MainWindow& window, MainWindowView& view, callerdata::Settings& settings,
        CallDisplay& display, ExtraDisplay& extra, ExtraDisplayOptions& extraOptions, Subsystems parts,
        monitor::CallMonitorHost& host, callerdata::CallRecord& current);

    // Announces `call`, the current call, for the own number `msn` (or none) with the reject
    // decision of the builder; `monitor` is the monitor link's state (null without a monitor).
    // Returns the decision, which the timed reject may have set. The rest is posted; when it
    // runs, the current call is refreshed from the completed copy in the list unless a newer
    // call has been announced meanwhile.
    std::int32_t Announce(const callerdata::CallRecord& call, const callerdata::MsnEntry* msn,
        std::int32_t decision, monitor::MonitorState* monitor);
    // Presents the calls announced and not presented yet. The event loop calls it after the
    // monitor's answer; a test that turns the loop by hand calls it where the loop would.
    void presentPending();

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
        // A copy of the own-number entry the call came for, if any.
        std::optional<callerdata::MsnEntry> msn;
        // Not a data call taken for the note program.
        bool toNoteProgram = false;
        // Which announced call this is, counted from the first.
        std::uint64_t sequence = 0;
    };

    void raiseWindow();
    void present(const Pending& pending);
    bool cdLookupWanted(const callerdata::CallRecord& call) const;

    MainWindow& m_window;
    MainWindowView& m_view;
    callerdata::Settings& m_settings;
    CallDisplay& m_display;
    ExtraDisplay& m_extra;
    ExtraDisplayOptions& m_extraOptions;
    Subsystems m_parts;
    monitor::CallMonitorHost& m_host;
    // The current call of the call side, refreshed from the list's completed copy.
    callerdata::CallRecord& m_current;
    std::deque<Pending> m_pending;
    std::uint64_t m_announced = 0;
    std::unique_ptr<platform::EventLoop::Queue> m_tell;
};

} // namespace mainwindow
