/*
 * Tests CallActions end to end against an action list file in a temporary directory: each test
 * writes Tarvolin.Act, calls load with a fake host, then drives run, periodic, toggleTimedReject,
 * muteCd or unload and checks what the fakes recorded. The launcher, sound player, host and media
 * players record every request and answer as the test tells them. ScopedServices supplies the
 * scripted message box, the fake clock and the string table whose texts the reports and special
 * rules are checked against.
 */
#include "actions/actionhost.h"
#include "actions/actionlistfile.h"
#include "actions/callactions.h"
#include "actions/ringsettings.h"
#include "callerdata/callrecord.h"
#include "platform/programlauncher.h"
#include "platform/soundplayer.h"
#include "support/fakemediaplayers.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>

using actions::CallActions;

namespace {

struct Launcher final : platform::ProgramLauncher {
    // Records every request; a start succeeds only when starts is set and there is at least one
    // word.
    bool start(const std::vector<std::string>& words) override
    {
        started.push_back(words);
        return starts && !words.empty();
    }
    std::vector<std::vector<std::string>> started;
    bool starts = true;
};

struct Sound final : platform::SoundPlayer {
    bool play(const std::filesystem::path& file) override
    {
        played.push_back(file);
        return plays;
    }
    void stop() override { }
    // Keeps the handler so a test can call it as the player would on a device failure.
    void setFailureHandler(std::function<void(const std::string&)> handler) override { onFailure = std::move(handler); }
    std::vector<std::filesystem::path> played;
    std::function<void(const std::string&)> onFailure;
    bool plays = true;
};

struct Host final : actions::ActionHost {
    void dial(const std::string& number) override { dialled.push_back(number); }
    void showWindow() override { ++shown; }
    std::string title() const override { return shownTitle; }
    void setTitle(const std::string& title) override { shownTitle = title; }
    // The user's answer in the timed reject's dialog: the values, or Cancel.
    bool chooseTimedReject(actions::RingSettings& ring) override
    {
        // Records the settings the dialog was opened with before deciding, so a cancelled dialog
        // is still visible to the test.
        shownTimedReject = ring;
        if (!timedRejectChoice)
            return false;
        ring = *timedRejectChoice;
        return true;
    }
    std::vector<std::string> dialled;
    std::optional<actions::RingSettings> shownTimedReject;
    std::optional<actions::RingSettings> timedRejectChoice;
    int shown = 0;
    std::string shownTitle = "Tarvolin";
};

class CallActionsTest : public ::testing::Test {
protected:
    // Gives the numeric string keys English texts, so the special patterns and the failure report
    // come out as the literals the tests compare with.
    CallActionsTest()
    {
        services.strings.set(1001, "<other calls>");
        services.strings.set(2412, "<unknown>");
        services.strings.set(2413, "<?? ISDN>");
        services.strings.set(1031, "<rejected>");
        services.strings.set(1002, "Action \"%s\" could not be completed. Please check the access-path.");
    }

    // Binary mode keeps the CRLF line ends exactly as written; readActions reads the file back
    // byte for byte the same way.
    void writeActions(const std::string& text)
    {
        std::ofstream(dir / "Tarvolin.Act", std::ios::binary) << text;
    }

    std::string readActions() const
    {
        std::ifstream in(dir / "Tarvolin.Act", std::ios::binary);
        return { std::istreambuf_iterator<char>(in), {} };
    }

    // Starts from a cleared record and sets service 1, so calls differ only in number, name and
    // called number.
    static callerdata::CallRecord call(const char* number, const char* name, const char* called = "25")
    {
        callerdata::CallRecord record = callerdata::CallRecord::Cleared();
        record.setCallerNumber(number);
        record.setCallerName(name);
        record.setCalledNumber(called);
        record.Service = 1;
        return record;
    }

    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    Launcher launcher;
    Sound sound;
    Host host;
    testsupport::FakeMediaPlayers players;
    // Declared last: members are built in declaration order, so the services, directory and fakes
    // it refers to exist before it and are destroyed after it.
    CallActions actions { dir.path(), launcher, sound, players };
};

TEST_F(CallActionsTest, AProgramGetsTheCallsDataAsWholeWordsWhateverTheNameHolds)
{
    writeActions("# 2 0 1 0 24 0 0 0 0\r\n"
                 "<other calls>||0|0\r\n<unknown>||0|0\r\n<?? ISDN>||0|0\r\n<rejected>||0|0\r\n"
                 "0201*|/usr/bin/notify-caller --name $N $R '$M' $D|0|0\r\n");
    actions.load(host);
    // The name holds quotes, a semicolon and spaces; the expected words show it arrives as one
    // argument, and the quotes around $M in the command are gone, leaving the called number 25,
    // with $D giving the service 1.
    actions.run(call("0201123456", "x\"; rm -rf ~; \" 'a b'"));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0],
        (std::vector<std::string> { "/usr/bin/notify-caller", "--name", "x\"; rm -rf ~; \" 'a b'", "0201123456",
            "25", "1" }));
    EXPECT_TRUE(services.messageBox.shown().empty());
}

