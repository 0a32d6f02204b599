// The caller directory window (521/523) and its entry editor (530), run against fake dialog
// hosts built from the English templates, over a directory in a temporary folder.

#include "base/fixedtext.h"
#include "callerdata/arealookup.h"
#include "callerdata/callerdirectory.h"
#include "callerdata/rejectmessageentry.h"
#include "callerdata/settings.h"
#include "dialogs/callerdirectorywindow.h"
#include "dialogs/callerentrydialog.h"
#include "dialogs/directorywindowhost.h"
#include "platform/screen.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/mainwindow/fakedialoghost.h"
#include "unit/mainwindow/mainwindowfixture.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using dialogs::CallerDirectoryWindow;
using dialogs::CallerEntryDialog;
using dialogs::DialogHost;
using dialogs::DirectoryListing;
using Key = dialogs::DialogProcedure::ListKey;
using monitortest::FakeDialogHost;

namespace {

// Area codes of three lengths: "030" (3 characters), "0201" (4) and "03391" (5); the table
// holds them without their leading zero.
std::string areaTable()
{
    std::string table;
    for (const auto& [prefix, name] :
        { std::pair { "30", "Berlin" }, { "201", "Essen" }, { "3391", "Neuruppin" } }) {
        // Each record is RecordSize zero bytes, with the prefix written at offset 0 and the name
        // at PrefixFieldSize. Records follow one another in the order listed, so the table is
        // three records long.
        std::string record(callerdata::AreaLookup::RecordSize, '\0');
        record.replace(0, std::string_view(prefix).size(), prefix);
        record.replace(callerdata::AreaLookup::PrefixFieldSize, std::string_view(name).size(), name);
        table += record;
    }
    return table;
}

callerdata::CallerEntry entry(std::string_view number, std::string_view name, std::string_view notes = {})
{
    // Value-initialised, so fields set nowhere here, such as Reject, Flags, Service and the
    // counters, start at zero.
    callerdata::CallerEntry e {};
    base::setFixedText(e.Number, number);
    base::setFixedText(e.Name, name);
    base::setFixedText(e.Notes, notes);
    return e;
}

// The program around the window: dialogs run on fake hosts by a script, dialling and sending
// are recorded.
class FakeDirectoryHost final : public dialogs::DirectoryWindowHost {
public:
    // Runs dialog id against its English template on a new FakeDialogHost. An unknown id or no
    // script gives Cancel without calling the script, and a script that never closes the dialog
    // also counts as Cancel.
    int runDialog(int id, dialogs::DialogProcedure& procedure) override
    {
        const reslib::DialogTemplate* dialog = monitortest::englishResources().dialog(id);
        if (!dialog || !script)
            return DialogHost::Cancel;
        FakeDialogHost host(*dialog, procedure);
        script(id, host);
        return host.result().value_or(DialogHost::Cancel);
    }
    // Gives the preset chosenFile whatever the title and filters, and nullopt until a test sets
    // one.
    std::optional<std::string> chooseFile(const std::string&, const std::vector<std::string>&) override
    {
        return chosenFile;
    }
    void dial(const std::string& number) override { dialled.push_back(number); }
    bool networkClient() const override { return client; }
    // Only the number is kept, so tests compare the sent numbers in order.
    void sendEntryToServer(const callerdata::CallerEntry& e) override { sent.emplace_back(e.number()); }
    bool capi20() const override { return capi2; }
    std::string callTimeText(std::uint32_t time) const override { return "t" + std::to_string(time); }
    void editActionFor(std::string_view number, int service) override
    {
        // Recorded as number/service, for example 020177/1.
        actionsAskedFor.emplace_back(std::string(number) + "/" + std::to_string(service));
    }

    // A test sets this before clicking a button that opens a dialog. It receives the dialog id and
    // its host, fills fields and presses Ok or Cancel.
    std::function<void(int, FakeDialogHost&)> script;
    std::optional<std::string> chosenFile;
    bool client = false;
    // Set false to see the entry editor disable its server button.
    bool capi2 = true;
    std::vector<std::string> dialled;
    std::vector<std::string> sent;
    std::vector<std::string> actionsAskedFor;
};

class DirectoryWindowTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, table before areas, which lets areas keep
    // views into table.
    DirectoryWindowTest()
        : table(areaTable())
        , areas(table, {})
    {
        // These are the list prompt while no search runs, the click prompt after focus leaves or
        // an entry is stored, and the search format whose %s receives the typed text.
        services.strings.set(2300, "list prompt");
        services.strings.set(2301, "click prompt");
        services.strings.set(2302, "search: %s_");
        // The remembered selection belongs to the window class, not to one window. Clearing it
        // keeps an earlier test's closing from choosing this test's first row.
        CallerDirectoryWindow::forgetSelection();
    }

