// The presentation of calls: list lines, their colours and column width, and what a double click
// or the right mouse button does with a line.

#include "callerdata/msnentry.h"
#include "callerdata/settings.h"
#include "mainwindow/calllineaction.h"
#include "mainwindow/calllineformat.h"
#include "dialout/dialnumbercheck.h"
#include "mainwindow/timeformat.h"
#include "monitor/calllist.h"
#include "monitor/testcall.h"
#include "support/fakescreen.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/mainwindow/calllinefixture.h"
#include "unit/monitor/calltestsupport.h"

#include <gtest/gtest.h>
#include <memory>

using callerdata::CallRecord;
using mainwindow::CallLineAction;
using mainwindow::CallLineFormat;
using dialout::DialNumberCheck;
using mainwindow::ListLayout;
using monitor::CallList;

namespace {

// Each test gets the fixture's settings and record helper. A CallLineFormat built earlier shows
// settings fields changed after it was built, so tests switch options between calls on the same
// format.
class CallDisplayTest : public calltest::CallLineFixture { };

TEST_F(CallDisplayTest, LinesInBothLayouts)
{
    // The arguments are the caller number, the display form and the name, and the line shows the
    // display form.
    const CallRecord essen = record("0201123456", "(0201)123456", "<Essen>");
    settings->ShowCalledNumber = 0;

    const CallLineFormat large(*settings, ListLayout::Large);
    // The large layout pads the number and name into columns split by tabs, then adds the time and
    // a day.month date without a year. The 14 is the width of the number column.
    EXPECT_EQ(large.Line(essen, 14), "(0201)123456       \t<Essen>            \t09:05 11.03.");

    const CallLineFormat small(*settings, ListLayout::Small);
    // The small layout pads both columns wider and adds a two-digit year after two spaces.
    EXPECT_EQ(small.Line(essen, 14), "(0201)123456            \t<Essen>                 \t09:05  11.03.24");

    // The number column is padded to the list's width before anything is added to it.
    settings->ShowCalledNumber = 1;
    settings->ThreeColumns = 0;
    const CallRecord toMsn = record("0201123456", "(0201)123456", "<Essen>", 1, "12345");
    // With the called number shown and three columns off, spaces replace the tabs. The
    // 12-character number is padded to the width 14 with two spaces, and only then are "->" and
    // the called number added.
    EXPECT_EQ(large.Line(toMsn, 14), "(0201)123456  ->12345 <Essen>             09:05 11.03.");

    settings->ColumnAlignment = 0;
    // With alignment off the padding goes, so the arrow follows the number directly.
    EXPECT_EQ(large.NumberColumn(toMsn, 14), "(0201)123456->12345");

    // A call without a number shows the configured text as its name.
    const CallRecord anonymous = record("<unknown>", "no number", "<unknown>");
    // The display text fills the width of 9 exactly. A name of <unknown> is replaced by the
    // UnknownNameText the fixture sets.
    EXPECT_EQ(large.Line(anonymous, 9), "no number           no name             09:05 11.03.");
}

TEST_F(CallDisplayTest, NumberColumnAddsCalledNumberServiceAndRejectMark)
{
    // This adds an MSN 45 with the short name Buero, and the called number 12345 below is shown by
    // that name.
    addMsn("45", "Buero");
    settings->ColumnAlignment = 0;
    settings->ShowServiceIndicator = 1;
    settings->ServiceAsText = 1;
    const CallLineFormat format(*settings, ListLayout::Large);

    CallRecord call = record("0401234", "0401234", "Hanse", 1, "12345");
    // The order is caller number, arrow, called number or MSN name, then the service mark in text
    // form.
    EXPECT_EQ(format.NumberColumn(call, 9), "0401234->Buero TEL");

    call.setCalledNumber("999");
    call.CallFlags = CallRecord::RejectedFlag;
    // 999 matches no MSN, so its digits stay. The reject flag appends " X" after the service mark.
    EXPECT_EQ(format.NumberColumn(call, 9), "0401234->999 TEL X");

    settings->ShowCalledNumber = 0;
    settings->ShowServiceIndicator = 0;
    // With the called number and the service mark both off, only the reject mark is left after the
    // number.
    EXPECT_EQ(format.NumberColumn(call, 9), "0401234 X");
}

TEST_F(CallDisplayTest, ServiceMarks)
{
    struct Case {
        std::uint16_t service;
        bool noteCall;
        const char* asText;
        const char* asNumber;
    };
    // Service 7 with the note flag reads NOTE in both forms, while the note flag leaves service 1
    // as TEL. Services without a name, such as 5 and 0, show "@" and the number in text form and
    // "#" and the number otherwise.
    const Case cases[] = {
        { 1, false, " TEL", " #1" },
        { 2, false, " FAX", " #2" },
        { 3, false, " FAX3", " #3" },
        { 4, false, " DFAX", " #4" },
        { 7, false, " DATA", " #7" },
        { 7, true, " NOTE", " NOTE" },
        { 1, true, " TEL", " #1" },
        { 5, false, " @5", " #5" },
        { 0, false, " @0", " #0" },
    };
    for (const Case& c : cases) {
        CallRecord call = record("1", "1", "x", c.service);
        call.CallFlags = c.noteCall ? CallRecord::NoteCallFlag : 0u;
        EXPECT_EQ(CallLineFormat::ServiceMark(call, true), c.asText) << c.service;
        EXPECT_EQ(CallLineFormat::ServiceMark(call, false), c.asNumber) << c.service;
    }
}

TEST_F(CallDisplayTest, NumberColumnWidthFollowsTheLongestNumberUpTo16)
{
    CallList list;
    // An empty list gives 9. Otherwise the longest caller number decides, so 5 and 7 characters
    // give 7, and a 20-digit number is capped at 16.
    EXPECT_EQ(CallLineFormat::NumberWidth(list), 9u);

    list.Append(record("12345", "12345", "a"));
    list.Append(record("1234567", "1234567", "b"));
    EXPECT_EQ(CallLineFormat::NumberWidth(list), 7u);

    list.Append(record("01234567890123456789", "01234567890123456789", "c"));
    EXPECT_EQ(CallLineFormat::NumberWidth(list), 16u);
}

TEST_F(CallDisplayTest, ColoursByRejectionFirstThenService)
{
    settings->ListColours[0] = 0x000000FF; // phone
    settings->ListColours[1] = 0x0000FF00; // data
    settings->ListColours[2] = 0x00FF0000; // rejected
    settings->ListColours[3] = 0x80000000; // other: the standard colour
    const CallLineFormat format(*settings, ListLayout::Large);

    // Service 7 takes the data slot.
    CallRecord data = record("0401234", "0401234", "Hanse", 7);
    EXPECT_EQ(format.Colour(data), 0x0000FF00u);
    // Rejection is checked before the service, so the same data call turns to the rejected colour.
    data.AutoReject = 1;
    EXPECT_EQ(CallLineFormat::ColourOf(data), CallLineFormat::ColourKind::Rejected);
    EXPECT_EQ(format.Colour(data), 0x00FF0000u);

    EXPECT_EQ(format.Colour(record("1", "1", "x", 1)), 0x000000FFu);
    // Service 2 falls in the last slot, whose value is the standard colour, so Colour returns no
    // value at all.
    EXPECT_EQ(format.Colour(record("1", "1", "x", 2)), std::nullopt);
}

TEST_F(CallDisplayTest, TimeColumnStandsBeforeTheRightEdge)
{
    // From a right edge of 590 with 17 the time column starts 130 to the left, at 460. With the
    // flag set it moves 16 further left, to 444.
    EXPECT_EQ(CallLineFormat::TimeColumnX(590, false, 17), 460);
    EXPECT_EQ(CallLineFormat::TimeColumnX(590, true, 17), 444);
}

TEST_F(CallDisplayTest, DoubleClickChoices)
{
    const CallRecord call = record("0401234", "0401234", "Hanse");
    const CallRecord anonymous = record("<unknown>", "no number", "<unknown>");

    // Mode 0 opens the entry behind the line.
    settings->DoubleClickMode = 0;
    EXPECT_TRUE(
        std::holds_alternative<CallLineAction::OpenEntry>(CallLineAction::DoubleClick(*settings, call)));

    settings->DoubleClickMode = 1;
    // Mode 1 returns the stored command line, the caller number and the confirm flag as they are.
    // expanded() replaces $R by the number.
    base::setFixedText(settings->DoubleClickProgram, "notify-send $R");
    settings->DoubleClickConfirm = 1;
    const auto start = std::get<CallLineAction::StartProgram>(CallLineAction::DoubleClick(*settings, call));
    EXPECT_EQ(start.commandLine, "notify-send $R");
    EXPECT_EQ(start.number, "0401234");
    EXPECT_TRUE(start.confirm);
    EXPECT_EQ(start.expanded(), "notify-send 0401234");

    settings->DoubleClickMode = 2;
    EXPECT_TRUE(
        std::holds_alternative<CallLineAction::CdLookup>(CallLineAction::DoubleClick(*settings, call)));
    // Mode 2 looks the number up. A call without a number gets a message with text and caption ids
    // instead.
    const auto noNumber
        = std::get<CallLineAction::Message>(CallLineAction::DoubleClick(*settings, anonymous));
    EXPECT_EQ(noNumber.textId, 2096);
    EXPECT_EQ(noNumber.captionId, 101);

    // Mode 3 dials the caller number.
    settings->DoubleClickMode = 3;
    EXPECT_EQ(std::get<CallLineAction::Dial>(CallLineAction::DoubleClick(*settings, call)).number, "0401234");
    // The marker text holds letters: refused without a word.
    EXPECT_TRUE(
        std::holds_alternative<CallLineAction::Nothing>(CallLineAction::DoubleClick(*settings, anonymous)));
}

TEST_F(CallDisplayTest, RightClickDialsUnlessSwitchedOff)
{
    const CallRecord call = record("0401234", "0401234", "Hanse");
    EXPECT_EQ(std::get<CallLineAction::Dial>(CallLineAction::RightClick(*settings, call)).number, "0401234");
    EXPECT_TRUE(std::holds_alternative<CallLineAction::Nothing>(
        CallLineAction::RightClick(*settings, record("<?? ISDN>", "<?? ISDN>", "<unknown>"))));
    // With NoRightClickDial set, even a dialable number gives Nothing.
    settings->NoRightClickDial = 1;
    EXPECT_TRUE(std::holds_alternative<CallLineAction::Nothing>(CallLineAction::RightClick(*settings, call)));
}

TEST(DialNumberCheckTest, CleansAndRefuses)
{
    using Verdict = DialNumberCheck::Verdict;
    struct Case {
        const char* number;
        Verdict verdict;
        const char* cleaned;
        int message;
    };
    // Spaces, slashes, hyphens, parentheses and the plus sign are dropped. One trailing star is
    // kept as a wildcard, but a star elsewhere or a second star is misplaced. Letters or
    // characters such as "<" and "?" refuse the number with message 0. Nothing left after cleaning
    // is Empty. In these cases only an Ok verdict carries a cleaned number.
    const Case cases[] = {
        { "0201 / 12 34-56", Verdict::Ok, "0201123456", 0 },
        { "+49 (201) 123", Verdict::Ok, "49201123", 0 },
        { "0401*", Verdict::Ok, "0401*", 0 },
        { " - / ", Verdict::Empty, "", 2206 },
        { "", Verdict::Empty, "", 2206 },
        { "04*01", Verdict::MisplacedWildcard, "", 2207 },
        { "0401**", Verdict::MisplacedWildcard, "", 2207 },
        { "0800-TAXI", Verdict::Refused, "", 0 },
        { "<?? ISDN>", Verdict::Refused, "", 0 },
    };
    for (const Case& c : cases) {
        const auto result = DialNumberCheck::Check(c.number);
        EXPECT_EQ(result.verdict, c.verdict) << c.number;
        EXPECT_EQ(result.number, c.cleaned) << c.number;
        EXPECT_EQ(result.messageId(), c.message) << c.number;
    }
}

TEST(TestCallTest, EachDialogCyclesThroughTheFourVariants)
{
    testsupport::ScopedServices services;
    calltest::setCallTexts(services.strings);
    monitor::TestCall testCall;
    using Dialog = monitor::TestCall::Dialog;

    // Each dialog steps through its own four variants. They are a full number with service 1, the
    // ISDN marker with service 1, a test marker with service 7 and an unknown caller with service
    // 2. The fifth call starts over.
    const auto first = testCall.Next(Dialog::RingingOptions);
    EXPECT_EQ(first.callerNumber, "0201123456");
    EXPECT_EQ(first.service, 1u);
    const auto second = testCall.Next(Dialog::RingingOptions);
    EXPECT_EQ(second.callerNumber, "<?? ISDN>");
    EXPECT_EQ(second.service, 1u);

    // The other dialog has a counter of its own.
    EXPECT_EQ(testCall.Next(Dialog::ExtraDisplay).callerNumber, "0201123456");

    const auto third = testCall.Next(Dialog::RingingOptions);
    EXPECT_EQ(third.callerNumber, "<Test0123>");
    EXPECT_EQ(third.service, 7u);
    const auto fourth = testCall.Next(Dialog::RingingOptions);
    EXPECT_EQ(fourth.callerNumber, "<unknown>");
    EXPECT_EQ(fourth.service, 2u);
    EXPECT_EQ(testCall.Next(Dialog::RingingOptions).callerNumber, "0201123456");
}

TEST(TimeFormatTest, KnownConversionsOnly)
{
    // tm_mon counts from zero, so 2 prints as 03. The fields are set directly and never
    // normalised.
    std::tm tm {};
    tm.tm_year = 124;
    tm.tm_mon = 2;
    tm.tm_mday = 6;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    tm.tm_sec = 7;
    EXPECT_EQ(mainwindow::formatTime("%d.%m.%y at %H:%M Uhr", tm), "06.03.24 at 09:05 Uhr");
    // Only known conversions are replaced: %Y, %S and %% are. %s, %n and a lone trailing % are
    // copied as they stand.
    EXPECT_EQ(mainwindow::formatTime("%Y %S %% %s %n %", tm), "2024 07 % %s %n %");
}

} // namespace
