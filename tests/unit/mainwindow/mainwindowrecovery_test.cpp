// The main window when the router's end of the CAPI connection goes away and comes back.

#include "monitor/commandids.h"
#include "unit/mainwindow/mainwindowfixture.h"

#include <algorithm>

namespace {

using namespace monitortest;

class MainWindowRecovery : public MainWindowFixture {
protected:
    static constexpr int Descriptor = 77;

    MainWindowRecovery()
    {
        services.strings.set(2094, "wait");
        driver.setFileDescriptor(Descriptor);
    }

    // Runs ticks until the program has looked for the driver `checks` times in all; the ticks'
    // time then, in milliseconds.
    uint32_t tickUntilDriverCheck(int checks, int limit = 200)
    {
        for (int i = 0; i < limit && driver.installedChecks() < checks; ++i)
            tick();
        return services.ticks.ticks();
    }

    size_t waitingLines() const
    {
        return static_cast<size_t>(std::count(view.lines.begin(), view.lines.end(), "wait"));
    }
};

TEST_F(MainWindowRecovery, ALostConnectionIsShownReleasedAndRegisteredAgainWithGrowingWaits)
{
    create();
    tick(mainwindow::MainWindow::TicksPerMinute); // past the start-up's own retries
    ASSERT_NE(window->control().monitor(), nullptr);
    ASSERT_EQ(loop.watchedDescriptor(), Descriptor);
    view.lines = { "a call" };

    // The router goes: its connection reports readable and ends.
    connection.peerGone = true;
    driver.setInstalled(false); // the router is away
    ASSERT_TRUE(loop.fire(Descriptor));
    EXPECT_FALSE(loop.watchEnabled(Descriptor)); // not asked again inside the loop
    tick();
    EXPECT_EQ(window->control().monitor(), nullptr);
    EXPECT_EQ(driver.released(), std::vector<unsigned> { 1 });
    EXPECT_TRUE(window->reconnecting());
    // The calls stay; the waiting line comes beside them, and the tray tells it too.
    EXPECT_EQ(view.lines, (std::vector<std::string> { "a call", "wait" }));
    EXPECT_EQ(view.trayTip, "wait");

    // A minute of tries a second apart, then after 2, 4, 8 and then every 10 seconds.
    const int before = driver.installedChecks();
    uint32_t previous = services.ticks.ticks();
    std::vector<uint32_t> waits;
    for (int i = 1; i <= 65; ++i) {
        const uint32_t at = tickUntilDriverCheck(before + i);
        waits.push_back((at - previous + 75) / 1000 * 1000);
        previous = at;
    }
    std::vector<uint32_t> expected(60, 1000);
    expected.insert(expected.end(), { 2000, 4000, 8000, 10000, 10000 });
    EXPECT_EQ(waits, expected);
    EXPECT_EQ(waitingLines(), 1u);

    // The router is back: the next try registers, listens and takes the line away.
    connection.peerGone = false;
    driver.setInstalled(true);
    tickUntilDriverCheck(driver.installedChecks() + 1);
    ASSERT_NE(window->control().monitor(), nullptr);
    EXPECT_FALSE(window->reconnecting());
    EXPECT_EQ(loop.watchedDescriptor(), Descriptor);
    EXPECT_TRUE(loop.watchEnabled(Descriptor));
    EXPECT_EQ(waitingLines(), 0u);
    EXPECT_EQ(view.trayTip, view.title());
}

TEST_F(MainWindowRecovery, TheTimerFindsALossThatTheDescriptorDidNotReport)
{
    create();
    connection.peerGone = true;
    tick(mainwindow::MainWindow::ConnectionCheckTicks);
    EXPECT_EQ(window->control().monitor(), nullptr);
    EXPECT_TRUE(window->reconnecting());
}

TEST_F(MainWindowRecovery, AConnectionThatStaysIsNeverReleased)
{
    create();
    for (int i = 0; i < 3; ++i)
        loop.fire(Descriptor);
    tick(30);
    EXPECT_NE(window->control().monitor(), nullptr);
    EXPECT_TRUE(driver.released().empty());
    EXPECT_FALSE(window->reconnecting());
}

TEST_F(MainWindowRecovery, TheRingingOfACallEndsWithTheLine)
{
    create();
    window->callAnnounced();
    window->ring().RingCounter = 12;
    connection.peerGone = true;
    tick(mainwindow::MainWindow::ConnectionCheckTicks);
    EXPECT_EQ(window->ring().RingCounter, 0);
    EXPECT_FALSE(window->ring().ringing);
}

TEST_F(MainWindowRecovery, DeactivatingEndsTheWaitAndActivatingRegisters)
{
    create();
    connection.peerGone = true;
    driver.setInstalled(false); // the router is away
    tick(mainwindow::MainWindow::ConnectionCheckTicks);
    ASSERT_TRUE(window->reconnecting());
    window->command(command::Deactivate);
    tick();
    EXPECT_FALSE(window->reconnecting());
    EXPECT_EQ(waitingLines(), 0u);

    connection.peerGone = false;
    driver.setInstalled(true);
    window->command(command::Deactivate);
    EXPECT_NE(window->control().monitor(), nullptr);
}

} // namespace
