/*
 * Runs the timed reject's countdown against the seconds given by the caller. start() stores the
 * seconds to go, the reference instant and the title it replaces. Each step() takes off the time
 * since the last reference and answers with a new title, or with none. When zero is reached, or
 * stop() is called, the saved title is handed back.
 */
#include "actions/timedrejectcountdown.h"

#include "base/textformat.h"
#include "platform/services.h"
#include "platform/stringtable.h"

namespace actions {

std::string TimedRejectCountdown::start(std::int32_t minutes, std::int64_t now, std::string title)
{
    // The minutes are widened before multiplying, so a large count does not overflow an int; zero
    // or negative minutes stop at once and give back the saved title.
    m_remaining = std::int64_t { minutes } * 60;
    m_reference = now;
    m_savedTitle = std::move(title);
    return m_remaining > 0 ? countdownTitle() : stop();
}

std::string TimedRejectCountdown::stop()
{
    m_remaining = 0;
    return m_savedTitle;
}

std::optional<std::string> TimedRejectCountdown::step(std::int64_t now)
{
    if (m_remaining == 0 || now == m_reference)
        return std::nullopt;
    // A clock set back counts as no time passed: the countdown never grows.
    if (now > m_reference)
        m_remaining -= now - m_reference;
    m_reference = now;
    if (m_remaining > 0)
        return countdownTitle();
    return stop();
}

std::string TimedRejectCountdown::countdownTitle() const
{
    const platform::StringTable& strings = *platform::services().strings;
    // With 90 seconds left the title shows 1 min and 30 s.
    return base::formatText(
        strings.text(TitleFormat), { strings.text(ProgramTitle), m_remaining / 60, m_remaining % 60 });
}

} // namespace actions
