// The option dialogs of the menu, through the main window with the call core in it: every
// dialog's change survives a restart through Tarvolin.dat, and what follows a confirmed dialog
// (the CAPI side made anew, the list shown anew, the note reporting switched) happens.

#include "base/fixedtext.h"
#include "callerdata/msnentry.h"
#include "dialogs/ddeoptionsdialog.h"
#include "dialogs/dialsettingsdialog.h"
#include "dialogs/doubleclickdialog.h"
#include "dialogs/eazmaskdialog.h"
#include "dialogs/generaloptionsdialog.h"
#include "dialogs/lessgeneraloptionsdialog.h"
#include "dialogs/listoptionsdialog.h"
#include "dialogs/liststylechooser.h"
#include "dialogs/noteoptionsdialog.h"
#include "dialogs/numberviewdialog.h"
#include "dialogs/ownnumberdialog.h"
#include "dialogs/ownnumbersdialog.h"
#include "dialogs/rejectoptionsdialog.h"
#include "dialogs/specialconfigurationdialog.h"
#include "mainwindow/optiondialogs.h"
#include "monitor/commandids.h"
#include "unit/mainwindow/callcorefixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using dialogs::DialogHost;
using monitortest::FakeDialogHost;

namespace {

using callerdata::MsnEntry;
using callerdata::Settings;

// Chooses what the test tells it, as the user would in the desktop's font and colour dialogs.
struct ScriptedChooser final : dialogs::ListStyleChooser {
    // Ignores the current font and colour and hands back what the test set. While a field is
    // unset, the chooser returns no choice.
    std::optional<callerdata::LogFont> chooseFont(const callerdata::LogFont&) override { return font; }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return colour; }
    // Tests set these before running a command that opens the font or colour chooser.
    std::optional<callerdata::LogFont> font;
    std::optional<std::uint32_t> colour;
};

// Adds the option dialogs and a scripted chooser to the call-core fixture, whose settings, view,
// loop, driver and desktop fakes it uses.
class OptionDialogsTest : public monitortest::CallCoreTest {
protected:
    // As the program builds it: the option dialogs are there before the window is created,
    // which greys the menu items that nothing handles.
    void start()
    {
        // The option dialogs keep a reference to the window, so they are dropped before it.
        // start() may run more than once in a test, as the language loop does, and each run builds
        // core, window and dialogs from the current settings.
        optionDialogs.reset();
        window.reset();
        // The core is made anew on every start, so it reads whatever the test put into the
        // settings before the call.
        core = std::make_unique<mainwindow::CallCore>(*settings, view, dir.path(),
            mainwindow::ListLayout::Large, callerdata::AreaLookup::BuiltIn(), parts.parts());
        window = std::make_unique<mainwindow::MainWindow>(view, loop, *settings,
            mainwindow::MainWindow::Desktop { properties, activation, keys, led, &hotKey }, options,
            core->monitorFactory(), parts.parts());
        // The core is attached to the window before the option dialogs are made, so the dialogs
        // find a window that already reports to the core.
        core->attach(*window);
        optionDialogs = std::make_unique<mainwindow::OptionDialogs>(*window, view, *settings, *core, chooser);
        window->create();
        // Dropping what the driver received while starting means that later putsOf counts hold
        // only what the commands under test caused.
        driver.clearPuts();
    }
    // Same order as in start(): the dialogs go before the window they refer to, and both go before
    // the base fixture's members.
    ~OptionDialogsTest() override
    {
        optionDialogs.reset();
        window.reset();
    }

    // The settings as the next start reads them, after the program wrote what changed.
    std::unique_ptr<Settings> restarted()
    {
        // Writing with AlsoDirectory::Yes and reading a fresh Settings from the same directory
        // makes each check go through Tarvolin.dat rather than through the object in memory.
        settings->Save(Settings::AlsoDirectory::Yes);
        return std::make_unique<Settings>(dir.path(), screen);
    }

    // Declared before optionDialogs, so the chooser is destroyed after the dialogs that use it.
    ScriptedChooser chooser;
    std::unique_ptr<mainwindow::OptionDialogs> optionDialogs;
};

// One changed value per dialog, typed as a user types it, and where it is found after a restart.
// `use` leaves the dialog that the command opens (`dialog`) open; a dialog opened from it is
// confirmed by `use` itself.
struct RoundTrip {
    // Shown by SCOPED_TRACE, so that a failure names its dialog.
    const char* name;
    // The menu command sent to the window.
    int command;
    // Template id of the dialog the command opens. It must be the first dialog run, and only it is
    // ended by scriptFor's button.
    int dialog;
    // Called for every dialog run during the command, with that dialog's id, so one function can
    // script both a dialog and one opened from it.
    std::function<void(int id, FakeDialogHost& host)> use;
    // Must be false on the settings before the trip and true on the restarted settings after it.
    std::function<bool(const Settings& s)> survived;
};

