#pragma once

#include "monitor/monitorlink.h"

namespace monitor {

// A monitor that listens and takes no call: the stand-in for the CallMonitor until incoming
// calls are processed. It issues LISTEN_REQ with the monitor's masks (CIP mask 0x9FFF03FF on
// CAPI 2.0, the settings' service mask otherwise, Info mask 63; with SecondCard first for the
// second controller, then for its own) and answers every CONNECT_IND with "ignore", so the call
// rings on at the other terminals exactly as if the program were not there. A refused LISTEN is
// shown with the message that tells the user the monitor could not be activated.
class ListeningMonitor final : public capi::CAPILink, public MonitorLink {
public:
    static constexpr uint32_t Capi20CipMask = 0x9FFF03FF;
    static constexpr uint32_t InfoMask = 63;

    // Listens on controller index `controller` (0 is the first controller on the wire).
    ListeningMonitor(capi::CAPIAccess& access, const MonitorSetup& setup, int controller = 0);
    ~ListeningMonitor() override;

    static MonitorFactory factory();

    capi::CAPILink& link() override { return *this; }
    bool SendingAnnouncement() const override { return false; }

    unsigned AnkommenderRuf(unsigned service, unsigned addService, const std::string& called,
        const std::string& calling, const std::string& numberInfo) override;
    void ListenFehler(uint16_t info) override;

private:
    std::function<void()> m_showMainWindow;
    // The listen on the second controller, when the settings ask for one.
    std::unique_ptr<ListeningMonitor> m_second;
};

} // namespace monitor
