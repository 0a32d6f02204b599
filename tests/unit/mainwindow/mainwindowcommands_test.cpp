// The commands of the main window, its window messages, and quitting.

#include "capi/capiaccess.h"
#include "capi/linecheck.h"
#include "dialogs/eazmaskdialog.h"
#include "dialogs/numberviewdialog.h"
#include "mainwindow/linecheckwindow.h"
#include "monitor/commandids.h"
#include "unit/mainwindow/mainwindowfixture.h"
#include "unit/mainwindow/recordingsubsystems.h"

#include <fstream>

namespace {

using namespace monitortest;
using capitest::le16;
using capitest::le32;
using capitest::wire::Conf;
using capitest::wire::Connect;
using capitest::wire::Listen;
using capitest::wire::Req;
using platform::MessageAnswer;
namespace command = command;

// Extends the window fixture with a one-shot helper that answers the line check's first dummy call
// from the test's side of the fake driver.
class MainWindowCommands : public MainWindowFixture {
protected:
    // The network refuses the line check's first dummy call as a controller error, once both
    // are out, and leaves the second unanswered.
    void refuseTheFirstDummyCall()
    {
        // putsOf returns every CONNECT_REQ put to the fake driver so far, so this list grows as
        // the line check places its dummy calls.
        const auto requests = putsOf(Connect, Req);
        // The helper runs on every event pass, so it waits until exactly two requests are out, and
        // the flag keeps the refusal to one answer so the second call stays unanswered.
        if (dummyCallRefused || requests.size() != 2)
            return;
        dummyCallRefused = true;
        // The message number is read little-endian from bytes 6 and 7 of the first request. For
        // example, bytes 0x05 and 0x00 give 5. The confirmation carries that number so that it
        // answers that request and not the second.
        const uint16_t number = static_cast<uint16_t>(requests[0][6] | requests[0][7] << 8);
        // The confirmation's parameters are a 32-bit and a 16-bit little-endian value, joined by
        // cat in that order.
        driver.deliver(
            capitest::wireMessage(Connect, Conf, number, capitest::cat({ le32(0x0101), le16(0x2003) })));
    }