// The trips run one after another on the same settings, so a trip may not make a later trip's
// check true. The test asserts this before each trip.
const RoundTrip roundTrips[] = {
    { "general", command::GeneralOptions, dialogs::GeneralOptionsDialog::TemplateId,
        [](int, FakeDialogHost& h) {
            // Choosing by count enables the count edit; 25 is then taken. Clicking AskOnQuitBox
            // toggles it, so the check expects 0.
            h.click(dialogs::GeneralOptionsDialog::ByCountButton);
            h.setText(dialogs::GeneralOptionsDialog::CountEdit, "25");
            h.setText(dialogs::GeneralOptionsDialog::UnknownNameEdit, "anonymous");
            h.click(dialogs::GeneralOptionsDialog::AskOnQuitBox);
        },
        [](const Settings& s) {
            // Choosing by count stores LoadCallsByChoice as 0, next to the count itself.
            return s.LoadCallsByChoice == 0 && s.LoadCallsCount == 25
                && base::fixedText(s.UnknownNameText) == "anonymous" && s.AskOnQuit == 0;
        } },
    { "less general", command::LessGeneralOptions, dialogs::LessGeneralOptionsDialog::TemplateId,
        [](int, FakeDialogHost& h) {
            // Ticking UnidentifiedBox makes the file edit required, and the path typed fills that
            // requirement.
            h.click(dialogs::LessGeneralOptionsDialog::UnidentifiedBox);
            h.setText(dialogs::LessGeneralOptionsDialog::UnidentifiedFileEdit, "/msg/analogue.wav");
            h.click(dialogs::LessGeneralOptionsDialog::NoRightClickDialBox);
        },
        [](const Settings& s) {
            return s.RejectUnidentified == 1
                && base::fixedText(s.UnidentifiedRejectMessage) == "/msg/analogue.wav"
                && s.NoRightClickDial == 1;
        } },
    { "list options", command::ListFontOptions, dialogs::ListOptionsDialog::TemplateId,
        [](int, FakeDialogHost& h) {
            // Each box click toggles the stored value: ThreeColumns goes to 0, while the service
            // indicator and its text form go to 1.
            h.click(dialogs::ListOptionsDialog::ThreeColumnsBox);
            h.click(dialogs::ListOptionsDialog::ServiceBox);
            h.click(dialogs::ListOptionsDialog::ServiceTextButton);
            // The colour button asks the chooser, which answers 0x0000FF. Only slot 2 changes, so
            // the check also expects slot 0 to stay DefaultColour.
            h.click(dialogs::ListOptionsDialog::FirstColourButton + 2); // rejected calls
            // The font button takes the chooser's font set by the test: face "Mono", height -15.
            h.click(dialogs::ListOptionsDialog::FontButton);
        },
        [](const Settings& s) {
            return s.ThreeColumns == 0 && s.ShowServiceIndicator == 1 && s.ServiceAsText == 1
                && s.ListColours[2] == 0x0000FF && s.ListColours[0] == Settings::DefaultColour
                && s.ListFont.faceName() == "Mono" && s.ListFont.Height == -15;
        } },
    { "double click", command::DoubleClickOptions, dialogs::DoubleClickDialog::TemplateId,
        [](int, FakeDialogHost& h) {
            // ProgramButton selects mode 1 and enables the program edit, which takes "notes $R".
            h.click(dialogs::DoubleClickDialog::ProgramButton);
            h.setText(dialogs::DoubleClickDialog::ProgramEdit, "notes $R");
            h.click(dialogs::DoubleClickDialog::ConfirmBox);
        },
        [](const Settings& s) {
            return s.DoubleClickMode == 1 && base::fixedText(s.DoubleClickProgram) == "notes $R"
                && s.DoubleClickConfirm == 1;
        } },
    { "own numbers", command::MsnNames, dialogs::OwnNumbersDialog::TemplateId,
        [](int id, FakeDialogHost& h) {
            // The list dialog only opens the editor through NewButton. Returning here leaves it to
            // scriptFor, which confirms it with Ok after the editor has closed.
            if (id == dialogs::OwnNumbersDialog::TemplateId) {
                h.click(dialogs::OwnNumbersDialog::NewButton);
                return;
            }
            // Fills the editor opened by NewButton. Every field typed here is checked on the one
            // stored entry after the restart.
            h.setText(dialogs::OwnNumberDialog::NumberEdit, "4711");
            h.setText(dialogs::OwnNumberDialog::NameEdit, "Office");
            h.setText(dialogs::OwnNumberDialog::ServiceEdit, "1");
            h.click(dialogs::OwnNumberDialog::RejectBox);
            // The second period button; the check expects it to be stored as WorkingDays.
            h.click(dialogs::OwnNumberDialog::FirstPeriodButton + 1);
            h.setText(dialogs::OwnNumberDialog::FromEdit, "18:00");
            // A window that ends earlier in the day than it starts (7:30 after 18:00) is accepted
            // and kept as typed.
            h.setText(dialogs::OwnNumberDialog::ToEdit, "7:30");
            h.click(DialogHost::Ok); // the editor's own
        },
        [](const Settings& s) {
            // The entry is looked up with service 1, the service typed. The count check makes sure
            // NewButton added exactly one entry.
            const MsnEntry* entry = s.FindMsnEntry("0404711", 1);
            return s.msnEntries().count() == 1 && entry != nullptr && entry->shortName() == "Office"
                && entry->Attributes == MsnEntry::RejectInPeriod && entry->PeriodKind == MsnEntry::WorkingDays
                && entry->from() == "18:00" && entry->to() == "7:30";
        } },
    { "DDE", command::DdeOptions, dialogs::DdeOptionsDialog::TemplateId,
        [](int, FakeDialogHost& h) {
            // Sets the topic and the client format, and toggles DdeWithName to 1.
            h.setText(dialogs::DdeOptionsDialog::TopicEdit, "Anrufer");
            h.click(dialogs::DdeOptionsDialog::NameBox);
            h.setText(dialogs::DdeOptionsDialog::ClientFormatEdit, "$R $M");
        },
        [](const Settings& s) {
            return base::fixedText(s.DdeTopicName) == "Anrufer" && s.DdeWithName == 1
                && base::fixedText(s.DdeClientFormat) == "$R $M";
        } },
    { "special", command::SpecialConfiguration, dialogs::SpecialConfigurationDialog::TemplateWithoutServices,
        [](int, FakeDialogHost& h) {
            // InterruptButton stores CapiPolling as 0. Index 4 of the cause list is stored as
            // RejectCause 4, and SecondCardBox toggles to 1.
            h.click(dialogs::SpecialConfigurationDialog::InterruptButton);
            h.choose(dialogs::SpecialConfigurationDialog::CauseList, 4);
            h.click(dialogs::SpecialConfigurationDialog::SecondCardBox);
        },
        [](const Settings& s) { return s.CapiPolling == 0 && s.RejectCause == 4 && s.SecondCard == 1; } },
    { "note program", command::NoteOptions, dialogs::NoteOptionsDialog::TemplateId,
        [](int, FakeDialogHost& h) {
            // Toggling ReportCallsBox turns NoteOption from on to 0, and the target text is stored
            // as typed.
            h.click(dialogs::NoteOptionsDialog::ReportCallsBox);
            h.setText(dialogs::NoteOptionsDialog::TargetEdit, "99");
        },
        [](const Settings& s) { return s.NoteOption == 0 && base::fixedText(s.NoteTarget) == "99"; } },
    // The dialogs that were there before.
    { "dialling", command::DialingParameters, dialogs::DialSettingsDialog::TemplateId,
        [](int, FakeDialogHost& h) {
            // The list index chosen, 2, is stored as it is in DialDevice.
            h.setText(dialogs::DialSettingsDialog::DialStringEdit, "ATD$R");
            h.choose(dialogs::DialSettingsDialog::DeviceList, 2);
        },
        [](const Settings& s) { return base::fixedText(s.DialString) == "ATD$R" && s.DialDevice == 2; } },
    { "last digits", command::EazDigits, dialogs::EazMaskDialog::TemplateId,
        [](int, FakeDialogHost& h) { h.click(dialogs::EazMaskDialog::FirstCheckBox + 3); },
        [](const Settings& s) { return s.EazMask == (1023 & ~(1 << 3)); } },
    { "zero padding", command::ZeroPadding, dialogs::NumberViewDialog::TemplateId,
        [](int, FakeDialogHost& h) { h.choose(dialogs::NumberViewDialog::PaddingList, 0); },
        [](const Settings& s) { return s.ZeroPadding == -3; } },
    { "reject options", command::RejectOptions, dialogs::RejectOptionsDialog::TemplateId,
        [](int, FakeDialogHost& h) { h.click(dialogs::RejectOptionsDialog::ConfirmBox); },
        [](const Settings& s) { return s.RejectConfirm == 0; } },
};

