// The status bar's texts about the selected call and the tip of the tray icon.

#include "callerdata/callrecord.h"
#include "callerdata/msnentry.h"
#include "callerdata/settings.h"
#include "mainwindow/callstatustext.h"
#include "support/fakescreen.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/mainwindow/calllinefixture.h"
#include "unit/monitor/calltestsupport.h"

#include <gtest/gtest.h>
#include <memory>

using callerdata::CallRecord;
using mainwindow::CallStatusText;

namespace {

// Adds nothing to the fixture; the tests build their records with its record() helper and read its
// now, settings and addMsn.
class CallStatusTextTest : public calltest::CallLineFixture { };

TEST_F(CallStatusTextTest, StatusOfFirstAndSecondCall)
{
    CallRecord call = record("0401234", "0401234", "Hanse");
    callerdata::CallerEntry entry = calltest::entry("0401234", "Hanse");
    // The notes hold a CR LF pair between the two parts; the expected text shows each of the two
    // characters turned into a blank.
    base::setFixedText(entry.Notes, "Rueckruf erbeten\r\nab 14 Uhr");
    entry.CallCount = 1;
    entry.LastCall = static_cast<std::uint32_t>(now);

    // With notes present, the text field shows the flattened notes rather than the summary of
    // earlier calls.
    auto fields = CallStatusText::ForSelection(&call, &entry);
    EXPECT_EQ(fields.text, "Rueckruf erbeten  ab 14 Uhr");
    EXPECT_EQ(fields.calls, "1 Call");

    // Empty notes: the text falls back to the count and the time of the previous call, and
    // "(today)" puts the fixture's now on 11.03.24.
    base::setFixedText(entry.Notes, "");
    entry.CallCount = 2;
    entry.PreviousCall = static_cast<std::uint32_t>(calltest::localInstant(2024, 3, 11, 9, 5));
    fields = CallStatusText::ForSelection(&call, &entry);
    EXPECT_EQ(fields.text, "2 Calls, previous at 11.03.24 at 09:05 Uhr (today)");
    EXPECT_EQ(fields.calls, "2 Calls");

    // A call late on the day before is named "yesterday" by its date, not by 24 hours passed.
    entry.PreviousCall = static_cast<std::uint32_t>(calltest::localInstant(2024, 3, 10, 23, 30));
    EXPECT_EQ(CallStatusText::ForSelection(&call, &entry).text,
        "2 Calls, previous at 10.03.24 at 23:30 Uhr (yesterday)");

    // Older calls count the days as the number of whole days passed, plus one.
    entry.PreviousCall = static_cast<std::uint32_t>(calltest::localInstant(2024, 3, 6, 9, 0));
    // The expected 6 means five whole days counted from 06.03 09:00 to the fixture's now, plus
    // one.
    EXPECT_EQ(CallStatusText::ForSelection(&call, &entry).text,
        "2 Calls, previous at 06.03.24 at 09:00 Uhr (6 days ago)");
}

TEST_F(CallStatusTextTest, StatusWithoutEntryOrSelection)
{
    // Without a directory entry there is no text, but the selected record itself still counts as
    // one call.
    const CallRecord unknown = record("0201123456", "(0201)123456", "<Essen>");
    auto fields = CallStatusText::ForSelection(&unknown, nullptr);
    EXPECT_EQ(fields.text, "");
    EXPECT_EQ(fields.calls, "1 Call");

    const CallRecord anonymous = record("<unknown>", "no number", "<unknown>");
    // A record whose number is "<unknown>" gets no call count at all.
    EXPECT_EQ(CallStatusText::ForSelection(&anonymous, nullptr).calls, "");

    // No selection at all: both fields stay empty.
    fields = CallStatusText::ForSelection(nullptr, nullptr);
    EXPECT_EQ(fields.text, "");
    EXPECT_EQ(fields.calls, "");
}

TEST_F(CallStatusTextTest, NoteLineIsCutAndFlattened)
{
    // Each CR and each LF becomes one blank, trailing ones included.
    EXPECT_EQ(CallStatusText::NoteLine("a\r\nb\r\n"), "a  b  ");
    // A note of 100 characters is cut to its first 79.
    EXPECT_EQ(CallStatusText::NoteLine(std::string(100, 'n')), std::string(79, 'n'));
    EXPECT_EQ(CallStatusText::NoteLine("end\r"), "end ");
}

TEST_F(CallStatusTextTest, TrayTipNamesTheCallerOrItsNumber)
{
    // Registers MSN "5" under the name "Privat", so the tip shows that name after the arrow.
    addMsn("5", "Privat");
    EXPECT_EQ(
        CallStatusText::TrayTip(record("0401234", "0401234", "Hanse", 1, "5"), *settings), "Hanse->Privat");
    // A caller whose name is in angle brackets is shown by its formatted number; an MSN with no
    // name is shown as it is.
    EXPECT_EQ(CallStatusText::TrayTip(record("0201123456", "(0201)123456", "<Essen>", 1, "77"), *settings),
        "(0201)123456->77");
    // With ShowCalledNumber cleared the arrow part goes away, and with an empty formatted number
    // the plain number is shown.
    settings->ShowCalledNumber = 0;
    EXPECT_EQ(CallStatusText::TrayTip(record("0201123456", "", "<Essen>", 1, "77"), *settings), "0201123456");
}

} // namespace
