/*
 * Tests platform::SingleInstance against fake desktop properties and a fake window activation. A
 * new copy hands over to a running one only if the property hTarvolinWnd32 names a window that
 * still exists; it then activates that window and writes nothing. announce stores a copy's window
 * in that property with type Window. withdraw clears the property only while it still holds that
 * same window, as the recorded list of changes confirms.
 */
#include "platform/singleinstance.h"
#include "support/fakedesktopproperties.h"
#include "support/fakewindowactivation.h"

#include <gtest/gtest.h>

namespace {

using platform::DesktopProperties;
using platform::WindowId;

struct HandOverCase {
    const char* what;
    // An empty optional leaves the property unset; the zero case stores the value 0.
    std::optional<uint32_t> mark; // value of "hTarvolinWnd32", empty: not set
    bool markedWindowLives;
    bool expectHandOver;
};

class SingleInstanceHandOver : public testing::TestWithParam<HandOverCase> { };

TEST_P(SingleInstanceHandOver, OnlyALiveMarkedWindowStopsTheNewCopy)
{
    const HandOverCase& c = GetParam();
    testsupport::FakeDesktopProperties properties;
    testsupport::FakeWindowActivation activation;
    // An unrelated live window shows that some existing window is not enough; only the marked one
    // counts.
    activation.openWindow(0x600001); // some unrelated window
    if (c.mark) {
        properties.preset("hTarvolinWnd32", *c.mark);
        // In the crash case the mark is stored but its window is never opened, so the mark is
        // stale.
        if (c.markedWindowLives)
            activation.openWindow(*c.mark);
    }
    platform::SingleInstance instance(properties, activation);

    EXPECT_EQ(instance.handOverToRunning(), c.expectHandOver) << c.what;
    if (c.expectHandOver) {
        // After a hand-over runningWindow reports the marked window, and exactly that window was
        // activated once.
        EXPECT_EQ(instance.runningWindow(), c.mark);
        EXPECT_EQ(activation.activated(), std::vector<WindowId> { *c.mark });
    } else {
        EXPECT_EQ(instance.runningWindow(), std::nullopt);
        EXPECT_TRUE(activation.activated().empty());
    }
    // Checked in every case: deciding whether to hand over only reads the property.
    EXPECT_TRUE(properties.changes().empty()) << "a copy that hands over touches nothing";
}

INSTANTIATE_TEST_SUITE_P(Marks, SingleInstanceHandOver,
    testing::Values(HandOverCase { "first copy", std::nullopt, false, false },
        HandOverCase { "running copy", 0x1200007, true, true },
        HandOverCase { "left behind by a crash", 0x1200007, false, false },
        HandOverCase { "zero mark", 0, false, false }));

TEST(SingleInstance, AnnouncesAsWindowAndWithdrawsOnlyItsOwnMark)
{
    testsupport::FakeDesktopProperties properties;
    testsupport::FakeWindowActivation activation;
    platform::SingleInstance first(properties, activation);
    platform::SingleInstance service(properties, activation);

    EXPECT_TRUE(first.announce(0x1200007));
    // A copy started beside the first one (SERVICE) marks its own window; the first copy,
    // ending meanwhile, must leave that mark alone.
    EXPECT_TRUE(service.announce(0x1400003));
    // The property now holds the second copy's window, so this withdraw must leave it in place.
    first.withdraw(0x1200007);
    EXPECT_EQ(properties.value("hTarvolinWnd32"), 0x1400003U);
    service.withdraw(0x1400003);
    EXPECT_EQ(properties.value("hTarvolinWnd32"), std::nullopt);

    using Change = testsupport::FakeDesktopProperties::Change;
    // Only three changes: the first copy's withdraw wrote nothing, and removal is recorded as an
    // empty value of type Cardinal.
    EXPECT_EQ(properties.changes(),
        (std::vector<Change> { { "hTarvolinWnd32", 0x1200007, DesktopProperties::Type::Window },
            { "hTarvolinWnd32", 0x1400003, DesktopProperties::Type::Window },
            { "hTarvolinWnd32", std::nullopt, DesktopProperties::Type::Cardinal } }));
}

} // namespace
