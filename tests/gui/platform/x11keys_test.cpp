#include "platform/linux/x11keyboardled.h"
#include "platform/linux/x11keystate.h"
#include "x11fixture.h"

#include <X11/XKBlib.h>

namespace {

using platform::Key;
using x11test::X11Test;

using X11KeysTest = X11Test;

TEST_F(X11KeysTest, KeyStateSeesF12HeldDown)
{
    platform::X11KeyState keys(connection);
    EXPECT_EQ(keys.isDown(Key::F12), false);

    ASSERT_EQ(run({ "xdotool", "keydown", "F12" }).exitCode, 0);
    EXPECT_EQ(keys.isDown(Key::F12), true);
    EXPECT_EQ(keys.isDown(Key::F11), false);

    ASSERT_EQ(run({ "xdotool", "keyup", "F12" }).exitCode, 0);
    EXPECT_EQ(keys.isDown(Key::F12), false);
}

// Parameter: whether the keyboard map makes Scroll Lock a modifier. Without that (the usual
// case) the key press alone does not light the LED; with it, the LED must not be switched twice.
class X11ScrollLockLed : public X11Test, public testing::WithParamInterface<bool> { };

TEST_P(X11ScrollLockLed, EachToggleFlipsTheLedAndLeavesTheKeyUp)
{
    if (GetParam())
        makeScrollLockAModifier();
    platform::X11KeyboardLed led(connection);
    platform::X11KeyState keys(connection);
    ASSERT_EQ(led.scrollLockLit(), false);

    for (bool lit : { true, false, true, false }) {
        ASSERT_TRUE(led.toggleScrollLock());
        EXPECT_EQ(led.scrollLockLit(), lit);
        EXPECT_EQ(keys.isDown(Key::ScrollLock), false);
    }

    // The same LED as another client sees it.
    ASSERT_TRUE(led.toggleScrollLock());
    EXPECT_EQ(led.scrollLockLit(), true);
    XSync(peer, False);
    Bool on = False;
    ASSERT_TRUE(XkbGetNamedIndicator(peer, peerAtom("Scroll Lock"), nullptr, &on, nullptr, nullptr));
    EXPECT_TRUE(on);
    ASSERT_TRUE(led.toggleScrollLock());
}

INSTANTIATE_TEST_SUITE_P(ScrollLock, X11ScrollLockLed, testing::Values(false, true),
    [](const testing::TestParamInfo<bool>& test) { return test.param ? "ScrollLockModifier" : "UsualMap"; });

} // namespace
