/*
 * Stands in for the interactive message box once the session is over. Each message is written to
 * the trace when a trace file was given, then handed to the console box, whose answer is returned.
 */
#include "mainwindow/endofsessionmessagebox.h"

namespace mainwindow {

EndOfSessionMessageBox::EndOfSessionMessageBox(const std::filesystem::path& traceFile)
{
    // An empty path creates no trace log, so show writes only to the console.
    if (!traceFile.empty())
        m_trace.emplace(traceFile);
}

platform::MessageAnswer EndOfSessionMessageBox::show(std::string_view text, std::string_view caption,
    platform::MessageIcon icon, platform::MessageButtons buttons)
{
    if (m_trace)
        m_trace->write("\n[%.*s] %.*s", static_cast<int>(caption.size()), caption.data(),
            static_cast<int>(text.size()), text.data());
    return m_console.show(text, caption, icon, buttons);
}

} // namespace mainwindow
