// Calls through the whole monitor core: a CONNECT_IND from the (fake) driver reaches the
// CallMonitor, is built and announced into the main window's list, and answered.

#include "callerdata/arealookup.h"
#include "mainwindow/callcore.h"
#include "monitor/calllistfile.h"
#include "monitor/commandids.h"
#include "support/scopeddesktopservices.h"
#include "unit/mainwindow/callcorefixture.h"
#include "unit/mainwindow/recordingsubsystems.h"
#include "unit/monitor/calltestsupport.h"
#include "unit/monitor/fakemonitorhost.h"

#include <algorithm>
#include <gtest/gtest.h>

using callerdata::CallRecord;
using mainwindow::CallCore;
using namespace capitest;

namespace {

using monitortest::CallCoreTest;

// A caller found in the directory is listed under its directory name, counted in that entry and
// starts the ringing; with the reject key on, the call stays unanswered so the key can still
// refuse it.
TEST_F(CallCoreTest, KnownCallerIsListedCountedAndKeptPendingForTheRejectKey)
{
    settings->directory().AddOrReplace(calltest::entry("0301234567", "Hanse GmbH"));
    start();

    call(0x0101, "301234567"); // a national number: ZeroPadding 7 gives it its 0

    ASSERT_EQ(window->callList().count(), 1u);
    const CallRecord& listed = window->callList().at(0);
    EXPECT_EQ(listed.callerNumber(), "0301234567");
    EXPECT_EQ(listed.callerName(), "Hanse GmbH");
    ASSERT_EQ(view.lines.size(), 1u);
    // A list line is the caller number, '->' and the called number, padded to a column, then a
    // tab, the name padded likewise, a tab, and the time and day from the fixture's clock.
    EXPECT_EQ(view.lines[0], "0301234567->5551   \tHanse GmbH         \t10:00 11.03.");
    EXPECT_EQ(view.selection, 0);
    EXPECT_EQ(view.status[2520], "1");
    EXPECT_EQ(view.status[2510], "1 Call");
    EXPECT_EQ(view.trayTip, "Hanse GmbH->5551");
    EXPECT_EQ(std::uint32_t { settings->directory().entry(0).CallCount }, 1u);
    EXPECT_TRUE(window->ring().ringing);
    EXPECT_EQ(window->ring().RingCounter, 24);
    EXPECT_TRUE(view.menuItems[command::DeleteLine].enabled);
    // Pending with ALERT_REQ: the fake card is an AVM card and the reject key is on.
    EXPECT_EQ(putsOf(0x01, 0x80).size(), 1u);
    // No answer has been put to the driver yet, so lastResponse finds none.
    EXPECT_EQ(lastResponse(), std::nullopt);
    EXPECT_EQ(core->currentCall().callerName(), "Hanse GmbH");

    // With the reject key off the call is left to the other terminals at once.
    hangUp(0x0101);
    settings->RejectHotkey = 0;
    call(0x0102, "301234567");
    // The second call's answer goes out at once with 1, and the call is still listed and counted,
    // which makes the status text plural.
    EXPECT_EQ(lastResponse(), 1);
    EXPECT_EQ(window->callList().count(), 2u);
    EXPECT_EQ(view.status[2510], "2 Calls");
}

// Carriage return, line feed, '|' and ';' in the delivered digits are dropped, both from the shown
// line and from the call list file written when the window is destroyed.
TEST_F(CallCoreTest, ANumberWithBytesNoNumberHoldsIsListedAndKeptWithoutThem)
{
    settings->directory().AddOrReplace(calltest::entry("0301234567", "Hanse GmbH"));
    start();

    call(0x0101, "3012\r\n|34;567");
    ASSERT_EQ(view.lines.size(), 1u);
    EXPECT_EQ(view.lines[0], "0301234567->5551   \tHanse GmbH         \t10:00 11.03.");
    hangUp(0x0101);

    window->destroy();
    monitor::CallList stored;
    // Reading back only the last call from the file shows that the stored number is the cleaned
    // one.
    ASSERT_EQ(monitor::CallListFile::Load(
                  dir / "Tarvolin.lis", monitor::CallListFile::Selection::LastCalls(1), stored),
        1u);
    EXPECT_EQ(stored.at(0).callerNumber(), "0301234567");
}

TEST_F(CallCoreTest, UnknownGermanCallerShowsThePlace)
{
    settings->Language = 0;
    start();
    call(0x0101, "201123456");
    ASSERT_EQ(view.lines.size(), 1u);
    // An unknown caller's area code is found in the built-in area table: the number is shown with
    // the code in brackets, and the place, in angle brackets, fills the name column.
    EXPECT_EQ(view.lines[0], "(0201)123456->5551 \t<Essen>            \t10:00 11.03.");
    EXPECT_EQ(view.trayTip, "(0201)123456->5551");
}

TEST_F(CallCoreTest, CallWithoutNumberShowsTheConfiguredText)
{
    settings->ShowCalledNumber = 0;
    start();
    call(0x0101, std::vector<uint8_t> { 0 }, 4); // analogue, no number at all
    ASSERT_EQ(view.lines.size(), 1u);
    // With ShowCalledNumber at 0 the '->5551' part is left out, and the number and name columns
    // take the texts the fixture set for calls without them.
    EXPECT_EQ(view.lines[0], "no number          \tno name            \t10:00 11.03.");
    EXPECT_EQ(view.status[2510], "");
}

// A repeat of the same number is dropped within five seconds: three seconds after the first call
// it is not listed, thirteen seconds after it, it is.
TEST_F(CallCoreTest, SameNumberTwiceWithinFiveSecondsIsListedOnce)
{
    settings->InitAfterEveryCall = 1;
    start();
    call(0x0101, "301234567");
    hangUp(0x0101);
    deliverPosted(); // the monitor is made anew after the call
    services.clock.advance(3);
    call(0x0102, "301234567");
    EXPECT_EQ(window->callList().count(), 1u);
    services.clock.advance(10);
    hangUp(0x0102);
    deliverPosted();
    call(0x0103, "301234567");
    EXPECT_EQ(window->callList().count(), 2u);
}

// With the desktop property DialerActivFlag set, the call is neither listed nor shown and is
// answered at once with 1.
TEST_F(CallCoreTest, DiallerFlagHidesTheCall)
{
    desktop.properties.preset("DialerActivFlag", 1);
    start();
    call(0x0101, "301234567");
    EXPECT_TRUE(window->callList().empty());
    EXPECT_TRUE(view.lines.empty());
    EXPECT_EQ(lastResponse(), 1);
}

// A directory entry with Reject set makes the call listed with AutoReject and posts one Reject
// command whose lParam marks it automatic, while the call itself is left unanswered.
TEST_F(CallCoreTest, CallerMarkedForRejectionIsListedThenHandedToTheRejectCommand)
{
    callerdata::CallerEntry nuisance = calltest::entry("0900111222", "Werbung");
    nuisance.Reject = 1;
    settings->directory().AddOrReplace(nuisance);
    start();
    // Posts made while starting are dropped, so the counts below cover only this call.
    clearPosted();

    call(0x0101, "900111222");

    ASSERT_EQ(window->callList().count(), 1u);
    EXPECT_EQ(std::uint16_t { window->callList().at(0).AutoReject }, 1);
    EXPECT_EQ(postedCount(command::Reject), 1);
    bool automatic = false;
    for (const mainwindow::Command& posted : posted())
        automatic |= posted.id == command::Reject && posted.lParam == command::AutomaticReject;
    EXPECT_TRUE(automatic);
    EXPECT_EQ(lastResponse(), std::nullopt);
}

// The five calls are saved when the window is destroyed; on restart, LoadCallsByChoice 0 with
// LoadCallsCount 2 loads only the last two.
TEST_F(CallCoreTest, CallListSurvivesARestartWithTheChosenCalls)
{
    start();
    for (uint32_t i = 0; i < 5; ++i) {
        call(0x0101 + i, "30123456" + std::to_string(i));
        hangUp(0x0101 + i);
    }
    window->destroy();
    // The window is reset before the core, the same order the fixture's destructor keeps.
    window.reset();
    core.reset();
    ASSERT_TRUE(std::filesystem::exists(dir / "Tarvolin.lis"));

    settings->LoadCallsByChoice = 0;
    settings->LoadCallsCount = 2;
    // An entry added between the runs is matched to the loaded call, as directoryEntry shows
    // below.
    settings->directory().AddOrReplace(calltest::entry("0301234564", "Added since"));
    view.lines.clear();
    start();

    ASSERT_EQ(window->callList().count(), 2u);
    EXPECT_EQ(window->callList().at(0).callerNumber(), "0301234563");
    EXPECT_EQ(window->callList().at(1).callerNumber(), "0301234564");
    ASSERT_EQ(view.lines.size(), 2u);
    EXPECT_EQ(view.selection, 1);
    EXPECT_EQ(core->currentCall().callerNumber(), "0301234564");
    EXPECT_NE(window->callList().at(1).directoryEntry(settings->directory()), nullptr);
    EXPECT_EQ(view.status[2510], "1 Call");
    EXPECT_TRUE(view.menuItems[command::DeleteLine].enabled);
}

// A directory standing where the list file belongs makes saving fail; the warning, joined from the
// strings set here, is shown once on Exit and again on destroy.
TEST_F(CallCoreTest, ACallListThatCannotBeWrittenIsReported)
{
    services.strings.set(2432, "Emergency: The file Tarvolin.lis (call list)");
    services.strings.set(2401, " could not be written back to the harddisk.\n");
    services.strings.set(2402, "Check your filesystem (e.g. use 'ScanDisk').");
    services.strings.set(2403, " Is the file write protected ?");
    services.strings.set(107, "Errormessage Tarvolin");
    const std::string warning
        = "Emergency: The file Tarvolin.lis (call list) could not be written back to the "
          "harddisk.\nCheck your filesystem (e.g. use 'ScanDisk'). Is the file write protected ?";
    // Something that is not a file stands in the call list's place.
    std::filesystem::create_directory(dir / "Tarvolin.lis");
    start();
    call(0x0101, "301234567");
    hangUp(0x0101);
    services.messageBox.clear();

    // Exit: shown while the event loop still runs.
    window->command(command::Exit);
    EXPECT_EQ(view.quits, 1);
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text, warning);
    EXPECT_EQ(services.messageBox.shown()[0].caption, "Errormessage Tarvolin");
    EXPECT_EQ(services.messageBox.shown()[0].icon, platform::MessageIcon::Exclamation);

