#pragma once

#include "dialout/dialhost.h"

namespace mainwindow {

class MainWindow;
class MainWindowView;

// The main window as the dial-out reaches it: its status line, the dialling settings and the
// monitor's link. The dial-out is made before the window it works for, so the window is
// attached once it exists; until then (and after it is detached) nothing is dialled.
class WindowDialHost final : public dialout::DialHost {
public:
    explicit WindowDialHost(MainWindowView& view)
        : m_view(view)
    {
    }

    void attach(MainWindow* window) { m_window = window; }

    void setStatusText(const std::string& text) override;
    bool editDialSettings() override;
    bool dialThroughCard(const std::string& number) override;

private:
    MainWindowView& m_view;
    MainWindow* m_window = nullptr;
};

} // namespace mainwindow
