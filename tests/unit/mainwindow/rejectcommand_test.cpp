// The reject command (129) on a ringing call, through the call core and the real CallMonitor
// over the fake driver: the busy tone, the announcement, the option and its confirmation, the
// monitor's own rejects and the hidden toggle of the marker files.

#include "mainwindow/callcore.h"
#include "monitor/commandids.h"
#include "monitor/monitorstate.h"
#include "unit/mainwindow/callcorefixture.h"

#include <fstream>
#include <gtest/gtest.h>

using monitor::MonitorState;
using monitortest::CallCoreTest;
using platform::MessageAnswer;

namespace {

constexpr uint32_t kPlci = 0x0101;

class RejectCommandTest : public CallCoreTest {
protected:
    RejectCommandTest()
    {
        services.strings.set(2029, "\nPlease first activate with menu 'Options/General' ");
        services.strings.set(2032, " won't hear a busy-signal, even when 'knocking' is disabled.");
        services.strings.set(102, "Note");
        services.strings.set(2033, "Really reject the current caller ?");
        services.strings.set(2034, "Reject");
        services.strings.set(2126, "Reject: Sending busy-tone");
        settings->RejectConfirm = 0;
    }

    // Runs the command as a key, the menu or the monitor sends it, and what it posts.
    void reject(intptr_t lParam = 0)
    {
        window->command(command::Reject, lParam);
        deliverPosted();
    }