    // The end of the window (and of a session) says it again.
    window->destroy();
    ASSERT_EQ(services.messageBox.shown().size(), 2u);
    EXPECT_EQ(services.messageBox.shown()[1].text, warning);
}

// An empty saved list loads no calls, so DeleteLine stays disabled.
TEST_F(CallCoreTest, EmptyCallListFileLeavesTheListCommandsOff)
{
    ASSERT_TRUE(monitor::CallListFile::Save(dir / "Tarvolin.lis", monitor::CallList {}));
    settings->LoadCallsByChoice = 0;
    settings->LoadCallsCount = 10;
    start();
    EXPECT_TRUE(window->callList().empty());
    EXPECT_FALSE(view.menuItems[command::DeleteLine].enabled);
}

// The number column's width follows the longest listed number; after the longer number arrives the
// earlier line is rebuilt, so both lines start with the same padded column.
TEST_F(CallCoreTest, WiderNumberRebuildsTheListWithTheNewColumn)
{
    settings->ShowCalledNumber = 0;
    start();
    call(0x0101, "3012345");
    hangUp(0x0101);
    EXPECT_EQ(view.lines[0].substr(0, 20), "03012345           \t");
    call(0x0102, "4012345678901");
    hangUp(0x0102);
    ASSERT_EQ(view.lines.size(), 2u);
    // The first line is padded to the new, wider column.
    EXPECT_EQ(view.lines[0].substr(0, 15), "03012345       ");
    EXPECT_EQ(view.lines[1].substr(0, 15), "04012345678901 ");
}

