// The caller dialog of a call line (command 120) through the main window with the call core in
// it: what it shows, what OK does to the directory, the list and Tarvolin.txt, and its buttons.

#include "base/fixedtext.h"
#include "callerdata/callerdirectory.h"
#include "dialogs/callerdialog.h"
#include "dialogs/ownnumberdialog.h"
#include "mainwindow/callnotesfile.h"
#include "monitor/commandids.h"
#include "unit/mainwindow/callcorefixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using dialogs::CallerDialog;
using dialogs::DialogHost;
using monitortest::CallCoreTest;
using monitortest::FakeDialogHost;

namespace {

// Reads the whole file as raw bytes, so the CR LF line ends stay as written.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

class ActualEntryTest : public CallCoreTest {
protected:
    // Sets the strings the dialog and the notes file draw on. 2203 is the notes file header, 2204
    // a strftime-style time format and 2214 the single-code service text. 2255 is the call
    // statistics line, 2247 and 2248 are the lookup program errors, and 2206 is the missing-number
    // warning.
    ActualEntryTest()
    {
        services.strings.set(2200, "Service: %02X/%02X");
        services.strings.set(2202, "(rejected)");
        services.strings.set(2203, "Tarvolin - notes to calls\r\n\r\n");
        services.strings.set(2204, "%H:%M  %m/%d/%y");
        services.strings.set(2206, "\nYou must supply a number !");
        services.strings.set(2214, "Service:  %02X");
        services.strings.set(2247, "no CD program");
        services.strings.set(2248, "CD program unusable");
        services.strings.set(2255, "1 Call at %s");
    }

    // A call from 0201123456 to 5551, hung up, its line selected.
    void callFromEssen()
    {
        // The call takes connection 0x0101, and hanging up leaves it as a finished line in the
        // list. Selecting index 0 makes that line the target of the caller dialog.
        call(0x0101, "201123456");
        hangUp(0x0101);
        view.selection = 0;
    }

    std::string notesFile() const { return fileText(dir.path() / mainwindow::CallNotesFile::FileName); }
};

TEST_F(ActualEntryTest, NamingACallerStoresTheEntryRewritesTheLineAndKeepsTheNote)
{
    // With the service indicator on, the dialog shows the service and the note line adds "@1"
    // after the called number.
    settings->ShowServiceIndicator = 1;
    start();
    callFromEssen();
    ASSERT_TRUE(window->handles(command::ActualEntry));
    view.dialogScript = [&](int id, FakeDialogHost& host) {
        ASSERT_EQ(id, CallerDialog::TemplateId);
        // The number is shown split into its area code and subscriber part.
        EXPECT_EQ(host.text(CallerDialog::NumberEdit), "(0201) 123456");
        EXPECT_EQ(host.text(CallerDialog::ServiceEdit), "Service:  01");
        EXPECT_EQ(host.text(CallerDialog::CalledEdit), "5551");
        EXPECT_EQ(host.text(CallerDialog::StatisticsEdit), "1 Call at 11.03.24 at 10:00 Uhr");
        EXPECT_EQ(host.text(CallerDialog::RejectedMark), "");
        // The caller has no name yet: the placeholder is ready to be typed over.
        EXPECT_EQ(host.focus(), CallerDialog::NameEdit);
        host.type(CallerDialog::NameEdit, "Meier");
        host.type(CallerDialog::NotesEdit, "pays late\r\nsecond line");
        // Checking the reject box sets Reject on the stored entry and AutoReject on the call line.
        host.click(CallerDialog::RejectBox);
        host.type(CallerDialog::CallNoteEdit, "wants a call back");
        host.click(DialogHost::Ok);
    };
    window->command(command::ActualEntry);

    const callerdata::CallerEntry* entry
        = settings->directory().FindCaller("0201123456", 1, 0, callerdata::CallerDirectory::Wildcards::Exact);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name(), "Meier");
    EXPECT_EQ(entry->notes(), "pays late\r\nsecond line");
    EXPECT_NE(entry->Reject, 0);
    // OK also writes the directory file to disk.
    EXPECT_TRUE(std::filesystem::exists(settings->directory().filePath()));
    EXPECT_EQ(window->callList().at(0).callerName(), "Meier");
    EXPECT_EQ(window->callList().at(0).AutoReject, 1);
    ASSERT_EQ(view.lines.size(), 1u);
    // The list view line is rebuilt with the new name.
    EXPECT_NE(view.lines[0].find("Meier"), std::string::npos);
    // The header string is written once. Each note gets a ">>> " line with number, name, time and
    // date, then the note text below it. The number and the name are each padded to 25 columns:
    // "0201123456->5551 @1" is 19 characters plus 6 spaces.
    EXPECT_EQ(notesFile(),
        "Tarvolin - notes to calls\r\n\r\n"
        ">>> 0201123456->5551 @1      Meier                    10:00  03/11/24\r\n"
        "wants a call back\r\n");
}

