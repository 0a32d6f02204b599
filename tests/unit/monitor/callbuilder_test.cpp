/*
 * Tests CallBuilder's static NormaliseNumber rule, Build, which fills a CallRecord from a
 * delivered call and returns 1 to reject it or 0 to accept it, and Complete, which fills the
 * fields a list line shows. The fixture makes Settings in a temporary directory with a fake
 * screen. It also makes RejectMarkers over that same directory and a builder over the built-in
 * area lookup, and it pins the clock to a fixed local instant so call times and MSN periods
 * compare exactly. Each test changes settings, directory entries, marker files or the MSN handed
 * to Build, then checks the decision, the record and the monitor's announcement file.
 */
#include "callerdata/arealookup.h"
#include "callerdata/msnentry.h"
#include "callerdata/rejectmessageentry.h"
#include "callerdata/settings.h"
#include "monitor/callbuilder.h"
#include "monitor/monitorstate.h"
#include "monitor/rejectmarkers.h"
#include "support/fakescreen.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/monitor/calltestsupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>

using callerdata::CallerEntry;
using callerdata::CallRecord;
using callerdata::MsnEntry;
using monitor::CallBuilder;
using monitor::MonitorState;
using monitor::RejectMarkers;

namespace {

TEST(NormaliseNumberTest, ZeroPaddingRules)
{
    struct Case {
        int zeroPadding;
        const char* number;
        const char* expected;
    };
    // Worked examples: with -2, "120345" has 6 characters, so cutting the first two gives "0345"
    // and its 0 stays; "12034" has only 5, so the cut "034" also loses its 0 and becomes "34".
    const Case cases[] = {
        // A positive value puts a 0 before long enough numbers that begin with another digit.
        { 7, "1234567", "01234567" },
        { 7, "123456", "123456" },
        { 7, "0201123", "0201123" },
        { 6, "123456", "0123456" },
        // ... and a short number loses its leading 0.
        { 6, "01234", "1234" },
        { 7, "012345", "012345" },
        { 12, "01234", "1234" },
        // -1 takes the 0 from every number.
        { -1, "0201123456", "201123456" },
        { -1, "00431234", "0431234" },
        { -1, "1234", "1234" },
        // -2 and -3 cut the front of numbers longer than 2 characters; a 0 then in front goes too
        // when the number had at most 5 characters before the cut.
        { -2, "12034", "34" },
        { -2, "12345", "345" },
        { -2, "120345", "0345" },
        { -2, "12", "12" },
        { -3, "123", "" },
        { -3, "49201123", "01123" },
        // Texts that are not numbers stay as they are.
        { 7, "<unknown>", "<unknown>" },
        { -2, "<?? ISDN>", "<?? ISDN>" },
        { 7, "", "" },
    };
    // Streaming the padding and the number after each check names the failing case in the test
    // output.
    for (const Case& c : cases)
        EXPECT_EQ(CallBuilder::NormaliseNumber(c.number, c.zeroPadding), c.expected)
            << c.zeroPadding << " " << c.number;
}

// Members are built in declaration order before the constructor body runs, so markers can use
// dir.path() and the body can read now even though now is declared last.
class CallBuilderTest : public testing::Test {
protected:
    CallBuilderTest()
    {
        // The call texts go into the scoped strings service before the builder exists, so every
        // name the builder produces comes from them.
        calltest::setCallTexts(services.strings);
        // Build stamps CallTime and the entry's LastCall from this clock, which is why the tests
        // can compare against now.
        services.clock.set(now);
        settings = std::make_unique<callerdata::Settings>(dir.path(), screen);
        // Language 0 is the setting under which the German area tables name places; a later test
        // shows Language 1 gets no place name.
        settings->Language = 0;
        builder = std::make_unique<CallBuilder>(*settings, callerdata::AreaLookup::BuiltIn(), markers);
    }

    // The returned reference points at the entry held in the directory, so tests can read counters
    // Build changed there; a negative index from AddOrReplace fails the test.
    const CallerEntry& addEntry(const CallerEntry& entry)
    {
        const int index = settings->directory().AddOrReplace(entry);
        EXPECT_GE(index, 0);
        return settings->directory().entry(static_cast<std::size_t>(index));
    }

    // Every call built here has called number "5" and additional service 0, and it writes into the
    // shared call record.
    std::int32_t build(std::string_view caller, const MsnEntry* msn = nullptr, unsigned service = 1,
        MonitorState* withMonitor = nullptr)
    {
        return builder->Build({ caller, "5", service, 0, msn }, withMonitor, call);
    }

    // Only the presence of the file matters to the markers; its single byte is filler.
    void touch(const std::string& name) { std::ofstream(dir / name) << "x"; }

