// The logic of the keyboard hook with test doubles: installing and removing, and what the
// hook procedure posts for which keys. The X11 side runs in tests/gui/reslib.

#include "reslib/commandposter.h"
#include "reslib/hookbackend.h"
#include "reslib/hookinstaller.h"
#include "reslib/hookprocedure.h"
#include "reslib/keystate.h"
#include "reslib/localdesktopproperties.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using namespace reslib;

// Stands in for the real hook backend: install counts calls and returns whatever handle the test
// has set, and remove only counts calls.
class CountingBackend final : public HookBackend {
public:
    unsigned long install() override
    {
        ++installs;
        return handle;
    }
    void remove() override { ++removes; }

    // Tests set this to 0 to act as a failed install, or change it to see a new handle stored.
    unsigned long handle = 0x2A00001;
    int installs = 0;
    int removes = 0;
};

// Keeps every post in order and always reports success, so the tests see exactly what the hook
// procedure sent.
class RecordingPoster final : public CommandPoster {
public:
    struct Post {
        unsigned long window;
        uint32_t wParam;
        uint32_t lParam;
    };
    bool post(unsigned long window, uint32_t wParam, uint32_t lParam) override
    {
        posts.push_back({ window, wParam, lParam });
        return true;
    }
    std::vector<Post> posts;
};

// Gives each test a fresh property store and backend; installer is declared last so both are
// constructed before it receives them.
class KeyboardHookLogic : public testing::Test {
protected:
    LocalDesktopProperties properties;
    CountingBackend backend;
    HookInstaller installer { properties, backend };
};

TEST_F(KeyboardHookLogic, InstallStoresHandleAndWindow)
{
    // set(1, window) installs through the backend and stores the returned handle and the target
    // window as properties.
    installer.set(1, 0x400005);
    EXPECT_TRUE(installer.installed());
    EXPECT_EQ(backend.installs, 1);
    EXPECT_EQ(properties.get(kHookHandleProperty), backend.handle);
    EXPECT_EQ(properties.get(kHookWindowProperty), 0x400005ul);
}

TEST_F(KeyboardHookLogic, InstallingTwiceInstallsOnce)
{
    installer.set(1, 0x400005);
    // Already installed, so this call neither reinstalls nor stores the new window.
    installer.set(7, 0x500009);
    EXPECT_EQ(backend.installs, 1);
    // The second call changes nothing, not even the target window.
    EXPECT_EQ(properties.get(kHookWindowProperty), 0x400005ul);
}

TEST_F(KeyboardHookLogic, RemovingWithoutInstallingDoesNothing)
{
    // Removing while not installed calls no backend and writes no property.
    installer.set(0, 0);
    EXPECT_EQ(backend.removes, 0);
    EXPECT_FALSE(installer.installed());
    EXPECT_EQ(properties.get(kHookHandleProperty), std::nullopt);
    EXPECT_EQ(properties.get(kHookWindowProperty), std::nullopt);
}

TEST_F(KeyboardHookLogic, RemovingKeepsThePropertiesUntilTheNextInstall)
{
    installer.set(1, 0x400005);
    installer.set(0, 0);
    // The second removal is ignored, so removes stays at 1.
    installer.set(0, 0);
    EXPECT_EQ(backend.removes, 1);
    EXPECT_FALSE(installer.installed());
    // Removal leaves both properties holding their last values.
    EXPECT_EQ(properties.get(kHookWindowProperty), 0x400005ul);
    EXPECT_EQ(properties.get(kHookHandleProperty), backend.handle);

    backend.handle = 0x2A00077;
    // A new install overwrites both properties with the new handle and window.
    installer.set(1, 0x600001);
    EXPECT_EQ(backend.installs, 2);
    EXPECT_EQ(properties.get(kHookWindowProperty), 0x600001ul);
    EXPECT_EQ(properties.get(kHookHandleProperty), 0x2A00077ul);
}

TEST_F(KeyboardHookLogic, HookThatCannotBeInstalledStillPairsWithItsRemoval)
{
    // Handle 0 acts as an install that failed.
    backend.handle = 0;
    installer.set(1, 0x400005);
    // The second set does not retry the install.
    installer.set(1, 0x400005);
    EXPECT_EQ(backend.installs, 1);
    EXPECT_EQ(properties.get(kHookHandleProperty), 0ul);
    // The failed install still counts for pairing, so this removal calls the backend once.
    installer.set(0, 0);
    EXPECT_EQ(backend.removes, 1);
}