// RebuildList completes every call again: the blanked name comes from the directory, the blanked
// display number is made from the new caller number, and the selected line stays selected.
TEST_F(CallCoreTest, RebuildCommandCompletesTheCallsAndKeepsTheSelection)
{
    settings->ShowCalledNumber = 0;
    settings->ShowServiceIndicator = 1;
    settings->ServiceAsText = 1;
    start();
    call(0x0101, "3012345");
    hangUp(0x0101);
    call(0x0102, "4012345");
    hangUp(0x0102);
    view.selection = 0;
    // The directory learnt the first caller's name, and the second number grew meanwhile.
    settings->directory().AddOrReplace(calltest::entry("03012345", "Hanse GmbH"));
    window->callList().at(0).setCallerName("");
    window->callList().at(1).setDisplayNumber("");
    window->callList().at(1).setCallerNumber("04012345678901");

    window->command(command::RebuildList);
    ASSERT_EQ(view.lines.size(), 2u);
    // The service marks follow the number column, padded to the new width.
    EXPECT_EQ(view.lines[0].substr(0, 40), "03012345       TEL \tHanse GmbH         \t");
    EXPECT_EQ(view.lines[1].substr(0, 20), "04012345678901 TEL \t");
    EXPECT_EQ(view.selection, 0);
}

