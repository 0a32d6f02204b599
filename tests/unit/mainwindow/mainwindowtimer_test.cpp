// The 150 ms timer, tick by tick: polling, the start-up retries, the minute, the keys and the
// ringing of a call.

#include "monitor/commandids.h"
#include "unit/mainwindow/mainwindowfixture.h"

#include <algorithm>
#include <functional>

namespace {

using namespace monitortest;
using capitest::wire::Connect;
using capitest::wire::Listen;
using capitest::wire::Req;
using capitest::wire::Resp;

class MainWindowTimer : public MainWindowFixture { };

TEST_F(MainWindowTimer, PollsCapiOnEverySecondTickAndSkipsTicksThatComeTooSoon)
{
    create();
    const int before = driver.waitCalls();
    tick(6);
    EXPECT_EQ(driver.waitCalls() - before, 3);

    // A tick 120 ms or less after the last one is skipped; 121 ms counts.
    services.ticks.advance(120);
    window->OnTimer();
    services.ticks.advance(1);
    window->OnTimer();
    services.ticks.advance(121);
    window->OnTimer();
    EXPECT_EQ(driver.waitCalls() - before, 4);
}

TEST_F(MainWindowTimer, PostsThePeriodicWorkOfTheActionListOnEverySeventhTick)
{
    create();
    tick(6);
    EXPECT_EQ(postedCount(command::ActionPeriodic), 0);
    tick(1);
    EXPECT_EQ(postedCount(command::ActionPeriodic), 1);
    tick(14);
    EXPECT_EQ(postedCount(command::ActionPeriodic), 3);
}

TEST_F(MainWindowTimer, TheSignalMessageDispatchesOnlyWithItsExactParameters)
{
    create();
    const int before = driver.waitCalls();
    window->onSignalMessage(9776, 7788, 112234);
    window->onSignalMessage(9777, 7788, 112233);
    EXPECT_EQ(driver.waitCalls(), before);
    window->onSignalMessage(9776, 7788, 112233);
    EXPECT_EQ(driver.waitCalls(), before + 1);
}

TEST_F(MainWindowTimer, StartUpRetriesShowTheWaitingLinesUntilCapiComesAndRemoveThemThen)
{
    services.strings.set(2094, "** CAPI-interface not ready - please wait **");
    driver.setInstalled(false);
    settings->StartIconic = 1;
    create();
    EXPECT_EQ(window->control().monitor(), nullptr);
    EXPECT_TRUE(view.hidden);

    tick(9);
    EXPECT_TRUE(view.lines.empty());
    tick(1); // tick 10: the first waiting line; the window comes up to show it
    EXPECT_EQ(view.lines, std::vector<std::string> { "** CAPI-interface not ready - please wait **" });
    EXPECT_EQ(view.selection, 0);
    EXPECT_FALSE(view.hidden);
    tick(20);
    EXPECT_EQ(view.lines.size(), 3u);
    EXPECT_EQ(view.selection, 2);

    // From tick 40 on every retry first switches between CAPI 2.0 and 1.1, stored in the settings.
    const int choiceBefore = settings->UseCapi20;
    tick(10);
    EXPECT_EQ(settings->UseCapi20, 0);
    EXPECT_NE(choiceBefore, 0);
    tick(5);
    EXPECT_EQ(settings->UseCapi20, 1);
    EXPECT_TRUE(settings->SettingsDirty);

    // The driver comes (tick 45): the next retry (tick 50) registers and listens.
    driver.setInstalled(true);
    tick(4);
    EXPECT_EQ(window->control().monitor(), nullptr);
    tick(1);
    ASSERT_NE(window->control().monitor(), nullptr);
    EXPECT_EQ(putsOf(Listen, Req).size(), 1u);
    EXPECT_TRUE(view.lines.empty());
    EXPECT_EQ(postedCount(command::RebuildList), 1);

    // No more lines and no more attempts.
    tick(30);
    EXPECT_TRUE(view.lines.empty());
    EXPECT_EQ(driver.registrations().size(), 1u);
}

TEST_F(MainWindowTimer, WithoutCapiAfterTheFirstMinuteTheProgramWaitsForTheRouterAndTakesItWhenItComes)
{
    services.strings.set(2094, "wait");
    driver.setInstalled(false);
    create();
    tick(399);
    EXPECT_TRUE(window->startupPhase());
    EXPECT_EQ(std::count(view.lines.begin(), view.lines.end(), "wait"), 39);
    tick(1);
    EXPECT_FALSE(window->startupPhase());
    EXPECT_EQ(window->minutes(), 1);
    // The start-up's lines give way to one that stays while the router is away.
    EXPECT_EQ(view.lines, std::vector<std::string> { "wait" });
    EXPECT_TRUE(window->reconnecting());

    // The router comes: within the longest wait between tries the monitor registers and listens.
    driver.setInstalled(true);
    tick(mainwindow::MainWindow::LongestReconnectDelay / mainwindow::MainWindow::TimerPeriod + 1);
    ASSERT_NE(window->control().monitor(), nullptr);
    EXPECT_FALSE(window->reconnecting());
    EXPECT_TRUE(view.lines.empty());
    EXPECT_EQ(putsOf(Listen, Req).size(), 1u);
    // The user can still switch it off and on by hand.
    window->command(command::Deactivate);
    window->command(command::Deactivate);
    EXPECT_NE(window->control().monitor(), nullptr);
}

// A message box that runs the test's code while it is open, as the user's reading time.
class OpenMessageBox final : public platform::MessageBox {
public:
    platform::MessageAnswer show(std::string_view text, std::string_view caption, platform::MessageIcon,
        platform::MessageButtons) override
    {
        shown.emplace_back(std::string(text), std::string(caption));
        if (whileOpen)
            whileOpen();
        return platform::MessageAnswer::Ok;
    }
    std::function<void()> whileOpen;
    std::vector<std::pair<std::string, std::string>> shown;
};

TEST_F(MainWindowTimer, WithoutCapiAtTheEndOfTheFirstMinuteTheHelpOpensOnceAndTheTriesGoOnMeanwhile)
{
    for (int id = 2103; id <= 2108; ++id)
        services.strings.set(id, std::to_string(id) + ";");
    services.strings.set(2109, "no CAPI");
    OpenMessageBox box;
    platform::services().messageBox = &box;
    driver.setFileDescriptor(77);
    driver.setInstalled(false);
    create();
    tick(399);
    deliverPosted();
    EXPECT_TRUE(box.shown.empty());

    // The minute ends: the help opens after the tick, and the timer runs while it is open.
    tick(1);
    EXPECT_TRUE(box.shown.empty());
    bool registeredWhileOpen = false;
    box.whileOpen = [&] {
        driver.setInstalled(true);
        tick(mainwindow::MainWindow::LongestReconnectDelay / mainwindow::MainWindow::TimerPeriod + 1);
        registeredWhileOpen = window->control().monitor() != nullptr;
    };
    deliverPosted();
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].first, "2103;2104;2105;2106;2107;2108;");
    EXPECT_EQ(box.shown[0].second, "no CAPI");
    EXPECT_TRUE(registeredWhileOpen);

    // Lost again later, the router is waited for without another help.
    box.whileOpen = nullptr;
    connection.peerGone = true;
    driver.setInstalled(false);
    tick(mainwindow::MainWindow::TicksPerMinute * 2);
    deliverPosted();
    EXPECT_TRUE(window->reconnecting());
    EXPECT_EQ(box.shown.size(), 1u);
}

