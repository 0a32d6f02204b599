#pragma once

#include "actions/actionhost.h"

namespace mainwindow {

class MainWindow;
class MainWindowView;

// The main window as the action list reaches it: a number to dial is posted as the dial command,
// carrying the number; a message about a failed action first brings the window forward; the
// timed reject is chosen in its dialog.
class WindowActionHost final : public actions::ActionHost {
public:
    WindowActionHost(MainWindow& window, MainWindowView& view)
        : m_window(window)
        , m_view(view)
    {
    }

    void dial(const std::string& number) override;
    void showWindow() override;
    std::string title() const override;
    void setTitle(const std::string& title) override;
    bool chooseTimedReject(actions::RingSettings& ring) override;

private:
    MainWindow& m_window;
    MainWindowView& m_view;
};

} // namespace mainwindow