    // ASSERT_GE returns only from this helper, not from the test. A negative result from
    // AddOrReplace fails the test.
    void add(std::initializer_list<callerdata::CallerEntry> entries)
    {
        for (const auto& e : entries)
            ASSERT_GE(settings.directory().AddOrReplace(e), 0);
    }

    std::unique_ptr<FakeDialogHost> open(std::string hint = {})
    {
        // Each call builds a new window from the current layout and hint and replaces the previous
        // one. The returned host drives it through the wide template.
        window = std::make_unique<CallerDirectoryWindow>(
            settings, areas, host, CallerDirectoryWindow::Options { layout, std::move(hint) });
        return std::make_unique<FakeDialogHost>(
            *monitortest::englishResources().dialog(CallerDirectoryWindow::WideTemplateId), *window);
    }

    std::string selectedNumber(const FakeDialogHost& dialog) const
    {
        // The selected row is mapped through the window's listing, whose order follows the sort
        // buttons. -1 gives "none".
        const int row = dialog.selectedItem(CallerDirectoryWindow::List);
        return row < 0 ? std::string("none") : std::string(window->listing().entry(row).number());
    }

    testsupport::ScopedServices services;
    testsupport::TempDir temp;
    platform::FixedScreen screen { 1280, 1024 };
    callerdata::Settings settings { temp.path(), screen };
    // The lookup keeps views into its table.
    std::string table;
    callerdata::AreaLookup areas;
    // open reads this, so a change applies only to the next window opened.
    DirectoryListing::Layout layout { true, true, false };
    FakeDirectoryHost host;
    std::unique_ptr<CallerDirectoryWindow> window;
};

TEST_F(DirectoryWindowTest, LinesShowTheAreaCodeTheRejectMarkAndOneLineOfNotes)
{
    // The CR LF pair in the notes is shown as two spaces, keeping the notes on one line.
    auto rejected = entry("0301234", "Berlin caller", "first\r\nsecond");
    rejected.Reject = 1;
    // The lines come out in number order by characters, so 0201 comes before 030, then 03391, then
    // 0891.
    add({ rejected, entry("02011234", "Essen caller"), entry("033911234", "Ruppin caller"),
        entry("0891", "Nobody") });
    layout.areaCodeInParentheses = true;
    const auto dialog = open();
    // The columns are padded with spaces, so they line up only in a fixed-pitch font.
    EXPECT_TRUE(dialog->fixedPitch(CallerDirectoryWindow::List));
    // "(03391)" is 7 characters, and shorter codes such as "(030)" are padded with spaces to 7
    // before the rest of the number.
    const std::vector<std::string> expected = {
        // number column of 27, the mark, the name in 24, the notes
        "(0201) 1234                  Essen caller             ",
        "(030)  1234                X Berlin caller            first  second",
        "(03391)1234                  Ruppin caller            ",
        // a number the table lacks is taken to have a prefix of four characters
        "(0891)                       Nobody                   ",
    };
    EXPECT_EQ(dialog->items(CallerDirectoryWindow::List), expected);

    // The narrow small layout has the narrowest columns.
    layout = { false, false, false };
    const auto narrow = open();
    // Without parentheses the number is not split, and both columns are narrower.
    EXPECT_EQ(narrow->items(CallerDirectoryWindow::List)[0], "02011234          Essen caller         ");
}

