#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Xlib's display structure; Xlib's own header stays out of ours, its macros (None, Bool,
// Status) would leak into every file that includes this one.
struct _XDisplay;

// The window that the program's notification reaches: a top-level window, never mapped, whose
// title (WM_NAME and _NET_WM_NAME) the program looks for. The program sends each command as a
// ClientMessage of type "TARVOLIN_WM_COMMAND", format 32, the command in data.l[0] and a
// parameter in data.l[1]; it sends with an empty event mask, so the event comes to the client
// that created the window without selecting any input.
class ReceiverWindow {
public:
    // Connects to the display in DISPLAY and creates the window; null, with `error` set, when
    // there is no display.
    static std::unique_ptr<ReceiverWindow> Create(const std::string& title, std::string& error);

    ~ReceiverWindow();
    ReceiverWindow(const ReceiverWindow&) = delete;
    ReceiverWindow& operator=(const ReceiverWindow&) = delete;

    unsigned long id() const { return m_window; }

    struct Command {
        std::uint32_t id;
        std::uint32_t parameter;
    };

    // Waits for the next command sent to the window; every other event is passed over. When
    // the connection to the display breaks, the process ends with a message (Xlib allows no
    // return from that).
    Command nextCommand();

private:
    ReceiverWindow(_XDisplay* display, unsigned long window, unsigned long commandAtom);

    _XDisplay* m_display;
    unsigned long m_window;
    unsigned long m_commandAtom;
};