    // gtest builds a new fixture for each test, so every test starts with the refusal not yet
    // sent.
    bool dummyCallRefused = false;
};

TEST_F(MainWindowCommands, DeactivateReleasesTheRegistrationAndActivateRegistersAgain)
{
    create();
    // Deactivating drops the CAPI access entirely, so the control has no access object afterwards
    // rather than an idle one.
    window->command(command::Deactivate);
    EXPECT_TRUE(window->deactivated());
    EXPECT_EQ(window->control().access(), nullptr);
    // released() lists the registration numbers handed back to the driver. Here it is only the
    // first registration, number 1.
    EXPECT_EQ(driver.released(), std::vector<unsigned> { 1 });
    EXPECT_TRUE(view.menuItems.at(command::Deactivate).checked);
    EXPECT_EQ(view.status[2500], "#2133");
    EXPECT_EQ(view.trayIcon, 105);

    // The tray shows the deactivated monitor whatever else happens to it.
    window->onTrayEvent(mainwindow::MainWindow::TrayEvent::LeftButtonDown);
    EXPECT_EQ(view.trayIcon, 105);
    // Nor does the start-up retry bring the monitor back behind the user's back.
    tick(20);
    // Twenty ticks at 150 ms are 3 s of timer time, and the driver still holds only the first
    // registration.
    EXPECT_EQ(driver.registrations().size(), 1u);

    // The right button is the toggle as well.
    window->onTrayEvent(mainwindow::MainWindow::TrayEvent::RightButtonDown);
    // Reactivating makes a new registration and sends a new LISTEN_REQ, which brings both counts
    // to two.
    EXPECT_FALSE(window->deactivated());
    EXPECT_EQ(driver.registrations().size(), 2u);
    EXPECT_EQ(putsOf(Listen, Req).size(), 2u);
    EXPECT_FALSE(view.menuItems.at(command::Deactivate).checked);
    EXPECT_EQ(view.status[2500], "#2134");
    EXPECT_EQ(view.trayIcon, 100);
}

TEST_F(MainWindowCommands, ResetCapiAsksFirstAndAnythingButYesCancels)
{
    create();
    // The answers are queued one per command, so each ResetCapi gets its own box answered No and
    // then Cancel.
    for (MessageAnswer answer : { MessageAnswer::No, MessageAnswer::Cancel }) {
        services.messageBox.answerNext(answer);
        window->command(command::ResetCapi);
    }
    // There is one box per command, and neither answer goes further than the question.
    EXPECT_EQ(services.messageBox.shown().size(), 2u);
    EXPECT_EQ(services.messageBox.shown()[0].text, "#2035#2036#2037#2038");
    EXPECT_EQ(services.messageBox.shown()[0].caption, "#2039");
    EXPECT_EQ(services.messageBox.shown()[0].buttons, platform::MessageButtons::YesNoCancel);
    // Nothing is released and the check dialog never opens, so the registration stays as it was.
    EXPECT_TRUE(driver.released().empty());
    EXPECT_TRUE(view.dialogsOpened.empty());
}

TEST_F(MainWindowCommands, ResetCapiReleasesTheRegistrationChecksTheLineAndRegistersAgain)
{
    create();
    services.messageBox.answerNext(MessageAnswer::Yes);

    // The user watches the check window: the network refuses the first dummy call as a
    // controller error and leaves the second unanswered; once both lines show their result
    // the user closes the window.
    loop.onProcessEvents = [&] {
        // The clock moves one unit on every event pass, so any waiting the line check does by the
        // clock can move on.
        services.clock.advance(1);
        refuseTheFirstDummyCall();
        // Control 804 holds the second line's result. Clicking button 2 closes the check window
        // once that result reads free.
        if (view.openHost && view.openHost->text(804) == "#2502")
            view.openHost->click(2);
    };
    // The whole line check runs nested inside this command, driven by the loop's onProcessEvents
    // hook above.
    window->command(command::ResetCapi);

    // The program's registration was released, and then the check's own: numbers the process
    // does not hold are not released.
    EXPECT_EQ(driver.released(), (std::vector<unsigned> { 1, 1 }));

    // Dialog 800 is the line check window, and it opened exactly once.
    ASSERT_EQ(view.dialogsOpened, std::vector<int> { 800 });
    EXPECT_EQ(putsOf(Connect, Req).size(), 2u);
    // The view is enabled again once the check window has closed.
    EXPECT_TRUE(view.enabled);

    // The monitor is back on a registration of its own.
    ASSERT_NE(window->control().monitor(), nullptr);
    // Three registrations: the first one, the line check's temporary one, and the new one made
    // after the reset.
    EXPECT_EQ(driver.registrations().size(), 3u);
    const auto& shown = services.messageBox.shown();
    // The first box is the reset question, and the second is the message shown after the check.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "#2040#2041#2042#2043#2044#2045");
    EXPECT_EQ(shown[1].caption, "#100");
}

TEST_F(MainWindowCommands, TheLineCheckWindowShowsProgressThenTheResultOfEachChannel)
{
    create();
    services.messageBox.answerNext(MessageAnswer::Yes);
    std::string firstProgress;
    std::string firstResult;
    std::string secondResult;
    std::string button;
    loop.onProcessEvents = [&] {
        // Ticks and clock both move on each pass, so the window's progress display gets time to
        // change between passes.
        services.ticks.advance(140);
        services.clock.advance(1);
        refuseTheFirstDummyCall();
        // The texts are captured at the first pass on which the second line has a result, and then
        // the window is closed.
        if (view.openHost && !view.openHost->text(804).empty()) {
            firstProgress = view.openHost->text(801);
            firstResult = view.openHost->text(802);
            secondResult = view.openHost->text(804);
            button = view.openHost->text(2);
            view.openHost->click(2);
        }
    };
    window->command(command::ResetCapi);
    EXPECT_EQ(firstResult, "#2503"); // can not check
    EXPECT_EQ(secondResult, "#2502"); // free
    EXPECT_EQ(button, "#2500");
    // By then the first line's progress text has at most two characters.
    EXPECT_LE(firstProgress.size(), 2u);
}

TEST_F(MainWindowCommands, WithoutItsTemplateTheLineCheckGivesNoAnswerInsteadOfWaitingForEver)
{
    create();
    // bare gets no resource library, unlike the fixture's view, which is built over
    // englishResources().
    FakeMainWindowView bare; // no resource library, so no dialog template 800
    mainwindow::LineCheckWindow lineCheck(bare, loop);
    // registerTemporarily gives the test an access of its own, separate from the window's
    // registration.
    const std::unique_ptr<capi::CAPIAccess> access = window->control().registerTemporarily();
    ASSERT_NE(access, nullptr);
    // The puts are cleared so that the check below is judged only by what it puts itself.
    driver.clearPuts();

    // When the dialog cannot be shown, the check returns 0 at once. It places no dummy calls and
    // is not left running, so nothing waits on a window that never came.
    EXPECT_EQ(capi::StartLineCheck(access.get(), lineCheck), 0);
    EXPECT_EQ(bare.dialogsOpened, std::vector<int> { 800 });
    EXPECT_TRUE(putsOf(Connect, Req).empty());
    EXPECT_FALSE(capi::lineCheckRunning());
}

TEST_F(MainWindowCommands, AResetThatCannotRegisterAgainSaysSoAndKeepsTrying)
{
    create();
    services.messageBox.answerNext(MessageAnswer::Yes);
    // While the driver reports itself not installed, any new registration fails.
    driver.setInstalled(false); // the router is away
    window->command(command::ResetCapi);
    EXPECT_EQ(window->control().monitor(), nullptr);
    const auto& shown = services.messageBox.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "#2094");
    EXPECT_EQ(shown[1].caption, "#107");
    EXPECT_EQ(shown[1].icon, platform::MessageIcon::Exclamation);
    // The failure leaves the window in its reconnecting state rather than giving up.
    EXPECT_TRUE(window->reconnecting());

