/*
 * Watches the key presses and releases of every client through an X Record context on a thread of
 * its own and turns them into Windows-style hook calls. install() opens a control and a data
 * connection, marks the keycodes of F11 and Escape in the key state, and creates a context for
 * KeyPress through KeyRelease. It then starts run() and waits up to five seconds for the server's
 * start-of-data packet. RecordCallback hands each recorded packet to recorded(), which updates the
 * key state and calls the sink on the hook's thread. remove(), which the destructor also calls,
 * disables the context to end run(), joins the thread, frees the context and closes both
 * connections.
 */
#include "reslib/xrecordhook.h"

#include "reslib/keystate.h"

#include <X11/Xlib.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>
#include <chrono>

namespace reslib {

namespace {

// How long install() waits for the server to start delivering.
constexpr auto kStartTimeout = std::chrono::seconds(5);

// Bits of the lParam given to the sink: 31 marks a release, 30 a key that was already down.
constexpr long kReleaseBit = 1L << 31;
constexpr long kPreviousStateBit = 1L << 30;

} // namespace

struct RecordCallback {
    // Called by Xlib on the hook's thread for each recorded packet; the closure is the hook passed
    // to XRecordEnableContext, and the packet is freed after recorded() has used it.
    static void call(XPointer closure, XRecordInterceptData* data)
    {
        auto* hook = reinterpret_cast<XRecordHook*>(closure);
        hook->recorded(data->category, data->data, data->data_len);
        XRecordFreeData(data);
    }
};

XRecordHook::XRecordHook(KeyState& keys, KeySink sink)
    : m_keys(keys)
    , m_sink(std::move(sink))
{
}

XRecordHook::~XRecordHook()
{
    remove();
}

unsigned long XRecordHook::install()
{
    // A joinable thread means the hook is already installed, so the same context id is returned
    // again.
    if (m_thread.joinable())
        return m_context;

    m_control = XOpenDisplay(nullptr);
    if (!m_control)
        return 0;
    int major = 0;
    int minor = 0;
    if (!XRecordQueryVersion(m_control, &major, &minor)) {
        closeConnections();
        return 0;
    }
    // A second connection is needed because XRecordEnableContext blocks the connection it runs on.
    m_data = XOpenDisplay(nullptr);
    if (!m_data) {
        closeConnections();
        return 0;
    }
    assignKeys();

    XRecordRange* range = XRecordAllocRange();
    if (!range) {
        closeConnections();
        return 0;
    }
    range->device_events.first = KeyPress;
    range->device_events.last = KeyRelease;
    XRecordClientSpec clients = XRecordAllClients;
    m_context = XRecordCreateContext(m_control, 0, &clients, 1, &range, 1);
    XFree(range);
    if (!m_context) {
        closeConnections();
        return 0;
    }
    // XSync makes the server create the context before the data connection enables it.
    XSync(m_control, False);

    {
        std::lock_guard lock(m_mutex);
        // Reset under the lock before the thread starts, so a Running or Failed left by an earlier
        // install is not read as this start's answer.
        m_start = Start::Waiting;
    }
    m_thread = std::thread(&XRecordHook::run, this);

    std::unique_lock lock(m_mutex);
    // announce() wakes this wait with Running for the start-of-data packet, or with Failed when
    // XRecordEnableContext returns early; a timeout leaves Waiting, which counts as failure.
    const bool answered
        = m_started.wait_for(lock, kStartTimeout, [this] { return m_start != Start::Waiting; });
    const bool running = answered && m_start == Start::Running;
    // The lock is released first because remove() joins the thread, and announce() on that thread
    // takes the same mutex.
    lock.unlock();
    if (!running) {
        remove();
        return 0;
    }
    return m_context;
}

void XRecordHook::remove()
{
    if (m_thread.joinable()) {
        // Disabling on the control connection ends the blocked XRecordEnableContext on the
        // data connection once the server has sent the end of the data.
        XRecordDisableContext(m_control, m_context);
        // XSync pushes the disable to the server so that the data connection receives its end of
        // data.
        XSync(m_control, False);
        m_thread.join();
    }
    // Freed on the control connection, which is still open here; the id is zero when install()
    // stopped before creating a context.
    if (m_context) {
        XRecordFreeContext(m_control, m_context);
        XSync(m_control, False);
        m_context = 0;
    }
    closeConnections();
    m_keys.reset();
}

void XRecordHook::run()
{
    // Returns only after the context is disabled, or at once when it cannot be enabled;
    // in the first case the start was announced long ago and this changes nothing.
    XRecordEnableContext(m_data, m_context, &RecordCallback::call, reinterpret_cast<XPointer>(this));
    announce(Start::Failed);
}

void XRecordHook::announce(Start start)
{
    {
        std::lock_guard lock(m_mutex);
        // Only the first announcement counts, so the Failed that follows a Running one changes
        // nothing.
        if (m_start != Start::Waiting)
            return;
        m_start = start;
    }
    m_started.notify_all();
}

void XRecordHook::recorded(int category, const unsigned char* data, unsigned long length)
{
    if (category == XRecordStartOfData) {
        announce(Start::Running);
        return;
    }
    // Other categories such as end of data, and packets too short to hold a type and a keycode,
    // are ignored.
    if (category != XRecordFromServer || !data || length < 2)
        return;

    // A recorded event is the 32-byte wire event: its type (with the sent-by-SendEvent bit)
    // and, for key events, the keycode in the detail byte.
    const int type = data[0] & 0x7F;
    const uint8_t keycode = data[1];
    if (type == KeyPress) {
        // The previous state is read before press(), so a repeated press of a held key sets bit 30
        // and a first press does not.
        const long previous = m_keys.isDown(keycode) ? kPreviousStateBit : 0;
        m_keys.press(keycode);
        // The keycode goes into bits 16..23 with a repeat count of 1: a fresh press of keycode 95
        // gives 0x5F0000 | 1 = 0x5F0001.
        m_sink(keycode, previous | (long { keycode } << 16) | 1);
    } else if (type == KeyRelease) {
        // A release always reports the key as previously down, and the key state is cleared only
        // after the sink returns, so during the call the key still reads as down.
        m_sink(keycode, kReleaseBit | kPreviousStateBit | (long { keycode } << 16) | 1);
        m_keys.release(keycode);
    }
}

void XRecordHook::assignKeys()
{
    // The assignments are rebuilt from the current keyboard mapping at every install.
    m_keys.reset();
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(m_control, &minKeycode, &maxKeycode);
    int perKeycode = 0;
    KeySym* map = XGetKeyboardMapping(
        m_control, static_cast<KeyCode>(minKeycode), maxKeycode - minKeycode + 1, &perKeycode);
    if (!map)
        return;
    for (int keycode = minKeycode; keycode <= maxKeycode; ++keycode) {
        for (int level = 0; level < perKeycode; ++level) {
            // The mapping holds perKeycode keysyms per keycode in a row; any level holding F11 or
            // Escape assigns that keycode.
            const KeySym sym = map[(keycode - minKeycode) * perKeycode + level];
            if (sym == XK_F11)
                m_keys.setKey(static_cast<uint8_t>(keycode), HookKey::F11);
            else if (sym == XK_Escape)
                m_keys.setKey(static_cast<uint8_t>(keycode), HookKey::Escape);
        }
    }
    XFree(map);
}

void XRecordHook::closeConnections()
{
    // Data connection first, then control; each pointer is nulled, so a second call does nothing.
    if (m_data) {
        XCloseDisplay(m_data);
        m_data = nullptr;
    }
    if (m_control) {
        XCloseDisplay(m_control);
        m_control = nullptr;
    }
}

} // namespace reslib
