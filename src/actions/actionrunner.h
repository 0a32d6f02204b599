#pragma once

#include "actions/ringsettings.h"
#include "actions/timedreject.h"

#include <optional>

namespace callerdata {
struct CallRecord;
}

namespace actions {

class ActionHost;

// The user's action list with its ringing options and sounds, as the main window and the call
// announcing reach it: loaded when the window is created, dropped at shutdown, run for every
// announced call.
class ActionRunner {
public:
    virtual ~ActionRunner() = default;

    // Loads the list; `host` is the window the actions dial through, until unload().
    virtual void load(ActionHost& host) = 0;
    virtual void unload() = 0;
    // How calls ring, as the list keeps it (its defaults before it is loaded).
    virtual const RingSettings& ringSettings() const = 0;
    // Runs the rule that matches the call.
    virtual void run(const callerdata::CallRecord& call) = 0;
    // The timed call reject, while it is active.
    virtual std::optional<TimedReject> timedReject() const = 0;
    // Mutes the music of the desktop while it rings.
    virtual void muteCd() = 0;
    // F11: asks whether the music is to be heard again, when it is muted.
    virtual void deMute() = 0;
    // The timed call reject's command: switches it off while it runs, on otherwise.
    virtual void toggleTimedReject() = 0;
    // The periodic work (about every second): the timed reject's countdown, the de-mute delay.
    virtual void periodic() = 0;
};

// The program without an action list: no rule runs, nothing is muted, calls ring as by default.
class NoActions final : public ActionRunner {
public:
    void load(ActionHost&) override { }
    void unload() override { }
    const RingSettings& ringSettings() const override { return m_ring; }
    void run(const callerdata::CallRecord&) override { }
    std::optional<TimedReject> timedReject() const override { return std::nullopt; }
    void muteCd() override { }
    void deMute() override { }
    void toggleTimedReject() override { }
    void periodic() override { }

private:
    RingSettings m_ring;
};

} // namespace actions
