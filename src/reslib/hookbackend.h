#pragma once

namespace reslib {

// The mechanism that delivers every key event of the desktop to the hook procedure.
class HookBackend {
public:
    virtual ~HookBackend() = default;
    // Starts delivering; returns the handle of the installed hook, 0 when none could be
    // installed.
    virtual unsigned long install() = 0;
    // Stops delivering; returns once no event is being delivered any more.
    virtual void remove() = 0;
};

} // namespace reslib
