#pragma once

#include "mainwindow/calllineformat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace callerdata {
class Settings;
struct CallRecord;
} // namespace callerdata

namespace monitor {
class CallBuilder;
class CallList;
} // namespace monitor

namespace mainwindow {

class MainWindowView;

// The calls of the CallList as the main window's list box shows them: one line per call, the
// number column as wide as the longest number, the status bar's fields for the selected line
// and the tip of the tray icon. It keeps the list box and the CallList in step: a call that
// does not fit the column rebuilds the whole list, any other is appended as one more line.
class CallDisplay {
public:
    CallDisplay(MainWindowView& view, monitor::CallList& list, callerdata::Settings& settings,
        monitor::CallBuilder& builder, ListLayout layout);

    const CallLineFormat& format() const { return m_format; }
    std::size_t numberWidth() const { return m_numberWidth; }

    // The line of a call with the current width.
    std::string line(const callerdata::CallRecord& record) const
    {
        return m_format.Line(record, m_numberWidth);
    }
    // The colour a line is drawn in; none for the standard colour. Lines of calls that are not
    // in the list (waiting lines) have none.
    std::optional<std::uint32_t> lineColour(int index) const;

    // Shows the call just appended as the last element of the list: completes it, then either
    // rebuilds the whole list when its number is wider than the column, or appends its line.
    // The list commands are enabled.
    void showAppended();

    // Completes every element, takes the column width from the list and fills the list box
    // anew, keeping the selected line.
    void rebuild();
    // Clears every name so that each is looked up again, then rebuilds (the directory changed).
    void refreshNames();

    // Selects the last line and gives the list the focus.
    void selectLast();
    // The status bar: the count, and the fields of the selected line (only while the status
    // line is shown).
    void showStatus();
    // The tray tip for the last call, or the window title while the list is empty.
    std::string trayTip() const;

private:
    void enableListCommands(bool enabled);

    MainWindowView& m_view;
    monitor::CallList& m_list;
    callerdata::Settings& m_settings;
    monitor::CallBuilder& m_builder;
    CallLineFormat m_format;
    std::size_t m_numberWidth = CallLineFormat::EmptyListNumberWidth;
};

} // namespace mainwindow