// Each test call takes the next variant: four different caller numbers, then the first again on
// the fifth; all have '!Test!' as called number, the third has Service 7, and none is rejected.
TEST_F(CallCoreTest, TestCallsCycleThroughTheirVariants)
{
    start();
    for (int i = 0; i < 5; ++i) {
        core->placeTestCall(monitor::TestCall::Dialog::RingingOptions);
        core->presentAnnouncedCalls();
    }
    ASSERT_EQ(window->callList().count(), 5u);
    const char* expected[] = { "0201123456", "<?? ISDN>", "<Test0123>", "<unknown>", "0201123456" };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(window->callList().at(i).callerNumber(), expected[i]) << i;
        EXPECT_EQ(window->callList().at(i).calledNumber(), "!Test!");
    }
    EXPECT_EQ(std::uint16_t { window->callList().at(2).Service }, 7);
    EXPECT_EQ(postedCount(command::Reject), 0);
}

// Only an unknown caller whose number yields an area code is queued for the CD lookup; the known
// caller and the call without number post no further CdLookup.
TEST_F(CallCoreTest, UnknownCallerWithAreaCodeIsQueuedForTheDirectoryCd)
{
    settings->Language = 0;
    settings->CdStartMode = 0;
    settings->directory().AddOrReplace(calltest::entry("0301234567", "Hanse GmbH"));
    start();
    clearPosted();
    call(0x0101, "201123456");
    hangUp(0x0101);
    EXPECT_EQ(postedCount(command::CdLookup), 1);
    call(0x0102, "301234567");
    hangUp(0x0102);
    call(0x0103, std::vector<uint8_t> { 0 }, 4);
    EXPECT_EQ(postedCount(command::CdLookup), 1);
}

// The posted lookup carries its own call, so deleting its line, clearing the list and taking a new
// call before deliverPosted still looks up the first caller.
TEST_F(CallCoreTest, ACallPostedForALookupIsTheOneItWasThoughItsLineIsGone)
{
    settings->Language = 0;
    settings->CdStartMode = 0;
    start();
    call(0x0101, "201123456"); // unknown: looked up after the call
    hangUp(0x0101);
    ASSERT_EQ(postedCount(command::CdLookup), 1);
    // Before the lookup runs, the line goes and the next call takes the list's place.
    view.selection = 0;
    window->command(command::DeleteLine);
    window->command(command::ClearList);
    call(0x0102, "301234567");
    hangUp(0x0102);

    deliverPosted();
    ASSERT_FALSE(parts.cdLookup.looked.empty());
    EXPECT_EQ(parts.cdLookup.looked[0].callerNumber(), "0201123456");
}

