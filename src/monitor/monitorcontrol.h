#pragma once

#include "monitor/monitorlink.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace callerdata {
class Settings;
}

namespace capi {
class CAPIAccess;
class TraceLog;
} // namespace capi

namespace monitor {

// The CAPI side of the main window: the trace file of debug mode, the program's one CAPI
// registration (CAPIAccess) and the monitor link on it, created by CreateMonitor and deleted
// again when the user deactivates the monitor, resets CAPI, or a setting changes.
class MonitorControl {
public:
    // The values the monitor registers with.
    static constexpr int MessageBuffers = 10;
    static constexpr int LogicalConnections = 1;
    static constexpr int B3Blocks = 3;
    static constexpr int B3BlockLength = 2048;

    // The trace file of debug mode, in the program directory.
    static constexpr const char* TraceFileName = "Tarvolin.trc";

    // Whether a CAPI 2.0 driver is there (capi::CapiAvailability); tests put their own in.
    using AvailabilityCheck = std::function<bool()>;

    MonitorControl(callerdata::Settings& settings, std::filesystem::path programDirectory, bool traceSwitch,
        MonitorFactory factory);
    ~MonitorControl();
    MonitorControl(const MonitorControl&) = delete;
    MonitorControl& operator=(const MonitorControl&) = delete;

    void setAvailabilityCheck(AvailabilityCheck check) { m_available = std::move(check); }
    void setShowMainWindow(std::function<void()> show) { m_showMainWindow = std::move(show); }

    // Whether a CAPI 2.0 driver answers now.
    bool capiAvailable() const { return m_available(); }

    // Opens the trace (debug mode, once), registers with CAPI when no registration exists, and
    // replaces the monitor by a new one. False when no monitor exists afterwards: no CAPI
    // driver, or the registration was refused.
    bool CreateMonitor();

    void deleteMonitor();
    // Releases the registration (and deletes the monitor on it).
    void deleteAccess();
    // Closes the trace file for good; while a registration exists that writes to it, it is
    // closed together with the registration.
    void closeTrace();

    MonitorLink* monitor() const { return m_monitor.get(); }
    capi::CAPIAccess* access() const { return m_access.get(); }
    capi::TraceLog* trace() const { return m_trace.get(); }
    bool traceSwitch() const { return m_traceSwitch; }
    // True when the registration runs on a CAPI 2.0 driver.
    bool capi20() const;

    // A registration of its own, without a monitor, for the line check after a reset. Empty
    // when the driver is missing or refuses it.
    std::unique_ptr<capi::CAPIAccess> registerTemporarily();

private:
    int versionPreference() const;

    callerdata::Settings& m_settings;
    std::filesystem::path m_programDirectory;
    bool m_traceSwitch;
    bool m_traceOpened = false;
    bool m_closeTracePending = false;
    MonitorFactory m_factory;
    AvailabilityCheck m_available;
    std::function<void()> m_showMainWindow;
    std::unique_ptr<capi::TraceLog> m_trace;
    std::unique_ptr<capi::CAPIAccess> m_access;
    std::unique_ptr<MonitorLink> m_monitor;
};

} // namespace monitor
