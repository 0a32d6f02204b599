/*
 * Tests that X11WindowCommandSender finds a window by its exact title and sends a command to it as
 * a format-32 client message of type TARVOLIN_WM_COMMAND. The peer owns all windows and reads the
 * message with `waitForEvent`. The parameterised test places the title in WM_NAME, in
 * _NET_WM_NAME, or on a client window that carries WM_STATE inside an untitled frame. Further
 * tests cover near-miss titles, the choice between two windows with the same title, and sending to
 * a destroyed window.
 */
#include "platform/linux/x11windowcommandsender.h"
#include "x11fixture.h"

namespace {

using x11test::X11Test;

// Fixture whose only addition is waiting for the command on the peer's connection.
class X11WindowCommandSenderTest : public X11Test {
protected:
    // The command as the receiving window's owner gets it.
    std::optional<XEvent> receivedCommand(std::chrono::milliseconds timeout = std::chrono::seconds(3))
    {
        // Atoms are shared by the whole server, so the peer's atom for this name has the same
        // value as the one the sender uses.
        const Atom type = peerAtom("TARVOLIN_WM_COMMAND");
        return waitForEvent(
            peer,
            [type](const XEvent& e) { return e.type == ClientMessage && e.xclient.message_type == type; },
            timeout);
    }
};

// The three places where the search must find the title.
enum class Placement { WmName, NetWmName, InsideFrame };

class X11WindowCommandSenderPlacement : public X11WindowCommandSenderTest,
                                        public testing::WithParamInterface<Placement> { };

TEST_P(X11WindowCommandSenderPlacement, TheWindowTitledTarvEventHandlerGetsTheCommand)
{
    platform::X11WindowCommandSender sender(connection);
    // An untitled window created first, so a search that took the first window, or any window
    // without a title, would pick the wrong one.
    createWindow(); // an untitled neighbour
    Window receiver = None;
    switch (GetParam()) {
    case Placement::WmName:
        receiver = createWindow();
        setTitle(receiver, "TarvEventHandler");
        break;
    case Placement::NetWmName:
        receiver = createWindow();
        setNetTitle(receiver, "TarvEventHandler");
        break;
    // The frame is a top-level window with no title; the title sits on its child, which is marked
    // with WM_STATE, so the search has to look inside the frame.
    case Placement::InsideFrame: {
        // A reparenting window manager's frame around the client window.
        Window frame = createWindow();
        receiver = createWindow(frame, 2, 20);
        markAsClient(receiver);
        setTitle(receiver, "TarvEventHandler");
        XMapWindow(peer, receiver);
        XMapWindow(peer, frame);
        XSync(peer, False);
        break;
    }
    }

    // The expected window is the titled child, not the frame at the top level.
    EXPECT_EQ(sender.findWindow("TarvEventHandler"), static_cast<platform::WindowId>(receiver));
    // sendToTitle runs the same search and then sends to the window it found.
    ASSERT_TRUE(sender.sendToTitle("TarvEventHandler", 4711, 0xdeadbeef));

    auto event = receivedCommand();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->xclient.window, receiver);
    EXPECT_EQ(event->xclient.format, 32);
    // Both values are compared as 32-bit unsigned numbers, so the check holds whether the long in
    // data.l carries them sign-extended or not.
    EXPECT_EQ(static_cast<uint32_t>(event->xclient.data.l[0]), 4711U);
    EXPECT_EQ(static_cast<uint32_t>(event->xclient.data.l[1]), 0xdeadbeefU);
    EXPECT_EQ(event->xclient.data.l[2], 0);
}

INSTANTIATE_TEST_SUITE_P(Titles, X11WindowCommandSenderPlacement,
    testing::Values(Placement::WmName, Placement::NetWmName, Placement::InsideFrame),
    [](const testing::TestParamInfo<Placement>& test) -> std::string {
        // The fallback after the switch gives the lambda a return value on every path.
        switch (test.param) {
        case Placement::WmName:
            return "WmName";
        case Placement::NetWmName:
            return "NetWmName";
        case Placement::InsideFrame:
            return "InsideFrame";
        }
        return "Unknown";
    });

TEST_F(X11WindowCommandSenderTest, OnlyTheExactTitleMatches)
{
    platform::X11WindowCommandSender sender(connection);
    // Near misses: an extra letter, other case, one letter short and a trailing space. Each must
    // fail to match.
    for (const char* title :
        { "TarvEventHandlerX", "tarveventhandler", "TarvEventHandle", "TarvEventHandler " })
        setTitle(createWindow(), title);
    EXPECT_EQ(sender.findWindow("TarvEventHandler"), std::nullopt);
    EXPECT_FALSE(sender.sendToTitle("TarvEventHandler", 4711, 0));
    // An empty title matches nothing, even though the neighbouring windows and the root have no
    // title.
    EXPECT_EQ(sender.findWindow(""), std::nullopt);
    // A short wait is enough here, since no message should arrive at all.
    EXPECT_FALSE(receivedCommand(std::chrono::milliseconds(200)).has_value());
}

TEST_F(X11WindowCommandSenderTest, TheTopmostOfTwoWindowsWins)
{
    platform::X11WindowCommandSender sender(connection);
    // Sibling windows are stacked in the order they were created, so `second` starts out on top.
    // After XRaiseWindow, `first` is on top and the search follows it.
    Window first = createWindow();
    Window second = createWindow();
    setTitle(first, "TarvEventHandler");
    setTitle(second, "TarvEventHandler");
    EXPECT_EQ(sender.findWindow("TarvEventHandler"), static_cast<platform::WindowId>(second));
    XRaiseWindow(peer, first);
    XSync(peer, False);
    EXPECT_EQ(sender.findWindow("TarvEventHandler"), static_cast<platform::WindowId>(first));
}

TEST_F(X11WindowCommandSenderTest, SendingToAWindowThatIsGoneFails)
{
    platform::X11WindowCommandSender sender(connection);
    Window w = createWindow();
    // send takes a window id directly, so this window needs no title.
    ASSERT_TRUE(sender.send(static_cast<platform::WindowId>(w), 971, 0));
    ASSERT_TRUE(receivedCommand().has_value());
    XDestroyWindow(peer, w);
    XSync(peer, False);
    // Once the destruction has reached the server, sending to the same id fails; id 0 fails as
    // well.
    EXPECT_FALSE(sender.send(static_cast<platform::WindowId>(w), 971, 0));
    EXPECT_FALSE(sender.send(0, 971, 0));
}

} // namespace
