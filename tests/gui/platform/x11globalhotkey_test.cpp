#include "platform/linux/x11globalhotkey.h"
#include "x11fixture.h"

#include <vector>

namespace {

using platform::Key;
using platform::Modifiers;
using x11test::X11Test;

class X11GlobalHotKeyTest : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        start();
    }

    void start()
    {
        hotKey = std::make_unique<platform::X11GlobalHotKey>(platform::X11Connection::open());
        hotKey->setHandler([this](int identifier) { heard.push_back(identifier); });
    }

    void TearDown() override
    {
        hotKey.reset();
        X11Test::TearDown();
    }

    // Presses keys through XTEST, as the user would.
    void press(const std::string& keys) { ASSERT_EQ(run({ "xdotool", "key", keys }).exitCode, 0) << keys; }

    // Dispatches until `count` hot keys have been heard in all, or a few seconds have passed.
    void listenUntil(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        hotKey->dispatch();
        while (heard.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd p { hotKey->fileDescriptor(), POLLIN, 0 };
            poll(&p, 1, 50);
            hotKey->dispatch();
        }
    }

    std::unique_ptr<platform::X11GlobalHotKey> hotKey;
    std::vector<int> heard;
};

// Parameter: whether the keyboard map makes Scroll Lock a modifier, which the program itself
// toggles while a call rings.
class X11GlobalHotKeyLocks : public X11GlobalHotKeyTest, public testing::WithParamInterface<bool> { };

TEST_P(X11GlobalHotKeyLocks, CtrlF12ArrivesWhateverTheLockKeys)
{
    if (GetParam()) {
        makeScrollLockAModifier();
        start();
    }
    ASSERT_GE(hotKey->fileDescriptor(), 0);
    ASSERT_TRUE(hotKey->registerHotKey(4711, Modifiers::Control, Key::F12));

    // Each lock key switched on in turn, then all of them off again.
    const char* locks[]
        = { "", "Caps_Lock", "Num_Lock", "Scroll_Lock", "Caps_Lock", "Num_Lock", "Scroll_Lock" };
    std::vector<int> expected;
    for (const char* lock : locks) {
        SCOPED_TRACE(lock);
        if (*lock)
            press(lock);
        press("ctrl+F12");
        expected.push_back(4711);
        listenUntil(expected.size());
        EXPECT_EQ(heard, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(ScrollLock, X11GlobalHotKeyLocks, testing::Values(false, true),
    [](const testing::TestParamInfo<bool>& test) { return test.param ? "ScrollLockModifier" : "UsualMap"; });

TEST_F(X11GlobalHotKeyTest, OtherCombinationsAndReleasedBindingsStaySilent)
{
    ASSERT_TRUE(hotKey->registerHotKey(4711, Modifiers::Control, Key::F12));
    // A second binding marks the end of each round: the server delivers in order, so when it
    // has been heard, everything pressed before it has been too.
    ASSERT_TRUE(hotKey->registerHotKey(4712, Modifiers::Control, Key::F11));

    press("F12");
    press("shift+ctrl+F12");
    press("alt+ctrl+F12");
    press("ctrl+F11");
    listenUntil(1);
    EXPECT_EQ(heard, std::vector<int> { 4712 });

    EXPECT_TRUE(hotKey->unregisterHotKey(4711));
    EXPECT_FALSE(hotKey->unregisterHotKey(4711));
    press("ctrl+F12");
    press("ctrl+F11");
    listenUntil(2);
    EXPECT_EQ(heard, (std::vector<int> { 4712, 4712 }));

    // Registering an identifier again moves it to the new combination.
    ASSERT_TRUE(hotKey->registerHotKey(4712, Modifiers::Control | Modifiers::Shift, Key::F11));
    press("ctrl+F11");
    press("ctrl+shift+F11");
    listenUntil(3);
    EXPECT_EQ(heard, (std::vector<int> { 4712, 4712, 4712 }));
}

TEST_F(X11GlobalHotKeyTest, ACombinationHeldByAnotherProgramIsRefusedWithoutLeftovers)
{
    // Another program grabs plain Ctrl+F12 (not the lock variants).
    auto other = platform::X11Connection::open();
    ASSERT_NE(other, nullptr);
    const int f12 = static_cast<int>(other->keycode(Key::F12));
    {
        platform::X11Connection::ErrorTrap trap(*other);
        XGrabKey(
            other->display(), f12, ControlMask, other->rootWindow(), False, GrabModeAsync, GrabModeAsync);
        ASSERT_EQ(trap.sync(), 0);
    }

    EXPECT_FALSE(hotKey->registerHotKey(4711, Modifiers::Control, Key::F12));

    // Once the other program lets go, a third one gets every variant: the refused attempt
    // kept none of them.
    XUngrabKey(other->display(), f12, ControlMask, other->rootWindow());
    XSync(other->display(), False);
    platform::X11GlobalHotKey third(platform::X11Connection::open());
    EXPECT_TRUE(third.registerHotKey(1, Modifiers::Control, Key::F12));
}

// After the keyboard map changes (setxkbmap, a new keyboard), F12 may sit on another key
// code; the hot key must follow it.
TEST_F(X11GlobalHotKeyTest, FollowsF12ToAnotherKeyWhenTheMapChanges)
{
    ASSERT_TRUE(hotKey->registerHotKey(4711, Modifiers::Control, Key::F12));
    const KeyCode oldCode = XKeysymToKeycode(peer, XK_F12);
    const KeyCode newCode = XKeysymToKeycode(peer, XK_F10);
    ASSERT_NE(oldCode, 0);
    ASSERT_NE(newCode, 0);

    KeySym f12 = XK_F12;
    KeySym nothing = NoSymbol;
    XChangeKeyboardMapping(peer, newCode, 1, &f12, 1);
    XChangeKeyboardMapping(peer, oldCode, 1, &nothing, 1);
    XSync(peer, False);
    // The hot-key connection hears of the change through its events.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p { hotKey->fileDescriptor(), POLLIN, 0 };
        poll(&p, 1, 50);
        hotKey->dispatch();
    }
    ASSERT_EQ(XKeysymToKeycode(peer, XK_F12), newCode);

    press("ctrl+F12");
    listenUntil(1);
    EXPECT_EQ(heard, std::vector<int> { 4711 });
}

} // namespace
