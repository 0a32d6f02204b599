#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace actions {

// The run-time side of the timed call reject ("be back soon"): the seconds still to run, the
// instant of the last step and the window title it replaced. While it runs the title counts
// down in whole seconds; when the time is up the title the user had comes back, without a call
// having to come first.
class TimedRejectCountdown {
public:
    static constexpr int TitleFormat = 1053; // "%s     !! Call reject still for %ld min %lds activ !!"
    static constexpr int ProgramTitle = 101;

    bool active() const { return m_remaining != 0; }
    std::int64_t remaining() const { return m_remaining; }

    // Starts `minutes` from `now`, remembering `title`; returns the title to show.
    std::string start(std::int32_t minutes, std::int64_t now, std::string title);
    // Stops at once; returns the title to put back.
    std::string stop();
    // Counts down to `now`: the title to show after the step (the countdown, or the saved
    // title when the time is up); none when nothing changed.
    std::optional<std::string> step(std::int64_t now);

private:
    std::string countdownTitle() const;

    std::int64_t m_remaining = 0;
    std::int64_t m_reference = 0;
    std::string m_savedTitle;
};

} // namespace actions
