/*
 * With DISPLAY unset, X11Connection::open returns null, and each X11 desktop service is built on
 * that null connection and checked to answer in a fixed way. Registering hot keys, toggling the
 * scroll lock and sending to windows report failure, queries report no value, and dispatch calls
 * no handler. The second test shows that X11DesktopProperties without a connection keeps its
 * values in the store from LocalDesktopProperties::process(). As a result, a writer and a reader
 * created separately see the same properties. It also refuses an empty name and a name with an
 * embedded null.
 */
#include "platform/linux/x11connection.h"
#include "platform/linux/x11desktopproperties.h"
#include "platform/linux/x11globalhotkey.h"
#include "platform/linux/x11keyboardled.h"
#include "platform/linux/x11keystate.h"
#include "platform/linux/x11windowactivation.h"
#include "platform/linux/x11windowcommandsender.h"
#include "platform/localdesktopproperties.h"
#include "support/scopedenv.h"

#include <gtest/gtest.h>

namespace {

using platform::DesktopProperties;
using platform::Key;
using platform::Modifiers;

// Without a display the desktop services still answer, each in a defined way, and say that
// they do not reach a desktop.
TEST(NoDisplay, DesktopServicesFallBackAndSaySo)
{
    // nullopt unsets DISPLAY rather than setting it empty.
    testsupport::ScopedEnv noDisplay("DISPLAY", std::nullopt);
    auto connection = platform::X11Connection::open();
    // ASSERT ends the test if a display is still reachable, since every check below depends on the
    // null connection.
    ASSERT_EQ(connection, nullptr);

    platform::X11GlobalHotKey hotKey(connection);
    int heard = 0;
    hotKey.setHandler([&heard](int) { ++heard; });
    EXPECT_FALSE(hotKey.registerHotKey(4711, Modifiers::Control, Key::F12));
    EXPECT_FALSE(hotKey.unregisterHotKey(4711));
    // -1 tells an event loop there is no descriptor to watch.
    EXPECT_EQ(hotKey.fileDescriptor(), -1);
    // dispatch on a null connection must return without calling the handler set above.
    hotKey.dispatch();
    EXPECT_EQ(heard, 0);

    // nullopt rather than false: the key state is unknown, not reported as up.
    EXPECT_EQ(platform::X11KeyState(connection).isDown(Key::F12), std::nullopt);

    platform::X11KeyboardLed led(connection);
    EXPECT_FALSE(led.toggleScrollLock());
    EXPECT_EQ(led.scrollLockLit(), std::nullopt);

    platform::X11WindowActivation activation(connection);
    EXPECT_FALSE(activation.exists(0x1200007));
    EXPECT_FALSE(activation.activate(0x1200007));

    platform::X11WindowCommandSender sender(connection);
    EXPECT_EQ(sender.findWindow("TarvEventHandler"), std::nullopt);
    EXPECT_FALSE(sender.send(0x1200007, 4711, 0));
    EXPECT_FALSE(sender.sendToTitle("TarvEventHandler", 4711, 0));
}

// The parts of the program share one process-local store, as they would share the desktop.
TEST(NoDisplay, PropertiesLiveInOneStoreOfTheProcess)
{
    testsupport::ScopedEnv noDisplay("DISPLAY", std::nullopt);
    platform::X11DesktopProperties writer(platform::X11Connection::open());
    // The reader gets nullptr directly, the same as the writer's failed open, yet both must reach
    // one store.
    platform::X11DesktopProperties reader(nullptr);
    EXPECT_FALSE(writer.onDesktop());

    EXPECT_TRUE(writer.set("TARVL32", 0x1200007, DesktopProperties::Type::Window));
    EXPECT_EQ(reader.value("TARVL32"), 0x1200007U);
    EXPECT_EQ(platform::LocalDesktopProperties::process().value("TARVL32"), 0x1200007U);
    // Setting the same name with another type replaces both value and type.
    EXPECT_TRUE(writer.set("TARVL32", 7, DesktopProperties::Type::Cardinal));
    EXPECT_EQ(reader.value("TARVL32"), 7U);

    EXPECT_TRUE(reader.remove("TARVL32"));
    EXPECT_EQ(writer.value("TARVL32"), std::nullopt);
    // remove reports success for a name that is already gone.
    EXPECT_TRUE(reader.remove("TARVL32")) << "removing what is not there leaves it gone";

    // Names the desktop could not carry are refused the same way here.
    using namespace std::string_view_literals;
    EXPECT_FALSE(writer.set(""sv, 1, DesktopProperties::Type::Cardinal));
    // The sv literal keeps the embedded null, so the name is eight characters long; set must
    // refuse it instead of storing it as TARV, which the next check confirms.
    EXPECT_FALSE(writer.set("TARV\0L32"sv, 1, DesktopProperties::Type::Cardinal));
    EXPECT_EQ(reader.value("TARV"), std::nullopt);
}

} // namespace
