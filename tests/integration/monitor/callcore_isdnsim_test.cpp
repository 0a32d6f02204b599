// Incoming calls from the simulated exchange through libcapi20 into the call list, answered as
// the settings say.

#include "monitor/commandids.h"
#include "monitorendtoend.h"

using namespace monitore2e;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new SimulatorEnvironment);

class CallCoreEndToEnd : public MonitorEndToEnd { };

TEST_F(CallCoreEndToEnd, DirectoryCallerIsListedCountedAndLeftToRingOn)
{
    settings->directory().AddOrReplace([] {
        callerdata::CallerEntry entry {};
        base::setFixedText(entry.Number, "0301234567");
        base::setFixedText(entry.Name, "Hanse GmbH");
        return entry;
    }());
    settings->RejectHotkey = 0;
    start();

    const auto id = placeCall("301234567");
    ASSERT_TRUE(pumpUntil([&] { return leg(id).reject != 0xFFFF; }));

    EXPECT_EQ(leg(id).reject, 1); // ignored: it rings on at the other terminals
    EXPECT_EQ(leg(id).state, "ignored");
    ASSERT_EQ(window->callList().count(), 1u);
    EXPECT_EQ(window->callList().at(0).callerName(), "Hanse GmbH");
    ASSERT_EQ(view.lines.size(), 1u);
    EXPECT_NE(view.lines[0].find("Hanse GmbH"), std::string::npos);
    EXPECT_EQ(view.status[2520], "1");
    EXPECT_EQ(std::uint32_t { settings->directory().entry(0).CallCount }, 1u);
    EXPECT_FALSE(sim->call(id)->alerted);
}

TEST_F(CallCoreEndToEnd, WithTheRejectKeyAnAvmCardAlertsAndKeepsTheCallPending)
{
    start();
    const auto id = placeCall("301234567");
    ASSERT_TRUE(pumpUntil([&] { return sim->call(id)->alerted; }));
    pumpFor(50ms);
    EXPECT_EQ(leg(id).reject, 0xFFFF); // no CONNECT_RESP: the F12 key may still reject it
    EXPECT_EQ(leg(id).state, "offered");
    EXPECT_EQ(window->callList().count(), 1u);
    EXPECT_TRUE(window->ring().ringing);

    // A second call meanwhile, on the other B channel: the monitor holds the first, so it
    // leaves the second to the telephones (ignore) instead of leaving the exchange waiting.
    const auto second = placeCall("401234567");
    ASSERT_TRUE(pumpUntil([&] { return leg(second).reject != 0xFFFF; }));
    EXPECT_EQ(leg(second).reject, 1);
    EXPECT_EQ(window->callList().count(), 1u);
    ASSERT_TRUE(sim->hangup(second).ok());

    // The caller gives up: the ringing ends.
    ASSERT_TRUE(sim->hangup(id).ok());
    ASSERT_TRUE(pumpUntil([&] { return !window->ring().ringing; }));
}

TEST_F(CallCoreEndToEnd, UnknownGermanCallerShowsThePlaceName)
{
    settings->Language = 0;
    settings->RejectHotkey = 0;
    start();
    placeCall("201123456");
    ASSERT_TRUE(pumpUntil([&] { return !view.lines.empty(); }));
    EXPECT_EQ(window->callList().at(0).callerName(), "<Essen>");
    EXPECT_EQ(window->callList().at(0).displayNumber(), "(0201)123456");
    EXPECT_NE(view.lines[0].find("<Essen>"), std::string::npos);
}

TEST_F(CallCoreEndToEnd, CallWithoutNumberShowsTheConfiguredText)
{
    base::setFixedText(settings->UnknownNumberText, "no number");
    settings->RejectHotkey = 0;
    start();
    placeCall("", 4); // 3.1 kHz audio from the analogue network: no number at all
    ASSERT_TRUE(pumpUntil([&] { return !view.lines.empty(); }));
    EXPECT_EQ(window->callList().at(0).callerNumber(), "<unknown>");
    EXPECT_EQ(view.lines[0].rfind("no number", 0), 0u) << view.lines[0];
}

TEST_F(CallCoreEndToEnd, SameNumberTwiceWithinFiveSecondsIsListedOnce)
{
    settings->InitAfterEveryCall = 1;
    settings->RejectHotkey = 0;
    start();
    const auto first = placeCall("301234567");
    ASSERT_TRUE(pumpUntil([&] { return leg(first).reject != 0xFFFF; }));
    ASSERT_TRUE(sim->hangup(first).ok());
    pumpFor(200ms); // the monitor is made anew after the call

    const auto second = placeCall("301234567");
    pumpFor(500ms);
    EXPECT_EQ(window->callList().count(), 1u);
    EXPECT_EQ(leg(second).reject, 0xFFFF); // neither listed nor answered
    ASSERT_TRUE(sim->hangup(second).ok());
    pumpFor(100ms);

    placeCall("401234567");
    ASSERT_TRUE(pumpUntil([&] { return window->callList().count() == 2u; }));
}

TEST_F(CallCoreEndToEnd, CallerMarkedForRejectionIsListedThenRejectedWithTheBusyTone)
{
    callerdata::CallerEntry nuisance {};
    base::setFixedText(nuisance.Number, "0900111222");
    base::setFixedText(nuisance.Name, "Werbung");
    nuisance.Reject = 1;
    settings->directory().AddOrReplace(nuisance);
    start();

    const auto id = placeCall("900111222");
    ASSERT_TRUE(pumpUntil([&] { return posted(command::Reject, command::AutomaticReject); }));
    ASSERT_EQ(window->callList().count(), 1u);
    EXPECT_EQ(window->callList().at(0).callerName(), "Werbung");
    EXPECT_EQ(std::uint16_t { window->callList().at(0).AutoReject }, 1);
    // The reject command answers it without ringing: accepted, then released with the busy tone.
    ASSERT_TRUE(pumpUntil([&] { return leg(id).reject == 0; }));
    EXPECT_FALSE(sim->call(id)->alerted);
    ASSERT_TRUE(pumpUntil([&] { return sim->call(id)->cause != 0; }));
}

} // namespace
