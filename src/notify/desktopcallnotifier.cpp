#include "notify/desktopcallnotifier.h"

#include "notify/callpopup.h"
#include "notify/ddeclientpoke.h"
#include "notify/ddeserver.h"
#include "platform/screensaver.h"

namespace notify {

DesktopCallNotifier::DesktopCallNotifier(DdeClientPoke& clientPoke, CallPopup& popup, platform::ScreenSaver& screenSaver)
    : m_clientPoke(clientPoke)
    , m_popup(popup)
    , m_screenSaver(screenSaver)
{
}

void DesktopCallNotifier::notify(const callerdata::CallRecord& call, const callerdata::CallerEntry*)
{
    if (m_server != nullptr)
        m_server->publish(call);
    m_clientPoke.poke(call);
    m_popup.show(call);
}

void DesktopCallNotifier::appendHistory(const std::string&, const callerdata::CallRecord&)
{
}

void DesktopCallNotifier::endScreenSaver()
{
    m_screenSaver.end();
}

} // namespace notify