// The dialog a command opens, used by `trip` and ended with `button`.
void scriptFor(monitortest::FakeMainWindowView& view, const RoundTrip& trip, int button)
{
    // trip is captured by reference; it is an entry of the static table, so it outlives the
    // command. The button is applied only to the command's own dialog, after use, so dialogs
    // opened from it end through use alone.
    view.dialogScript = [&trip, button](int id, FakeDialogHost& host) {
        trip.use(id, host);
        if (id == trip.dialog)
            host.click(button);
    };
}

// Runs every trip in turn over one set of settings, checking each trip's value after a save and
// reload.
TEST_F(OptionDialogsTest, EveryDialogsChangeSurvivesARestart)
{
    // The chooser's answers are set before start(); the list-options trip reads them when its
    // buttons are clicked.
    chooser.colour = 0x0000FF;
    callerdata::LogFont mono;
    mono.Height = -15;
    // LogFont keeps its face name in a fixed-size array, written through setFixedText.
    base::setFixedText(mono.FaceName, "Mono");
    chooser.font = mono;
    start();
    for (const RoundTrip& trip : roundTrips) {
        SCOPED_TRACE(trip.name);
        // handles() tells whether the command is wired to a dialog; start() greys the commands
        // that are not.
        EXPECT_TRUE(window->handles(trip.command));
        // Guards against a trip whose value is already the default, which would pass even if the
        // dialog stored nothing.
        ASSERT_FALSE(trip.survived(*settings)) << "the change must be one";
        scriptFor(view, trip, DialogHost::Ok);
        // Cleared so that front() is the first dialog this command ran, not one from an earlier
        // trip.
        view.dialogsRun.clear();
        window->command(trip.command);
        ASSERT_FALSE(view.dialogsRun.empty());
        EXPECT_EQ(view.dialogsRun.front(), trip.dialog);
        // restarted() saves first, so the value checked is the one read back from the file.
        EXPECT_TRUE(trip.survived(*restarted()));
    }
}