TEST_F(DirectoryWindowTest, TypingFindsNumbersAndNamesAndSwitchesTheOrderToTheHit)
{
    add({ entry("0201999", "Zeppelin"), entry("0201123", "Yellow"), entry("0301555", "Abel"),
        entry("040123", "Abendroth"), entry("0891", "Berta") });
    settings.DirectorySortByName = 1;
    const auto dialog = open();
    const int list = CallerDirectoryWindow::List;
    EXPECT_TRUE(dialog->checked(CallerDirectoryWindow::ByNameButton));

    // Digits find the first 0201 number and the list goes over to number order.
    dialog->typeKeys(list, "0201");
    // Digits search numbers from their start in number order, so the first hit is 0201123 even
    // though it was typed in name order. The switch is written to the sort setting.
    EXPECT_EQ(selectedNumber(*dialog), "0201123");
    EXPECT_TRUE(dialog->checked(CallerDirectoryWindow::ByNumberButton));
    EXPECT_FALSE(dialog->checked(CallerDirectoryWindow::ByNameButton));
    EXPECT_EQ(settings.DirectorySortByName, 0);
    EXPECT_EQ(dialog->text(CallerDirectoryWindow::Prompt), "search: 0201_");
    // F3 goes on after the hit; past the last one the selection stays.
    dialog->press(list, { Key::Kind::F3, 0 });
    // F3 finds the next match after the current selection.
    EXPECT_EQ(selectedNumber(*dialog), "0201999");
    dialog->press(list, { Key::Kind::F3, 0 });
    EXPECT_EQ(selectedNumber(*dialog), "0201999");

    // Backspace to nothing brings the prompt back; a name (any case) goes over to name order.
    for (int i = 0; i < 4; ++i)
        dialog->press(list, { Key::Kind::Backspace, 0 });
    // The loop presses Backspace four times, once for each digit of "0201".
    EXPECT_EQ(dialog->text(CallerDirectoryWindow::Prompt), "list prompt");
    // The name search ignores case and matches from the start, so "aben" passes Abel and hits
    // Abendroth. Abel is row 0 in name order.
    dialog->typeKeys(list, "aben");
    EXPECT_EQ(selectedNumber(*dialog), "040123");
    EXPECT_TRUE(dialog->checked(CallerDirectoryWindow::ByNameButton));
    EXPECT_EQ(settings.DirectorySortByName, 1);
    EXPECT_EQ(window->listing().entry(0).name(), "Abel");

    // Leaving the list forgets the text.
    dialog->focusChange(list, dialogs::DialogProcedure::Notification::FocusLost);
    // Losing focus clears the search text and shows the click prompt.
    EXPECT_EQ(window->searchText(), "");
    EXPECT_EQ(dialog->text(CallerDirectoryWindow::Prompt), "click prompt");
}

TEST_F(DirectoryWindowTest, AlwaysWildcardSearchesAnywhereAndTheTextHasALimit)
{
    add({ entry("0201999", "Zeppelin"), entry("040123", "Abendroth"), entry("0891", "Berta") });
    const auto dialog = open();
    const int list = CallerDirectoryWindow::List;
    // The box writes the setting and hands focus back to the list, so typing goes on there.
    dialog->click(CallerDirectoryWindow::AlwaysWildcardBox);
    EXPECT_EQ(settings.AlwaysWildcard, 1);
    EXPECT_EQ(dialog->focus(), list);

    // The wildcard setting puts a star before the typed text, so "rta" matches inside Berta.
    dialog->typeKeys(list, "rta");
    EXPECT_EQ(window->searchText(), "*rta");
    EXPECT_EQ(selectedNumber(*dialog), "0891");
    // Regaining focus starts the text afresh, so "99" is searched alone and found inside 0201999.
    dialog->focusChange(list, dialogs::DialogProcedure::Notification::FocusGained);
    dialog->typeKeys(list, "99");
    EXPECT_EQ(selectedNumber(*dialog), "0201999");
    // A star alone finds nothing; control characters are not text.
    dialog->focusChange(list, dialogs::DialogProcedure::Notification::FocusGained);
    // The text ends as a single star, which finds nothing, so the selection stays where it was.
    dialog->typeKeys(list, "*\x01");
    EXPECT_EQ(window->searchText(), "*");
    EXPECT_EQ(selectedNumber(*dialog), "0201999");

    // 38 characters are taken, the 39th and later are not.
    dialog->typeKeys(list, std::string(45, '7'));
    // The limit counts the leading star together with the typed sevens.
    EXPECT_EQ(window->searchText().size(), DirectoryListing::MaxSearchLength - 1);
}

