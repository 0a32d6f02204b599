// The dialogs of rejecting, through the main window with the call core in it: the reject
// options (634) with the recording of a message, and the timed reject's dialog (457).

#include "actions/ringsettings.h"
#include "base/fixedtext.h"
#include "dialogs/recordingdialog.h"
#include "dialogs/rejectoptionsdialog.h"
#include "dialogs/timedrejectdialog.h"
#include "mainwindow/callcore.h"
#include "mainwindow/windowactionhost.h"
#include "monitor/announcementrecorder.h"
#include "monitor/commandids.h"
#include "monitor/monitorstate.h"
#include "unit/mainwindow/callcorefixture.h"

#include <gtest/gtest.h>

using dialogs::DialogHost;
using dialogs::RecordingDialog;
using dialogs::RejectOptionsDialog;
using dialogs::TimedRejectDialog;
using monitortest::CallCoreTest;
using monitortest::FakeDialogHost;

namespace {

// Uses the call core fixture as it is; the tests drive the dialogs through view.dialogScript.
class RejectOptionsTest : public CallCoreTest { };

// The dialog must show the three stored options. Clicking the two boxes flips them, and choosing a
// message turns the busy tone off.
TEST_F(RejectOptionsTest, TheChoicesAreTakenIntoTheSettingsAndAMessageNeedsItsFile)
{
    settings->RejectHotkey = 0;
    settings->RejectConfirm = 1;
    settings->RejectByBusyTone = 1;
    start();
    EXPECT_TRUE(window->handles(command::RejectOptions));
    // The script runs each time the window opens a dialog, with its template id and a host the
    // script clicks through.
    view.dialogScript = [&](int id, FakeDialogHost& host) {
        ASSERT_EQ(id, RejectOptionsDialog::TemplateId);
        EXPECT_FALSE(host.checked(RejectOptionsDialog::HotkeyBox));
        EXPECT_TRUE(host.checked(RejectOptionsDialog::ConfirmBox));
        EXPECT_TRUE(host.checked(RejectOptionsDialog::BusyToneButton));
        host.click(RejectOptionsDialog::HotkeyBox);
        host.click(RejectOptionsDialog::ConfirmBox);
        host.click(RejectOptionsDialog::MessageButton);
        // A message without its file is not taken.
        host.click(DialogHost::Ok);
        // Without a result the dialog stays open, so the script goes on with the same host and
        // supplies the file.
        EXPECT_FALSE(host.result());
        host.setText(RejectOptionsDialog::FileEdit, "/home/me/away.wav");
        host.click(DialogHost::Ok);
    };
    window->command(command::RejectOptions);
    EXPECT_EQ(settings->RejectHotkey, 1);
    EXPECT_EQ(settings->RejectConfirm, 0);
    EXPECT_EQ(settings->RejectByBusyTone, 0);
    EXPECT_EQ(base::fixedText(settings->RejectMessageFile), "/home/me/away.wav");
    EXPECT_TRUE(settings->SettingsDirty);
}

TEST_F(RejectOptionsTest, CancelKeepsEverything)
{
    start();
    // Cleared first, so the check below shows that Cancel did not mark the settings.
    settings->SettingsDirty = false;
    view.dialogScript = [&](int, FakeDialogHost& host) {
        host.click(RejectOptionsDialog::MessageButton);
        host.setText(RejectOptionsDialog::FileEdit, "x.wav");
        host.click(DialogHost::Cancel);
    };
    window->command(command::RejectOptions);
    EXPECT_EQ(settings->RejectByBusyTone, 1);
    EXPECT_EQ(base::fixedText(settings->RejectMessageFile), "");
    EXPECT_FALSE(settings->SettingsDirty);
}

TEST_F(RejectOptionsTest, RecordingArmsTheMonitorWhileItsDialogIsOpenAndItsFileBecomesTheMessage)
{
    start();
    ASSERT_NE(core->monitorState(), nullptr);
    bool armedWhileOpen = false;
    monitor::MonitorState::Mode modeOfCall = monitor::MonitorState::Mode::Idle;
    // Clicking Record opens the recording dialog inside the options dialog, so the script is
    // entered a second time with the recording template before it returns here.
    view.dialogScript = [&](int id, FakeDialogHost& host) {
        if (id == RejectOptionsDialog::TemplateId) {
            host.click(RejectOptionsDialog::RecordButton);
            // After recording, the options dialog has switched to the message and taken the
            // recorded file's name.
            EXPECT_TRUE(host.checked(RejectOptionsDialog::MessageButton));
            EXPECT_EQ(host.text(RejectOptionsDialog::FileEdit), (dir.path() / "greeting.wav").string());
            host.click(DialogHost::Ok);
            return;
        }
        ASSERT_EQ(id, RecordingDialog::TemplateId);
        // Read while the recording dialog is open: the monitor is armed only then, and the later
        // check shows it disarmed after.
        armedWhileOpen = core->monitorState()->RecordArmed;
        host.type(RecordingDialog::FileEdit, (dir.path() / "greeting.wav").string());
        // The user calls the own number: the call is taken for the recording, which goes to
        // the file named by then.
        call(0x0101, "301234567");
        modeOfCall = core->monitorState()->MonitorMode;
        ASSERT_NE(core->recorder(), nullptr);
        // Starting and stopping the recorder writes the file named in the recording dialog.
        core->recorder()->start();
        core->recorder()->stop();
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "greeting.wav"));
        host.click(DialogHost::Ok);
    };
    window->command(command::RejectOptions);
    EXPECT_TRUE(armedWhileOpen);
    EXPECT_EQ(modeOfCall, monitor::MonitorState::Mode::RecordAnnouncement);
    EXPECT_FALSE(core->monitorState()->RecordArmed);
    EXPECT_EQ(base::fixedText(settings->RejectMessageFile), (dir.path() / "greeting.wav").string());
    EXPECT_EQ(settings->RejectByBusyTone, 0);
}

