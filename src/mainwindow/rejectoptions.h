#pragma once

#include <optional>
#include <string>

namespace callerdata {
class Settings;
}

namespace mainwindow {

class CallCore;
class MainWindow;

// The reject options (command 634): the reject keys, asking first, and busy tone or message,
// taken into the settings when confirmed. Its "Record message" arms the monitor to answer the
// next call for a recording while the recording dialog is open.
class RejectOptions {
public:
    RejectOptions(MainWindow& window, callerdata::Settings& settings, CallCore& core);

    void edit();
    // Arms the monitor, shows the recording dialog proposing `file` and disarms it again; the
    // file when the user is done, none without a monitor or when cancelled.
    std::optional<std::string> record(const std::string& file);

private:
    MainWindow& m_window;
    callerdata::Settings& m_settings;
    CallCore& m_core;
};

} // namespace mainwindow
