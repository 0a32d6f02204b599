#pragma once

// Shared pieces of the call tests: the texts of the string table they rely on, a time zone fixed
// for the test, instants built from local dates, and directory entries.

#include "base/fixedtext.h"
#include "callerdata/callerentry.h"
#include "support/scopedenv.h"
#include "support/scopedservices.h"

#include <cstdint>
#include <ctime>
#include <string_view>

namespace calltest {

// The texts of the English string table that call building and display use.
inline void setCallTexts(testsupport::FakeStringTable& strings)
{
    strings.set(2412, "<unknown>");
    strings.set(2413, "<?? ISDN>");
    strings.set(2076, "<unknown>");
    strings.set(2265, "1 Call");
    strings.set(2267, "%d.%m.%y at %H:%M Uhr");
    strings.set(2268, "%ld Calls, previous at %s");
    strings.set(2269, "%ld Calls");
    strings.set(2274, " (today)");
    strings.set(2275, " (yesterday)");
    strings.set(2276, " (%d days ago)");
}

// Local time is Central European for the test, so that dates and midnight do not depend on the
// machine the tests run on.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone = "CET-1CEST,M3.5.0,M10.5.0/3")
        : m_env("TZ", std::string(zone))
    {
        tzset();
    }
    ~ScopedTimeZone() { tzset(); }

private:
    testsupport::ScopedEnv m_env;
};

// Seconds since 1970 of a local date and time (in the time zone in force).
inline std::int64_t localInstant(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

inline callerdata::CallerEntry entry(std::string_view number, std::string_view name, std::int16_t service = 0)
{
    callerdata::CallerEntry e {};
    base::setFixedText(e.Number, number);
    base::setFixedText(e.Name, name);
    e.Service = service;
    return e;
}

} // namespace calltest
