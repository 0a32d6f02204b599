#pragma once

#include "capi/capilink.h"
#include "monitor/callmonitor.h"
#include "monitor/monitorlink.h"

#include <memory>
#include <string>

namespace testsupport {

// A monitor that listens as the program's monitor does and lets every call ring on at the other
// terminals ("ignore"): the main window's own tests run the CAPI side with it, without the
// call handling of the program.
class ListeningMonitor final : public capi::CAPILink, public monitor::MonitorLink {
public:
    ListeningMonitor(capi::CAPIAccess& access, const monitor::MonitorSetup& setup)
        : capi::CAPILink(&access, 0)
    {
        if (setup.trace)
            setTrace(setup.trace);
        ListenRequest(
            setup.settings.EazMask, monitor::CallMonitor::Capi20CipMask, monitor::CallMonitor::InfoMask);
    }

    static monitor::MonitorFactory factory()
    {
        return [](capi::CAPIAccess& access, const monitor::MonitorSetup& setup) {
            return std::make_unique<ListeningMonitor>(access, setup);
        };
    }

    capi::CAPILink& link() override { return *this; }
    bool SendingAnnouncement() const override { return false; }
    unsigned AnkommenderRuf(unsigned service, unsigned addService, const std::string& called,
        const std::string& calling, const std::string& numberInfo) override
    {
        // The base writes the call to the trace.
        capi::CAPILink::AnkommenderRuf(service, addService, called, calling, numberInfo);
        return kIgnore;
    }
};

} // namespace testsupport
