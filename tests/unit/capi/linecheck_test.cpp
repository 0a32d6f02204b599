/*
 * Tests the line check, which dials on both B channels and reports each as busy, free or not
 * checkable. FakeLineCheckView records what the window shows and drives time. Each pumpMessages
 * call advances the fake tick count by 50 ms and the clock by one second every 20 pumps, then runs
 * scripted steps that feed CAPI messages into the fake driver. The fixture sets the UI strings and
 * trace directory the check reads. Each test then checks the results shown, the messages put, and
 * that links and the running flag are gone afterwards.
 */
#include "capi/linecheck.h"
#include "capi/linechecklink.h"
#include "capi/linecheckview.h"
#include "unit/capi/capifixture.h"

#include <functional>

using namespace capi;
using namespace capitest;

namespace {

// The line-check window as a record of what the check showed. Every pump moves the fake
// time on by 50 ms and runs the script step of that pump, if any; the user closes the
// window `closeAfter` pumps after the results are shown.
class FakeLineCheckView final : public LineCheckView {
public:
    explicit FakeLineCheckView(testsupport::ScopedServices& services)
        : m_services(services)
    {
    }

    // Sizes marks and results to the line count, so a progress mark or result for a line outside
    // it throws via at().
    bool open(int lines) override
    {
        opened = lines;
        marks.assign(static_cast<size_t>(lines), 0);
        results.assign(static_cast<size_t>(lines), "");
        return true;
    }
    void setMainWindowEnabled(bool enabled) override { mainEnabled.push_back(enabled); }
    void addProgressMark(int line) override { ++marks.at(static_cast<size_t>(line)); }
    void showResult(int line, const std::string& text) override
    {
        results.at(static_cast<size_t>(line)) = text;
    }
    void setButtonText(const std::string& text) override { button = text; }
    // Time moves before the script runs, so a step at pump N sees N times 50 ms elapsed; the step
    // at pump 1 runs at 50 ms.
    void pumpMessages() override
    {
        ++pumps;
        m_services.ticks.advance(50);
        m_msInSecond += 50;
        if (m_msInSecond >= 1000) {
            m_msInSecond -= 1000;
            m_services.clock.advance(1);
        }
        if (auto it = script.find(pumps); it != script.end())
            it->second();
        // Once a button text is set, the window closes after closeAfter more pumps. With
        // closeAfter 2, the counter reaches 3 on the third pump after the results.
        if (!button.empty() && ++m_pumpsAfterResult > closeAfter)
            m_closed = true;
        // Simulates the user closing the window at a fixed pump, with or without results. 0 turns
        // this off.
        if (closeAtPump && pumps == closeAtPump)
            m_closed = true;
    }
    bool closed() const override { return m_closed; }
    // Only records that the check closed the window; closed() is unaffected.
    void close() override { closedByCheck = true; }

    int opened = 0;
    std::vector<int> marks;
    std::vector<std::string> results;
    std::vector<bool> mainEnabled;
    std::string button;
    int pumps = 0;
    int closeAfter = 2;
    int closeAtPump = 0;
    bool closedByCheck = false;
    std::map<int, std::function<void()>> script;

private:
    testsupport::ScopedServices& m_services;
    int m_msInSecond = 0;
    int m_pumpsAfterResult = 0;
    bool m_closed = false;
};

class LineCheckTest : public CapiFixture {
protected:
    LineCheckTest()
    {
        // The check loads these string ids for its button, results, cause line and trace file
        // name.
        services.strings.set(2500, "&Close");
        services.strings.set(2501, ">> busy <<");
        services.strings.set(2502, "* free *");
        services.strings.set(2503, "can not check");
        services.strings.set(2504, "\n***  info: cause: %s\n");
        services.strings.set(2507, "Tarvolin.tr0");
        // Trace files go into dir. The destructor removes the variable so later tests do not see
        // it.
        setenv("TARVOLIN_DIR", dir.path().c_str(), 1);
    }
    ~LineCheckTest() override { unsetenv("TARVOLIN_DIR"); }

    void confirmDial(uint16_t number, uint32_t plci, uint16_t info)
    {
        // A nonzero info makes that line "can not check", as ControllerErrorCannotBeChecked shows.
        driver.deliver(wireMessage(wire::Connect, wire::Conf, number, cat({ le32(plci), le16(info) })));
    }
    void noChannel(uint32_t plci)
    {
        // An INFO indication with cause 0x8A, followed by a disconnect, is what the check reports
        // as busy.
        driver.deliver(
            wireMessage(wire::Info, wire::Ind, 50, cat({ le32(plci), le16(0x0008), { 1, 0x8A } })));
        driver.deliver(wireMessage(wire::Disconnect, wire::Ind, 51, cat({ le32(plci), le16(0x34A2) })));
    }

    FakeLineCheckView view { services };
};

} // namespace

