#pragma once

#include "notify/ddeserverhost.h"

namespace mainwindow {

class MainWindow;

// The main window as other programs reach it over DDE: each request is posted as the window's
// command, carrying its value.
class WindowDdeHost final : public notify::DdeServerHost {
public:
    explicit WindowDdeHost(MainWindow& window)
        : m_window(window)
    {
    }

    void rejectCurrentCall() override;
    void dial(std::string number) override;
    void directoryChanged() override;

private:
    MainWindow& m_window;
};

} // namespace mainwindow
