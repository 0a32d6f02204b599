/*
 * Tests MsnRejectRule::Evaluate on own-number entries built by rule. Each entry has number 5, a
 * From and To clock text, a period kind and attributes, with RejectInPeriod by default. Each entry
 * is asked about instants of one week built by at. The cases cover windows over midnight,
 * inclusive ends, the 0:00 to 0:00 whole day, the weekday and weekend period kinds, when the
 * reject-file attribute counts, and how MinutesOfDay reads clock texts.
 */
#include "callerdata/msnentry.h"
#include "monitor/msnrejectrule.h"

#include <gtest/gtest.h>

using callerdata::MsnEntry;
using monitor::MsnRejectRule;

namespace {

MsnEntry rule(
    const char* from, const char* to, std::uint32_t kind, std::uint32_t attributes = MsnEntry::RejectInPeriod)
{
    MsnEntry entry = MsnEntry::Cleared();
    base::setFixedText(entry.Number, "5");
    base::setFixedText(entry.From, from);
    base::setFixedText(entry.To, to);
    entry.PeriodKind = kind;
    entry.Attributes = attributes;
    return entry;
}

// 2024-03-10 was a Sunday, 2024-03-11 a Monday, 2024-03-16 a Saturday.
std::tm at(int day, int hour, int minute)
{
    std::tm tm {};
    tm.tm_year = 124;
    tm.tm_mon = 2;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // The tm is never normalised by mktime, so the weekday is set by hand. For example, day 11
    // gives (11 - 10 + 7) % 7 = 1, a Monday, and day 16 gives 6, a Saturday.
    tm.tm_wday = (day - 10 + 7) % 7; // 10th: Sunday (0)
    return tm;
}

TEST(MsnRejectRuleTest, WindowOverMidnightIncludesBothEnds)
{
    const MsnEntry night = rule("22:00", "06:00", MsnEntry::EveryDay);
    struct Case {
        int hour;
        int minute;
        bool reject;
    };
    // Both ends count: 22:00 and 6:00 reject, while 21:59 and 6:01 do not.
    const Case cases[] = {
        { 23, 0, true },
        { 5, 59, true },
        { 6, 0, true },
        { 6, 1, false },
        { 21, 59, false },
        { 22, 0, true },
        { 0, 0, true },
        { 12, 0, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MsnRejectRule::Evaluate(night, at(11, c.hour, c.minute)).reject, c.reject)
            << c.hour << ":" << c.minute;
}

TEST(MsnRejectRuleTest, DaytimeWindowAndTheWholeDay)
{
    // "8" is read as 8:00, and 17:30 still rejects while 17:31 does not.
    const MsnEntry office = rule("8", "17:30", MsnEntry::EveryDay); // minutes may be left out
    EXPECT_FALSE(MsnRejectRule::Evaluate(office, at(11, 7, 59)).reject);
    EXPECT_TRUE(MsnRejectRule::Evaluate(office, at(11, 8, 0)).reject);
    EXPECT_TRUE(MsnRejectRule::Evaluate(office, at(11, 17, 30)).reject);
    EXPECT_FALSE(MsnRejectRule::Evaluate(office, at(11, 17, 31)).reject);

    // Equal ends of 0:00 cover the whole day, including late on the Sunday.
    const MsnEntry always = rule("0:00", "0:00", MsnEntry::EveryDay);
    EXPECT_TRUE(MsnRejectRule::Evaluate(always, at(11, 12, 0)).reject);
    EXPECT_TRUE(MsnRejectRule::Evaluate(always, at(10, 23, 59)).reject);
}

TEST(MsnRejectRuleTest, PeriodKindsByDay)
{
    // The window 11:00-13:00 asked at noon (inside) and at 14:00 (outside).
    struct Case {
        std::uint32_t kind;
        int day;
        bool rejectInsideWindow;
        bool rejectOutsideWindow;
    };
    // WorkingDays uses the window on Monday but never on Saturday. WeekendAndWindow uses the
    // window on weekdays and rejects all day at weekends. WeekendOnly uses the window only at
    // weekends.
    const Case cases[] = {
        { MsnEntry::EveryDay, 11, true, false },
        { MsnEntry::EveryDay, 10, true, false },
        { MsnEntry::WorkingDays, 11, true, false },
        { MsnEntry::WorkingDays, 16, false, false },
        { MsnEntry::WeekendAndWindow, 11, true, false },
        { MsnEntry::WeekendAndWindow, 10, true, true }, // Sunday: whatever the times
        { MsnEntry::WeekendAndWindow, 16, true, true },
        { MsnEntry::WeekendOnly, 11, false, false }, // Monday: never
        { MsnEntry::WeekendOnly, 16, true, false },
    };
    for (const Case& c : cases) {
        MsnEntry entry = rule("11:00", "13:00", c.kind);
        EXPECT_EQ(MsnRejectRule::Evaluate(entry, at(c.day, 12, 0)).reject, c.rejectInsideWindow)
            << "kind " << c.kind << " day " << c.day;
        EXPECT_EQ(MsnRejectRule::Evaluate(entry, at(c.day, 14, 0)).reject, c.rejectOutsideWindow)
            << "kind " << c.kind << " day " << c.day;
    }
}

TEST(MsnRejectRuleTest, AnnouncementOnlyForWindowRejectsWithTheAttribute)
{
    const std::uint32_t withFile = MsnEntry::RejectInPeriod | MsnEntry::RejectWithFile;
    const MsnEntry weekendEntry = rule("11:00", "13:00", MsnEntry::WeekendAndWindow, withFile);

    // On a weekday inside the window, the reject-file attribute applies.
    const auto byWindow = MsnRejectRule::Evaluate(weekendEntry, at(11, 12, 0));
    EXPECT_TRUE(byWindow.reject);
    EXPECT_TRUE(byWindow.withRejectFile);

    // The all-day weekend rejects with the default announcement.
    const auto weekend = MsnRejectRule::Evaluate(weekendEntry, at(10, 20, 0));
    EXPECT_TRUE(weekend.reject);
    EXPECT_FALSE(weekend.withRejectFile);

    const auto plain = MsnRejectRule::Evaluate(rule("11:00", "13:00", MsnEntry::EveryDay), at(11, 12, 0));
    EXPECT_TRUE(plain.reject);
    EXPECT_FALSE(plain.withRejectFile);

    // Without the reject attribute the entry never rejects, whatever else it says.
    const auto off = MsnRejectRule::Evaluate(
        rule("0:00", "0:00", MsnEntry::WeekendAndWindow, MsnEntry::RejectWithFile), at(10, 12, 0));
    // Without RejectInPeriod, nothing is rejected and no file is asked for, even at a weekend with
    // a whole-day window.
    EXPECT_FALSE(off.reject);
    EXPECT_FALSE(off.withRejectFile);
}

TEST(MsnRejectRuleTest, ClockTextsReadAsFarAsTheirDigitsGo)
{
    EXPECT_EQ(MsnRejectRule::MinutesOfDay("22:00"), 22 * 60);
    EXPECT_EQ(MsnRejectRule::MinutesOfDay("6"), 6 * 60);
    EXPECT_EQ(MsnRejectRule::MinutesOfDay("7:5"), 7 * 60 + 5);
    EXPECT_EQ(MsnRejectRule::MinutesOfDay(""), 0);
    // A non-digit at the start stops reading, and the minutes after it are not read either.
    EXPECT_EQ(MsnRejectRule::MinutesOfDay("x:30"), 0);
    // A long run of hour digits gives 999999 hours, and the minutes are still added.
    EXPECT_EQ(MsnRejectRule::MinutesOfDay("99999999999:1"), 999999 * 60 + 1); // no overflow
}

} // namespace
