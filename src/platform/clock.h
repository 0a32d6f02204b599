#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

// Wall-clock time: seconds since 1970 (UTC) and their local-time breakdown.
// Everything that depends on the date or the time of day asks this interface, so that
// midnight, time windows and day filters can be tested at chosen instants.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t now() const = 0;
    // Local time of `t` in the process's time zone (TZ).
    virtual std::tm localTime(int64_t t) const;
    std::tm localNow() const { return localTime(now()); }
};

class SystemClock final : public Clock {
public:
    int64_t now() const override;
};

} // namespace platform