TEST_F(MainWindowTimer, WithCapiAtTheEndOfTheFirstMinuteNoHelpOpens)
{
    create();
    ASSERT_NE(window->control().monitor(), nullptr);
    tick(mainwindow::MainWindow::TicksPerMinute);
    deliverPosted();
    EXPECT_TRUE(services.messageBox.shown().empty());
}

TEST_F(MainWindowTimer, ADeletedWaitingLineTakesNoCallWithIt)
{
    services.strings.set(2094, "wait");
    driver.setInstalled(false);
    create();
    window->callList().Append(callerdata::CallRecord::Cleared());
    tick(20);
    ASSERT_EQ(view.lines.size(), 2u);
    view.selection = 0;
    window->command(command::DeleteLine);
    EXPECT_EQ(view.lines.size(), 1u);
    EXPECT_EQ(window->callList().count(), 1u);
}

TEST_F(MainWindowTimer, ChangedSettingsAreWrittenEveryMinute)
{
    create();
    const auto file = dir / "Tarvolin.dat";
    tick(100);
    settings->ZeroPadding = 9;
    settings->markDirty();
    tick(299);
    EXPECT_FALSE(std::filesystem::exists(file));
    tick(1);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(capitest::readFile(file).find("$7 9\r\n"), std::string::npos);
    EXPECT_FALSE(settings->SettingsDirty);
}

