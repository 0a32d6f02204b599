/*
 * Reads the system clock with std::time and breaks time down with the reentrant localtime_r.
 */
#include "platform/clock.h"

namespace platform {

std::tm Clock::localTime(int64_t t) const
{
    // The result starts zeroed in case localtime_r fails.
    std::tm result {};
    const time_t value = static_cast<time_t>(t);
    localtime_r(&value, &result);
    return result;
}

int64_t SystemClock::now() const
{
    return static_cast<int64_t>(std::time(nullptr));
}

} // namespace platform
