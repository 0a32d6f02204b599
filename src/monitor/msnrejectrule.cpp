/*
 * Decides whether an own number's time-controlled reject applies to a call at a given local time.
 * Evaluate checks the RejectInPeriod attribute first, then the weekday against the entry's
 * PeriodKind, and only then the From..To window through insideWindow. Both clock texts are read by
 * the same small parser: readClock splits "H:MM" at the colon and takeNumber reads each digit run.
 * MinutesOfDay exposes that parser alone, and nothing here keeps state between calls.
 */
#include "monitor/msnrejectrule.h"

#include "callerdata/msnentry.h"

namespace monitor {

namespace {

// Reads the decimal digits at the front of `text` and moves past them. Values are kept small
// (a clock reading never needs more), so a long run of digits cannot overflow.
int takeNumber(std::string_view& text)
{
    int value = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        // Once the value reaches 100000 further digits are skipped but still consumed, so the
        // largest result is 999999 and it fits an int. "0123456789" reads as 123456.
        if (value < 100000)
            value = value * 10 + (text.front() - '0');
        text.remove_prefix(1);
    }
    return value;
}

struct ClockReading {
    int hours = 0;
    int minutes = 0;
};

// "7:30" gives 7 and 30, "8" gives 8 and 0, and "" or ":15" gives 0 hours. A text with no colon
// after the hours leaves the minutes at 0, and any trailing text is ignored.
ClockReading readClock(std::string_view text)
{
    ClockReading reading;
    reading.hours = takeNumber(text);
    if (!text.empty() && text.front() == ':') {
        text.remove_prefix(1);
        reading.minutes = takeNumber(text);
    }
    return reading;
}

bool insideWindow(const callerdata::MsnEntry& entry, const std::tm& now)
{
    const ClockReading from = readClock(entry.from());
    const ClockReading until = readClock(entry.to());
    // Both ends at 0:00 means no window was set, so the whole day counts as inside.
    if (from.hours == 0 && from.minutes == 0 && until.hours == 0 && until.minutes == 0)
        return true;
    const int start = from.hours * 60 + from.minutes;
    const int end = until.hours * 60 + until.minutes;
    const int minute = now.tm_hour * 60 + now.tm_min;
    // A window that runs over midnight, such as 22:00..6:00, gives start 1320 and end 360. 23:00
    // (1380) lies inside because it is at or after the start, 5:00 (300) because it is at or
    // before the end, and 12:00 (720) lies outside.
    if (end < start)
        return minute >= start || minute <= end;
    return start <= minute && minute <= end;
}

} // namespace

int MsnRejectRule::MinutesOfDay(std::string_view text)
{
    const ClockReading reading = readClock(text);
    return reading.hours * 60 + reading.minutes;
}

MsnRejectRule::Decision MsnRejectRule::Evaluate(const callerdata::MsnEntry& entry, const std::tm& now)
{
    const std::uint32_t attributes = entry.Attributes;
    if ((attributes & callerdata::MsnEntry::RejectInPeriod) == 0)
        return {};
    // In std::tm, tm_wday 0 is Sunday and 6 is Saturday.
    const bool weekend = now.tm_wday == 0 || now.tm_wday == 6;
    switch (entry.PeriodKind) {
    case callerdata::MsnEntry::WorkingDays:
        if (weekend)
            return {};
        break;
    case callerdata::MsnEntry::WeekendAndWindow:
        // A weekend day rejects without looking at the window and never asks for the entry's
        // RejectFile, even when RejectWithFile is set.
        if (weekend)
            return { true, false };
        break;
    case callerdata::MsnEntry::WeekendOnly:
        if (!weekend)
            return {};
        break;
    default: // every day, and kinds this program does not know
        break;
    }
    if (!insideWindow(entry, now))
        return {};
    return { true, (attributes & callerdata::MsnEntry::RejectWithFile) != 0 };
}

} // namespace monitor
