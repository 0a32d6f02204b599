/*
 * Tests DateValue, a date held as a count of seconds, through parsing and writing five DateFormat
 * forms, calendar arithmetic, today() and Between. The fixture sets TZ to a zone with summer time
 * and sets the services' clock to a fixed instant, so the results do not depend on the machine.
 * dayOf converts a value back through localtime_r and checks that it sits at local midnight. Tests
 * check round trips, refused texts that leave the value invalid, buffer handling in Format, and
 * day steps across the change to summer time.
 */
#include "callerdata/datevalue.h"
#include "support/scopedservices.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using callerdata::DateFormat;
using callerdata::DateValue;

namespace {

// Runs the tests in a zone with daylight saving time (central Europe, where the program's
// users are), whatever the machine is set to; the previous zone comes back afterwards.
class DateValueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is saved before it is overwritten, so TearDown can put it back.
        if (const char* tz = std::getenv("TZ"))
            m_savedZone = tz;
        // POSIX rule: CET is one hour east of UTC, and CEST applies from the last Sunday of March
        // at 02:00 to the last Sunday of October at 03:00; tzset makes the C library read the new
        // TZ.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        // DD_MM parsing and today() take their year and day from this clock.
        services.clock.set(1118750400); // 2005-06-14 12:00 UTC
    }
    void TearDown() override
    {
        // With no saved value TZ is removed rather than set to an empty string, so later tests see
        // the machine's setting.
        if (m_savedZone)
            setenv("TZ", m_savedZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    testsupport::ScopedServices services;

private:
    // Empty when TZ was not set before the test.
    std::optional<std::string> m_savedZone;
};

struct Day {
    int year, month, day;
    bool operator==(const Day&) const = default;
};

std::optional<Day> dayOf(const DateValue& date)
{
    // Invalid values map to nullopt, so a case expecting nullopt compares equal.
    if (!date.isValid())
        return std::nullopt;
    time_t t = static_cast<time_t>(date.seconds());
    std::tm tm {};
    localtime_r(&t, &tm);
    // Every DateValue is expected at local midnight, and a failure here is recorded without
    // stopping the conversion.
    EXPECT_EQ(tm.tm_hour, 0);
    // tm_year counts from 1900 and tm_mon from 0.
    return Day { tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday };
}

} // namespace

TEST_F(DateValueTest, ReadsEachFormAndWritesItBack)
{
    struct Case {
        DateFormat format;
        const char* text;
        std::optional<Day> day;
    };
    const std::vector<Case> cases = {
        { DateFormat::DDMMYY, "010105", Day { 2005, 1, 1 } },
        { DateFormat::DDMMYY, "311299", Day { 1999, 12, 31 } },
        { DateFormat::DD_MM_YY, "24.12.98", Day { 1998, 12, 24 } },
        { DateFormat::DD_MM, "03.10", Day { 2005, 10, 3 } }, // the current year, by the clock
        { DateFormat::YYYYMMDD, "20240229", Day { 2024, 2, 29 } },
        { DateFormat::DD_MM_YYYY, "28.03.2004", Day { 2004, 3, 28 } }, // the night clocks go forward
    };
    for (const auto& c : cases) {
        DateValue date;
        // Parse then text() in the same form must give the input back, so leading zeros and
        // two-digit years survive the round trip.
        ASSERT_TRUE(date.Parse(c.text, c.format)) << c.text;
        EXPECT_EQ(dayOf(date), c.day) << c.text;
        EXPECT_EQ(date.text(c.format), c.text);
    }
}