TEST_F(OptionDialogsTest, CancelKeepsTheSettingsAsTheyWere)
{
    // With a colour set and no font set, the list options dialog still gets a colour choice before
    // it is cancelled.
    chooser.colour = 0x0000FF;
    start();
    // Saving first clears the dirty flag, so the flag checked later shows only what the cancelled
    // dialogs did.
    settings->Save(Settings::AlsoDirectory::Yes);
    const std::string before = settings->Format();
    for (const RoundTrip& trip : roundTrips) {
        SCOPED_TRACE(trip.name);
        scriptFor(view, trip, DialogHost::Cancel);
        window->command(trip.command);
        // Format() is compared as a whole text, so a change to any field shows, not only the field
        // the trip uses.
        EXPECT_EQ(settings->Format(), before);
        // A clear flag means a cancelled dialog left nothing waiting to be written.
        EXPECT_FALSE(settings->SettingsDirty);
    }
}

// A text with the separator of the settings file's fields would come back cut in two: each
// dialog refuses it, says why, and leaves the settings alone.
TEST_F(OptionDialogsTest, ATextWithTheFieldSeparatorIsRefused)
{
    // type fills the dialog with a text that contains the separator. The script then presses Ok.
    struct Case {
        const char* name;
        int command;
        std::function<void(FakeDialogHost&)> type;
    };
    // Each case types the separator into a different text field; two cases first tick a box or
    // button so that the field is enabled and checked.
    const Case cases[] = {
        { "general", command::GeneralOptions,
            [](FakeDialogHost& h) {
                h.setText(dialogs::GeneralOptionsDialog::UnknownNumberEdit, "no|number");
            } },
        { "less general", command::LessGeneralOptions,
            [](FakeDialogHost& h) {
                // SuppressedBox enables the file edit, as another test shows, so its text is
                // checked on Ok.
                h.click(dialogs::LessGeneralOptionsDialog::SuppressedBox);
                h.setText(dialogs::LessGeneralOptionsDialog::SuppressedFileEdit, "a|b.wav");
            } },
        { "double click", command::DoubleClickOptions,
            [](FakeDialogHost& h) {
                h.click(dialogs::DoubleClickDialog::ProgramButton);
                h.setText(dialogs::DoubleClickDialog::ProgramEdit, "grep 'a|b'");
            } },
        { "DDE", command::DdeOptions,
            [](FakeDialogHost& h) { h.setText(dialogs::DdeOptionsDialog::ClientFormatEdit, "$R|$M"); } },
    };
    start();
    const std::string before = settings->Format();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count of one message belongs to this dialog alone.
        services.messageBox.clear();
        std::optional<int> result;
        // result is read right after Ok. A refused Ok leaves it empty, and that is what the checks
        // below look for.
        view.dialogScript = [&](int, FakeDialogHost& host) {
            c.type(host);
            host.click(DialogHost::Ok);
            result = host.result();
        };
        window->command(c.command);
        EXPECT_FALSE(result);
        ASSERT_EQ(services.messageBox.shown().size(), 1u);
        // Every dialog refuses with the same message.
        EXPECT_EQ(services.messageBox.shown()[0].text, "#2244");
        EXPECT_EQ(settings->Format(), before);
    }
}

TEST_F(OptionDialogsTest, GeneralOptionsShowTheNewTextForCallsWithoutNumberAndStartTheCapiSideAnew)
{
    // Four test calls from the ringing options, each presented at once so that it enters the list.
    start();
    // Test calls: a number, a suppressed ISDN number, a marker text and no number at all.
    for (int i = 0; i < 4; ++i) {
        core->placeTestCall(monitor::TestCall::Dialog::RingingOptions);
        core->presentAnnouncedCalls();
    }
    ASSERT_EQ(window->callList().count(), 4u);
    // Before the change, the call without any number shows "no number".
    ASSERT_EQ(window->callList().at(3).displayNumber(), "no number");
    // Only puts caused by the dialog below are counted after this.
    driver.clearPuts();

    view.dialogScript = [](int, FakeDialogHost& host) {
        // Only the text for calls without a number is changed; Ok is then accepted.
        host.setText(dialogs::GeneralOptionsDialog::UnknownNumberEdit, "withheld");
        host.click(DialogHost::Ok);
    };
    window->command(command::GeneralOptions);
    // The first two calls keep their numbers, while both calls without a shown number now show the
    // new text.
    const char* shown[] = { "0201123456", "<?? ISDN>", "withheld", "withheld" };
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(window->callList().at(i).displayNumber(), shown[i]) << i;
    // The monitor registered and listens anew.
    EXPECT_EQ(putsOf(0x05, 0x80).size(), 1u);

    driver.clearPuts();
    // A cancelled dialog leaves the CAPI side alone: no such put follows.
    view.dialogScript = [](int, FakeDialogHost& host) { host.click(DialogHost::Cancel); };
    window->command(command::GeneralOptions);
    EXPECT_TRUE(putsOf(0x05, 0x80).empty());
}