TEST_F(CallActionsTest, SoundsDialsAndNothingByTheirCommands)
{
    writeActions("<other calls>|*|0|0\r\n<unknown>||0|0\r\n<?? ISDN>||0|0\r\n<rejected>||0|0\r\n"
                 "0201*|Klingel.WAV|0|0\r\n"
                 "0301*|/tmp/sounds/$R.wav|0|0\r\n"
                 "0401*|?0221 987|0|0\r\n");
    actions.load(host);
    actions.run(call("0201123456", "a"));
    actions.run(call("0301123456", "b"));
    actions.run(call("0401123456", "c"));
    actions.run(call("0501123456", "d")); // rule 0 says "*": nothing at all
    // A relative sound name resolves into the action list's directory; an absolute one is played
    // as written once $R is replaced by the caller's number.
    EXPECT_EQ(sound.played,
        (std::vector<std::filesystem::path> { dir / "Klingel.WAV", "/tmp/sounds/0301123456.wav" }));
    // The leading ? makes the rest of the command a number to dial, its space kept.
    EXPECT_EQ(host.dialled, std::vector<std::string> { "0221 987" });
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(CallActionsTest, AnActionThatCannotRunIsReportedUnlessTheUserSaidNot)
{
    writeActions("<other calls>|no-such-program $R|0|0\r\n<unknown>||0|0\r\n<?? ISDN>||0|0\r\n"
                 "<rejected>||0|0\r\n0201*|gone.wav|0|0\r\n");
    actions.load(host);
    launcher.starts = false;
    sound.plays = false;
    // Rule 0 catches 0301…, whose program cannot start; 0201… hits gone.wav, which cannot play:
    // two reports, each naming the command after substitution.
    actions.run(call("0301123456", "b"));
    actions.run(call("0201123456", "a"));
    // A device that fails while a sound plays is reported when the player says so.
    sound.onFailure("/tmp/ring.wav");
    ASSERT_EQ(services.messageBox.shown().size(), 3u);
    EXPECT_EQ(services.messageBox.shown()[0].text,
        "Action \"no-such-program 0301123456\" could not be completed. Please check the access-path.");
    EXPECT_EQ(services.messageBox.shown()[1].text,
        "Action \"gone.wav\" could not be completed. Please check the access-path.");
    EXPECT_NE(services.messageBox.shown()[2].text.find("/tmp/ring.wav"), std::string::npos);
    // Each of the three reports also brings the window up.
    EXPECT_EQ(host.shown, 3);

    services.messageBox.clear();
    // Only the last field of the first line differs, 1024 instead of 0, and the same failing rule
    // is then not reported.
    writeActions("# 2 0 1 0 24 0 0 0 1024\r\n<other calls>|no-such-program|0|0\r\n");
    actions.load(host);
    actions.run(call("0301123456", "b"));
    EXPECT_TRUE(services.messageBox.shown().empty());
}

TEST_F(CallActionsTest, AMissingFileGivesTheSpecialRulesAndAnOlderFileIsRewritten)
{
    // Without a file the list holds just the four special rules, the ring settings stay default
    // and load creates no file.
    actions.load(host);
    ASSERT_EQ(actions.list().rules.size(), 4u);
    EXPECT_EQ(actions.list().rules[3].pattern(), "<rejected>");
    EXPECT_EQ(actions.ringSettings(), actions::RingSettings {});
    EXPECT_FALSE(std::filesystem::exists(dir / "Tarvolin.Act"));

    services.strings.set(1000, "converted");
    // A two-field rule line makes the load convert: it shows text 1000 once and writes the file
    // back in the current form, with the A, C and D lines and the special rules in front of the
    // user's rule.
    writeActions("# 1 0 1 0 24 0 0 0 0\r\n0201*|xmessage Essen\r\n");
    actions.load(host);
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text, "converted");
    EXPECT_EQ(readActions(),
        "# 1 0 1 0 24 0 0 0 0\r\nA 0\r\nC 0|2147483648|2147483648|\r\nD 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n"
        "<other calls>||0|0\r\n<unknown>||0|0\r\n<?? ISDN>||0|0\r\n<rejected>||0|0\r\n"
        "0201*|xmessage Essen|0|0\r\n");
}