TEST_F(MainWindowTimer, F12TwiceDuringOneCallRejectsOnceAndTheNextCallRearmsIt)
{
    create();
    window->callAnnounced();
    keys.press(platform::Key::F12);
    tick(3);
    keys.release(platform::Key::F12);
    tick(1);
    keys.press(platform::Key::F12);
    tick(2);
    EXPECT_EQ(postedCount(command::Reject), 1);
    // Ctrl+F12 belongs to the same once-per-call rule.
    hotKey.press(platform::Modifiers::Control, platform::Key::F12);
    EXPECT_EQ(postedCount(command::Reject), 1);

    window->callAnnounced();
    tick(1);
    EXPECT_EQ(postedCount(command::Reject), 2);
}

TEST_F(MainWindowTimer, TheKeysRejectOnlyWhileACallRingsAndTheOptionIsOn)
{
    create();
    keys.press(platform::Key::F12);
    hotKey.press(platform::Modifiers::Control, platform::Key::F12);
    tick(2);
    EXPECT_EQ(postedCount(command::Reject), 0);

    window->callAnnounced();
    hotKey.press(platform::Modifiers::Control, platform::Key::F12);
    EXPECT_EQ(postedCount(command::Reject), 1);

    settings->RejectHotkey = 0;
    window->callAnnounced();
    tick(2);
    window->onHotKey(command::RejectHotKeyId);
    EXPECT_EQ(postedCount(command::Reject), 1);
}

TEST_F(MainWindowTimer, TheRingCounterEndsTheRingingAndAnswersThePendingCallWithIgnore)
{
    create(pendingFactory());
    incomingCall(0x201, "301234567");
    ASSERT_EQ(pending->callers, std::vector<std::string> { "301234567" });
    ASSERT_TRUE(pending->callPending());
    window->callAnnounced();
    window->ring().RingCounter = 3;

    tick(2);
    EXPECT_TRUE(window->ring().ringing);
    EXPECT_TRUE(putsOf(Connect, Resp).empty());
    tick(1);
    EXPECT_FALSE(window->ring().ringing);
    const auto responses = putsOf(Connect, Resp);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0][12], 1); // ignore
    EXPECT_EQ(postedCount(command::RecreateMonitor), 0);
}

TEST_F(MainWindowTimer, WithContinueWhileRingingTheAnimationRunsOnUntilTheCallIsAnswered)
{
    create(pendingFactory());
    incomingCall(0x201, "301234567");
    window->callAnnounced();
    window->ringOptions().RingFlags = actions::RingSettings::ContinueWhileRinging;
    window->ring().RingCounter = 2;
    tick(2);
    EXPECT_EQ(window->ring().RingCounter, 4);
    EXPECT_TRUE(window->ring().ringing);

    // The caller hangs up: the link ends the call, and the animation runs out.
    driver.deliver(capitest::wireMessage(capitest::wire::Disconnect, capitest::wire::Ind, 0x110,
        capitest::cat({ capitest::le32(0x201), capitest::le16(0x3490) })));
    capi::LinkChain::GetAndDisp();
    tick(4);
    EXPECT_EQ(window->ring().RingCounter, 0);
    EXPECT_FALSE(window->ring().ringing);
    EXPECT_TRUE(putsOf(Connect, Resp).empty());
}

TEST_F(MainWindowTimer, AResKlingelOnAPendingCallReinitialisesWhenTheSettingAsksForIt)
{
    settings->InitAfterEveryCall = 1;
    create(pendingFactory());
    incomingCall(0x201, "301234567");
    window->callAnnounced();
    window->ResKlingel();
    EXPECT_EQ(postedCount(command::RecreateMonitor), 1);
    deliverPosted();
    // The registration is made anew and listens again.
    EXPECT_EQ(driver.registrations().size(), 2u);
    EXPECT_EQ(putsOf(Listen, Req).size(), 2u);
}

