#include "receiverwindow.h"

#include "platform/windowcommandsender.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>

namespace {

int connectionLost(Display*)
{
    std::fputs("tarv-event-listener: the connection to the display is lost\n", stderr);
    std::exit(1);
}

} // namespace

std::unique_ptr<ReceiverWindow> ReceiverWindow::Create(const std::string& title, std::string& error)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const char* name = std::getenv("DISPLAY");
        error = "cannot open the display " + std::string(name != nullptr ? name : "(DISPLAY is not set)");
        return nullptr;
    }
    XSetIOErrorHandler(connectionLost);

    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // WM_NAME as Latin-1 STRING for older searchers, _NET_WM_NAME as UTF-8 for newer ones;
    // the program compares the bytes of either with the title it looks for.
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const auto length = static_cast<int>(title.size());
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace, bytes, length);
    XClassHint classHint {};
    char resourceName[] = "tarv-event-listener";
    char resourceClass[] = "TarvEventListener";
    classHint.res_name = resourceName;
    classHint.res_class = resourceClass;
    XSetClassHint(display, window, &classHint);

    const Atom commandAtom = XInternAtom(display, std::string(platform::WindowCommandAtom).c_str(), False);
    // Only once the server has the window and its title can a sender find it.
    XSync(display, False);
    return std::unique_ptr<ReceiverWindow>(new ReceiverWindow(display, window, commandAtom));
}

ReceiverWindow::ReceiverWindow(_XDisplay* display, unsigned long window, unsigned long commandAtom)
    : m_display(display)
    , m_window(window)
    , m_commandAtom(commandAtom)
{
}

ReceiverWindow::~ReceiverWindow()
{
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
}

ReceiverWindow::Command ReceiverWindow::nextCommand()
{
    for (;;) {
        XEvent event;
        XNextEvent(m_display, &event);
        const XClientMessageEvent& message = event.xclient;
        if (event.type != ClientMessage || message.window != m_window || message.message_type != m_commandAtom
            || message.format != 32)
            continue;
        // The values travel as 32-bit items; Xlib hands them over in longs.
        return Command { static_cast<std::uint32_t>(message.data.l[0]),
            static_cast<std::uint32_t>(message.data.l[1]) };
    }
}