    driver.setInstalled(true);
    // Integer division rounds down, so the added tick makes the ticks' total time exceed
    // LongestReconnectDelay.
    tick(mainwindow::MainWindow::LongestReconnectDelay / mainwindow::MainWindow::TimerPeriod + 1);
    EXPECT_NE(window->control().monitor(), nullptr);
    EXPECT_FALSE(window->reconnecting());
}

TEST_F(MainWindowCommands, ResetCapiLeavesADeactivatedMonitorDeactivated)
{
    create();
    window->command(command::Deactivate);
    services.messageBox.answerNext(MessageAnswer::Yes);
    loop.onProcessEvents = [&] {
        services.clock.advance(1);
        if (view.openHost && !view.openHost->text(804).empty())
            view.openHost->click(2);
    };
    // The check still runs. No refusal is sent here, and the window is closed as soon as the
    // second line shows anything.
    window->command(command::ResetCapi);
    // A deactivated monitor gets no new registration after the reset.
    EXPECT_EQ(window->control().monitor(), nullptr);
    EXPECT_TRUE(window->deactivated());
}

TEST_F(MainWindowCommands, AQuitDuringAnOpenDialogWaitsForTheDialog)
{
    create();
    int quitsWhileOpen = -1;
    // dialogScript runs while the dialog is open, so Exit arrives in the middle of a modal dialog.
    view.dialogScript = [&](int, FakeDialogHost& host) {
        window->command(command::Exit);
        // No quit has happened while the dialog is open. Quitting waits until the dialog is closed
        // with button 2.
        quitsWhileOpen = view.quits;
        EXPECT_TRUE(properties.value("hTarvolinWnd32"));
        host.click(2);
    };
    window->command(command::EazDigits);
    EXPECT_EQ(quitsWhileOpen, 0);
    EXPECT_EQ(view.quits, 1);
    EXPECT_TRUE(window->quitting());
    EXPECT_FALSE(properties.value("hTarvolinWnd32"));
    // The keyboard hook was installed for the view's window at creation and removed with zeros on
    // quitting, in that order.
    EXPECT_EQ(hookCalls(), (std::vector<HookCall> { { 1, view.id }, { 0, 0 } }));
    // Exit writes the settings whether they changed or not.
    EXPECT_TRUE(std::filesystem::exists(dir / "Tarvolin.dat"));
}

