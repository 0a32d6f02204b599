#pragma once

#include <cstdint>

namespace callerdata {
class Settings;
}

namespace net {
class NetworkPeer;
}

namespace mainwindow {

class CallCore;
class MainWindow;
class MainWindowView;

// The reject command (129): the user's F12, Ctrl+F12, the menu or another program's execute,
// or the monitor's own decision (lParam 1111). The ringing call is answered and released at
// once with a busy tone, or answered to hear an announcement that is released when its last
// block has been confirmed. A manual reject explains the option when it is off and may ask
// first; the monitor's own reject never asks and keeps the announcement it chose.
class RejectCommand {
public:
    // String ids.
    static constexpr int OptionOffFirst = 2029; // 2029 to 2032 joined
    static constexpr int OptionOffLast = 2032;
    static constexpr int OptionOffCaption = 102;
    static constexpr int ConfirmText = 2033; // "Really reject the current caller ?"
    static constexpr int ConfirmCaption = 2034;
    static constexpr int BusyToneStatus = 2126; // "Reject: Sending busy-tone"

    RejectCommand(MainWindow& window, MainWindowView& view, callerdata::Settings& settings, CallCore& core,
        net::NetworkPeer& network);

    void run(std::intptr_t lParam);

private:
    bool allowedByUser();
    void markLastCall();
    void rejectOnLine();

    MainWindow& m_window;
    MainWindowView& m_view;
    callerdata::Settings& m_settings;
    CallCore& m_core;
    net::NetworkPeer& m_network;
    // A reject is in progress: another one that arrives meanwhile is dropped.
    bool m_busy = false;
};

} // namespace mainwindow
