#pragma once

#include "reslib/hookbackend.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Xlib's display, kept out of every file that includes this one.
struct _XDisplay;

namespace reslib {

class KeyState;

// The system-wide keyboard hook of an X11 desktop: an X Record context that reports every
// key press and release of every client of the display, read on a thread of its own.
//
// The context is created and, to stop, disabled on a control connection; the recorded data
// arrive on a second connection that XRecordEnableContext keeps blocked on the thread until
// the context is disabled. Before each event reaches the sink the key state is brought up
// to date so that a press already counts as down and a release still does, as the key state
// of a Windows keyboard hook reads while the hook runs.
class XRecordHook final : public HookBackend {
public:
    // The sink gets the keycode and a Windows-style lParam: bit 31 set for a release, bit
    // 30 set when the key was already down (auto-repeat), bits 16..23 the keycode, repeat
    // count 1. It runs on the hook's thread.
    using KeySink = std::function<void(uint8_t keycode, long lParam)>;

    XRecordHook(KeyState& keys, KeySink sink);
    ~XRecordHook() override;
    XRecordHook(const XRecordHook&) = delete;
    XRecordHook& operator=(const XRecordHook&) = delete;

    // The handle is the id of the record context.
    unsigned long install() override;
    void remove() override;

private:
    enum class Start { Waiting, Running, Failed };
    friend struct RecordCallback;

    void recorded(int category, const unsigned char* data, unsigned long length);
    void run();
    void announce(Start start);
    void assignKeys();
    void closeConnections();

    KeyState& m_keys;
    KeySink m_sink;
    _XDisplay* m_control = nullptr;
    _XDisplay* m_data = nullptr;
    unsigned long m_context = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_started;
    Start m_start = Start::Waiting;
};

} // namespace reslib