// DoubleClickMode 3 posts a Dial command that carries the line's number; mode 1 starts
// DoubleClickProgram with $R replaced by the caller number.
TEST_F(CallCoreTest, DoubleClickAndRightClickOnALine)
{
    start();
    call(0x0101, "301234567");
    hangUp(0x0101);
    clearPosted();

    settings->DoubleClickMode = 3;
    window->command(command::DoubleClick);
    ASSERT_EQ(postedCount(command::Dial), 1);
    ASSERT_NE(posted().back().number(), nullptr);
    EXPECT_EQ(*posted().back().number(), "0301234567");

    settings->DoubleClickMode = 1;
    parts.launcher.starts = false;
    base::setFixedText(settings->DoubleClickProgram, "notify $R");
    services.strings.set(1002, "Action \"%s\" could not be completed.");
    // When the launcher fails, the expanded command line takes the place of %s in string 1002 and
    // is shown in a message box.
    window->command(command::DoubleClick);
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text, "Action \"notify 0301234567\" could not be completed.");

    parts.launcher.started.clear();
    parts.launcher.starts = true;
    window->command(command::DoubleClick);
    ASSERT_EQ(parts.launcher.started.size(), 1u);
    // On success the command is started split into the program and its argument.
    EXPECT_EQ(parts.launcher.started[0], (std::vector<std::string> { "notify", "0301234567" }));

    clearPosted();
    // A right click posts Dial as well, unless NoRightClickDial is set.
    core->listRightClick();
    EXPECT_EQ(postedCount(command::Dial), 1);
    settings->NoRightClickDial = 1;
    core->listRightClick();
    EXPECT_EQ(postedCount(command::Dial), 1);
}

// A known caller with the window in the tray is beeped once per tick, flashes the LED and raises
// the window for the call without leaving the tray, and is handed to the history, the network, the
// actions and the notifier.
TEST_F(CallCoreTest, AnnouncingFollowsTheRingingOptionsAndHandsTheCallOn)
{
    start();
    const auto& history = parts.notifier.history;
    const auto& notifiedWithEntry = parts.notifier.notifiedWithEntry;
    settings->directory().AddOrReplace(calltest::entry("0301234567", "Hanse GmbH"));

    window->ringOptions().RingFlags = 8; // two beeps, one per tick
    window->ringOptions().ScrollLockFlash = 1;
    window->ringOptions().IconCallMode = 0; // the window stays in the tray
    view.hidden = true;
    call(0x0101, "301234567");
    hangUp(0x0101);
    EXPECT_EQ(window->ring().beepCount, 2);
    EXPECT_TRUE(window->ring().ledFlasher);
    EXPECT_TRUE(window->ring().raisedForCall);
    EXPECT_TRUE(view.hidden);
    EXPECT_EQ(view.trayTip, "Hanse GmbH->5551");
    ASSERT_EQ(history.size(), 1u);
    // The history holds the same text as the list line.
    EXPECT_EQ(history[0], view.lines[0]);
    EXPECT_EQ(parts.network.passed, 1);
    EXPECT_EQ(static_cast<int>(parts.actions.ran.size()), 1);
    EXPECT_EQ(notifiedWithEntry, std::vector<bool> { true });

    // A burst of beeps at once; the window comes forward.
    window->ringOptions().RingFlags = 16;
    window->ringOptions().IconCallMode = 1;
    const int beepsBefore = view.beeps;
    // RingFlags 16 beeps 30 times at once and IconCallMode 1 shows the window; this unknown caller
    // is notified without a directory entry.
    call(0x0102, "201123456");
    hangUp(0x0102);
    EXPECT_EQ(view.beeps - beepsBefore, 30);
    EXPECT_FALSE(view.hidden);
    EXPECT_EQ(notifiedWithEntry.back(), false);

    // Without a number and with "do nothing for calls without number" the call is listed and
    // passed on, and nothing after that happens.
    window->ringOptions().RingFlags = 0x0080;
    window->ring().RingCounter = 0;
    settings->TelIncludesNoNumber = 0;
    // A call without number under flags 0x0080 with TelIncludesNoNumber 0 is listed and passed to
    // the network, but gets no history line, no action and no rings.
    call(0x0103, std::vector<uint8_t> { 0 }, 4);
    hangUp(0x0103);
    EXPECT_EQ(window->callList().count(), 3u);
    EXPECT_EQ(history.size(), 2u); // the call without number is not in the history
    EXPECT_EQ(parts.network.passed, 3);
    EXPECT_EQ(static_cast<int>(parts.actions.ran.size()), 2);
    EXPECT_EQ(window->ring().RingCounter, 0);
}