TEST_F(MainWindowCommands, TheCloseBoxAsksWhenTheSettingSaysSoAndWaitsForAnOpenDialog)
{
    create();
    // Answering No makes onSysClose return false and leaves the program running.
    services.messageBox.answerNext(MessageAnswer::No);
    EXPECT_FALSE(window->onSysClose());
    EXPECT_EQ(view.quits, 0);
    EXPECT_EQ(services.messageBox.shown().back().text, "#2131");
    EXPECT_EQ(services.messageBox.shown().back().caption, "#104");
    EXPECT_EQ(services.messageBox.shown().back().buttons, platform::MessageButtons::YesNoDefaultNo);

    // While a dialog is open the window is not closed; the question comes when it is closed.
    view.dialogScript = [&](int, FakeDialogHost& host) {
        // Inside the dialog, the close box neither closes nor asks, so the count of boxes stays at
        // one.
        EXPECT_FALSE(window->onSysClose());
        EXPECT_EQ(services.messageBox.shown().size(), 1u);
        host.click(1);
    };
    // This Yes answers the question that comes once the ZeroPadding dialog is closed with button
    // 1.
    services.messageBox.answerNext(MessageAnswer::Yes);
    window->command(command::ZeroPadding);
    EXPECT_EQ(services.messageBox.shown().size(), 2u);
    EXPECT_EQ(view.quits, 1);
    EXPECT_FALSE(properties.value("hTarvolinWnd32"));
}

TEST_F(MainWindowCommands, WithoutTheQuestionTheCloseBoxQuitsAtOnce)
{
    // With AskOnQuit off, onSysClose neither asks nor waits for an answer.
    settings->AskOnQuit = 0;
    create();
    EXPECT_TRUE(window->onSysClose());
    EXPECT_TRUE(services.messageBox.shown().empty());
    EXPECT_EQ(view.quits, 1);
}

TEST_F(MainWindowCommands, DeletingALineRemovesItsCallAndKeepsTheSelectionInTheList)
{
    create();
    // Each call goes both into the call list and into the view's lines, so the two stay in step by
    // index.
    for (const char* number : { "a", "b", "c" }) {
        auto call = callerdata::CallRecord::Cleared();
        call.setCallerNumber(number);
        window->callList().Append(call);
        view.addListLine(number);
    }
    // Selection 1 is "b", the middle line.
    view.selection = 1;
    window->command(command::DeleteLine);
    EXPECT_EQ(view.lines, (std::vector<std::string> { "a", "c" }));
    EXPECT_EQ(window->callList().at(1).callerNumber(), "c");
    EXPECT_EQ(view.selection, 1);
    // Status field 2520 shows the number of calls left.
    EXPECT_EQ(view.status[2520], "2");

    window->command(command::DeleteLine); // the last one: the new last is selected
    EXPECT_EQ(view.lines, std::vector<std::string> { "a" });
    EXPECT_EQ(view.selection, 0);

    window->command(command::DeleteLine);
    EXPECT_TRUE(view.lines.empty());
    EXPECT_EQ(window->callList().count(), 0u);
    EXPECT_FALSE(view.menuItems.at(command::ClearList).enabled);
    // Once no calls are left, the number column width is 9.
    EXPECT_EQ(window->numberColumnWidth(), 9);

    window->command(command::DeleteLine); // nothing selected, nothing happens
    EXPECT_EQ(view.status[2520], "0");
}