TEST_F(OptionDialogsTest, TheCountOfOldCallsMustBeANumberOnlyWhenItIsChosen)
{
    // A count kept from before; the dialog must not overwrite it with the text typed below.
    settings->LoadCallsCount = 40;
    start();
    std::optional<int> result;
    view.dialogScript = [&](int, FakeDialogHost& host) {
        using dialogs::GeneralOptionsDialog;
        // With the choice list selected (LoadCallsByChoice 1, as checked at the end), the count
        // edit starts disabled.
        EXPECT_FALSE(host.enabled(GeneralOptionsDialog::CountEdit));
        host.setText(GeneralOptionsDialog::CountEdit, "many");
        host.click(GeneralOptionsDialog::ByCountButton);
        EXPECT_TRUE(host.enabled(GeneralOptionsDialog::CountEdit));
        // "many" is not a number and the count is now chosen, so Ok is refused and the dialog
        // stays open.
        host.click(DialogHost::Ok);
        EXPECT_FALSE(host.result());
        // Back to the choice list: the count typed is not used and the one kept stays.
        host.click(GeneralOptionsDialog::ByChoiceButton);
        host.click(DialogHost::Ok);
        result = host.result();
    };
    window->command(command::GeneralOptions);
    EXPECT_EQ(result, DialogHost::Ok);
    // Only the refused Ok showed a message.
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text, "#2240");
    // The typed count is dropped and the kept 40 stays.
    EXPECT_EQ(settings->LoadCallsCount, 40);
    EXPECT_EQ(settings->LoadCallsByChoice, 1);
}

TEST_F(
    OptionDialogsTest, SpecialThingsFromTheGeneralOptionsStartTheCapiSideAnewEvenWhenTheGeneralAreCancelled)
{
    start();
    driver.clearPuts();
    // The special dialog, opened from the general one, is confirmed with reinitialising ticked.
    // The general dialog is then cancelled.
    view.dialogScript = [](int id, FakeDialogHost& host) {
        if (id == dialogs::SpecialConfigurationDialog::TemplateWithoutServices) {
            host.click(dialogs::SpecialConfigurationDialog::ReinitialiseBox);
            host.click(DialogHost::Ok);
            return;
        }
        host.click(dialogs::GeneralOptionsDialog::SpecialButton);
        host.click(DialogHost::Cancel);
    };
    window->command(command::GeneralOptions);
    // The command's own dialog runs first, then the one opened from it.
    EXPECT_EQ(view.dialogsRun, (std::vector<int> { 900, 565 }));
    EXPECT_EQ(settings->InitAfterEveryCall, 1);
    // The special dialog's Ok alone starts the CAPI side anew, even though the general dialog was
    // cancelled.
    EXPECT_EQ(putsOf(0x05, 0x80).size(), 1u);
}

TEST_F(OptionDialogsTest, OwnNumbersAreChangedOnACopyUntilOk)
{
    // Two entries in the settings: 11 named Fax, and 22 without a name.
    MsnEntry first = MsnEntry::Cleared();
    base::setFixedText(first.Number, "11");
    base::setFixedText(first.ShortName, "Fax");
    MsnEntry second = MsnEntry::Cleared();
    base::setFixedText(second.Number, "22");
    settings->msnEntries().Add(&first);
    settings->msnEntries().Add(&second);
    start();
    using dialogs::OwnNumbersDialog;
    // Captured by reference, so the second run of the same script ends with Ok instead.
    int outerButton = DialogHost::Cancel;
    view.dialogScript = [&](int id, FakeDialogHost& host) {
        if (id == dialogs::OwnNumberDialog::TemplateId) {
            // The editor opened by the double click shows the first entry, 11.
            EXPECT_EQ(host.text(dialogs::OwnNumberDialog::NumberEdit), "11");
            host.setText(dialogs::OwnNumberDialog::NameEdit, "Telefax");
            host.click(DialogHost::Ok);
            return;
        }
        // Each line pads the number to 12 characters before the name: "11" followed by ten spaces.
        EXPECT_EQ(host.items(OwnNumbersDialog::List),
            (std::vector<std::string> { "11          Fax", "22          " }));
        // The double click renames 11 in the editor, then 22 is chosen and deleted, all inside the
        // dialog.
        host.doubleClick(OwnNumbersDialog::List, 0);
        host.choose(OwnNumbersDialog::List, 1);
        host.click(OwnNumbersDialog::DeleteButton);
        EXPECT_EQ(host.items(OwnNumbersDialog::List), (std::vector<std::string> { "11          Telefax" }));
        host.click(outerButton);
    };
    window->command(command::MsnNames);
    // After Cancel both entries are still there unchanged, and nothing is left to save.
    EXPECT_EQ(settings->msnEntries().count(), 2u);
    EXPECT_FALSE(settings->SettingsDirty);

    outerButton = DialogHost::Ok;
    window->command(command::MsnNames);
    // After Ok, the rename and the delete are both applied to the settings.
    ASSERT_EQ(settings->msnEntries().count(), 1u);
    EXPECT_EQ(static_cast<const MsnEntry*>(settings->msnEntries().record(0))->shortName(), "Telefax");
}