TEST_F(DirectoryWindowTest, DeletingSelectsTheNeighbourAndTheOnlyEntryLeavesNothingToChange)
{
    add({ entry("0201", "A"), entry("0202", "B"), entry("0203", "C") });
    callerdata::RejectMessageEntry message {};
    base::setFixedText(message.Number, "0203");
    base::setFixedText(message.Name, "C");
    base::setFixedText(message.File, "/tmp/c.wav");
    settings.rejectMessages().Add(&message);
    const auto dialog = open();
    const int list = CallerDirectoryWindow::List;

    // No does not delete.
    dialog->choose(list, 2);
    // Row 2 is 0203, the entry with the announcement. The queued No makes the first delete do
    // nothing.
    services.messageBox.answerNext(platform::MessageAnswer::No);
    dialog->click(CallerDirectoryWindow::DeleteButton);
    EXPECT_EQ(settings.directory().count(), 3u);

    // The last line goes: the new last one is selected, its announcement goes with it.
    dialog->click(CallerDirectoryWindow::DeleteButton);
    // The next delete has no queued answer and goes ahead.
    EXPECT_EQ(selectedNumber(*dialog), "0202");
    EXPECT_EQ(settings.rejectMessages().count(), 0u);
    // 0201 at row 0 goes, and 0202 moves up into row 0 and stays selected.
    dialog->choose(list, 0);
    dialog->click(CallerDirectoryWindow::DeleteButton);
    EXPECT_EQ(selectedNumber(*dialog), "0202");
    for (int button : { CallerDirectoryWindow::ChangeButton, CallerDirectoryWindow::DeleteButton,
             CallerDirectoryWindow::DialButton })
        EXPECT_TRUE(dialog->enabled(button));

    // Once the directory is empty, the buttons that act on a selection are off and the prompt is
    // blank.
    dialog->click(CallerDirectoryWindow::DeleteButton);
    EXPECT_TRUE(settings.directory().empty());
    EXPECT_EQ(dialog->itemCount(list), 0);
    for (int button : { CallerDirectoryWindow::ChangeButton, CallerDirectoryWindow::DeleteButton,
             CallerDirectoryWindow::DialButton })
        EXPECT_FALSE(dialog->enabled(button));
    EXPECT_EQ(dialog->text(CallerDirectoryWindow::Prompt), "");
}

// A call counted or an entry the network stores moves the rows under the window: what the user
// chose is what is deleted or changed.
TEST_F(DirectoryWindowTest, TheChosenEntryIsActedOnWhenTheDirectoryChangedMeanwhile)
{
    add({ entry("0201", "A"), entry("0202", "B"), entry("0203", "C") });
    const auto dialog = open();
    // Row 1 is 0202. The entry added next sorts before it, so row 1 would now hold 0201, yet 0202
    // is the one deleted.
    dialog->choose(CallerDirectoryWindow::List, 1);
    add({ entry("0200", "Before") });
    dialog->click(CallerDirectoryWindow::DeleteButton);
    ASSERT_EQ(settings.directory().count(), 3u);
    EXPECT_EQ(settings.directory().entry(0).number(), "0200");
    EXPECT_EQ(settings.directory().entry(1).number(), "0201");
    EXPECT_EQ(settings.directory().entry(2).number(), "0203");
    EXPECT_EQ(dialog->itemCount(CallerDirectoryWindow::List), 3);

    // The entry is renumbered in the editor while another one arrives before it.
    dialog->choose(CallerDirectoryWindow::List, 2);
    // Row 2 is 0203 after the refresh. The script adds an entry sorting first while the editor is
    // open. Ok still replaces 0203 by 0209 instead of keeping both, and the selection follows the
    // new number.
    host.script = [this](int, FakeDialogHost& editor) {
        EXPECT_EQ(editor.text(CallerEntryDialog::NumberEdit), "0203");
        add({ entry("0100", "Early") });
        editor.setText(CallerEntryDialog::NumberEdit, "0209");
        editor.click(DialogHost::Ok);
    };
    dialog->click(CallerDirectoryWindow::ChangeButton);
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < settings.directory().count(); ++i)
        numbers.emplace_back(settings.directory().entry(i).number());
    EXPECT_EQ(numbers, (std::vector<std::string> { "0100", "0200", "0201", "0209" }));
    EXPECT_EQ(selectedNumber(*dialog), "0209");
}