TEST_F(MainWindowTimer, TheTrayIconAnimatesWhileTheWindowIsInTheTray)
{
    settings->StartIconic = 1;
    create();
    window->callAnnounced();
    window->ring().RingCounter = 6;
    view.trayIcons.clear();
    tick(7);
    // Counter 5, 4, 3, 2, 1, 0: 400, 100, 200, 300, 400, then "a call came in".
    EXPECT_EQ(view.trayIcons, (std::vector<int> { 400, 100, 200, 300, 400, 110 }));

    // Any use of the icon brings back the normal one.
    window->onTrayEvent(mainwindow::MainWindow::TrayEvent::LeftButtonDown);
    EXPECT_EQ(view.trayIcon, 100);
    EXPECT_FALSE(view.hidden);
}

TEST_F(MainWindowTimer, RingingEffectsFollowTheCounter)
{
    create();
    view.lines = { "a", "b", "c" };
    auto& ringOptions = window->ringOptions();
    ringOptions.AllWindowsFlash = 1;
    ringOptions.ListFlash = 1;
    window->callAnnounced();
    window->ring().colourAction = true;
    window->ring().rememberedWindow = 0x99;
    activation.openWindow(0x99);
    window->ring().RingCounter = 5;
    tick(5);

    EXPECT_EQ(view.windowsCollected, 1);
    // Counter 4, 3, 2, 1, 0: shown at 4 and 0, hidden at 2.
    EXPECT_EQ(view.windowsHidden, (std::vector<bool> { false, true, false }));
    // The list selection alternates on even values: last line, none, last line.
    EXPECT_EQ(view.selections, (std::vector<int> { 2, -1, 2 }));
    // The caption pane cycles through four colours and gets its own back at the end.
    EXPECT_EQ(view.captionColours,
        (std::vector<uint32_t> { 0x000000FF, 0x00FF0000, 0x0000FF00, 0x0000FFFF, 0x80000000 }));
    EXPECT_EQ(activation.activated(), std::vector<platform::WindowId> { 0x99 });
    EXPECT_FALSE(window->ring().colourAction);
}

TEST_F(MainWindowTimer, AWindowRaisedForACallGoesBackToTheTrayAfterTheAnimation)
{
    create();
    window->ring().raisedForCall = true;
    window->ring().RingCounter = 2;
    tick(1);
    EXPECT_FALSE(view.hidden);
    tick(1);
    EXPECT_TRUE(view.hidden);
    EXPECT_FALSE(window->ring().raisedForCall);
}

TEST_F(MainWindowTimer, BeepsSoundOnePerTick)
{
    create();
    window->ring().beepCount = 3;
    tick(5);
    EXPECT_EQ(view.beeps, 3);
}

TEST_F(MainWindowTimer, TheLedFlashesEveryThirdTickAndIsLeftAsTheUserHadIt)
{
    create();
    led.setLit(true);
    window->ring().ledFlasher = true;
    tick(7); // ticks 3 and 6
    EXPECT_EQ(led.toggles(), 2);
    tick(2); // tick 9
    EXPECT_EQ(led.toggles(), 3);
    EXPECT_EQ(led.scrollLockLit(), false);

    window->onTrayEvent(mainwindow::MainWindow::TrayEvent::LeftDoubleClick);
    EXPECT_FALSE(window->ring().ledFlasher);
    EXPECT_EQ(led.scrollLockLit(), true);
    tick(6);
    EXPECT_EQ(led.toggles(), 4);
}

TEST_F(MainWindowTimer, AMessageBoxOpenedByATickDoesNotLetTheTickRunInsideItself)
{
    // A registration the driver refuses shows a message box; while it is open the event loop
    // keeps delivering timer ticks.
    driver.refuseRegister(0x1001);
    settings->StartIconic = 1;
    create();
    const size_t boxes = services.messageBox.shown().size();
    int nested = 0;
    driver.refuseRegister(0x1001);
    // Every box the tick shows gets a nested tick, as the toolkit's modal loop would deliver.
    struct Nesting : platform::MessageBox {
        platform::MessageBox& inner;
        std::function<void()> during;
        Nesting(platform::MessageBox& box, std::function<void()> f)
            : inner(box)
            , during(std::move(f))
        {
        }
        platform::MessageAnswer show(std::string_view text, std::string_view caption,
            platform::MessageIcon icon, platform::MessageButtons buttons) override
        {
            during();
            return inner.show(text, caption, icon, buttons);
        }
    } nesting(services.messageBox, [&] {
        ++nested;
        tick(5);
    });
    platform::services().messageBox = &nesting;
    tick(5);
    platform::services().messageBox = &services.messageBox;
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(services.messageBox.shown().size(), boxes + 1);
}

} // namespace
