#pragma once

#include "actions/timedreject.h"

#include <optional>

namespace callerdata {
struct CallRecord;
}

namespace actions {

// The user's action list with its ringing options and sounds, as the main window and the call
// announcing reach it: loaded when the window is created, dropped at shutdown, run for every
// announced call.
class ActionRunner {
public:
    virtual ~ActionRunner() = default;

    virtual void load() = 0;
    virtual void unload() = 0;
    // Runs the rules that match the call.
    virtual void run(const callerdata::CallRecord& call) = 0;
    // The timed call reject, while it is active.
    virtual std::optional<TimedReject> timedReject() const = 0;
    // Mutes the music of the desktop while it rings.
    virtual void muteCd() = 0;
};

// The program without an action list: no rule runs and nothing is muted.
class NoActions final : public ActionRunner {
public:
    void load() override { }
    void unload() override { }
    void run(const callerdata::CallRecord&) override { }
    std::optional<TimedReject> timedReject() const override { return std::nullopt; }
    void muteCd() override { }
};

} // namespace actions