    size_t disconnects() const { return putsOf(0x04, 0x80).size(); }
    MonitorState& monitorState() { return *core->monitorState(); }
    // The mark stands at the end of the number column.
    bool lastLineMarked() const
    {
        return !view.lines.empty() && view.lines.back().find(" X") != std::string::npos;
    }
};

TEST_F(RejectCommandTest, TheBusyToneAcceptsTheCallReleasesItAtOnceAndMarksItsLine)
{
    start();
    call(kPlci, "301234567");
    ASSERT_EQ(lastResponse(), std::nullopt);
    ASSERT_FALSE(lastLineMarked());

    reject();

    EXPECT_EQ(lastResponse(), 0);
    EXPECT_EQ(disconnects(), 1u);
    EXPECT_EQ(view.status[2500], "Reject: Sending busy-tone");
    EXPECT_TRUE(window->callList().last().isRejectedByCommand());
    EXPECT_TRUE(lastLineMarked());
    EXPECT_EQ(view.selection, 0);
    EXPECT_TRUE(services.messageBox.shown().empty());
    EXPECT_EQ(monitorState().MonitorMode, MonitorState::Mode::Idle);
}

TEST_F(RejectCommandTest, TheUsersAnnouncementIsPlayedInsteadWhenTheBusyToneIsNotChosen)
{
    const std::string file = (dir / "weg.alw").string();
    std::ofstream(file) << "announcement";
    settings->RejectByBusyTone = 0;
    base::setFixedText(settings->RejectMessageFile, file);
    start();
    call(kPlci, "301234567");

    reject();

    // Accepted for the announcement, which is played once the connection is up.
    EXPECT_EQ(lastResponse(), 0);
    EXPECT_EQ(disconnects(), 0u);
    EXPECT_EQ(monitorState().MonitorMode, MonitorState::Mode::RejectAnnouncement);
    EXPECT_EQ(monitorState().AnnouncementFile, file);
    EXPECT_EQ(postedCount(command::BusyTone), 0);
    EXPECT_TRUE(lastLineMarked());
}

TEST_F(RejectCommandTest, AManualRejectExplainsTheOptionOrAsksAndOnlyYesRejects)
{
    struct Case {
        const char* what;
        int32_t option;
        int32_t confirm;
        std::optional<MessageAnswer> answer;
        const char* caption;
        bool rejected;
    };
    const Case cases[] = {
        { "option off: the explanation only", 0, 1, std::nullopt, "Note", false },
        { "confirmation answered No", 1, 1, MessageAnswer::No, "Reject", false },
        { "confirmation cancelled", 1, 1, MessageAnswer::Cancel, "Reject", false },
        { "confirmation answered Yes", 1, 1, MessageAnswer::Yes, "Reject", true },
        { "no confirmation asked", 1, 0, std::nullopt, nullptr, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings->RejectConfirm = c.confirm;
        settings->RejectHotkey = 1;
        start();
        call(kPlci, "301234567");
        // The option decides how the call is answered; switched off after the call, the call is
        // kept pending and only the reject command speaks of it.
        settings->RejectHotkey = c.option;
        services.messageBox.clear();
        if (c.answer)
            services.messageBox.answerNext(*c.answer);

        reject();

        if (c.caption != nullptr) {
            ASSERT_EQ(services.messageBox.shown().size(), 1u);
            EXPECT_EQ(services.messageBox.shown()[0].caption, c.caption);
        } else {
            EXPECT_TRUE(services.messageBox.shown().empty());
        }
        EXPECT_EQ(lastResponse(), c.rejected ? std::optional<uint16_t>(0) : std::nullopt);
        EXPECT_EQ(disconnects(), c.rejected ? 1u : 0u);
        EXPECT_EQ(core->monitorState() != nullptr && window->control().monitor()->callPending(), !c.rejected);
        EXPECT_EQ(lastLineMarked(), c.rejected);
        hangUp(kPlci);
        window.reset();
        core.reset();
    }
}

TEST_F(RejectCommandTest, TheMonitorsOwnRejectNeverAsksAndKeepsTheAnnouncementItChose)
{
    settings->RejectHotkey = 1;
    settings->RejectConfirm = 1;
    settings->RejectByBusyTone = 0;
    base::setFixedText(settings->RejectMessageFile, (dir / "user.alw").string());
    start();
    call(kPlci, "301234567");
    // Chosen while the call was built (the directory, the own number's rule, the timed reject).
    monitorState().AnnouncementFile = (dir / "chosen.alw").string();
    // The option may be off for the keys: the monitor's decision stands all the same.
    settings->RejectHotkey = 0;

    reject(command::AutomaticReject);

    EXPECT_TRUE(services.messageBox.shown().empty());
    EXPECT_EQ(lastResponse(), 0);
    EXPECT_EQ(monitorState().MonitorMode, MonitorState::Mode::RejectAnnouncement);
    EXPECT_EQ(monitorState().AnnouncementFile, (dir / "chosen.alw").string());
}

TEST_F(RejectCommandTest, AnAnsweredCallIsNotMarkedAndWithoutAMonitorOnlyTheLineIs)
{
    start();
    call(kPlci, "301234567");
    reject();
    ASSERT_EQ(lastResponse(), 0);
    window->callList().last().CallFlags = 0;

    // The same call again: it has been answered, so its line stays as it is.
    reject();
    EXPECT_FALSE(window->callList().last().isRejectedByCommand());

    // Without a monitor (deactivated) there is nothing to answer; the line is marked.
    window->command(command::Deactivate);
    ASSERT_EQ(window->control().monitor(), nullptr);
    driver.clearPuts();
    reject();
    EXPECT_TRUE(window->callList().last().isRejectedByCommand());
    EXPECT_TRUE(driver.puts().empty());
}

TEST_F(RejectCommandTest, ANetworkClientAsksItsServerAndEndsTheRinging)
{
    parts.network.role = net::NetworkRole::Client;
    start();
    parts.log.clear();
    window->callList().Append(callerdata::CallRecord::Cleared());
    window->ring().ringing = true;

    reject();

    EXPECT_EQ(parts.log, std::vector<std::string> { "reject at server" });
    EXPECT_FALSE(window->ring().ringing);
    EXPECT_TRUE(window->callList().last().isRejectedByCommand());
}

TEST_F(RejectCommandTest, F11SwitchesTheMarkerFilesRejectsOffAndOnAgain)
{
    std::ofstream(dir / "ISDNUabw.000").put('\n');
    start();
    auto suppressed = [&](uint32_t plci) {
        clearPosted();
        call(plci, std::vector<uint8_t> { 1, 0x01 }); // an ISDN caller without digits
        const bool rejected = postedCount(command::Reject) == 1;
        hangUp(plci);
        return rejected;
    };
    EXPECT_TRUE(suppressed(0x0101));
    window->command(command::DeMute);
    EXPECT_FALSE(suppressed(0x0201));
    window->command(command::DeMute);
    EXPECT_TRUE(suppressed(0x0301));
}

} // namespace