TEST_F(DirectoryWindowTest, NewAndChangedEntriesAreStoredSelectedAndSentToTheServer)
{
    const auto dialog = open();
    // With the directory empty, Change starts disabled.
    EXPECT_FALSE(dialog->enabled(CallerDirectoryWindow::ChangeButton));
    // An entry goes to the server only when the host is a network client and NetSendEntries is
    // set.
    host.client = true;
    settings.NetSendEntries = 1;

    host.script = [](int id, FakeDialogHost& editor) {
        ASSERT_EQ(id, CallerEntryDialog::TemplateId);
        // The number is cleaned the way DialNumberCheck cleans it, so "0201 / 555" is stored as
        // 0201555.
        editor.setText(CallerEntryDialog::NumberEdit, "0201 / 555");
        editor.setText(CallerEntryDialog::NameEdit, "New one");
        editor.click(DialogHost::Ok);
    };
    dialog->click(CallerDirectoryWindow::NewButton);
    ASSERT_EQ(settings.directory().count(), 1u);
    EXPECT_EQ(settings.directory().entry(0).number(), "0201555");
    EXPECT_EQ(selectedNumber(*dialog), "0201555");
    EXPECT_TRUE(dialog->enabled(CallerDirectoryWindow::ChangeButton));
    EXPECT_EQ(dialog->text(CallerDirectoryWindow::Prompt), "click prompt");

    // A changed number replaces the entry instead of standing beside it.
    host.script = [](int, FakeDialogHost& editor) {
        // The editor opens on the selected entry, so its name is already filled in.
        EXPECT_EQ(editor.text(CallerEntryDialog::NameEdit), "New one");
        editor.setText(CallerEntryDialog::NumberEdit, "0201556");
        editor.click(DialogHost::Ok);
    };
    dialog->click(CallerDirectoryWindow::ChangeButton);
    ASSERT_EQ(settings.directory().count(), 1u);
    EXPECT_EQ(settings.directory().entry(0).number(), "0201556");
    EXPECT_EQ(host.sent, (std::vector<std::string> { "0201555", "0201556" }));

    // Cancel changes nothing, and nothing is sent without the setting.
    settings.NetSendEntries = 0;
    host.script = [](int, FakeDialogHost& editor) {
        editor.setText(CallerEntryDialog::NameEdit, "Other");
        editor.click(DialogHost::Cancel);
    };
    dialog->click(CallerDirectoryWindow::ChangeButton);
    EXPECT_EQ(settings.directory().entry(0).name(), "New one");
    EXPECT_EQ(host.sent.size(), 2u);

    // Dial takes the selected entry's number.
    dialog->click(CallerDirectoryWindow::DialButton);
    EXPECT_EQ(host.dialled, (std::vector<std::string> { "0201556" }));
}

TEST_F(DirectoryWindowTest, ClosingWritesTheDirectoryAndTheNextOpeningStartsAtTheSelection)
{
    add({ entry("0201", "A"), entry("0202", "B"), entry("0203", "C"), entry("0202", "B2") });
    {
        const auto dialog = open();
        // With no remembered row and no hint, the first row is selected.
        EXPECT_EQ(selectedNumber(*dialog), "0201");
        dialog->choose(CallerDirectoryWindow::List, 2);
        // Ok closes the window, writes the directory into the settings folder and remembers the
        // selected row.
        dialog->click(DialogHost::Ok);
        EXPECT_EQ(dialog->result(), DialogHost::Ok);
    }
    EXPECT_TRUE(std::filesystem::exists(temp / "Tarvol01.nam"));
    EXPECT_EQ(CallerDirectoryWindow::rememberedSelection(), 2);
    EXPECT_EQ(selectedNumber(*open()), "0203");
    // The number of the main list's line wins.
    EXPECT_EQ(selectedNumber(*open("0202")), "0202");
    // A hint that is not in the directory falls back to the remembered row.
    EXPECT_EQ(selectedNumber(*open("0999")), "0203");
}

// --- the entry editor ---

