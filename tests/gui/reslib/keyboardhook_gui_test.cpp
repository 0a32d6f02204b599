// The keyboard hook of the real library on a real X server: key presses injected with XTest
// travel through the X Record hook and arrive at a window as command messages.

#include "reslib/resourcelibrary.h"
#include "support/xvfbserver.h"

#include <chrono>
#include <memory>
#include <optional>
#include <poll.h>
#include <vector>

// GoogleTest before Xlib: Xlib's macros (None, Bool, Status) would otherwise rewrite names
// inside GoogleTest's headers.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

namespace {

using namespace std::chrono_literals;

struct Command {
    Window window;
    long wParam;
    long lParam;
    bool operator==(const Command&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Command& command)
{
    return out << "{window " << command.window << ", " << command.wParam << ", " << command.lParam << "}";
}

// One private X server and one loaded library for the whole suite; `peer` is the program
// on the desktop: it owns the target windows, types on the keyboard and receives commands.
class KeyboardHookOnX11 : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<testsupport::XvfbServer>();
        reslib::ResourceLoad load
            = reslib::ResourceLibrary::load(reslib::Language::English, TARVOLIN_RESLIB_DIR);
        s_library = std::move(load.library);
    }

    static void TearDownTestSuite()
    {
        // The library goes first: unloading it takes down its connections to the server.
        s_library.reset();
        s_server.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_library);
        setHook = s_library->keyboardHookSetter();
        ASSERT_NE(setHook, nullptr);
        peer = XOpenDisplay(nullptr);
        ASSERT_NE(peer, nullptr);
        // The server's own key repeat would add events while a key is held.
        XAutoRepeatOff(peer);
        window = createWindow();
        commandType = XInternAtom(peer, "TARVOLIN_WM_COMMAND", False);
    }

    void TearDown() override
    {
        if (setHook)
            setHook(0, 0);
        if (peer)
            XCloseDisplay(peer);
    }

    Window createWindow()
    {
        Window created = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 100, 80, 0, 0, 0);
        XSync(peer, False);
        return created;
    }

    void key(KeySym symbol, bool down)
    {
        XTestFakeKeyEvent(peer, XKeysymToKeycode(peer, symbol), down ? True : False, CurrentTime);
        XSync(peer, False);
    }

    void tap(KeySym symbol)
    {
        key(symbol, true);
        key(symbol, false);
    }

    // The commands that arrive, once `expected` have come (or the time is up) and a moment
    // has passed in which no further one came.
    std::vector<Command> commands(std::size_t expected, std::chrono::milliseconds quiet = 300ms)
    {
        std::vector<Command> received;
        auto deadline = std::chrono::steady_clock::now() + 5s;
        bool settling = false;
        for (;;) {
            while (XPending(peer) > 0) {
                XEvent event;
                XNextEvent(peer, &event);
                if (event.type == ClientMessage && event.xclient.message_type == commandType
                    && event.xclient.format == 32) {
                    received.push_back(
                        { event.xclient.window, event.xclient.data.l[0], event.xclient.data.l[1] });
                }
            }
            if (!settling && received.size() >= expected) {
                settling = true;
                deadline = std::chrono::steady_clock::now() + quiet;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return received;
            pollfd p { ConnectionNumber(peer), POLLIN, 0 };
            poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 50)));
        }
    }

    std::optional<unsigned long> rootProperty(const char* name, Atom* type = nullptr)
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const Atom property = XInternAtom(peer, name, False);
        if (XGetWindowProperty(peer, DefaultRootWindow(peer), property, 0, 1, False, AnyPropertyType,
                &actualType, &format, &count, &after, &data)
            != Success)
            return std::nullopt;
        std::optional<unsigned long> value;
        if (data && format == 32 && count == 1)
            value = *reinterpret_cast<unsigned long*>(data);
        if (data)
            XFree(data);
        if (type)
            *type = actualType;
        return value;
    }

    void setRootProperty(const char* name, unsigned long value)
    {
        long item = static_cast<long>(value);
        XChangeProperty(peer, DefaultRootWindow(peer), XInternAtom(peer, name, False), XA_WINDOW, 32,
            PropModeReplace, reinterpret_cast<unsigned char*>(&item), 1);
        XSync(peer, False);
    }

    std::vector<Command> times(std::size_t n, Command command) { return std::vector<Command>(n, command); }

    static inline std::unique_ptr<testsupport::XvfbServer> s_server;
    static inline std::unique_ptr<reslib::ResourceLibrary> s_library;

    reslib::SetKeyboardHookFn setHook = nullptr;
    Display* peer = nullptr;
    Window window = 0;
    Atom commandType = 0;
};

