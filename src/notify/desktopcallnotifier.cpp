/*
 * Passes a call to the desktop's channels: notify hands it first to the DDE server, when one is
 * set, then to the client poke, then to the pop-up. The directory entry is not used. appendHistory
 * writes the line with the call's called number, and endScreenSaver passes straight through.
 */
#include "notify/desktopcallnotifier.h"

#include "callerdata/callrecord.h"
#include "notify/callhistory.h"
#include "notify/callpopup.h"
#include "notify/ddeclientpoke.h"
#include "notify/ddeserver.h"
#include "platform/screensaver.h"

namespace notify {

DesktopCallNotifier::DesktopCallNotifier(
    DdeClientPoke& clientPoke, CallPopup& popup, const CallHistory& history, platform::ScreenSaver& screenSaver)
    : m_clientPoke(clientPoke)
    , m_popup(popup)
    , m_history(history)
    , m_screenSaver(screenSaver)
{
}

void DesktopCallNotifier::notify(const callerdata::CallRecord& call, const callerdata::CallerEntry*)
{
    // Until setDdeServer is called, calls skip the DDE server.
    if (m_server != nullptr)
        m_server->publish(call);
    m_clientPoke.poke(call);
    m_popup.show(call);
}

void DesktopCallNotifier::appendHistory(const std::string& line, const callerdata::CallRecord& call)
{
    m_history.AppendHistory(line, call.calledNumber());
}

void DesktopCallNotifier::endScreenSaver()
{
    m_screenSaver.end();
}

} // namespace notify