class EntryEditorTest : public DirectoryWindowTest {
protected:
    // nullptr opens the editor for a new entry. The editor is kept as a member so entry() can be
    // read after Ok, and each call replaces the previous editor.
    std::unique_ptr<FakeDialogHost> edit(const callerdata::CallerEntry* e)
    {
        editor = std::make_unique<CallerEntryDialog>(e, settings, host);
        return std::make_unique<FakeDialogHost>(
            *monitortest::englishResources().dialog(CallerEntryDialog::TemplateId), *editor);
    }
    std::unique_ptr<CallerEntryDialog> editor;
};

TEST_F(EntryEditorTest, TheFirstWrongFieldIsToldAndTakesTheFocus)
{
    struct Case {
        const char* number;
        const char* name;
        const char* service;
        int message;
        int field;
    };
    // Fields are checked in the order number, name, service, so the first case is wrong in all
    // three but only the number is reported. A misplaced star gives 2207, as in DialNumberCheck.
    // "<unknown>" counts as no name.
    const Case cases[] = {
        { "", "<unknown>", "x", CallerEntryDialog::NoNumberId, CallerEntryDialog::NumberEdit },
        { "02*01", "Name", "1", 2207, CallerEntryDialog::NumberEdit },
        { "0201a", "Name", "1", CallerEntryDialog::NoNumberId, CallerEntryDialog::NumberEdit },
        { "0201", "<unknown>", "1a", CallerEntryDialog::NoNameId, CallerEntryDialog::NameEdit },
        { "0201", "", "1", CallerEntryDialog::NoNameId, CallerEntryDialog::NameEdit },
        { "0201", "Name", "1a", CallerEntryDialog::InvalidServiceId, CallerEntryDialog::ServiceEdit },
        { "0201", "Name", "1-7", CallerEntryDialog::InvalidServiceId, CallerEntryDialog::ServiceEdit },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.name + " " + c.service);
        services.messageBox.clear();
        // Each case clears the recorded message boxes and opens a fresh editor for a new entry.
        const auto dialog = edit(nullptr);
        dialog->setText(CallerEntryDialog::NumberEdit, c.number);
        dialog->setText(CallerEntryDialog::NameEdit, c.name);
        dialog->setText(CallerEntryDialog::ServiceEdit, c.service);
        dialog->click(DialogHost::Ok);
        // Ok with a wrong field keeps the dialog open.
        EXPECT_FALSE(dialog->result());
        ASSERT_EQ(services.messageBox.shown().size(), 1u);
        // The expected text and caption are "#" followed by the message id.
        EXPECT_EQ(services.messageBox.shown()[0].text, "#" + std::to_string(c.message));
        EXPECT_EQ(services.messageBox.shown()[0].caption, "#103");
        EXPECT_EQ(dialog->focus(), c.field);
    }
}

TEST_F(EntryEditorTest, AnAnnouncementNeedsAFileThatExistsAndFollowsTheEntry)
{
    const std::string file = (temp / "away.wav").string();
    auto before = entry("0201", "Old name");
    before.Reject = 1;
    before.Flags = callerdata::CallerEntry::RejectWithMessageFlag;
    before.Service = 1;
    callerdata::RejectMessageEntry message {};
    base::setFixedText(message.Number, "0201");
    base::setFixedText(message.Name, "Old name");
    message.Service = 1;
    base::setFixedText(message.File, "/nowhere/old.wav");
    settings.rejectMessages().Add(&message);

    // The entry rejects with an announcement whose file does not exist.
    const auto dialog = edit(&before);
    EXPECT_TRUE(dialog->checked(CallerEntryDialog::MessageButton));
    EXPECT_EQ(dialog->text(CallerEntryDialog::FileEdit), "/nowhere/old.wav");
    EXPECT_TRUE(dialog->enabled(CallerEntryDialog::SearchButton));
    // Ok is refused until the file exists, and the file field takes the focus.
    dialog->click(DialogHost::Ok);
    EXPECT_FALSE(dialog->result());
    EXPECT_EQ(services.messageBox.shown().back().text, "#4103");
    EXPECT_EQ(dialog->focus(), CallerEntryDialog::FileEdit);

    // The file is written first so that the existence check passes.
    std::ofstream(file) << "RIFF";
    host.chosenFile = file;
    // Search puts host.chosenFile into the file field.
    dialog->click(CallerEntryDialog::SearchButton);
    dialog->setText(CallerEntryDialog::NameEdit, "New name");
    dialog->click(DialogHost::Ok);
    ASSERT_EQ(dialog->result(), DialogHost::Ok);
    // The single announcement follows the edit: it stays one entry and takes the new name and
    // file.
    ASSERT_EQ(settings.rejectMessages().count(), 1u);
    const auto& kept = settings.rejectMessages().as<callerdata::RejectMessageEntry>(0);
    EXPECT_EQ(kept.name(), "New name");
    EXPECT_EQ(kept.file(), file);
    EXPECT_EQ(editor->entry().Reject, 1);
    EXPECT_TRUE(editor->entry().Flags & callerdata::CallerEntry::RejectWithMessageFlag);

    // Without the reject the announcement's controls are off; the busy tone clears the flag.
    const auto again = edit(&editor->entry());
    // Busy tone turns the announcement off and disables the file field. Unchecking Reject also
    // disables the busy tone choice. Reject on again and Ok leave the message flag clear.
    again->click(CallerEntryDialog::BusyToneButton);
    EXPECT_FALSE(again->enabled(CallerEntryDialog::FileEdit));
    again->click(CallerEntryDialog::RejectBox);
    EXPECT_FALSE(again->enabled(CallerEntryDialog::BusyToneButton));
    again->click(CallerEntryDialog::RejectBox);
    again->click(DialogHost::Ok);
    EXPECT_FALSE(editor->entry().Flags & callerdata::CallerEntry::RejectWithMessageFlag);
}

