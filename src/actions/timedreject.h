#pragma once

#include <optional>
#include <string>

namespace actions {

// The timed call reject ("be back soon") while it runs: the called-number pattern and, when the
// reject is to play it, the announcement.
struct TimedReject {
    std::string pattern;
    // Set when the reject plays this file instead of a busy tone.
    std::optional<std::string> announcement;
};

} // namespace actions