TEST_F(DateValueTest, TextsThatDoNotFitTheirFormAreInvalid)
{
    struct Case {
        DateFormat format;
        const char* text;
    };
    const std::vector<Case> cases = {
        { DateFormat::DDMMYY, "01015" }, // too short
        { DateFormat::DDMMYY, "0101055" }, // too long
        { DateFormat::DDMMYY, "01a105" },
        { DateFormat::DDMMYY, "011305" }, // month 13
        { DateFormat::DDMMYY, "000105" }, // day 0
        { DateFormat::DDMMYY, "290229" }, // 2029 is no leap year: not quietly 1 March
        { DateFormat::DDMMYY, "010165" }, // 1965: before 1970
        { DateFormat::DD_MM_YY, "01-01-95" },
        { DateFormat::DD_MM_YY, "31.04.95" },
        { DateFormat::DD_MM_YY, "01.01.05" }, // always 19xx, so 1905
        { DateFormat::DD_MM, "1.1.5" },
        { DateFormat::YYYYMMDD, "2005011" },
        { DateFormat::YYYYMMDD, "19000229" },
        { DateFormat::DD_MM_YYYY, "01.01.05" },
        { DateFormat::DD_MM_YYYY, "01.01. 2005" },
    };
    for (const auto& c : cases) {
        // Each case starts from a valid value, so the check below shows a failed Parse sets
        // InvalidDate rather than keeping the old seconds.
        DateValue date(12345);
        EXPECT_FALSE(date.Parse(c.text, c.format)) << c.text;
        EXPECT_EQ(date.seconds(), DateValue::InvalidDate) << c.text;
    }
}

TEST_F(DateValueTest, FormatWritesEveryFormAndRefusesEmptyInvalidAndSmallBuffers)
{
    DateValue date = DateValue::fromDay(2005, 1, 7);
    EXPECT_EQ(date.text(DateFormat::DDMMYY), "070105");
    EXPECT_EQ(date.text(DateFormat::DD_MM_YY), "07.01.05");
    EXPECT_EQ(date.text(DateFormat::DD_MM), "07.01");
    EXPECT_EQ(date.text(DateFormat::YYYYMMDD), "20050107");
    EXPECT_EQ(date.text(DateFormat::DD_MM_YYYY), "07.01.2005");

    char small[6] = "xxxxx";
    // With six bytes Format refuses and leaves an empty string; seven bytes hold the six digits
    // and the terminator.
    EXPECT_FALSE(date.Format(DateFormat::DDMMYY, small)); // needs 7 bytes with the terminator
    EXPECT_STREQ(small, "");
    char exact[7];
    EXPECT_TRUE(date.Format(DateFormat::DDMMYY, exact));

    // A default DateValue is empty, and both it and InvalidDate refuse to be written.
    EXPECT_FALSE(DateValue().Format(DateFormat::DDMMYY, exact));
    EXPECT_FALSE(DateValue(DateValue::InvalidDate).Format(DateFormat::DDMMYY, exact));
}

TEST_F(DateValueTest, CalendarArithmeticFollowsTheLocalDate)
{
    DateValue date = DateValue::fromDay(2004, 2, 29);
    // The day rolls over to 1 March instead of being held at the 28th.
    date.AddYears(1);
    EXPECT_EQ(dayOf(date), (Day { 2005, 3, 1 }));

    date = DateValue::fromDay(2005, 3, 26);
    date.AddDays(7); // across the change to summer time: still midnight
    EXPECT_EQ(dayOf(date), (Day { 2005, 4, 2 }));
    // Trace: the 2nd of the fourth month back 2 days is the 31st of March, and 31 more days give
    // the 28th of February.
    date.AddDays(-33);
    EXPECT_EQ(dayOf(date), (Day { 2005, 2, 28 }));

    DateValue empty;
    // An empty value stays empty; arithmetic does not turn it into a date.
    empty.AddDays(3);
    EXPECT_TRUE(empty.isEmpty());

    // The clock's instant is 14:00 local time, so today() is midnight of that same local day.
    EXPECT_EQ(dayOf(DateValue::today()), (Day { 2005, 6, 14 }));
}

TEST_F(DateValueTest, BetweenIncludesBothEnds)
{
    DateValue from = DateValue::fromDay(2005, 1, 1);
    DateValue to = DateValue::fromDay(2005, 1, 31);
    EXPECT_TRUE(from.Between(from, to));
    EXPECT_TRUE(to.Between(from, to));
    EXPECT_TRUE(DateValue::fromDay(2005, 1, 15).Between(from, to));
    EXPECT_FALSE(DateValue::fromDay(2005, 2, 1).Between(from, to));
    EXPECT_FALSE(DateValue::fromDay(2004, 12, 31).Between(from, to));
    // operator< orders dates by their time.
    EXPECT_LT(from, to);
}
