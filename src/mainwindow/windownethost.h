#pragma once

#include "net/nethost.h"

namespace mainwindow {

class CallCore;
class MainWindow;
class MainWindowView;

// The main window as the network reaches it: its call list and list box, its commands and the
// call side that announces the server's calls on a client. The network is made before the
// window, so the window is attached once it exists; until then nothing is shown or asked.
class WindowNetHost final : public net::NetHost {
public:
    WindowNetHost(MainWindowView& view, CallCore& core)
        : m_view(view)
        , m_core(core)
    {
    }

    void attach(MainWindow* window) { m_window = window; }

    std::size_t callCount() const override;
    const callerdata::CallRecord& call(std::size_t index) const override;
    void clearCallList() override;
    void postReject() override;
    void refreshNames() override;
    void dial(const std::string& number) override;
    void announce(const callerdata::CallRecord& call) override;
    void appendCall(const callerdata::CallRecord& call) override;
    void showLastCall() override;
    void resetRinging() override;
    void addLostLine(const std::string& line) override;
    void removeLostLines(const std::string& line) override;
    void showConnectionState(const std::string& state) override;

private:
    MainWindowView& m_view;
    CallCore& m_core;
    MainWindow* m_window = nullptr;
};

} // namespace mainwindow