TEST_F(MainWindowCommands, DeletingIsIgnoredWhileADialogIsOpenAndClearingEmptiesEverything)
{
    create();
    window->callList().Append(callerdata::CallRecord::Cleared());
    window->callList().Append(callerdata::CallRecord::Cleared());
    view.lines = { "a", "b" };
    view.selection = 0;
    // The delete arrives while the EazDigits dialog is open and is dropped, so both lines stay.
    view.dialogScript = [&](int, FakeDialogHost&) { window->command(command::DeleteLine); };
    window->command(command::EazDigits);
    EXPECT_EQ(view.lines.size(), 2u);

    window->command(command::ClearList);
    EXPECT_TRUE(view.lines.empty());
    EXPECT_EQ(window->callList().count(), 0u);
    EXPECT_EQ(view.status[2520], "0");
}

TEST_F(MainWindowCommands, RebuildingTheListIsTheCallDisplaysWork)
{
    create();
    view.lines = { "old x", "old y" };
    // Rebuilding is left to the call display. With none set, the lines are untouched.
    window->command(command::RebuildList); // without a call display the list stays
    EXPECT_EQ(view.lines, (std::vector<std::string> { "old x", "old y" }));

    std::vector<std::string> log;
    monitortest::RecordingCalls calls(log);
    window->setCallHandling(&calls);
    window->command(command::RebuildList);
    // RecordingCalls logs each request it gets, and one rebuild reached it.
    EXPECT_EQ(log, std::vector<std::string> { "rebuild" });
    window.reset(); // before the call side it uses
}

TEST_F(MainWindowCommands, HistoryOpensTheHistoryFileOrSaysThereIsNone)
{
    create();
    window->command(command::History);
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text, "#2091");
    EXPECT_EQ(services.messageBox.shown()[0].caption, "#100");
    EXPECT_TRUE(view.opened.empty());

    // Writing the history file with one line makes it exist, so the second History opens it.
    std::ofstream(dir / "Tarvolin.tel") << "calls\r\n";
    window->command(command::History);
    EXPECT_EQ(view.opened, std::vector<std::filesystem::path> { dir / "Tarvolin.tel" });
    // Opening the history also hides the window.
    EXPECT_TRUE(view.hidden);
}

TEST_F(MainWindowCommands, TheEazDialogEditsTheTenDigitBitsOfTheMask)
{
    settings->EazMask = 0x0C05; // digits 0 and 2, and two bits above the digits
    create();
    std::vector<bool> shownChecked;
    view.dialogScript = [&](int id, FakeDialogHost& host) {
        EXPECT_EQ(id, 600);
        for (int control = 610; control <= 619; ++control)
            shownChecked.push_back(host.checked(control));
        // Controls 610 to 619 are digits 0 to 9, so control 610 is bit 0 and control 619 is bit 9.
        host.click(610); // digit 0 off
        host.click(619); // digit 9 on
        // Button 1 applies the changes and button 2 drops them, as the two halves of this test
        // show.
        host.click(1);
    };
    window->command(command::EazDigits);
    EXPECT_EQ(shownChecked,
        (std::vector<bool> { true, false, true, false, false, false, false, false, false, false }));
    // Starting from 0x0C05, clearing bit 0 gives 0x0C04, and setting bit 9 (0x200) gives 0x0E04.
    // Bits 10 and 11 stay as they were.
    EXPECT_EQ(settings->EazMask, 0x0E04);
    EXPECT_TRUE(settings->SettingsDirty);

    settings->SettingsDirty = false;
    view.dialogScript = [&](int, FakeDialogHost& host) {
        host.click(611);
        host.click(2);
    };
    window->command(command::EazDigits);
    // After a cancel, the click on 611 is lost and the settings are not marked dirty.
    EXPECT_EQ(settings->EazMask, 0x0E04);
    EXPECT_FALSE(settings->SettingsDirty);
}