TEST_F(KeyboardHookOnX11, InstallSetsTheDesktopPropertiesAndRemovalKeepsThem)
{
    setHook(1, window);
    Atom type = 0;
    EXPECT_EQ(rootProperty("TARVL32", &type), window);
    EXPECT_EQ(type, XA_WINDOW);
    const auto hook = rootProperty("TARVh32", &type);
    ASSERT_TRUE(hook);
    EXPECT_NE(*hook, 0u);
    EXPECT_EQ(type, XA_CARDINAL);

    setHook(0, 0);
    EXPECT_EQ(rootProperty("TARVL32"), window);
    EXPECT_EQ(rootProperty("TARVh32"), hook);
}

TEST_F(KeyboardHookOnX11, F11AndEscapeReachTheWindowAsCommands)
{
    setHook(1, window);
    // The key state decides, so the press and the release each post.
    tap(XK_F11);
    EXPECT_EQ(commands(2), times(2, { window, 971, 0 }));
    tap(XK_Escape);
    EXPECT_EQ(commands(2), times(2, { window, 972, 0 }));
    tap(XK_a);
    EXPECT_EQ(commands(0), std::vector<Command> {});
}

TEST_F(KeyboardHookOnX11, HoldingF11WhileTypingPostsForEveryKeyEvent)
{
    setHook(1, window);
    key(XK_F11, true);
    tap(XK_a);
    tap(XK_Escape); // F11 wins while both are down
    key(XK_F11, false);
    EXPECT_EQ(commands(6), times(6, { window, 971, 0 }));
}

TEST_F(KeyboardHookOnX11, InstallingTwiceInstallsOnce)
{
    setHook(1, window);
    const auto hook = rootProperty("TARVh32");
    const Window other = createWindow();
    setHook(1, other);
    EXPECT_EQ(rootProperty("TARVh32"), hook);
    EXPECT_EQ(rootProperty("TARVL32"), window);

    // One hook: one command per key event, all to the first window.
    tap(XK_F11);
    EXPECT_EQ(commands(2), times(2, { window, 971, 0 }));
}

TEST_F(KeyboardHookOnX11, RemovingWithoutInstallingChangesNothing)
{
    setRootProperty("TARVL32", 12345);
    setHook(0, 0);
    setHook(0, 0);
    EXPECT_EQ(rootProperty("TARVL32"), 12345u);
    tap(XK_F11);
    EXPECT_EQ(commands(0), std::vector<Command> {});
}

TEST_F(KeyboardHookOnX11, AfterRemovalKeysPostNothingAndTheNextInstallWorksAgain)
{
    setHook(1, window);
    setHook(0, 0);
    tap(XK_F11);
    EXPECT_EQ(commands(0), std::vector<Command> {});

    const Window other = createWindow();
    setHook(1, other);
    EXPECT_EQ(rootProperty("TARVL32"), other);
    tap(XK_Escape);
    EXPECT_EQ(commands(2), times(2, { other, 972, 0 }));
}

TEST_F(KeyboardHookOnX11, TheTargetIsReadFromTheDesktopForEveryEvent)
{
    setHook(1, window);
    // Another copy of the program took over the property meanwhile.
    const Window other = createWindow();
    setRootProperty("TARVL32", other);
    tap(XK_F11);
    EXPECT_EQ(commands(2), times(2, { other, 971, 0 }));
}

TEST_F(KeyboardHookOnX11, VanishedTargetWindowDoesNotHarmTheProcess)
{
    const Window doomed = createWindow();
    setHook(1, doomed);
    XDestroyWindow(peer, doomed);
    XSync(peer, False);
    // Posting to the vanished window fails quietly, where Xlib's default handling of the
    // error would have ended the process.
    tap(XK_F11);
    EXPECT_EQ(commands(0), std::vector<Command> {});

    setRootProperty("TARVL32", window);
    tap(XK_F11);
    EXPECT_EQ(commands(2), times(2, { window, 971, 0 }));
}

} // namespace
