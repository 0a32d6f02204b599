#pragma once

#include "capi/tracelog.h"
#include "platform/consolemessagebox.h"

#include <filesystem>
#include <optional>

namespace mainwindow {

// The message box once the session has ended, or the window's event loop is over. Nobody is
// there to press a button then, and no loop is left that would notice a further signal, so a
// box would hold the process for as long as the system lets it live. The message goes to
// standard error instead and, with the trace on, into the trace; the answer is the console's
// (the first button, No where No is the default).
class EndOfSessionMessageBox final : public platform::MessageBox {
public:
    // `traceFile`: the program's trace, empty while tracing is off.
    explicit EndOfSessionMessageBox(const std::filesystem::path& traceFile);

    platform::MessageAnswer show(std::string_view text, std::string_view caption, platform::MessageIcon icon,
        platform::MessageButtons buttons) override;

private:
    platform::ConsoleMessageBox m_console;
    std::optional<capi::TraceLog> m_trace;
};

} // namespace mainwindow