TEST_F(OptionDialogsTest, DeletingTheLastOwnNumberDisablesChangeAndDelete)
{
    MsnEntry only = MsnEntry::Cleared();
    base::setFixedText(only.Number, "5");
    settings->msnEntries().Add(&only);
    start();
    // With its only entry deleted, the list has nothing to change or delete, so both buttons are
    // disabled.
    view.dialogScript = [](int, FakeDialogHost& host) {
        using dialogs::OwnNumbersDialog;
        EXPECT_TRUE(host.enabled(OwnNumbersDialog::ChangeButton));
        host.click(OwnNumbersDialog::DeleteButton);
        EXPECT_EQ(host.itemCount(OwnNumbersDialog::List), 0);
        EXPECT_FALSE(host.enabled(OwnNumbersDialog::ChangeButton));
        EXPECT_FALSE(host.enabled(OwnNumbersDialog::DeleteButton));
        host.click(DialogHost::Ok);
    };
    window->command(command::MsnNames);
    // Ok stores the empty list.
    EXPECT_TRUE(settings->msnEntries().empty());
}

// The editor of one own number, checked in the order of its fields.
TEST(OwnNumberDialogTest, ChecksTheFieldsInOrder)
{
    // Gives the message box that the checks read, without the window fixture.
    testsupport::ScopedServices services;
    using dialogs::OwnNumberDialog;
    struct Case {
        const char* name;
        OwnNumberDialog::Kind kind;
        const char* number;
        const char* service;
        bool reject;
        const char* from;
        const char* file; // with message when not null
        const char* message; // none: taken
    };
    const Case cases[] = {
        { "MSN", OwnNumberDialog::Kind::Msn, "4711", "0", false, "x", nullptr, nullptr },
        { "no number", OwnNumberDialog::Kind::Msn, "", "0", false, "0:00", nullptr, "#2206" },
        { "letters", OwnNumberDialog::Kind::Msn, "47a1", "0", false, "0:00", nullptr, "#2206" },
        { "EAZ of one digit", OwnNumberDialog::Kind::Eaz, "3", "1", false, "0:00", nullptr, nullptr },
        { "EAZ of two digits", OwnNumberDialog::Kind::Eaz, "13", "1", false, "0:00", nullptr, "#2206" },
        { "service with letters", OwnNumberDialog::Kind::Msn, "5", "x1", false, "0:00", nullptr, "#2209" },
        { "service too large", OwnNumberDialog::Kind::Msn, "5", "256", false, "0:00", nullptr, "#2209" },
        { "bad time while rejecting", OwnNumberDialog::Kind::Msn, "5", "0", true, "24:00", nullptr, "#2243" },
        { "message without file", OwnNumberDialog::Kind::Msn, "5", "0", true, "8:15", "", "#2241" },
        { "message with file", OwnNumberDialog::Kind::Msn, "5", "0", true, "8:15", "/a.wav", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.messageBox.clear();
        // A fresh editor on a cleared entry for each case; the kind selects the MSN or the EAZ
        // template.
        OwnNumberDialog dialog(MsnEntry::Cleared(), c.kind);
        const int id = c.kind == OwnNumberDialog::Kind::Msn ? OwnNumberDialog::TemplateId
                                                            : OwnNumberDialog::EazTemplateId;
        // The editor runs in the template taken from the English resources, as the program would
        // show it.
        FakeDialogHost host(*monitortest::englishResources().dialog(id), dialog);
        host.setText(OwnNumberDialog::NumberEdit, c.number);
        host.setText(OwnNumberDialog::ServiceEdit, c.service);
        if (c.reject)
            host.click(OwnNumberDialog::RejectBox);
        // The time is typed after the reject box is set, as in the field order the test walks.
        host.setText(OwnNumberDialog::FromEdit, c.from);
        if (c.file) {
            host.click(OwnNumberDialog::MessageBox);
            host.setText(OwnNumberDialog::FileEdit, c.file);
        }
        host.click(DialogHost::Ok);
        // Each case breaks at most one field. The expected message is the first one found in field
        // order, and Ok stays refused.
        if (c.message) {
            EXPECT_FALSE(host.result());
            ASSERT_EQ(services.messageBox.shown().size(), 1u);
            EXPECT_EQ(services.messageBox.shown()[0].text, c.message);
        } else {
            EXPECT_EQ(host.result(), DialogHost::Ok);
            EXPECT_EQ(dialog.entry().number(), c.number);
            // A window that is not used keeps the whole day.
            EXPECT_EQ(dialog.entry().from(), c.reject ? c.from : "0:00");
            // RejectWithFile is set exactly when a file was given.
            EXPECT_EQ((dialog.entry().Attributes & MsnEntry::RejectWithFile) != 0, c.file != nullptr);
        }
    }
}

TEST(OwnNumberDialogTest, TimesOfDay)
{
    // Hours 0 to 23 with one or two digits, then a colon and two digits of minutes.
    for (const char* good : { "0:00", "7:30", "07:30", "23:59" })
        EXPECT_TRUE(dialogs::OwnNumberDialog::isTimeOfDay(good)) << good;
    // Refused: no minutes, one-digit minutes, hour 24, minute 60, a sign, seconds, letters, a
    // three-digit hour and a leading space.
    for (const char* bad : { "", "7", "7:3", "24:00", "7:60", "-1:00", "7:30:00", "a:00", "123:00", " 7:30" })
        EXPECT_FALSE(dialogs::OwnNumberDialog::isTimeOfDay(bad)) << bad;
}

TEST_F(OptionDialogsTest, RejectingCallsWithoutNumberNeedsTheMessage)
{
    start();
    view.dialogScript = [](int, FakeDialogHost& host) {
        using dialogs::LessGeneralOptionsDialog;
        // The file edit stays disabled until rejecting calls without a number is ticked.
        EXPECT_FALSE(host.enabled(LessGeneralOptionsDialog::SuppressedFileEdit));
        host.click(LessGeneralOptionsDialog::SuppressedBox);
        EXPECT_TRUE(host.enabled(LessGeneralOptionsDialog::SuppressedFileEdit));
        // The file is empty, so Ok is refused; Cancel then ends the dialog.
        host.click(DialogHost::Ok);
        EXPECT_FALSE(host.result());
        host.click(DialogHost::Cancel);
    };
    window->command(command::LessGeneralOptions);
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text, "#2241");
    // The refused Ok stored nothing, so rejecting calls without a number stays off.
    EXPECT_EQ(settings->RejectSuppressed, 0);
}