TEST_F(CallActionsTest, TheTimedRejectCountsDownInTheTitleAndEndsWithoutAFurtherCall)
{
    services.strings.set(101, "Tarvolin");
    services.strings.set(1053, "%s     !! Call reject still for %ld min %lds activ !!");
    writeActions("# 2 0 1 0 24 0 0 0 8192\r\nB 12*|2|back.alw\r\n");
    actions.load(host);
    EXPECT_EQ(actions.timedReject(), std::nullopt);

    // The dialog shows the kept values; Cancel starts nothing.
    actions.toggleTimedReject();
    // An empty timedRejectChoice stands for Cancel: the dialog was shown with the values from the
    // B line, yet nothing started and the title stays.
    ASSERT_TRUE(host.shownTimedReject);
    EXPECT_EQ(host.shownTimedReject->TempRejectNumber, "12*");
    EXPECT_EQ(host.shownTimedReject->TempRejectMinutes, 2);
    EXPECT_EQ(actions.timedReject(), std::nullopt);
    EXPECT_EQ(host.shownTitle, "Tarvolin");

    // "Activate" with them as they were.
    host.timedRejectChoice = host.shownTimedReject;
    actions.toggleTimedReject();
    // Two minutes are 120 s, shown as 2 min 0s.
    EXPECT_EQ(host.shownTitle, "Tarvolin     !! Call reject still for 2 min 0s activ !!");
    const auto timed = actions.timedReject();
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->pattern, "12*");
    EXPECT_EQ(timed->announcement, "back.alw");

    // 120 − 1 = 119 s left, shown as 1 min 59s.
    services.clock.advance(1);
    actions.periodic();
    EXPECT_EQ(host.shownTitle, "Tarvolin     !! Call reject still for 1 min 59s activ !!");
    // A step without time passing changes nothing.
    actions.periodic();
    EXPECT_EQ(host.shownTitle, "Tarvolin     !! Call reject still for 1 min 59s activ !!");
    // 119 − 118 = 1 s left; the next 7 s run past the end, so the title goes back and the reject
    // ends.
    services.clock.advance(118);
    actions.periodic();
    EXPECT_EQ(host.shownTitle, "Tarvolin     !! Call reject still for 0 min 1s activ !!");
    services.clock.advance(7);
    actions.periodic();
    EXPECT_EQ(host.shownTitle, "Tarvolin");
    EXPECT_EQ(actions.timedReject(), std::nullopt);

    // Started again with other values, which the action list keeps, and switched off by the
    // same command before its time is up: no dialog then.
    host.shownTitle = "Tarvolin (own)";
    host.timedRejectChoice->TempRejectNumber = "129";
    host.timedRejectChoice->TempRejectMinutes = 15;
    // Clearing this flag makes the flag field written to the file drop from 8192 to 0, and the
    // running reject has no announcement though the B line still names back.alw.
    host.timedRejectChoice->RingFlags &= ~actions::RingSettings::TimedRejectFile;
    actions.toggleTimedReject();
    const auto busy = actions.timedReject();
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->pattern, "129");
    EXPECT_EQ(busy->announcement, std::nullopt);
    EXPECT_EQ(host.shownTitle, "Tarvolin     !! Call reject still for 15 min 0s activ !!");
    EXPECT_NE(readActions().find("# 2 0 1 0 24 0 0 0 0\r\n"), std::string::npos) << readActions();
    EXPECT_NE(readActions().find("B 129|15|back.alw\r\n"), std::string::npos) << readActions();
    host.shownTimedReject.reset();
    // A toggle while a reject runs switches it off without a dialog and puts back the title the
    // host had before it started.
    actions.toggleTimedReject();
    EXPECT_FALSE(host.shownTimedReject);
    EXPECT_EQ(host.shownTitle, "Tarvolin (own)");
    EXPECT_EQ(actions.timedReject(), std::nullopt);
}

TEST_F(CallActionsTest, MusicMutedForACallComesBackBeforeASoundActionAndAtTheEnd)
{
    writeActions("# 2 0 1 0 24 0 0 0 256\r\n0301*|ring.wav|0|0\r\n");
    actions.load(host);
    players.add("org.mpris.MediaPlayer2.a", 0.8);
    // Muting sets the player's volume to 0; a call whose rule plays a sound first restores 0.8,
    // then plays.
    actions.muteCd();
    EXPECT_EQ(players.volumeOf("org.mpris.MediaPlayer2.a"), 0.0);
    actions.run(call("0301234", "Hanse"));
    EXPECT_EQ(players.volumeOf("org.mpris.MediaPlayer2.a"), 0.8);
    EXPECT_EQ(sound.played.size(), 1u);

    actions.muteCd();
    EXPECT_TRUE(actions.muting().muted());
    // Muted again, unload restores the volume as well.
    actions.unload();
    EXPECT_EQ(players.volumeOf("org.mpris.MediaPlayer2.a"), 0.8);
}

} // namespace