TEST_F(ActualEntryTest, NotesAreAppendedOnlyWhenWrittenAndEvenWithoutAName)
{
    // With the called number hidden, the note lines carry only the caller number.
    settings->ShowCalledNumber = 0;
    start();
    callFromEssen();
    // Each pass opens the dialog on the selected line, types a name and a note, and confirms.
    const auto noteAndOk = [&](std::string name, std::string note) {
        view.dialogScript = [name, note](int, FakeDialogHost& host) {
            host.type(CallerDialog::NameEdit, name);
            host.type(CallerDialog::CallNoteEdit, note);
            host.click(DialogHost::Ok);
        };
        window->command(command::ActualEntry);
    };
    // No note, no file.
    noteAndOk("<Essen>", "");
    // The placeholder name alone wrote no notes file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / mainwindow::CallNotesFile::FileName));
    // A placeholder name names no one, but the note is kept.
    noteAndOk("<Essen>", "first");
    EXPECT_EQ(settings->directory().count(), 0u);
    // The second note follows without a second file header.
    noteAndOk("Schulz", "second");
    // Both notes share the 25-column layout: "0201123456" is followed by 15 spaces, and "<Essen>"
    // by 18.
    EXPECT_EQ(notesFile(),
        "Tarvolin - notes to calls\r\n\r\n"
        ">>> 0201123456               <Essen>                  10:00  03/11/24\r\nfirst\r\n"
        ">>> 0201123456               Schulz                   10:00  03/11/24\r\nsecond\r\n");
    EXPECT_EQ(settings->directory().count(), 1u);
}

TEST_F(ActualEntryTest, TheNumberTextNamesTheCalledOwnNumber)
{
    // Own number 551 has the short name Office. Of the called numbers below, 5551 resolves to it
    // and 5552 does not.
    callerdata::MsnEntry office = callerdata::MsnEntry::Cleared();
    base::setFixedText(office.Number, "551");
    base::setFixedText(office.ShortName, "Office");
    settings->msnEntries().Add(&office);
    callerdata::CallRecord record = callerdata::CallRecord::Cleared();
    record.setCallerNumber("0301234");
    record.Service = 7;
    struct Case {
        std::string called;
        int showCalled;
        int showService;
        std::string expected;
    };
    // A matched own number replaces the called digits with its short name. An unmatched one keeps
    // the digits and adds " @7" when the service is shown. An empty called number drops the arrow,
    // and with the called number hidden only " @7" follows the caller.
    for (const Case& c : {
             Case { "5551", 1, 0, "0301234->Office" },
             Case { "5552", 1, 1, "0301234->5552 @7" },
             Case { "", 1, 0, "0301234" },
             Case { "5551", 0, 1, "0301234 @7" },
         }) {
        record.setCalledNumber(c.called);
        settings->ShowCalledNumber = c.showCalled;
        settings->ShowServiceIndicator = c.showService;
        EXPECT_EQ(mainwindow::CallNotesFile::NumberText(record, *settings), c.expected) << c.called;
    }
}

