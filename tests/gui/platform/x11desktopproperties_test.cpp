/*
 * Checks that X11DesktopProperties, over the fixture's X connection, keeps its values as
 * root-window properties that other X clients see the same way. The first test sets, reads and
 * removes each case and compares with what xprop prints after each step. The second lets xprop set
 * the properties and checks which of them the class reads back. It also checks that asking about
 * an unknown name interns no atom, as seen from the fixture's peer display.
 */
#include "platform/linux/x11desktopproperties.h"
#include "x11fixture.h"

namespace {

using platform::DesktopProperties;
using x11test::X11Test;

using X11DesktopPropertiesTest = X11Test;

TEST_F(X11DesktopPropertiesTest, ValuesAreRootPropertiesThatOtherClientsRead)
{
    platform::X11DesktopProperties properties(connection);
    ASSERT_TRUE(properties.onDesktop());

    struct Case {
        const char* name;
        uint32_t value;
        DesktopProperties::Type type;
        const char* xprop; // what `xprop -root NAME` prints
    };
    // Window values print as hex ids. 0xfffffffe shows that a full 32-bit cardinal prints
    // unsigned, as 4294967294.
    const Case cases[] = {
        { "DialerActivFlag", 1, DesktopProperties::Type::Cardinal, "DialerActivFlag(CARDINAL) = 1\n" },
        { "hTarvolinWnd32", 0x1200007, DesktopProperties::Type::Window,
            "hTarvolinWnd32(WINDOW): window id # 0x1200007\n" },
        { "TARVh32", 0xfffffffe, DesktopProperties::Type::Cardinal, "TARVh32(CARDINAL) = 4294967294\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(properties.set(c.name, c.value, c.type));
        EXPECT_EQ(run({ "xprop", "-root", c.name }).output, c.xprop);
        EXPECT_EQ(properties.value(c.name), c.value);

        ASSERT_TRUE(properties.remove(c.name));
        EXPECT_EQ(run({ "xprop", "-root", c.name }).output, std::string(c.name) + ":  not found.\n");
        EXPECT_EQ(properties.value(c.name), std::nullopt);
    }
}

TEST_F(X11DesktopPropertiesTest, ReadsNumbersThatOtherProgramsSetAndNothingElse)
{
    platform::X11DesktopProperties properties(connection);
    // A dialler announcing itself; a program storing a signed integer; one storing text.
    ASSERT_EQ(
        run({ "xprop", "-root", "-f", "DialerActivFlag", "32c", "-set", "DialerActivFlag", "5" }).exitCode,
        0);
    ASSERT_EQ(run({ "xprop", "-root", "-f", "SignedFlag", "32i", "-set", "SignedFlag", "-3" }).exitCode, 0);
    // Format 8s stores the text "1", not a 32-bit number, so value() must reject it.
    ASSERT_EQ(run({ "xprop", "-root", "-f", "TextFlag", "8s", "-set", "TextFlag", "1" }).exitCode, 0);

    EXPECT_EQ(properties.value("DialerActivFlag"), 5U);
    // A 32i value of -3 comes back as its 32-bit two's-complement pattern, 0xfffffffd.
    EXPECT_EQ(properties.value("SignedFlag"), 0xfffffffdU);
    EXPECT_EQ(properties.value("TextFlag"), std::nullopt);

    // Asking for a name nobody ever used neither finds a value nor creates the name on the
    // server.
    EXPECT_EQ(properties.value("TarvolinNeverSet"), std::nullopt);
    EXPECT_TRUE(properties.remove("TarvolinNeverSet"));
    // With only_if_exists True, XInternAtom returns None unless the name exists. So neither the
    // value() nor the remove() call above created it.
    EXPECT_EQ(XInternAtom(peer, "TarvolinNeverSet", True), static_cast<Atom>(None));
}

} // namespace
