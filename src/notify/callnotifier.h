#pragma once

#include <string>

namespace callerdata {
struct CallRecord;
struct CallerEntry;
} // namespace callerdata

namespace notify {

// Tells the rest of the desktop of an announced call: other programs (the shared memory and the
// window "TarvEventHandler", the DDE items), the history file, the screen saver.
class CallNotifier {
public:
    virtual ~CallNotifier() = default;

    // `entry` is the caller's directory entry, null for a caller without one.
    virtual void notify(const callerdata::CallRecord& call, const callerdata::CallerEntry* entry) = 0;
    // Appends the call's list line and called number to the history file.
    virtual void appendHistory(const std::string& line, const callerdata::CallRecord& call) = 0;
    // Ends a running screen saver.
    virtual void endScreenSaver() = 0;
};

// The program before anyone is told of its calls.
class NoNotifier final : public CallNotifier {
public:
    void notify(const callerdata::CallRecord&, const callerdata::CallerEntry*) override { }
    void appendHistory(const std::string&, const callerdata::CallRecord&) override { }
    void endScreenSaver() override { }
};

} // namespace notify