// An Invisible window starts hidden with no tray icon, and an incoming call shows it even though
// IconCallMode is 0.
TEST_F(CallCoreTest, AnInvisibleWindowHasNoIconAndComesForwardForACall)
{
    parts.actions.ring.Invisible = 1;
    parts.actions.ring.IconCallMode = 0; // would only let the icon flash, but there is none
    start();
    EXPECT_TRUE(view.hidden);
    EXPECT_FALSE(view.trayPresent);
    call(0x0101, "301234567");
    EXPECT_FALSE(view.hidden);
}

// The pattern '55*' matches the called number 5551, so with RingFlags 0x2000 the announcement file
// goes into the monitor state and one Reject is posted.
TEST_F(CallCoreTest, TimedRejectDecidesForMatchingOwnNumbers)
{
    start();
    parts.actions.timed = actions::TimedReject { "55*", std::string("/ansagen/urlaub.alw") };
    window->ringOptions().RingFlags = 0x2000;
    clearPosted();
    call(0x0101, "301234567"); // to 5551
    auto* state = core->monitorState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->AnnouncementFile, "/ansagen/urlaub.alw");
    EXPECT_EQ(postedCount(command::Reject), 1);
}

// The number 5551 with NotInExtraDisplay and NotToNoteProgram keeps the call from both; with no
// attributes the extra display shows the name and the note library gets an RCOCallInd line of
// number, called number, name and service.
TEST_F(CallCoreTest, OwnNumberAttributesKeepTheCallFromTheExtraDisplayAndTheNoteProgram)
{
    struct Extra final : mainwindow::ExtraDisplayView {
        void show(const mainwindow::ExtraDisplayContent& content) override
        {
            shown.push_back(content.nameLine);
        }
        void refresh() override { }
        void close() override { }
        bool isOpen() const override { return !shown.empty(); }
        std::vector<std::string> shown;
    } extra;
    auto msn = callerdata::MsnEntry::Cleared();
    base::setFixedText(msn.Number, "5551");
    msn.Attributes = callerdata::MsnEntry::NotInExtraDisplay | callerdata::MsnEntry::NotToNoteProgram;
    settings->msnEntries().Add(&msn);
    settings->directory().AddOrReplace(calltest::entry("0301234567", "Hanse GmbH"));
    auto notes = std::make_unique<monitortest::RecordingNoteLibrary>();
    auto* noteCalls = &notes->calls;
    start();
    core->setExtraDisplayView(&extra);
    parts.actions.ring.ExtraDisplaySize = 2; // as the action list keeps it
    core->setNoteLibrary(std::move(notes));
    core->startNotes(); // the window enables the library as the settings ask

    call(0x0101, "301234567");
    hangUp(0x0101);
    EXPECT_TRUE(extra.shown.empty());
    // Only calls that start with RCOCallInd are counted, so whatever else the library receives
    // when notes start does not matter here.
    EXPECT_EQ(std::count_if(noteCalls->begin(), noteCalls->end(),
                  [](const std::string& c) { return c.rfind("RCOCallInd", 0) == 0; }),
        0);

    msn.Attributes = 0;
    settings->msnEntries().Clear();
    settings->msnEntries().Add(&msn);
    call(0x0102, "301234567");
    hangUp(0x0102);
    EXPECT_EQ(extra.shown, std::vector<std::string> { "Hanse GmbH" });
    EXPECT_EQ(noteCalls->back(), "RCOCallInd 0301234567|5551|Hanse GmbH|TEL");
}

} // namespace