TEST_F(OptionDialogsTest, TheDirectoryCdLookupIsOfferedInTheGermanVersionOnly)
{
    // Language 1 first, then 0; start() rebuilds the window for each. The checks expect the lookup
    // only with language 0.
    for (const int language : { 1, 0 }) {
        settings->Language = language;
        // Mode 2 is the one the lookup button stands for; the test expects it checked only where
        // the button is offered.
        settings->DoubleClickMode = 2;
        start();
        bool offered = false;
        bool chosen = false;
        view.dialogScript = [&](int, FakeDialogHost& host) {
            offered = host.enabled(dialogs::DoubleClickDialog::CdLookupButton);
            chosen = host.checked(dialogs::DoubleClickDialog::CdLookupButton);
            host.click(DialogHost::Ok);
        };
        window->command(command::DoubleClickOptions);
        EXPECT_EQ(offered, language == 0);
        EXPECT_EQ(chosen, language == 0);
        // The English version shows the detail view instead, and keeps it when confirmed.
        EXPECT_EQ(settings->DoubleClickMode, language == 0 ? 2 : 0);
    }
}

TEST_F(OptionDialogsTest, ListOptionsShowTheListAnew)
{
    // A font with only its height set, -20; the chooser hands it back when the font button is
    // clicked.
    callerdata::LogFont chosen;
    chosen.Height = -20;
    chooser.font = chosen;
    start();
    // The status bar is shown before the dialog, so hiding it can be seen.
    const bool panesBefore = view.statusBarShown;
    ASSERT_TRUE(panesBefore);
    view.dialogScript = [](int, FakeDialogHost& host) {
        host.click(dialogs::ListOptionsDialog::FontButton);
        host.click(dialogs::ListOptionsDialog::StatusLineBox);
        host.click(DialogHost::Ok);
    };
    // Ok hides the status bar, gives the view the new font and posts RefreshNames to show the list
    // anew.
    window->command(command::ListFontOptions);
    EXPECT_FALSE(view.statusBarShown);
    ASSERT_TRUE(view.listFont);
    EXPECT_EQ(view.listFont->Height, -20);
    ASSERT_FALSE(window->postedCommands().empty());
    EXPECT_EQ(window->postedCommands().back().id, command::RefreshNames);

    // The standard font again: all zero.
    view.dialogScript = [](int, FakeDialogHost& host) {
        // The standard font button clears the chosen font, so the stored font is the default
        // again.
        host.click(dialogs::ListOptionsDialog::StandardFontButton);
        host.click(DialogHost::Ok);
    };
    window->command(command::ListFontOptions);
    EXPECT_TRUE(settings->ListFont.isDefault());
}