TEST_F(ActualEntryTest, AKnownCallerShowsItsHistoryAndClearingTheBoxTakesTheMarkAway)
{
    callerdata::CallerEntry known = calltest::entry("0201123456", "Meier");
    // The entry starts marked as rejected, with one earlier call counted.
    known.Reject = 1;
    known.CallCount = 1;
    base::setFixedText(known.Notes, "old note");
    settings->directory().AddOrReplace(known);
    start();
    callFromEssen();
    // The rejected flag on the call line produces the "(rejected)" mark in the dialog.
    window->callList().at(0).CallFlags = callerdata::CallRecord::RejectedFlag;
    view.dialogScript = [&](int, FakeDialogHost& host) {
        EXPECT_EQ(host.text(CallerDialog::NameEdit), "Meier");
        EXPECT_EQ(host.text(CallerDialog::NotesEdit), "old note");
        EXPECT_EQ(host.text(CallerDialog::RejectedMark), "(rejected)");
        // For a known caller the focus stays at 0 rather than moving to the name field.
        EXPECT_EQ(host.focus(), 0);
        // Marked, though this is only the second call counted.
        EXPECT_TRUE(host.checked(CallerDialog::RejectBox));
        // Unchecking the box clears Reject on the entry and AutoReject on the line, while the old
        // notes stay.
        host.click(CallerDialog::RejectBox);
        host.click(DialogHost::Ok);
    };
    window->command(command::ActualEntry);
    const callerdata::CallerEntry* entry
        = settings->directory().FindCaller("0201123456", 1, 0, callerdata::CallerDirectory::Wildcards::Exact);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Reject, 0);
    EXPECT_EQ(entry->notes(), "old note");
    EXPECT_EQ(window->callList().at(0).AutoReject, 0);
}

TEST_F(ActualEntryTest, CancelChangesNothing)
{
    start();
    callFromEssen();
    view.dialogScript = [&](int, FakeDialogHost& host) {
        host.type(CallerDialog::NameEdit, "Meier");
        host.type(CallerDialog::CallNoteEdit, "note");
        host.click(DialogHost::Cancel);
    };
    // After Cancel, the directory stays empty, the line keeps its old name and no notes file
    // appears.
    window->command(command::ActualEntry);
    EXPECT_EQ(settings->directory().count(), 0u);
    EXPECT_NE(window->callList().at(0).callerName(), "Meier");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / mainwindow::CallNotesFile::FileName));
}

TEST_F(ActualEntryTest, AClientSendsTheEntryToTheServerWhenTheSettingsSaySo)
{
    // The program runs as a network client, and each pass starts a fresh window with
    // NetSendEntries set first to 0, then to 1.
    parts.network.role = net::NetworkRole::Client;
    for (int send : { 0, 1 }) {
        settings->NetSendEntries = send;
        parts.log.clear();
        start();
        // The call line is appended straight to the list, without a call through the fixture.
        window->callList().Append(callerdata::CallRecord::Cleared()).setCallerNumber("0301234");
        view.selection = 0;
        view.dialogScript = [&](int, FakeDialogHost& host) {
            host.type(CallerDialog::NameEdit, "Schulz");
            host.click(DialogHost::Ok);
        };
        window->command(command::ActualEntry);
        // The entry goes to the server exactly once when the setting is 1, and not at all when it
        // is 0.
        EXPECT_EQ(std::count(parts.log.begin(), parts.log.end(), "entry to server"), send) << send;
        // Destroying the window lets the next pass call start() again.
        window.reset();
    }
}

TEST_F(ActualEntryTest, TheButtonsDialAndLookUpTheCheckedNumber)
{
    start();
    callFromEssen();
    view.dialogScript = [&](int, FakeDialogHost& host) {
        // Dial posts a Dial command carrying the digits of the shown number.
        host.click(CallerDialog::DialButton);
        // Without a program path the lookup tells what is missing.
        host.click(CallerDialog::QueryButton);
        // With the number emptied, Dial only warns, so a single command is posted in all.
        host.type(CallerDialog::NumberEdit, "");
        host.click(CallerDialog::DialButton);
        host.click(DialogHost::Cancel);
    };
    window->command(command::ActualEntry);
    ASSERT_EQ(window->postedCommands().size(), 1u);
    EXPECT_EQ(window->postedCommands()[0].id, command::Dial);
    // "(0201) 123456" is posted as plain digits.
    EXPECT_EQ(*window->postedCommands()[0].number(), "0201123456");
    ASSERT_EQ(services.messageBox.shown().size(), 2u);
    EXPECT_EQ(services.messageBox.shown()[0].text, "no CD program");
    EXPECT_EQ(services.messageBox.shown()[1].text, "\nYou must supply a number !");
}

