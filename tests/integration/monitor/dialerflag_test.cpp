// The "DialerActivFlag" on the desktop, set by another program with xprop on a real (virtual)
// X display, keeps calls out of the list while it is set.

#include "monitorendtoend.h"
#include "support/commandrunner.h"
#include "support/xvfbserver.h"

using namespace monitore2e;

namespace {

// The display comes first: the desktop services connect to it at their first use and keep
// that connection for the life of the process. The server is a static made before them, so it
// goes after them at the end, never under an open connection.
class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override { server(); }
    static testsupport::XvfbServer& server()
    {
        static testsupport::XvfbServer instance;
        return instance;
    }
};

const auto* const display = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);
const auto* const environment = ::testing::AddGlobalTestEnvironment(new SimulatorEnvironment);

void setDialerFlag(int value)
{
    const auto result = testsupport::runCommand({ "xprop", "-root", "-f", "DialerActivFlag", "32c", "-set",
        "DialerActivFlag", std::to_string(value) });
    ASSERT_EQ(result.exitCode, 0) << result.output;
}

class DialerFlagEndToEnd : public MonitorEndToEnd { };

TEST_F(DialerFlagEndToEnd, CallsAreHiddenWhileADiallerHasTheFlagSet)
{
    settings->RejectHotkey = 1;
    start();

    setDialerFlag(1);
    const auto hidden = placeCall("301234567");
    ASSERT_TRUE(pumpUntil([&] { return leg(hidden).reject != 0xFFFF; }));
    EXPECT_EQ(leg(hidden).reject, 1); // left to the other terminals, not kept for a reject
    EXPECT_TRUE(window->callList().empty());
    EXPECT_TRUE(view.lines.empty());
    ASSERT_TRUE(sim->hangup(hidden).ok());
    pumpFor(50ms);

    setDialerFlag(0);
    const auto shown = placeCall("301234567");
    ASSERT_TRUE(pumpUntil([&] { return sim->call(shown)->alerted; }));
    EXPECT_EQ(window->callList().count(), 1u);
}

} // namespace