TEST_F(EntryEditorTest, FieldsAreFilledAndTakenOverWithServicesStatisticsAndFlags)
{
    auto e = entry("0201*", "Pattern", "a note");
    e.Service = 7;
    e.AddService = 2;
    e.CallCount = 3;
    e.LastCall = 99;
    e.Flags = callerdata::CallerEntry::WildcardFlag | callerdata::CallerEntry::NoNoteForwardingFlag;
    host.capi2 = false;
    const auto dialog = edit(&e);
    // Service and additional service are shown as two digits each, split by a slash.
    EXPECT_EQ(dialog->text(CallerEntryDialog::ServiceEdit), "07/02");
    // An entry with calls gets statistics text 2266, while a new one gets 2254 below. With capi2
    // false the server button is disabled.
    EXPECT_EQ(dialog->text(CallerEntryDialog::Statistics), "#2266");
    EXPECT_TRUE(dialog->checked(CallerEntryDialog::NoForwardingBox));
    EXPECT_FALSE(dialog->enabled(CallerEntryDialog::ServerButton));

    dialog->setText(CallerEntryDialog::NumberEdit, "0201-77");
    dialog->setText(CallerEntryDialog::ServiceEdit, "1/3");
    // The click turns no-forwarding off.
    dialog->click(CallerEntryDialog::NoForwardingBox);
    dialog->click(CallerEntryDialog::ActionButton);
    // The action is asked for the cleaned number and the first service in the field.
    EXPECT_EQ(host.actionsAskedFor, (std::vector<std::string> { "020177/1" }));
    dialog->click(DialogHost::Ok);
    const callerdata::CallerEntry& out = editor->entry();
    EXPECT_EQ(out.number(), "020177");
    EXPECT_EQ(out.Service, 1);
    EXPECT_EQ(out.AddService, 3);
    // No flag remains: no-forwarding was turned off, and the wildcard flag is not kept for the new
    // number, which has no star.
    EXPECT_EQ(out.Flags, 0u);
    // The notes and the call count carry over unchanged.
    EXPECT_EQ(out.notes(), "a note");
    EXPECT_EQ(out.CallCount, 3u);

    // A new local number without its area code is warned about, and taken.
    services.messageBox.clear();
    // A new entry shows statistics text 2254.
    const auto fresh = edit(nullptr);
    EXPECT_EQ(fresh->text(CallerEntryDialog::Statistics), "#2254");
    fresh->setText(CallerEntryDialog::NumberEdit, "123456");
    fresh->setText(CallerEntryDialog::NameEdit, "Local");
    // A number without an area code brings the 2270 warning once, but Ok still closes.
    fresh->click(DialogHost::Ok);
    EXPECT_EQ(fresh->result(), DialogHost::Ok);
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text, "#2270");
}

} // namespace
