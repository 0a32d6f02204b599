#pragma once

#include "callerdata/callrecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace monitor {
class CallList;
}

namespace callerdata {
class Settings;
}

namespace mainwindow {

// The main window's layout: large (the normal one), or small (switch NOLARGE, or a small
// system caption).
enum class ListLayout { Large, Small };

// The text of a call's line in the main window's list, and how it is drawn.
//
// A line has three columns separated by tabs, each of the first two padded to a fixed width:
//
//   number column  DisplayNumber (padded to the common width when aligned), then "->" and the
//                  called own number's short name, the service mark and " X" for a call that
//                  the reject command rejected
//   name column    CallerName, or the configured text for calls without a number
//   time column    "%H:%M %d.%m." (large layout) or "%H:%M  %d.%m.%y" (small layout), local time
//
// Without the three-column option the tabs become blanks.
class CallLineFormat {
public:
    // The number column is as wide as the longest display number of the list, up to this.
    static constexpr std::size_t MaxNumberWidth = 16;
    // The width of an empty (or cleared) list.
    static constexpr std::size_t EmptyListNumberWidth = 9;

    // The text colours of the settings, in their order there.
    enum class ColourKind { Phone = 0, Data = 1, Rejected = 2, Other = 3 };

    CallLineFormat(const callerdata::Settings& settings, ListLayout layout);

    ListLayout layout() const { return m_layout; }

    // The line of `record` with the number column `numberWidth` wide.
    std::string Line(const callerdata::CallRecord& record, std::size_t numberWidth) const;
    // The number column alone (the extra caller display shows it too).
    std::string NumberColumn(const callerdata::CallRecord& record, std::size_t numberWidth) const;
    // The time column.
    std::string TimeText(std::uint32_t callTime) const;

    // The width of the number column for `list`: its longest DisplayNumber, at most
    // MaxNumberWidth; EmptyListNumberWidth for an empty list.
    static std::size_t NumberWidth(const monitor::CallList& list);

    // The service mark after the number: as text " TEL", " FAX", " FAX3", " DFAX", " DATA"
    // (" NOTE" for a data call taken by the note program), other services " @<n>"; by number
    // " #<n>", again with " NOTE".
    static std::string ServiceMark(const callerdata::CallRecord& record, bool asText);

    // Which of the four colours a line is drawn in: a call decided for rejection in the
    // rejected colour, whatever its service; else by service.
    static ColourKind ColourOf(const callerdata::CallRecord& record);
    // The configured colour (0x00BBGGRR) of that kind; none for the system's standard colour.
    std::optional<std::uint32_t> Colour(const callerdata::CallRecord& record) const;

    // Where the third column starts in a list `listWidth` pixels wide: 130 pixels before its
    // right edge, and before the scroll bar too when the list fills the window's width.
    static int TimeColumnX(int listWidth, bool fillsClientWidth, int scrollBarWidth);

private:
    const callerdata::Settings& m_settings;
    ListLayout m_layout;
};

} // namespace mainwindow
