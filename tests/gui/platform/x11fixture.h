#pragma once

#include "platform/linux/x11connection.h"
#include "support/commandrunner.h"
#include "support/xvfbserver.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>

// GoogleTest before Xlib: Xlib's macros (None, Bool, Status) would otherwise rewrite names
// inside GoogleTest's headers.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
// clang-format on

namespace x11test {

// Every test of a suite runs against one private Xvfb, started for the suite. `peer` is a
// second, plain Xlib client: the other program on the desktop that owns test windows,
// receives messages and watches what our code does.
class X11Test : public testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<testsupport::XvfbServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        peer = XOpenDisplay(nullptr);
        ASSERT_NE(peer, nullptr);
        connection = platform::X11Connection::open();
        ASSERT_NE(connection, nullptr);
    }

    void TearDown() override
    {
        connection.reset();
        if (peer)
            XCloseDisplay(peer);
    }

    Window root() const { return DefaultRootWindow(peer); }

    // A window of the peer, unmapped unless said otherwise.
    Window createWindow(Window parent = None, int x = 0, int y = 0)
    {
        Window w = XCreateSimpleWindow(peer, parent == None ? root() : parent, x, y, 100, 80, 0, 0, 0);
        XSync(peer, False);
        return w;
    }

    Atom peerAtom(const char* name) { return XInternAtom(peer, name, False); }

    void setTitle(Window w, const std::string& title)
    {
        XStoreName(peer, w, title.c_str());
        XSync(peer, False);
    }

    void setNetTitle(Window w, const std::string& title)
    {
        XChangeProperty(peer, w, peerAtom("_NET_WM_NAME"), peerAtom("UTF8_STRING"), 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
        XSync(peer, False);
    }

    // Marks a window as a client window the way a window manager does (ICCCM WM_STATE).
    void markAsClient(Window w)
    {
        long state[2] = { NormalState, None };
        Atom wmState = peerAtom("WM_STATE");
        XChangeProperty(
            peer, w, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(state), 2);
        XSync(peer, False);
    }

    // Makes Scroll Lock a locking modifier (Mod3), as users do to get its LED working and as
    // some keyboard maps do by themselves.
    void makeScrollLockAModifier()
    {
        XModifierKeymap* map = XGetModifierMapping(peer);
        map = XInsertModifiermapEntry(map, XKeysymToKeycode(peer, XK_Scroll_Lock), Mod3MapIndex);
        EXPECT_EQ(XSetModifierMapping(peer, map), MappingSuccess);
        XFreeModifiermap(map);
        XSync(peer, False);
    }

    // Waits up to `timeout` for an event on `display` that `wanted` accepts; other events are
    // dropped.
    static std::optional<XEvent> waitForEvent(Display* display,
        const std::function<bool(const XEvent&)>& wanted,
        std::chrono::milliseconds timeout = std::chrono::milliseconds(3000))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (wanted(event))
                    return event;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd p { ConnectionNumber(display), POLLIN, 0 };
            poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 50)));
        }
    }

    // Runs an X client program (xprop, xdotool) against the test display.
    static testsupport::CommandResult run(const std::vector<std::string>& arguments)
    {
        return testsupport::runCommand(arguments);
    }

    Display* peer = nullptr;
    std::shared_ptr<platform::X11Connection> connection;

private:
    static inline std::unique_ptr<testsupport::XvfbServer> s_server;
};

} // namespace x11test