TEST_F(MainWindowCommands, TheZeroPaddingListMapsEntriesToValues)
{
    struct Case {
        int entry;
        int32_t value;
    };
    // The list's entries 0 to 2 are -3 to -1 and entries 3 to 9 are 6 to 12. entryOf inverts
    // valueOf on all of them.
    for (const Case c : { Case { 0, -3 }, Case { 2, -1 }, Case { 3, 6 }, Case { 9, 12 } }) {
        EXPECT_EQ(dialogs::NumberViewDialog::valueOf(c.entry), c.value);
        EXPECT_EQ(dialogs::NumberViewDialog::entryOf(c.value), c.entry);
    }
    // A value not in the list, such as 0, has entry -1.
    EXPECT_EQ(dialogs::NumberViewDialog::entryOf(0), -1);

    settings->ZeroPadding = 7;
    create();
    std::vector<std::string> items;
    int selected = -2;
    view.dialogScript = [&](int id, FakeDialogHost& host) {
        EXPECT_EQ(id, 550);
        items = host.items(551);
        selected = host.selectedItem(551);
        host.click(552);
        // Double-clicking entry 1 chooses -2 and closes the dialog.
        host.doubleClick(551, 1);
    };
    window->command(command::ZeroPadding);
    EXPECT_EQ(items,
        (std::vector<std::string> { " -3", " -2", " -1", " 6", " 7", " 8", " 9", " 10", " 11", " 12" }));
    // The stored value 7 is entry 4, so entry 4 is selected when the dialog opens.
    EXPECT_EQ(selected, 4);
    EXPECT_EQ(settings->ZeroPadding, -2);
    EXPECT_EQ(settings->AreaCodeInParentheses, 0);
    // A new padding asks for one list rebuild, which is posted and not run at once.
    EXPECT_EQ(postedCount(command::RebuildList), 1);
}

TEST_F(MainWindowCommands, HotStuffJoinsItsTexts)
{
    create();
    window->command(command::HotStuff);
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    // The text is six consecutive resource strings joined without separators.
    EXPECT_EQ(services.messageBox.shown()[0].text, "#2068#2069#2070#2071#2072#2073");
    EXPECT_EQ(services.messageBox.shown()[0].caption, "#2075");
}

TEST_F(MainWindowCommands, EscapeMinimisesOnlyTheActiveWindow)
{
    create();
    // While the view is not active, the command leaves the window shown.
    window->command(command::MinimiseIfActive);
    EXPECT_FALSE(view.hidden);
    view.active = true;
    window->command(command::MinimiseIfActive);
    EXPECT_TRUE(view.hidden);
}

TEST_F(MainWindowCommands, TheWaitForAnAnnouncementDispatchesUntilItIsSent)
{
    create(pendingFactory());
    // With sending true, the command keeps dispatching events until the monitor reports the
    // announcement sent.
    pending->sending = true;
    const int before = driver.waitCalls();
    loop.onProcessEvents = [&] {
        // On the third pass, sending ends, so the wait stops after it.
        if (loop.eventsProcessed == 3)
            pending->sending = false;
    };
    window->command(command::WaitForAnnouncement);
    EXPECT_EQ(loop.eventsProcessed, 3);
    // Each pass makes one driver wait call, so three passes give three calls.
    EXPECT_EQ(driver.waitCalls() - before, 3);
}

TEST_F(MainWindowCommands, TheWaitForAnAnnouncementEndsAfterFiveMinutesAndClearsTheCall)
{
    create(pendingFactory());
    // PendingMonitor answers every call as pending, so this call stays held.
    incomingCall(0x301, "301234567");
    pending->sending = true; // and it never ends
    // Each pass is one minute, so after five passes the five-minute limit is reached.
    loop.onProcessEvents = [&] { services.ticks.advance(60 * 1000); };
    window->command(command::WaitForAnnouncement);
    EXPECT_EQ(loop.eventsProcessed, 5);
    // When time runs out, the held call is cleared with one DISCONNECT_REQ.
    EXPECT_EQ(putsOf(capitest::wire::Disconnect, Req).size(), 1u);
}

