#pragma once

#include "mainwindow/subsystems.h"

#include <cstdint>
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
// so, or the monitor is deactivated) the window comes forward, the animation and the actions
// run, the extra display shows the caller, other programs are told, and an unknown caller is
// queued for a directory CD lookup.
class CallAnnouncer {
public:
    // Ring flags of the action list's options.
    static constexpr std::uint32_t BeepMask = 0x003C;
    static constexpr std::uint32_t EndScreenSaverFlag = 0x0040;
    static constexpr std::uint32_t SilentWithoutNumberFlag = 0x0080;
    static constexpr std::uint32_t MuteCdFlag = 0x0100;
    static constexpr std::uint32_t TimedRejectFileFlag = 0x2000;
    // The beeps value 16 sounds this many beeps at once.
    static constexpr int BeepBurst = 30;

    CallAnnouncer(MainWindow& window, MainWindowView& view, callerdata::Settings& settings,
        CallDisplay& display, ExtraDisplay& extra, const ExtraDisplayOptions& extraOptions, Subsystems parts,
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
    void raiseWindow();
    bool cdLookupWanted(const callerdata::CallRecord& call) const;

    MainWindow& m_window;
    MainWindowView& m_view;
    callerdata::Settings& m_settings;
    CallDisplay& m_display;
    ExtraDisplay& m_extra;
    const ExtraDisplayOptions& m_extraOptions;
    Subsystems m_parts;
    monitor::CallMonitorHost& m_host;
};

} // namespace mainwindow