TEST(KeyState, KeysAreAskedForByKeyWhateverTheirKeycodes)
{
    // KeyState maps keycodes to roles; a role is down while any keycode mapped to it is pressed.
    KeyState keys;
    keys.setKey(95, HookKey::F11);
    keys.setKey(200, HookKey::F11); // a second key mapped to F11
    keys.setKey(9, HookKey::Escape);

    EXPECT_FALSE(keys.isDown(HookKey::F11));
    keys.press(200);
    EXPECT_TRUE(keys.isDown(HookKey::F11));
    EXPECT_FALSE(keys.isDown(HookKey::Escape));
    keys.press(95);
    // With two keycodes mapped to F11, releasing 200 leaves F11 down through 95.
    keys.release(200);
    EXPECT_TRUE(keys.isDown(HookKey::F11));
    keys.release(95);
    EXPECT_FALSE(keys.isDown(HookKey::F11));

    keys.press(38); // a key without a role
    // Pressing an unmapped keycode does not make HookKey::None count as down.
    EXPECT_FALSE(keys.isDown(HookKey::None));
    keys.press(9);
    EXPECT_TRUE(keys.isDown(HookKey::Escape));
    // reset releases every key; isDown also accepts a raw keycode, which is up afterwards as well.
    keys.reset();
    EXPECT_FALSE(keys.isDown(HookKey::Escape));
    EXPECT_FALSE(keys.isDown(38));
}

TEST(HookProcedure, PostsTheCommandOfTheKeyThatIsDown)
{
    // Test keycodes; the setKey calls below give them their roles.
    constexpr uint8_t kF11 = 95;
    constexpr uint8_t kEscape = 9;
    constexpr uint8_t kOther = 38;
    struct Case {
        const char* name;
        std::vector<uint8_t> down;
        int code;
        std::optional<unsigned long> window;
        std::vector<uint32_t> commands;
    };
    // F11 takes precedence over Escape, and other keys do not disturb it. Nothing is posted unless
    // code is kHookAction and the hook window property is set and nonzero. Each post goes to that
    // window, with the command as wParam and 0 as lParam.
    const Case cases[] = {
        { "F11 down", { kF11 }, kHookAction, 0x400005, { kDemuteCommand } },
        { "Escape down", { kEscape }, kHookAction, 0x400005, { kMinimiseCommand } },
        { "F11 wins over Escape", { kEscape, kF11 }, kHookAction, 0x400005, { kDemuteCommand } },
        { "F11 held while typing", { kF11, kOther }, kHookAction, 0x400005, { kDemuteCommand } },
        { "other keys only", { kOther }, kHookAction, 0x400005, {} },
        { "nothing down", {}, kHookAction, 0x400005, {} },
        { "not an action", { kF11 }, 3, 0x400005, {} },
        { "no target window", { kF11 }, kHookAction, std::nullopt, {} },
        { "target window 0", { kF11 }, kHookAction, 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyState keys;
        keys.setKey(kF11, HookKey::F11);
        keys.setKey(kEscape, HookKey::Escape);
        for (uint8_t keycode : c.down)
            keys.press(keycode);
        LocalDesktopProperties properties;
        if (c.window)
            properties.set(kHookWindowProperty, *c.window, PropertyKind::Window);
        RecordingPoster poster;
        HookProcedure procedure(keys, properties, poster);

        // run returns 0 in every case, whether or not it posts.
        EXPECT_EQ(procedure.run(c.code), 0);
        ASSERT_EQ(poster.posts.size(), c.commands.size());
        for (std::size_t i = 0; i < c.commands.size(); ++i) {
            // Only reached when commands are expected, and every such case has a window, so
            // dereferencing it is sound here.
            EXPECT_EQ(poster.posts[i].window, *c.window);
            EXPECT_EQ(poster.posts[i].wParam, c.commands[i]);
            EXPECT_EQ(poster.posts[i].lParam, 0u);
        }
    }
}

TEST(HookProcedure, ReadsItsTargetAnewForEveryEvent)
{
    KeyState keys;
    keys.setKey(95, HookKey::F11);
    keys.press(95);
    LocalDesktopProperties properties;
    RecordingPoster poster;
    // The procedure is built before any target window is set.
    HookProcedure procedure(keys, properties, poster);

    properties.set(kHookWindowProperty, 0x400005, PropertyKind::Window);
    procedure.run(kHookAction);
    // Another process installed the hook for its window meanwhile.
    properties.set(kHookWindowProperty, 0x700003, PropertyKind::Window);
    // The procedure reads kHookWindowProperty on each run instead of keeping it from earlier, so
    // this post follows the changed property.
    procedure.run(kHookAction);
    ASSERT_EQ(poster.posts.size(), 2u);
    EXPECT_EQ(poster.posts[0].window, 0x400005ul);
    EXPECT_EQ(poster.posts[1].window, 0x700003ul);
}

} // namespace
