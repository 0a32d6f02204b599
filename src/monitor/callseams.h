#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace callerdata {
struct CallerEntry;
struct MsnEntry;
} // namespace callerdata

namespace monitor {

struct CallRecord;

// The timed call reject ("be back soon") while it runs: the called-number pattern and, when the
// reject is to play it, the announcement.
struct TimedReject {
    std::string pattern;
    // Set when the reject plays this file instead of a busy tone.
    std::optional<std::string> announcement;
};

// The places where handling a call reaches parts of the program that are built on their own:
// the history file, the CD player, the network, the screen saver, the action list, the
// notification of other programs and the start of a program. An empty one is skipped, as the
// part is when it is switched off.
struct CallSeams {
    // The timed call reject, while it is active.
    std::function<std::optional<TimedReject>()> timedReject;
    // Appends a call's list line and called number to the history file (Tarvolin.tel).
    std::function<void(const std::string& line, const CallRecord& call)> history;
    // Mutes the CD player while it rings.
    std::function<void()> muteCd;
    // Hands the call to the network clients (server role).
    std::function<void(const CallRecord& call, const callerdata::MsnEntry* msn)> network;
    // Ends a running screen saver.
    std::function<void()> endScreenSaver;
    // Runs the action list for the call.
    std::function<void(const CallRecord& call)> runActions;
    // Fills the shared memory and tells the window "TarvEventHandler".
    std::function<void(const CallRecord& call, const callerdata::CallerEntry* entry)> notify;
    // Starts a command line with `number` standing for "$R" in it; false when it cannot start.
    std::function<bool(const std::string& commandLine, const std::string& number)> startProgram;
};

} // namespace monitor
