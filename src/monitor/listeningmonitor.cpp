#include "monitor/listeningmonitor.h"

#include "callerdata/settings.h"
#include "capi/capiaccess.h"
#include "capi/infotext.h"
#include "monitor/textformat.h"
#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/stringtable.h"

namespace monitor {

ListeningMonitor::ListeningMonitor(capi::CAPIAccess& access, const MonitorSetup& setup, int controller)
    : capi::CAPILink(&access, controller)
    , m_showMainWindow(setup.showMainWindow)
{
    if (setup.trace)
        setTrace(setup.trace);
    const auto& settings = setup.settings;
    const uint32_t cipMask = access.isCapi20() ? Capi20CipMask : settings.ServiceMask;
    // The second controller is asked first, so that a failure there is reported before the
    // own controller's confirmation arrives.
    if (controller == 0 && settings.SecondCard) {
        MonitorSetup second = setup;
        m_second = std::make_unique<ListeningMonitor>(access, second, controller + 1);
    }
    ListenRequest(settings.EazMask, cipMask, InfoMask);
}

ListeningMonitor::~ListeningMonitor() = default;

MonitorFactory ListeningMonitor::factory()
{
    return [](capi::CAPIAccess& access, const MonitorSetup& setup) -> std::unique_ptr<MonitorLink> {
        return std::make_unique<ListeningMonitor>(access, setup);
    };
}

unsigned ListeningMonitor::AnkommenderRuf(unsigned service, unsigned addService, const std::string& called,
    const std::string& calling, const std::string& numberInfo)
{
    // The base writes the call to the trace; its answer (accept) is not ours: nothing here could
    // carry an accepted call, so the call is left to the other terminals.
    capi::CAPILink::AnkommenderRuf(service, addService, called, calling, numberInfo);
    return kIgnore;
}

void ListeningMonitor::ListenFehler(uint16_t info)
{
    if (info == 0)
        return;
    const auto& strings = *platform::services().strings;
    const std::string format
        = strings.text(2408) + strings.text(2409) + strings.text(2410) + strings.text(2411);
    const std::string reason = capi::InfoText(info);
    const std::string text = formatText(format, { int64_t { info }, std::string_view(reason) });
    if (m_showMainWindow)
        m_showMainWindow();
    platform::services().messageBox->show(
        text, strings.text(105), platform::MessageIcon::Stop, platform::MessageButtons::Ok);
}

} // namespace monitor