TEST_F(LineCheckTest, BothChannelsBusy)
{
    view.script[1] = [&] {
        confirmDial(0, 0x101, 0);
        confirmDial(1, 0x201, 0);
        noChannel(0x101);
        noChannel(0x201);
    };
    EXPECT_EQ(StartLineCheck(access.get(), view), 1);
    EXPECT_EQ(view.opened, 2);
    EXPECT_EQ(view.results, (std::vector<std::string> { ">> busy <<", ">> busy <<" }));
    EXPECT_EQ(view.button, "&Close");
    // Both dials went out for the dummy number on controller 1.
    const auto dials = putsOf(wire::Connect, wire::Req);
    ASSERT_EQ(dials.size(), 2u);
    EXPECT_EQ(
        structuresOf(dials[0], 6).at(0), (std::vector<uint8_t> { 0x80, '1', '1', '1', '1', '1', '1', '1' }));
    EXPECT_EQ(dials[0][8], 1);
    // The links went away with the check; the main window is enabled again.
    EXPECT_EQ(LinkChain::first(), nullptr);
    EXPECT_EQ(view.mainEnabled.back(), true);
    EXPECT_TRUE(view.closedByCheck);
    EXPECT_FALSE(lineCheckRunning());
}

TEST_F(LineCheckTest, TwoFreeChannelsAreReportedFreeAfterFourSeconds)
{
    view.script[1] = [&] {
        confirmDial(0, 0x101, 0);
        confirmDial(1, 0x201, 0);
    };
    EXPECT_EQ(StartLineCheck(access.get(), view), 1);
    EXPECT_EQ(view.results, (std::vector<std::string> { "* free *", "* free *" }));
    // 4 s at 50 ms per pump, a mark whenever more than 130 ms have passed.
    EXPECT_GE(view.pumps, 80);
    EXPECT_EQ(view.marks[0], view.marks[1]);
    // 80 pumps at 50 ms, with a mark every third pump (150 ms being the first step past 130 ms),
    // gives about 80/3, roughly 26, marks per line.
    EXPECT_NEAR(view.marks[0], 80 / 3, 2);
    // Both calls are cleared at the end.
    const auto clears = putsOf(wire::Disconnect, wire::Req);
    EXPECT_GE(clears.size(), 2u);
    // The PLCI sits little-endian at bytes 8 and 9 of each disconnect request, and clears come in
    // dial order.
    EXPECT_EQ(clears[0][8] | clears[0][9] << 8, 0x101);
    EXPECT_EQ(clears[1][8] | clears[1][9] << 8, 0x201);
}

TEST_F(LineCheckTest, ControllerErrorCannotBeChecked)
{
    view.script[1] = [&] {
        confirmDial(0, 1, 0x3201);
        confirmDial(1, 0x201, 0);
        noChannel(0x201);
    };
    EXPECT_EQ(StartLineCheck(access.get(), view), 1);
    EXPECT_EQ(view.results, (std::vector<std::string> { "can not check", ">> busy <<" }));
}

TEST_F(LineCheckTest, ClosingTheWindowEndsTheCheckWithoutResults)
{
    // Closed at pump 3, before any dial is confirmed, so no result and no button text appear.
    view.closeAtPump = 3;
    EXPECT_EQ(StartLineCheck(access.get(), view), 1);
    EXPECT_EQ(view.results, (std::vector<std::string> { "", "" }));
    EXPECT_TRUE(view.button.empty());
}

TEST_F(LineCheckTest, TracesGoToTheirOwnFilesWhenTracingIsOn)
{
    driver.setManufacturer("AVM Berlin");
    // An access with tracing on. The check writes Tarvolin.tr0 and Tarvolin.tr1 in dir, and the
    // cause line uses format 2504 filled with the cause text.
    CAPIAccess traced(10, 1, 3, 2048, 3, &trace);
    view.script[1] = [&] {
        confirmDial(0, 0x101, 0);
        confirmDial(1, 0x201, 0);
        noChannel(0x101);
        noChannel(0x201);
    };
    EXPECT_EQ(StartLineCheck(&traced, view), 1);
    const std::string first = readFile(dir / "Tarvolin.tr0");
    EXPECT_NE(first.find("$$$$$$$$  StartLineCheck()  $$$$$$$$"), std::string::npos);
    EXPECT_NE(first.find("ISDN-Karte von: AVM Berlin"), std::string::npos);
    EXPECT_NE(first.find("***  info: cause: Kein Kanal frei\n"), std::string::npos);
    EXPECT_NE(readFile(dir / "Tarvolin.tr1").find("StartLineCheck()"), std::string::npos);
}

TEST_F(LineCheckTest, RefusedWithoutAUsableAccessOrWhileRunning)
{
    // A null access is refused.
    EXPECT_EQ(StartLineCheck(nullptr, view), 0);
    driver.failLoad(0);
    // An access built while the library cannot load is refused as well.
    CAPIAccess unbound(10, 1, 3, 2048, 3, nullptr);
    EXPECT_EQ(StartLineCheck(&unbound, view), 0);

    FakeLineCheckView inner(services);
    int nested = -1;
    // A second check started from inside the first one's message loop returns 0, because a check
    // is already running.
    view.script[2] = [&] { nested = StartLineCheck(access.get(), inner); };
    view.closeAtPump = 3;
    EXPECT_EQ(StartLineCheck(access.get(), view), 1);
    EXPECT_EQ(nested, 0);
}
