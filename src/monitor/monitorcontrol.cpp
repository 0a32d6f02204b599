#include "monitor/monitorcontrol.h"

#include "callerdata/settings.h"
#include "capi/capiaccess.h"
#include "capi/capifunc.h"
#include "capi/tracelog.h"

namespace monitor {

namespace {

// The version stamp every trace of the monitor starts with, as older traces have it, so
// that traces from different installations can be told apart and compared.
constexpr const char* ProgramVersion = "Version 2.3";
constexpr const char* ProgramDate = "Oct 24 1998";
constexpr const char* ProgramTime = "12:08:35";

} // namespace

MonitorControl::MonitorControl(callerdata::Settings& settings, std::filesystem::path programDirectory,
    bool traceSwitch, MonitorFactory factory)
    : m_settings(settings)
    , m_programDirectory(std::move(programDirectory))
    , m_traceSwitch(traceSwitch)
    , m_factory(std::move(factory))
    , m_available([] { return capi::CapiAvailability() != 0; })
{
}

MonitorControl::~MonitorControl()
{
    deleteMonitor();
    deleteAccess();
    closeTrace();
}

int MonitorControl::versionPreference() const
{
    // 0 chooses CAPI 1.1; the value "never chosen" counts as CAPI 2.0.
    return m_settings.UseCapi20 == 0 ? 2 : 3;
}

bool MonitorControl::capi20() const
{
    return m_access && m_access->isCapi20();
}

bool MonitorControl::CreateMonitor()
{
    if (m_traceSwitch && !m_traceOpened) {
        m_traceOpened = true;
        m_trace = std::make_unique<capi::TraceLog>(m_programDirectory / TraceFileName);
    }
    if (m_trace)
        m_trace->write("$ CreateMonitor() %s %s %s $", ProgramVersion, ProgramDate, ProgramTime);

    if (!m_access) {
        // Only a CAPI 2.0 driver library exists on this system; the preference for CAPI 1.1 is
        // kept in the settings and handed on, but the driver is the same.
        if (!m_available())
            return false;
        m_access = std::make_unique<capi::CAPIAccess>(
            MessageBuffers, LogicalConnections, B3Blocks, B3BlockLength, versionPreference(), m_trace.get());
        if (!m_access->registered()) {
            m_access.reset();
            return false;
        }
        if (m_trace) {
            // Both texts come in the same buffer of the access; each is taken before the next.
            const std::string maker = m_access->manufacturer();
            const std::string version = m_access->version();
            m_trace->write("ISDN-Karte von: %s, %s", maker.c_str(), version.c_str());
        }
    }

    m_monitor.reset();
    m_monitor = m_factory(*m_access, MonitorSetup { m_settings, m_trace.get(), m_showMainWindow });
    return m_monitor != nullptr;
}

void MonitorControl::deleteMonitor()
{
    m_monitor.reset();
}

void MonitorControl::deleteAccess()
{
    // Links keep a pointer to the access; none may outlive it.
    m_monitor.reset();
    m_access.reset();
    if (m_closeTracePending)
        closeTrace();
}

void MonitorControl::closeTrace()
{
    // The registration and the monitor write to the trace: while they exist it stays open,
    // and closes as soon as the registration goes.
    m_closeTracePending = m_access != nullptr;
    if (!m_closeTracePending)
        m_trace.reset();
}

std::unique_ptr<capi::CAPIAccess> MonitorControl::registerTemporarily()
{
    if (!m_available())
        return nullptr;
    auto access = std::make_unique<capi::CAPIAccess>(
        MessageBuffers, LogicalConnections, B3Blocks, B3BlockLength, versionPreference(), m_trace.get());
    if (!access->registered())
        return nullptr;
    return access;
}

} // namespace monitor
