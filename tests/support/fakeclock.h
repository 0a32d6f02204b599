#pragma once

#include "platform/clock.h"

namespace testsupport {

// A wall clock that stands where the test puts it.
class FakeClock final : public platform::Clock {
public:
    int64_t now() const override { return m_now; }
    void set(int64_t seconds) { m_now = seconds; }
    void advance(int64_t seconds) { m_now += seconds; }

private:
    int64_t m_now = 946684800; // 2000-01-01 00:00:00 UTC
};

} // namespace testsupport