TEST_F(MainWindowCommands, TheBusyToneCommandClearsTheHeldCall)
{
    create(pendingFactory());
    window->command(command::BusyTone); // no call: nothing to clear
    EXPECT_TRUE(putsOf(capitest::wire::Disconnect, Req).empty());
    incomingCall(0x301, "301234567");
    // With a call held, BusyTone clears it with exactly one DISCONNECT_REQ.
    window->command(command::BusyTone);
    ASSERT_EQ(putsOf(capitest::wire::Disconnect, Req).size(), 1u);
}

TEST_F(MainWindowCommands, RestoringForACallRemembersTheWindowThatWasActive)
{
    // Starting iconic means the window starts hidden, and RestoreForCall shows it.
    settings->StartIconic = 1;
    create();
    // The desktop's active window is preset to one that is not the view.
    properties.preset("_NET_ACTIVE_WINDOW", 0x4711);
    window->command(command::RestoreForCall);
    EXPECT_FALSE(view.hidden);
    EXPECT_EQ(window->ring().rememberedWindow, 0x4711u);

    // When the view itself is the active window, nothing is remembered, so the value stays 0.
    properties.preset("_NET_ACTIVE_WINDOW", view.id);
    window->ring().rememberedWindow = 0;
    window->command(command::RestoreForCall);
    EXPECT_EQ(window->ring().rememberedWindow, 0u);
}

TEST_F(MainWindowCommands, WindowMessagesKeepTheSettingsUpToDate)
{
    create();
    settings->SettingsDirty = false;
    // onMove takes its position from view.where.
    view.where = { 200, 100, 0, 0 };
    window->onMove();
    EXPECT_EQ(settings->WindowPosX, 200);
    EXPECT_EQ(settings->WindowPosY, 100);
    EXPECT_TRUE(settings->SettingsDirty);

    // After sizing, the settings record a MainWindowSize of 3 with three columns.
    window->onSizing();
    EXPECT_EQ(settings->MainWindowSize, 3);
    EXPECT_EQ(settings->ThreeColumns, 1);

    // Closing writes the dirty settings to Tarvolin.dat and clears the dirty flag.
    window->onClose();
    EXPECT_FALSE(settings->SettingsDirty);
    EXPECT_NE(capitest::readFile(dir / "Tarvolin.dat").find("$3 -1 -1 200 100\r\n"), std::string::npos);
}

TEST_F(MainWindowCommands, OtherProgramsMayAskForTheHookCommandsAndTheRestoreOnly)
{
    create();
    // clearPosted sets a mark so that only the commands posted from here on are seen.
    clearPosted();
    // Any program of the desktop can send the window a command; it may not quit the program,
    // clear the list or reject a call.
    for (int id : { command::DeMute, command::Exit, command::MinimiseIfActive, command::ClearList,
             command::Reject, command::RestoreForCall, command::ResetCapi })
        window->onOutsideCommand(id, 7);
    std::vector<std::pair<int, intptr_t>> queued;
    for (const mainwindow::Command& posted : posted())
        queued.emplace_back(posted.id, posted.lParam);
    // Only DeMute, MinimiseIfActive and RestoreForCall are queued, in the order sent and with
    // their parameter kept. Exit, ClearList, Reject and ResetCapi are dropped.
    EXPECT_EQ(queued,
        (std::vector<std::pair<int, intptr_t>> {
            { command::DeMute, 7 }, { command::MinimiseIfActive, 7 }, { command::RestoreForCall, 7 } }));
}

TEST_F(MainWindowCommands, CommandsOfLaterPartsGoToTheirHandlers)
{
    create();
    std::vector<intptr_t> rejects;
    window->setCommandHandler(
        command::Reject, [&](const mainwindow::Command& posted) { rejects.push_back(posted.lParam); });
    // The handler receives the command's parameter, and AutomaticReject arrives as 1111.
    window->command(command::Reject, command::AutomaticReject);
    // About has no handler set, so the command does nothing.
    window->command(command::About); // nobody there: nothing happens
    EXPECT_EQ(rejects, std::vector<intptr_t> { 1111 });
}

} // namespace