TEST_F(OptionDialogsTest, RenamingTheDdeServerServesItAnew)
{
    start();
    int renamed = 0;
    // Counts how often the DDE names are reported as changed.
    optionDialogs->setDdeNamesChanged([&] { ++renamed; });
    // The first run keeps the name the settings already have, so no rename is reported.
    std::string service = "Tarvolin";
    view.dialogScript = [&](int, FakeDialogHost& host) {
        host.setText(dialogs::DdeOptionsDialog::ServiceEdit, service);
        host.click(DialogHost::Ok);
    };
    window->command(command::DdeOptions);
    EXPECT_EQ(renamed, 0);
    service = "Anrufe";
    window->command(command::DdeOptions);
    EXPECT_EQ(renamed, 1);
    // An empty name is the standard name again.
    service = "";
    window->command(command::DdeOptions);
    EXPECT_EQ(renamed, 2);
    EXPECT_EQ(base::fixedText(settings->DdeServiceName), "Tarvolin");
}

TEST_F(OptionDialogsTest, F9SwitchesTheReportingToTheNoteProgramWhileForwardingIsOn)
{
    start();
    // At the start F9 is enabled and checked, with forwarding off and reporting on.
    ASSERT_TRUE(view.menuItems.at(command::NoteReporting).enabled);
    ASSERT_TRUE(view.menuItems.at(command::NoteReporting).checked);
    // F9 switches reporting off, stores it and says so in the status bar. The change survives a
    // restart.
    window->command(command::NoteReporting);
    EXPECT_EQ(settings->NoteOption, 0);
    EXPECT_FALSE(view.menuItems.at(command::NoteReporting).checked);
    EXPECT_EQ(view.status[mainwindow::MainWindowView::StatusText], "Keine Anruf-Meldung an Skrivo");
    EXPECT_EQ(restarted()->NoteOption, 0);
    // A second F9 switches reporting back on.
    window->command(command::NoteReporting);
    EXPECT_EQ(view.status[mainwindow::MainWindowView::StatusText], "Anrufe werden an Skrivo gemeldet");

    // Forwarding switched off in the note program's options: F9 is greyed and does nothing.
    view.dialogScript = [](int, FakeDialogHost& host) {
        // Ticking forwarding disables the report box in the dialog itself.
        host.click(dialogs::NoteOptionsDialog::ForwardingBox);
        EXPECT_FALSE(host.enabled(dialogs::NoteOptionsDialog::ReportCallsBox));
        host.click(DialogHost::Ok);
    };
    window->command(command::NoteOptions);
    EXPECT_EQ(settings->NoteForwarding, 1);
    // With forwarding on, F9 is greyed and unchecked, and pressing it leaves NoteOption at 1.
    EXPECT_FALSE(view.menuItems.at(command::NoteReporting).enabled);
    EXPECT_FALSE(view.menuItems.at(command::NoteReporting).checked);
    window->command(command::NoteReporting);
    EXPECT_EQ(settings->NoteOption, 1);
}

// Ctrl+F12 on the whole desktop follows the reject keys' setting at once, from either dialog
// that has it.
TEST_F(OptionDialogsTest, TheGlobalRejectKeyFollowsTheSettingAtOnce)
{
    // The key starts unregistered, so the first click in each dialog switches it on.
    settings->RejectHotkey = 0;
    start();
    ASSERT_FALSE(hotKey.isRegistered(command::RejectHotKeyId));
    const struct {
        int command;
        int box;
    } dialogsWithTheKey[] = {
        { command::GeneralOptions, dialogs::GeneralOptionsDialog::RejectKeysBox },
        { command::RejectOptions, dialogs::RejectOptionsDialog::HotkeyBox },
    };
    for (const auto& [id, box] : dialogsWithTheKey) {
        SCOPED_TRACE(id);
        // box is captured by value, so each dialog's script clicks its own box.
        view.dialogScript = [box](int, FakeDialogHost& host) {
            host.click(box);
            host.click(DialogHost::Ok);
        };
        window->command(id);
        // Registered as soon as the dialog is confirmed, without a restart.
        EXPECT_TRUE(hotKey.isRegistered(command::RejectHotKeyId));
        // The ring state is made that of a ringing call whose key reject has not fired, so the key
        // press has something to reject.
        window->ring().ringing = true;
        window->ring().keyRejectFired = false;
        // The desktop-wide Ctrl+F12 posts Reject through the window.
        hotKey.press(platform::Modifiers::Control, platform::Key::F12);
        ASSERT_FALSE(window->postedCommands().empty());
        EXPECT_EQ(window->postedCommands().back().id, command::Reject);
        window->ring().ringing = false;
        // The same script toggles the box again, so the key is switched off. The next dialog
        // therefore starts from off too.
        window->command(id);
        EXPECT_FALSE(hotKey.isRegistered(command::RejectHotKeyId));
    }
}

} // namespace