TEST_F(RejectOptionsTest, RecordingWithoutAMonitorDoesNothing)
{
    start();
    window->command(command::Deactivate);
    ASSERT_EQ(core->monitorState(), nullptr);
    // With no monitor the Record button opens nothing: only the options dialog ever runs, and the
    // busy tone stays chosen.
    view.dialogScript = [&](int id, FakeDialogHost& host) {
        if (id != RejectOptionsDialog::TemplateId)
            return;
        host.click(RejectOptionsDialog::RecordButton);
        EXPECT_TRUE(host.checked(RejectOptionsDialog::BusyToneButton));
        host.click(DialogHost::Cancel);
    };
    window->command(command::RejectOptions);
    EXPECT_EQ(view.dialogsRun, std::vector<int> { RejectOptionsDialog::TemplateId });
}

// The timed reject's dialog: what it refuses, and what Activate starts and keeps.
struct TimedCase {
    const char* name;
    const char* number;
    int minutesEntry; // -1: typed
    const char* typedMinutes;
    bool message;
    const char* file;
    bool accepted;
    // Expected minutes when accepted: the list entry's value or the typed number.
    int minutes;
};

class TimedRejectDialogTest : public CallCoreTest, public ::testing::WithParamInterface<TimedCase> { };

TEST_P(TimedRejectDialogTest, ActivateTakesOnlyAUsableChoiceIntoTheRingSettings)
{
    const TimedCase& c = GetParam();
    start();
    actions::RingSettings ring;
    // The stored choice the dialog has to show first; 7 is not one of the list's entries, so it
    // appears as typed text.
    ring.TempRejectNumber = "99";
    ring.TempRejectMinutes = 7; // typed once, not in the list
    ring.RingFlags = 0x0100;
    view.dialogScript = [&](int id, FakeDialogHost& host) {
        ASSERT_EQ(id, TimedRejectDialog::TemplateId);
        EXPECT_EQ(host.items(TimedRejectDialog::MinutesList),
            (std::vector<std::string> { "2", "4", "6", "8", "10", "20", "30", "60" }));
        EXPECT_EQ(host.text(TimedRejectDialog::NumberEdit), "99");
        EXPECT_EQ(host.text(TimedRejectDialog::MinutesList), "7");
        EXPECT_TRUE(host.checked(TimedRejectDialog::BusyToneButton));
        host.setText(TimedRejectDialog::NumberEdit, c.number);
        if (c.minutesEntry >= 0) {
            // The typed text is cleared before an entry is chosen, so the stored 7 is not what
            // gets read.
            host.setText(TimedRejectDialog::MinutesList, "");
            host.choose(TimedRejectDialog::MinutesList, c.minutesEntry);
        } else {
            host.setText(TimedRejectDialog::MinutesList, c.typedMinutes);
        }
        if (c.message)
            host.click(TimedRejectDialog::MessageButton);
        host.setText(TimedRejectDialog::FileEdit, c.file);
        host.click(DialogHost::Ok);
        // Ok yields a result only for a usable choice; otherwise the dialog stays open and the
        // script cancels it.
        EXPECT_EQ(host.result().has_value(), c.accepted);
        if (!c.accepted)
            host.click(DialogHost::Cancel);
    };
    mainwindow::WindowActionHost actionHost(*window, view);
    // chooseTimedReject returns whether the dialog was accepted and changes `ring` only then, so a
    // refusal leaves the number at "99".
    ASSERT_EQ(actionHost.chooseTimedReject(ring), c.accepted);
    if (!c.accepted) {
        EXPECT_EQ(ring.TempRejectNumber, "99");
        return;
    }
    EXPECT_EQ(ring.TempRejectNumber, c.number);
    EXPECT_EQ(ring.TempRejectMinutes, c.minutes);
    EXPECT_EQ(ring.TempRejectFile, c.file);
    // A message adds 0x2000 to the flags and keeps the 0x0100 bit set before.
    EXPECT_EQ(ring.RingFlags, c.message ? 0x2100u : 0x0100u);
}

// Entry 1 of the list is "4" and entry 0 is "2". A star is taken at the end of the number but
// refused inside it. An empty number, typed minutes of 0 and a message without a file are all
// refused, while a typed 15 outside the list is taken.
INSTANTIATE_TEST_SUITE_P(Choices, TimedRejectDialogTest,
    ::testing::Values(TimedCase { "FromTheList", "12*", 1, "", false, "", true, 4 },
        TimedCase { "Typed", "5551", -1, "15", false, "", true, 15 },
        TimedCase { "MessageWithFile", "5551", 0, "", true, "back.alw", true, 2 },
        TimedCase { "MessageWithoutFile", "5551", 0, "", true, "", false, 0 },
        TimedCase { "StarInside", "1*2", 0, "", false, "", false, 0 },
        TimedCase { "NoNumber", "", 0, "", false, "", false, 0 },
        TimedCase { "NoMinutes", "5551", -1, "0", false, "", false, 0 }),
    [](const ::testing::TestParamInfo<TimedCase>& param) { return param.param.name; });

} // namespace