TEST_F(ActualEntryTest, TheLookupQueuesTheNumberWhenTheProgramIsThere)
{
    const std::filesystem::path program = dir.path() / "dinfo32";
    // A small script file stands for the lookup program named in CdPath.
    std::ofstream(program) << "#!/bin/sh\n";
    // No CD check: the program is enough.
    settings->CdOption1 = 1;
    // The lookup program's path comes from CdPath.
    base::setFixedText(settings->CdPath, program.string());
    start();
    callFromEssen();
    view.dialogScript = [&](int, FakeDialogHost& host) {
        // The typed number is reduced to the digits "02011234" and posted with a CdLookup command
        // on a call record that has no name.
        host.type(CallerDialog::NumberEdit, "(0201) 12-34");
        host.click(CallerDialog::QueryButton);
        host.click(DialogHost::Cancel);
    };
    window->command(command::ActualEntry);
    EXPECT_TRUE(services.messageBox.shown().empty());
    ASSERT_EQ(window->postedCommands().size(), 1u);
    const mainwindow::Command& posted = window->postedCommands()[0];
    EXPECT_EQ(posted.id, command::CdLookup);
    ASSERT_NE(posted.call(), nullptr);
    EXPECT_EQ(posted.call()->callerNumber(), "02011234");
    EXPECT_EQ(posted.call()->callerName(), "");
}

TEST_F(ActualEntryTest, TheQueryButtonNamesKlickTelWhenItIsTheDirectoryProgram)
{
    // The lookup program is placed at a path with no file extension.
    const std::filesystem::path program = dir.path() / "ktel" / "ktel32";
    std::filesystem::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\n";
    start();
    callFromEssen();
    std::vector<std::string> labels;
    view.dialogScript = [&](int, FakeDialogHost& host) {
        labels.push_back(host.text(CallerDialog::QueryButton));
        host.click(DialogHost::Cancel);
    };
    base::setFixedText(settings->CdPath, program.string());
    window->command(command::ActualEntry);
    // A file with ".exe" appended, placed beside the program, changes the button's label. The
    // labels read before and after it appears are compared.
    std::ofstream(program.parent_path() / "ktel32.exe") << "";
    window->command(command::ActualEntry);
    EXPECT_EQ(labels, (std::vector<std::string> { "&D-Info Anfrage", "&KlickTel Anfrage" }));
}

TEST_F(ActualEntryTest, ConfigureStoresTheOwnNumberAndRefreshesTheCalledField)
{
    start();
    callFromEssen();
    // Cleared so that the check below proves the Configure step set it.
    settings->SettingsDirty = false;
    std::string proposedNumber;
    view.dialogScript = [&](int id, FakeDialogHost& host) {
        if (id == dialogs::OwnNumberDialog::TemplateId) {
            // A fresh entry for the called number, which has none yet.
            proposedNumber = host.text(dialogs::OwnNumberDialog::NumberEdit);
            // The own-number dialog proposed the called number 5551 and gets a short name.
            host.type(dialogs::OwnNumberDialog::NameEdit, "Office");
            host.click(DialogHost::Ok);
            return;
        }
        host.click(CallerDialog::ConfigureButton);
        // Once the own-number dialog closes, the called field shows the number with its new short
        // name.
        EXPECT_EQ(host.text(CallerDialog::CalledEdit), "5551 (Office)");
        host.click(DialogHost::Cancel);
    };
    window->command(command::ActualEntry);
    // Two dialogs ran: the caller dialog, then the own-number dialog opened by Configure.
    EXPECT_EQ(view.dialogsRun, (std::vector<int> { CallerDialog::TemplateId, dialogs::OwnNumberDialog::TemplateId }));
    EXPECT_EQ(proposedNumber, "5551");
    ASSERT_EQ(settings->msnEntries().count(), 1u);
    EXPECT_EQ(settings->msnEntries().as<callerdata::MsnEntry>(0).shortName(), "Office");
    EXPECT_TRUE(settings->SettingsDirty);

    // The next time the entry is there to be changed, and is overwritten, not added.
    view.dialogScript = [&](int id, FakeDialogHost& host) {
        if (id == dialogs::OwnNumberDialog::TemplateId) {
            // The existing entry is loaded into the dialog, and changing its name overwrites it,
            // so the count stays at 1.
            EXPECT_EQ(host.text(dialogs::OwnNumberDialog::NameEdit), "Office");
            host.type(dialogs::OwnNumberDialog::NameEdit, "Shop");
            host.click(DialogHost::Ok);
            return;
        }
        host.click(CallerDialog::ConfigureButton);
        host.click(DialogHost::Cancel);
    };
    window->command(command::ActualEntry);
    ASSERT_EQ(settings->msnEntries().count(), 1u);
    EXPECT_EQ(settings->msnEntries().as<callerdata::MsnEntry>(0).shortName(), "Shop");
}

} // namespace
