/*
 * Builds the status bar and tray tip texts for calls from string-table entries and the platform
 * clock. ForSelection uses the entry's note from NoteLine, or, when there is no note and the
 * caller called more than once, the count with previousCallText. previousCallText formats the
 * previous call's local time and appends today, yesterday or a day count, found by comparing
 * calendar dates. TrayTip picks the caller's name or number and appends the called number or its
 * MSN short name.
 */
#include "mainwindow/callstatustext.h"

#include "base/textformat.h"
#include "callerdata/callerentry.h"
#include "callerdata/callrecord.h"
#include "callerdata/msnentry.h"
#include "callerdata/settings.h"
#include "mainwindow/timeformat.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <ctime>

namespace mainwindow {

namespace {

constexpr std::int64_t SecondsPerDay = 86400;

std::string text(int id)
{
    return platform::services().strings->text(id);
}

// Compares calendar dates, not elapsed seconds, so a call at 23:59 counts as yesterday when
// checked at 00:01.
bool sameDate(const std::tm& a, const std::tm& b)
{
    return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
}

// The time of the previous call in the format of the string table, and
// how long ago that was.
std::string previousCallText(std::uint32_t previous)
{
    const platform::Clock& clock = *platform::services().clock;
    const std::int64_t now = clock.now();
    const std::tm when = clock.localTime(previous);

    std::string result = formatTime(text(CallStatusText::PreviousTimeFormatId), when);

    // Today is tested first, then the date one day's worth of seconds before now; anything older
    // gets a day count. For example, a call 3 days and 2 hours ago gives 266400 / 86400 = 3, plus
    // 1 = 4.
    if (sameDate(when, clock.localTime(now)))
        result += text(CallStatusText::TodayId);
    else if (sameDate(when, clock.localTime(now - SecondsPerDay)))
        result += text(CallStatusText::YesterdayId);
    else
        result += base::formatText(
            text(CallStatusText::DaysAgoId), { (now - std::int64_t { previous }) / SecondsPerDay + 1 });
    return result;
}

} // namespace

std::string CallStatusText::CountText(std::size_t count)
{
    return std::to_string(count);
}

std::string CallStatusText::NoteLine(std::string_view notes)
{
    // substr stops at the note's end, so a shorter note is taken whole and an empty one gives an
    // empty line; the cut counts chars, not displayed characters.
    std::string line(notes.substr(0, MaxNoteLength));
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The carriage return and the character after it both become blanks, and i is advanced
        // past the second so it is not examined again; "a\r\nb" becomes "a  b". A carriage return
        // in the last kept position becomes a single blank.
        if (line[i] == '\r') {
            line[i] = ' ';
            if (i + 1 < line.size())
                line[++i] = ' ';
        }
    }
    return line;
}

CallStatusText::Selection CallStatusText::ForSelection(
    const callerdata::CallRecord* record, const callerdata::CallerEntry* entry)
{
    Selection fields;
    // Without a selected record both fields stay empty.
    if (record == nullptr)
        return fields;
    // A call with no directory entry shows the one-call text only when it has a number; otherwise
    // both fields stay empty.
    if (entry == nullptr) {
        if (record->hasNumber())
            fields.calls = text(OneCallId);
        return fields;
    }
    const std::uint32_t count = entry->CallCount;
    fields.text = NoteLine(entry->notes());
    // The note takes precedence; with no note and a count of 1, the text field stays empty.
    if (fields.text.empty() && count > 1)
        fields.text = base::formatText(
            text(CallsPreviousAtId), { std::int64_t { count }, previousCallText(entry->PreviousCall) });
    // Any count not above 1, including 0, gives the one-call text.
    fields.calls = count > 1 ? base::formatText(text(CallsId), { std::int64_t { count } }) : text(OneCallId);
    return fields;
}

std::string CallStatusText::TrayTip(
    const callerdata::CallRecord& record, const callerdata::Settings& settings)
{
    std::string tip;
    const std::string_view name = record.callerName();
    // A name that starts with '<' is taken as a placeholder. The display number is used then, or
    // the caller number when the display number is empty.
    if (!name.empty() && name.front() == '<')
        tip = record.displayNumber().empty() ? record.callerNumber() : record.displayNumber();
    else
        tip = name;
    const std::string_view called = record.calledNumber();
    // The arrow is added only when the setting is nonzero and the call has a called number. The
    // MSN's short name replaces the number when an entry matches both the number and the service.
    if (settings.ShowCalledNumber != 0 && !called.empty()) {
        const callerdata::MsnEntry* msn = settings.FindMsnEntry(called, record.Service);
        tip += "->";
        tip += msn != nullptr ? msn->shortName() : called;
    }
    return tip;
}

} // namespace mainwindow