    testsupport::ScopedServices services;
    calltest::ScopedTimeZone zone;
    testsupport::TempDir dir;
    testsupport::FakeScreen screen;
    std::unique_ptr<callerdata::Settings> settings;
    RejectMarkers markers { dir.path() };
    std::unique_ptr<CallBuilder> builder;
    MonitorState monitor;
    // The record is reused across builds within a test, so each Build must overwrite what the
    // previous call left in it.
    CallRecord call = CallRecord::Cleared();
    // Monday 2024-03-11, 10:00 local time.
    const std::int64_t now = calltest::localInstant(2024, 3, 11, 10, 0);
};

TEST_F(CallBuilderTest, FillsTheRecordFromWhatWasDelivered)
{
    // NoteDataCall mode is what makes the record a note call; the later build without a monitor
    // shows the flag is cleared again.
    monitor.MonitorMode = MonitorState::Mode::NoteDataCall;
    call.setCallerName("left over from the last call");
    // Service 0x107 and additional service 0x203 arrive in the record as 7 and 3, so only their
    // low bytes are kept.
    const std::int32_t decision
        = builder->Build({ "*0301234567890123456789012345", "12345", 0x107, 0x203, nullptr }, &monitor, call);

    EXPECT_EQ(decision, 0);
    // The leading '*' goes before anything else, and the number is cut to its field.
    EXPECT_EQ(call.callerNumber(), "030123456789012345678901234");
    EXPECT_EQ(call.calledNumber(), "12345");
    EXPECT_EQ(std::uint16_t { call.Service }, 7);
    EXPECT_EQ(std::uint16_t { call.AddService }, 3);
    EXPECT_EQ(std::uint32_t { call.CallTime }, static_cast<std::uint32_t>(now));
    EXPECT_TRUE(call.isNoteCall());
    EXPECT_FALSE(call.hasDirectoryEntry());
    // The name left over from before is replaced by the area lookup's place, because no directory
    // entry covers 030.
    EXPECT_EQ(call.callerName(), "<Berlin>");

    // With padding 6, "*123456" loses its star, leaving six digits that do not begin with 0, so a
    // 0 is put in front: "0123456".
    settings->ZeroPadding = 6;
    builder->Build({ "*123456", "", 1, 0, nullptr }, nullptr, call);
    EXPECT_EQ(call.callerNumber(), "0123456");
    EXPECT_FALSE(call.isNoteCall());
    EXPECT_EQ(call.calledNumber(), "");
}

TEST_F(CallBuilderTest, KnownCallerIsNamedAndCounted)
{
    CallerEntry known = calltest::entry("0401234", "Hanse GmbH");
    known.CallCount = 4;
    known.LastCall = 1000;
    known.PreviousCall = 500;
    addEntry(known);
    // Clearing the flag here lets the check below prove that Build itself marked the settings as
    // changed.
    settings->SettingsDirty = false;

    EXPECT_EQ(build("0401234"), 0);

    const CallerEntry* entry = call.directoryEntry(settings->directory());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(call.callerName(), "Hanse GmbH");
    EXPECT_EQ(call.displayNumber(), ""); // completed when it is listed
    // The count goes from 4 to 5, the old last call 1000 moves to PreviousCall, and LastCall takes
    // the fixed clock.
    EXPECT_EQ(std::uint32_t { entry->CallCount }, 5u);
    EXPECT_EQ(std::uint32_t { entry->PreviousCall }, 1000u);
    EXPECT_EQ(std::uint32_t { entry->LastCall }, static_cast<std::uint32_t>(now));
    EXPECT_TRUE(settings->SettingsDirty);

    // A pattern names every number it covers.
    addEntry(calltest::entry("0301*", "Berlin Mitte"));
    // "03011234" has no exact entry, but it begins with "0301", so the pattern entry names it.
    build("03011234");
    EXPECT_EQ(call.callerName(), "Berlin Mitte");
}

TEST_F(CallBuilderTest, UnknownGermanCallerGetsThePlaceAndTheAreaCode)
{
    build("0201123456");
    EXPECT_EQ(call.callerName(), "<Essen>");
    EXPECT_EQ(call.displayNumber(), "(0201)123456");

    // With ShowPlace off the name falls back to the unknown-caller text, while the display number
    // is still split at its area code.
    settings->ShowPlace = 0;
    build("0201123456");
    EXPECT_EQ(call.callerName(), "<unknown>");
    EXPECT_EQ(call.displayNumber(), "(0201)123456");

    settings->ShowPlace = 1;
    // With parentheses off Build leaves the display number empty, to be filled later when the call
    // is listed.
    settings->AreaCodeInParentheses = 0;
    build("0201123456");
    EXPECT_EQ(call.callerName(), "<Essen>");
    EXPECT_EQ(call.displayNumber(), "");

    // The English version does not ask the German tables.
    settings->AreaCodeInParentheses = 1;
    settings->Language = 1;
    build("0201123456");
    EXPECT_EQ(call.callerName(), "<unknown>");
    EXPECT_EQ(call.displayNumber(), "");
}

TEST_F(CallBuilderTest, DirectoryRejectChoosesTheCallersAnnouncement)
{
    CallerEntry nuisance = calltest::entry("0900111", "Werbung", 1);
    nuisance.Reject = 1;
    nuisance.Flags = CallerEntry::RejectWithMessageFlag;
    // A directory reject with the message flag looks up its own announcement among the reject
    // messages rather than using the default file.
    addEntry(nuisance);
    callerdata::RejectMessageEntry message {};
    base::setFixedText(message.Number, "0900111");
    base::setFixedText(message.Name, "Werbung");
    message.Service = 1;
    base::setFixedText(message.File, "/ansagen/werbung.wav");
    settings->rejectMessages().Add(&message);
    // The MSN rule is not asked once the directory has decided.
    MsnEntry msn = MsnEntry::Cleared();
    msn.Attributes = MsnEntry::RejectInPeriod | MsnEntry::RejectWithFile;
    base::setFixedText(msn.RejectFile, "/ansagen/msn.wav");

    // The decision and the record's AutoReject flag both come from the directory entry, and the
    // monitor gets the caller's own file, not the MSN's.
    EXPECT_EQ(build("0900111", &msn, 1, &monitor), 1);
    EXPECT_EQ(std::uint16_t { call.AutoReject }, 1);
    EXPECT_EQ(monitor.AnnouncementFile, "/ansagen/werbung.wav");

    // Without a monitor there is nothing to play, but the call is still to be rejected.
    EXPECT_EQ(build("0900111", nullptr, 1, nullptr), 1);
}

TEST_F(CallBuilderTest, DefaultAnnouncementUnlessBusyTone)
{
    CallerEntry nuisance = calltest::entry("0900111", "Werbung");
    nuisance.Reject = 1;
    addEntry(nuisance);
    // This default file is used only when a directory reject has no message of its own and busy
    // tone is off.
    base::setFixedText(settings->RejectMessageFile, "/ansagen/standard.alw");

    settings->RejectByBusyTone = 1;
    build("0900111", nullptr, 1, &monitor);
    EXPECT_EQ(monitor.AnnouncementFile, "");

    settings->RejectByBusyTone = 0;
    build("0900111", nullptr, 1, &monitor);
    EXPECT_EQ(monitor.AnnouncementFile, "/ansagen/standard.alw");
}

TEST_F(CallBuilderTest, CallersNotInTheDirectoryCanBeRejected)
{
    addEntry(calltest::entry("0401234", "Hanse GmbH"));
    settings->RejectNotInDirectory = 1;
    // A caller with no directory entry is rejected, while a listed caller is still accepted.
    EXPECT_EQ(build("0201123456"), 1);
    EXPECT_EQ(build("0401234"), 0);
}

TEST_F(CallBuilderTest, CallsWithoutNumberByMarkerFilesAndSettings)
{
    base::setFixedText(settings->SuppressedRejectMessage, "/ansagen/anonym.wav");
    base::setFixedText(settings->UnidentifiedRejectMessage, "/ansagen/analog.wav");

    // Neither setting is on and no marker file exists yet, so calls without a number pass and no
    // announcement is chosen.
    EXPECT_EQ(build("<?? ISDN>", nullptr, 1, &monitor), 0);
    EXPECT_EQ(build("<unknown>", nullptr, 1, &monitor), 0);
    EXPECT_EQ(monitor.AnnouncementFile, "");

    settings->RejectSuppressed = 1;
    EXPECT_EQ(build("<?? ISDN>", nullptr, 1, &monitor), 1);
    EXPECT_EQ(monitor.AnnouncementFile, "/ansagen/anonym.wav");
    EXPECT_EQ(build("<unknown>", nullptr, 1, &monitor), 0);

    settings->RejectSuppressed = 0;
    settings->RejectUnidentified = 1;
    // Clearing the file first proves that the next rejection writes the unidentified message
    // itself.
    monitor.AnnouncementFile.clear();
    EXPECT_EQ(build("<unknown>", nullptr, 1, &monitor), 1);
    EXPECT_EQ(monitor.AnnouncementFile, "/ansagen/analog.wav");
    // A real number is not affected by RejectUnidentified.
    EXPECT_EQ(build("0201123456", nullptr, 1, nullptr), 0);
}

TEST_F(CallBuilderTest, MarkerFileRejectsWhileTheHiddenToggleIsOn)
{
    // This marker rejects suppressed calls only; unidentified ones still pass.
    touch("ISDNUabw.000");
    EXPECT_EQ(build("<?? ISDN>"), 1);
    EXPECT_EQ(build("<unknown>"), 0);

    // Flipping the hidden toggle once turns the marker's rejection off, and flipping it again
    // turns it back on.
    markers.flipHiddenToggle();
    EXPECT_EQ(build("<?? ISDN>"), 0);
    markers.flipHiddenToggle();
    EXPECT_EQ(build("<?? ISDN>"), 1);

    // Presence is looked at once: a marker that turns up later changes nothing in this run.
    touch("ISDNUabw.001");
    EXPECT_EQ(build("<unknown>"), 0);
    // A new RejectMarkers reads the directory when it is built, so it sees the marker that the
    // running builder ignores.
    RejectMarkers fresh(dir.path());
    EXPECT_TRUE(fresh.rejects(RejectMarkers::Marker::Unidentified));
}

TEST_F(CallBuilderTest, MsnRuleDecidesLastAndLeavesTheRecordsFlag)
{
    MsnEntry msn = MsnEntry::Cleared();
    base::setFixedText(msn.Number, "5");
    msn.Attributes = MsnEntry::RejectInPeriod | MsnEntry::RejectWithFile;
    // The fixed clock at 10:00 lies inside 9:00–11:00, so the MSN rule rejects and supplies its
    // file.
    base::setFixedText(msn.From, "9:00");
    base::setFixedText(msn.To, "11:00");
    base::setFixedText(msn.RejectFile, "/ansagen/buero.wav");

    EXPECT_EQ(build("0201123456", &msn, 1, &monitor), 1);
    EXPECT_EQ(monitor.AnnouncementFile, "/ansagen/buero.wav");
    // The record's flag was set before the own number's rule was asked.
    EXPECT_EQ(std::uint16_t { call.AutoReject }, 0);

    // At 11:01 the call is outside the period, so it passes and no file is chosen.
    services.clock.set(calltest::localInstant(2024, 3, 11, 11, 1));
    monitor.AnnouncementFile.clear();
    EXPECT_EQ(build("0201123456", &msn, 1, &monitor), 0);
    EXPECT_EQ(monitor.AnnouncementFile, "");
}

TEST_F(CallBuilderTest, CompletingFillsWhatTheListLineNeeds)
{
    CallerEntry rejected = calltest::entry("0401234", "Hanse GmbH");
    rejected.Reject = 1;
    addEntry(rejected);
    base::setFixedText(settings->UnknownNumberText, "keine Nummer");

    CallRecord known = CallRecord::Cleared();
    known.setCallerNumber("0401234");
    // Complete finds the directory entry by caller number, copies its name and reject flag, and
    // shows the plain number.
    builder->Complete(known);
    EXPECT_EQ(known.displayNumber(), "0401234");
    EXPECT_EQ(known.callerName(), "Hanse GmbH");
    EXPECT_EQ(std::uint16_t { known.AutoReject }, 1);
    EXPECT_TRUE(known.hasDirectoryEntry());

    CallRecord unknown = CallRecord::Cleared();
    unknown.setCallerNumber("0201123456");
    // A link to an entry that is not there is dropped, and the area lookup names the call instead.
    unknown.DirectoryEntry = 1u; // its entry has gone from the directory
    builder->Complete(unknown);
    EXPECT_EQ(unknown.displayNumber(), "(0201)123456");
    EXPECT_EQ(unknown.callerName(), "<Essen>");
    EXPECT_FALSE(unknown.hasDirectoryEntry());

    // A name that is there already is kept.
    CallRecord named = CallRecord::Cleared();
    named.setCallerNumber("0401234");
    named.setCallerName("Eigener Name");
    builder->Complete(named);
    EXPECT_EQ(named.callerName(), "Eigener Name");
    // Because the record already had a name, the entry's reject flag was not copied either.
    EXPECT_EQ(std::uint16_t { named.AutoReject }, 0);

    CallRecord analogue = CallRecord::Cleared();
    analogue.setCallerNumber("<unknown>");
    builder->Complete(analogue);
    // A call without a number shows the UnknownNumberText setting, while a suppressed call keeps
    // its marker text.
    EXPECT_EQ(analogue.displayNumber(), "keine Nummer");

    CallRecord suppressed = CallRecord::Cleared();
    suppressed.setCallerNumber("<?? ISDN>");
    builder->Complete(suppressed);
    EXPECT_EQ(suppressed.displayNumber(), "<?? ISDN>");
}

} // namespace
