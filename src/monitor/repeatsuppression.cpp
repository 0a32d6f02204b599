/*
 * Checks a call against the single remembered caller and time and updates that memory.
 */
#include "monitor/repeatsuppression.h"

namespace monitor {

bool RepeatSuppression::isRepeat(std::string_view caller, std::int64_t now)
{
    const std::int64_t passed = now - m_previousTime;
    // The window includes both ends: a previous offer at 100 makes offers at 100 to 105 repeats,
    // and one at 106 is not. A clock that went backwards (negative passed) never counts as a
    // repeat.
    if (m_any && caller == m_previousCaller && passed >= 0 && passed <= WindowSeconds) {
        m_previousTime = now;
        return true;
    }
    m_any = true;
    m_previousCaller = caller;
    m_previousTime = now;
    return false;
}

} // namespace monitor
