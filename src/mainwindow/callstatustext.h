#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace callerdata {
class Settings;
struct CallRecord;
struct CallerEntry;
} // namespace callerdata

namespace mainwindow {

// The texts the main window shows about its calls: the status bar's fields for the selected
// line and the count, and the tip of the tray icon. Texts come from the string table; times are
// local times of the platform clock.
class CallStatusText {
public:
    // String ids.
    static constexpr int OneCallId = 2265; // "1 Call"
    static constexpr int PreviousTimeFormatId = 2267; // "%d.%m.%y at %H:%M Uhr" (strftime)
    static constexpr int CallsPreviousAtId = 2268; // "%ld Calls, previous at %s"
    static constexpr int CallsId = 2269; // "%ld Calls"
    static constexpr int TodayId = 2274; // " (today)"
    static constexpr int YesterdayId = 2275; // " (yesterday)"
    static constexpr int DaysAgoId = 2276; // " (%d days ago)"

    // The note shown in the status bar holds at most this many characters.
    static constexpr std::size_t MaxNoteLength = 79;

    // Fields 2500 (text) and 2510 (call statistics) for a selected line.
    struct Selection {
        std::string text;
        std::string calls;
    };

    // Field 2520: the number of calls.
    static std::string CountText(std::size_t count);

    // The fields for the selected `record` with its directory entry (null when it has none):
    // the entry's note, or when it has none and the caller called before, the count and the
    // time of the previous call; and the number of calls. Both empty without a selection
    // (`record` null).
    static Selection ForSelection(const callerdata::CallRecord* record, const callerdata::CallerEntry* entry);

    // The tip of the tray icon for `record`: its name, or its number when the name is a
    // placeholder in angle brackets, and the called own number when the list shows it.
    static std::string TrayTip(const callerdata::CallRecord& record, const callerdata::Settings& settings);

    // The first MaxNoteLength characters of a note, with every line end (the carriage return
    // and the character after it) made blanks.
    static std::string NoteLine(std::string_view notes);
};

} // namespace mainwindow
