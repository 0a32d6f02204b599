/*
 * Converts dates between calendar days, seconds at local midnight and the five text forms. Each
 * parse case only gathers day, month and year, leaving -1 where the text does not fit, and fromDay
 * alone decides validity. Arithmetic goes through the platform clock's local broken-down time and
 * back through mktime, which carries overflowing fields into the next month or year.
 */
#include "callerdata/datevalue.h"

#include "platform/clock.h"
#include "platform/services.h"

#include <cstdio>
#include <ctime>

namespace callerdata {

namespace {

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // The month is 1 to 12 here; fromDay checks that first. Example: 2000 is a leap year
    // (divisible by 400), 1900 is not.
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// The number written by `count` digits at `pos`, or -1 when one of them is not a digit.
int digitsAt(std::string_view text, std::size_t pos, std::size_t count)
{
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Local midnight of a broken-down date after mktime's normalisation of the fields.
std::int64_t normalisedMidnight(std::tm day)
{
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    // With tm_isdst at -1 mktime decides daylight saving itself, so a summer day still yields its
    // own midnight and not one an hour off.
    day.tm_isdst = -1;
    std::time_t t = std::mktime(&day);
    // Anything not positive, including mktime's -1 for failure, becomes InvalidDate, since 0 is
    // the empty date.
    return t > 0 ? static_cast<std::int64_t>(t) : DateValue::InvalidDate;
}

std::tm localDay(std::int64_t seconds)
{
    return platform::services().clock->localTime(seconds);
}

} // namespace

DateValue DateValue::fromDay(int year, int month, int day, DateFormat format)
{
    // Dates before 1970 have no seconds value here, and neither do days a month lacks:
    // 31.02. must not quietly turn into 3 March.
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return DateValue(InvalidDate, format);
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    return DateValue(normalisedMidnight(tm), format);
}

DateValue DateValue::today(DateFormat format)
{
    std::tm now = platform::services().clock->localNow();
    return DateValue(normalisedMidnight(now), format);
}

bool DateValue::Parse(std::string_view text)
{
    int day = -1;
    int month = -1;
    int year = -1;
    switch (m_format) {
    case DateFormat::DDMMYY:
        if (text.size() == 6) {
            day = digitsAt(text, 0, 2);
            month = digitsAt(text, 2, 2);
            year = digitsAt(text, 4, 2);
            // Example: 050103 reads as 5 January 2003, 010195 as 1 January 1995.
            if (year >= 0)
                year += year < 30 ? 2000 : 1900;
        }
        break;
    case DateFormat::DD_MM_YY:
        if (text.size() == 8 && text[2] == '.' && text[5] == '.') {
            day = digitsAt(text, 0, 2);
            month = digitsAt(text, 3, 2);
            year = digitsAt(text, 6, 2);
            // This form always gives 19xx: 01.01.05 becomes 1 January 1905, which fromDay turns
            // into the invalid date as lying before 1970.
            if (year >= 0)
                year += 1900;
        }
        break;
    case DateFormat::DD_MM:
        if (text.size() == 5 && text[2] == '.') {
            day = digitsAt(text, 0, 2);
            month = digitsAt(text, 3, 2);
            // tm_year counts from 1900, so this is the current calendar year.
            year = platform::services().clock->localNow().tm_year + 1900;
        }
        break;
    case DateFormat::YYYYMMDD:
        if (text.size() == 8) {
            year = digitsAt(text, 0, 4);
            month = digitsAt(text, 4, 2);
            day = digitsAt(text, 6, 2);
        }
        break;
    case DateFormat::DD_MM_YYYY:
        if (text.size() == 10 && text[2] == '.' && text[5] == '.') {
            day = digitsAt(text, 0, 2);
            month = digitsAt(text, 3, 2);
            year = digitsAt(text, 6, 4);
        }
        break;
    }
    // A form that did not match leaves -1 fields, which fromDay turns into InvalidDate; only the
    // seconds are kept, m_format stays.
    m_seconds = fromDay(year, month, day).seconds();
    return isValid();
}

bool DateValue::Format(DateFormat format, std::span<char> buffer) const
{
    if (!isValid() || buffer.empty())
        return false;
    std::tm tm = localDay(m_seconds);
    int day = tm.tm_mday;
    int month = tm.tm_mon + 1;
    int year = tm.tm_year + 1900;
    int length = -1;
    switch (format) {
    case DateFormat::DDMMYY:
        length = std::snprintf(buffer.data(), buffer.size(), "%02d%02d%02d", day, month, year % 100);
        break;
    case DateFormat::DD_MM_YY:
        length = std::snprintf(buffer.data(), buffer.size(), "%02d.%02d.%02d", day, month, year % 100);
        break;
    case DateFormat::DD_MM:
        length = std::snprintf(buffer.data(), buffer.size(), "%02d.%02d", day, month);
        break;
    case DateFormat::YYYYMMDD:
        length = std::snprintf(buffer.data(), buffer.size(), "%04d%02d%02d", year, month, day);
        break;
    case DateFormat::DD_MM_YYYY:
        length = std::snprintf(buffer.data(), buffer.size(), "%02d.%02d.%04d", day, month, year);
        break;
    }
    // snprintf returns the length it would have written, so a length reaching the buffer size
    // means truncation; the buffer is then emptied.
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

std::string DateValue::text(DateFormat format) const
{
    // 16 bytes hold the longest form, DD_MM_YYYY's ten characters plus the terminator.
    char buffer[16];
    return Format(format, buffer) ? std::string(buffer) : std::string();
}

void DateValue::AddYears(int years)
{
    if (!isValid())
        return;
    std::tm tm = localDay(m_seconds);
    // Example: 29.02.2004 plus one year becomes 29.02.2005, which mktime normalises to 01.03.2005.
    tm.tm_year += years;
    m_seconds = normalisedMidnight(tm);
}

void DateValue::AddDays(int days)
{
    if (!isValid())
        return;
    std::tm tm = localDay(m_seconds);
    // Days past the month's end or below 1 are carried by mktime: 31.01. plus one day is 01.02.
    tm.tm_mday += days;
    m_seconds = normalisedMidnight(tm);
}

bool DateValue::Between(const DateValue& from, const DateValue& to) const
{
    // Inclusive at both ends; raw seconds are compared, so an empty or invalid bound counts as 0
    // or -1.
    return from.m_seconds <= m_seconds && m_seconds <= to.m_seconds;
}

} // namespace callerdata
