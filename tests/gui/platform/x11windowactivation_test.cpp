/*
 * Tests window activation and the single-instance check against the suite's private X server, with
 * the fixture's `peer` creating, destroying and inspecting windows. X11WindowActivation reports
 * whether a window id is live and brings a window forward: without a window manager it maps,
 * raises and focuses the window itself, and when one is present it asks it through an EWMH client
 * message. SingleInstance combines it with X11DesktopProperties to decide whether the window
 * recorded on the desktop still belongs to a running copy. Each step that changes the server is
 * followed by an XSync on the changing connection, so the connection under test sees the change.
 */
#include "platform/linux/x11desktopproperties.h"
#include "platform/linux/x11windowactivation.h"
#include "platform/singleinstance.h"
#include "x11fixture.h"

namespace {

using x11test::X11Test;

using X11WindowActivationTest = X11Test;

// The root window always exists and 0 is None, which names no window, so these two bracket the
// live window in between.
TEST_F(X11WindowActivationTest, OnlyLiveWindowsExist)
{
    platform::X11WindowActivation activation(connection);
    Window w = createWindow();
    EXPECT_TRUE(activation.exists(static_cast<platform::WindowId>(w)));
    EXPECT_TRUE(activation.exists(static_cast<platform::WindowId>(root())));
    EXPECT_FALSE(activation.exists(0));

    // The XSync makes the server carry out the destruction before the activation connection asks
    // about the window.
    XDestroyWindow(peer, w);
    XSync(peer, False);
    // The server answers with an error, which must neither end the process nor stick to the
    // next request.
    EXPECT_FALSE(activation.exists(static_cast<platform::WindowId>(w)));
    // After two failed requests, the root is still reported as existing, which shows that neither
    // error was left over to spoil a later answer.
    EXPECT_FALSE(activation.activate(static_cast<platform::WindowId>(w)));
    EXPECT_TRUE(activation.exists(static_cast<platform::WindowId>(root())));
}

// The running copy crashes: its window goes with its connection, the mark on the desktop
// stays. The next copy must start.
TEST_F(X11WindowActivationTest, AMarkLeftByACrashedCopyDoesNotBlockTheNextStart)
{
    // Both objects share the fixture's connection; SingleInstance reads the mark through
    // `properties` and checks the marked window through `activation`.
    platform::X11DesktopProperties properties(connection);
    platform::X11WindowActivation activation(connection);
    platform::SingleInstance instance(properties, activation);

    // A connection of its own, so closing it later removes its window while the peer and the
    // connection under test stay open.
    Display* crashing = XOpenDisplay(nullptr);
    ASSERT_NE(crashing, nullptr);
    Window mainWindow = XCreateSimpleWindow(crashing, DefaultRootWindow(crashing), 0, 0, 10, 10, 0, 0, 0);
    XSync(crashing, False);
    // announce records the window id on the desktop; runningWindow then reads it back and finds
    // the window alive.
    ASSERT_TRUE(instance.announce(static_cast<platform::WindowId>(mainWindow)));
    EXPECT_EQ(instance.runningWindow(), static_cast<platform::WindowId>(mainWindow));

    // Closing a display destroys the windows its connection created, as a crash would, but the
    // root property written by announce is not removed.
    XCloseDisplay(crashing);
    XSync(peer, False);
    // The mark still names the dead window, yet runningWindow checks that the window exists, so it
    // reports no running copy and nothing can be handed over.
    EXPECT_EQ(properties.value("hTarvolinWnd32"), static_cast<uint32_t>(mainWindow));
    EXPECT_EQ(instance.runningWindow(), std::nullopt);
    EXPECT_FALSE(instance.handOverToRunning());
}

TEST_F(X11WindowActivationTest, WithoutWindowManagerTheWindowIsMappedRaisedAndFocused)
{
    platform::X11WindowActivation activation(connection);
    // `above` is mapped and `hidden` is not, so `hidden` can only end up last in the root's
    // stacking order if activate raises it over `above`.
    Window hidden = createWindow();
    Window above = createWindow();
    XMapWindow(peer, above);
    XSync(peer, False);

    ASSERT_TRUE(activation.activate(static_cast<platform::WindowId>(hidden)));

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(peer, hidden, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(peer, &focus, &revert);
    EXPECT_EQ(focus, hidden);
    Window rootReturn = None;
    Window parentReturn = None;
    Window* children = nullptr;
    unsigned count = 0;
    // XQueryTree lists the children from bottom to top, so the last entry is the topmost window.
    ASSERT_TRUE(XQueryTree(peer, root(), &rootReturn, &parentReturn, &children, &count));
    ASSERT_GT(count, 0U);
    EXPECT_EQ(children[count - 1], hidden) << "on top of the stack";
    XFree(children);
}

// The peer plays the window manager: it redirects the root's structure requests, so the
// map becomes a request to it, and it receives the EWMH activation request.
TEST_F(X11WindowActivationTest, AWindowManagerIsAskedToMapAndActivate)
{
    platform::X11WindowActivation activation(connection);
    Window w = createWindow();
    // Only one client can select SubstructureRedirectMask on the root, which makes the peer the
    // window manager: map requests from other clients turn into MapRequest events for it and are
    // not carried out.
    XSelectInput(peer, root(), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(peer, False);

    ASSERT_TRUE(activation.activate(static_cast<platform::WindowId>(w)));

    auto mapRequest = waitForEvent(
        peer, [w](const XEvent& e) { return e.type == MapRequest && e.xmaprequest.window == w; });
    EXPECT_TRUE(mapRequest.has_value());
    const Atom netActiveWindow = peerAtom("_NET_ACTIVE_WINDOW");
    // A client message sent to the root with the redirect mask reaches the peer as its window
    // manager.
    auto request = waitForEvent(peer, [&](const XEvent& e) {
        return e.type == ClientMessage && e.xclient.message_type == netActiveWindow;
    });
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->xclient.window, w);
    EXPECT_EQ(request->xclient.format, 32);
    EXPECT_EQ(request->xclient.data.l[0], 2) << "on the user's behalf";

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(peer, w, &attributes));
    EXPECT_EQ(attributes.map_state, IsUnmapped) << "mapping is the window manager's business";
}

} // namespace
