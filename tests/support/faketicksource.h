#pragma once

#include "platform/ticksource.h"

namespace testsupport {

// A millisecond tick that moves only when the test moves it.
class FakeTickSource final : public platform::TickSource {
public:
    uint32_t ticks() const override { return m_ticks; }
    void set(uint32_t ticks) { m_ticks = ticks; }
    void advance(uint32_t ms) { m_ticks += ms; }

private:
    uint32_t m_ticks = 1000;
};

} // namespace testsupport
