#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace monitor {

// The memory of the previous call that suppresses a repeat: with re-initialisation after every
// call the driver may offer the same call again, and a second offer of the same number within
// 5 seconds is not a new call. The memory is one number and one time, kept for the run of the
// program (the monitor link itself is made anew after every call).
class RepeatSuppression {
public:
    static constexpr std::int64_t WindowSeconds = 5;

    // True when `caller` repeats the previous call within the window; the window then starts
    // again from `now`. Otherwise the call is remembered as the previous one.
    bool isRepeat(std::string_view caller, std::int64_t now);

private:
    std::string m_previousCaller;
    std::int64_t m_previousTime = 0;
    bool m_any = false;
};

} // namespace monitor
