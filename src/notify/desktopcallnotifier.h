#pragma once

#include "notify/callnotifier.h"

namespace platform {
class ScreenSaver;
}

namespace notify {

class CallHistory;
class CallPopup;
class DdeClientPoke;
class DdeServer;

// How the desktop hears of a call: the DDE server's current caller and hot link, the poke into
// the program the settings name, the pop-up, the history file, and the screen saver that a
// call ends. The DDE
// server comes once the window it works for exists.
class DesktopCallNotifier final : public CallNotifier {
public:
    DesktopCallNotifier(
        DdeClientPoke& clientPoke, CallPopup& popup, const CallHistory& history, platform::ScreenSaver& screenSaver);

    void setDdeServer(DdeServer* server) { m_server = server; }

    void notify(const callerdata::CallRecord& call, const callerdata::CallerEntry* entry) override;
    void appendHistory(const std::string& line, const callerdata::CallRecord& call) override;
    void endScreenSaver() override;

private:
    DdeClientPoke& m_clientPoke;
    CallPopup& m_popup;
    const CallHistory& m_history;
    platform::ScreenSaver& m_screenSaver;
    DdeServer* m_server = nullptr;
};

} // namespace notify
