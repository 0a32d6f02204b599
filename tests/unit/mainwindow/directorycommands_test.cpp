// The directory window (125) and the action list (455) opened from the main window: what they
// leave behind in the program directory, the commands they post, and the action list that the
// next start reads.

#include "actions/callactions.h"
#include "base/fixedtext.h"
#include "callerdata/arealookup.h"
#include "callerdata/callerdirectory.h"
#include "dialogs/actionlistdialog.h"
#include "dialogs/actionruledialog.h"
#include "dialogs/callerdirectorywindow.h"
#include "dialogs/callerentrydialog.h"
#include "mainwindow/directorycommands.h"
#include "monitor/commandids.h"
#include "net/networkpeer.h"
#include "platform/programlauncher.h"
#include "platform/soundplayer.h"
#include "support/fakemediaplayers.h"
#include "unit/mainwindow/mainwindowfixture.h"

#include <gtest/gtest.h>

using dialogs::ActionListDialog;
using dialogs::ActionRuleDialog;
using dialogs::CallerDirectoryWindow;
using dialogs::CallerEntryDialog;
using dialogs::DialogHost;
using monitortest::FakeDialogHost;

namespace {

// Reports every start as successful without starting anything.
struct NoLauncher final : platform::ProgramLauncher {
    bool start(const std::vector<std::string>&) override { return true; }
};

// Plays nothing and reports success, so action rules that name a .wav file can run.
struct NoSound final : platform::SoundPlayer {
    bool play(const std::filesystem::path&) override { return true; }
    void stop() override { }
    void setFailureHandler(std::function<void(const std::string&)>) override { }
};

// Answers every request of the actions with nothing, and refuses the timed reject.
struct NoActionHost final : actions::ActionHost {
    void dial(const std::string&) override { }
    void showWindow() override { }
    std::string title() const override { return {}; }
    void setTitle(const std::string&) override { }
    bool chooseTimedReject(actions::RingSettings&) override { return false; }
};

// Each test starts with the window created and a DirectoryCommands wired to it, to this view and
// settings, and to the test's action list.
class DirectoryCommandsTest : public monitortest::MainWindowFixture {
protected:
    DirectoryCommandsTest()
    {
        // The placeholder strings are set before the action list is loaded and the window is
        // created, which both come after them in this constructor.
        services.strings.set(1001, "<other calls>");
        services.strings.set(2412, "<unknown>");
        services.strings.set(2413, "<?? ISDN>");
        services.strings.set(1031, "<rejected>");
        // Loading fills the action list with the rules it starts with; the tests below find four
        // of them before they add one.
        actions.load(actionHost);
        create();
        // Built only after create(), because it takes the window that create() makes.
        commands = std::make_unique<mainwindow::DirectoryCommands>(*window, view, *settings,
            callerdata::AreaLookup::BuiltIn(), actions, network,
            mainwindow::DirectoryCommands::Screen { true, true });
    }

    // The action list as the next start of the program reads it.
    actions::ActionList listAfterRestart()
    {
        // A second CallActions on the same directory reads only what the first one has written to
        // disk, the way the next start would.
        actions::CallActions restarted(dir.path(), launcher, sound, players);
        restarted.load(actionHost);
        return restarted.list();
    }

    NoLauncher launcher;
    NoSound sound;
    testsupport::FakeMediaPlayers players;
    NoActionHost actionHost;
    // Uses dir of the base fixture, which is initialised before this member.
    actions::CallActions actions { dir.path(), launcher, sound, players };
    net::NoNetwork network;
    std::unique_ptr<mainwindow::DirectoryCommands> commands;
};

TEST_F(DirectoryCommandsTest, ARuleMadeInTheActionListIsRunAndReadAgainAfterARestart)
{
    EXPECT_TRUE(window->handles(command::ActionList));
    view.dialogScript = [](int id, FakeDialogHost& host) {
        if (id == ActionListDialog::TemplateId) {
            host.click(ActionListDialog::NewButton);
            host.click(DialogHost::Ok);
        } else {
            ASSERT_EQ(id, ActionRuleDialog::TemplateId);
            host.setText(ActionRuleDialog::CallerEdit, "0401*");
            host.setText(ActionRuleDialog::CalledEdit, "25");
            host.setText(ActionRuleDialog::CommandEdit, "ring.wav");
            host.click(DialogHost::Ok);
        }
    };
    window->command(command::ActionList);
    // Four rules were there after loading, so the new one is the fifth, at index 4.
    ASSERT_EQ(actions.list().rules.size(), 5u);
    EXPECT_EQ(actions.list().rules[4].pattern(), "0401*->25");
    // The list read back must equal the one in memory, so the new rule was written when the dialog
    // was confirmed.
    EXPECT_EQ(listAfterRestart(), actions.list());

    // Cancel in the list keeps the rules as they are.
    view.dialogScript = [](int id, FakeDialogHost& host) {
        if (id == ActionListDialog::TemplateId) {
            // The new rule at index 4 is selected and deleted; the list is then cancelled.
            host.choose(ActionListDialog::List, 4);
            host.click(ActionListDialog::DeleteButton);
            host.click(DialogHost::Cancel);
        }
    };
    window->command(command::ActionList);
    // Read from disk, the list still holds five rules, so the deletion was never written.
    EXPECT_EQ(listAfterRestart().rules.size(), 5u);
}

TEST_F(DirectoryCommandsTest, TheWindowOpensOnTheCallersLineDialsAndRefreshesTheNamesAtClose)
{
    EXPECT_TRUE(window->handles(command::WholeList));
    callerdata::CallerEntry e {};
    base::setFixedText(e.Number, "0201123");
    base::setFixedText(e.Name, "Known");
    settings->directory().AddOrReplace(e);
    base::setFixedText(e.Number, "0301");
    settings->directory().AddOrReplace(e);
    // Cleared so that any write seen later comes from the directory window.
    settings->SettingsDirty = false;

    view.dialogScript = [](int id, FakeDialogHost& host) {
        if (id == CallerEntryDialog::TemplateId) {
            // The action button of the editor makes the rule of the entry's number.
            host.click(CallerEntryDialog::ActionButton);
            host.click(DialogHost::Cancel);
            return;
        }
        if (id == ActionRuleDialog::TemplateId) {
            // The rule dialog opens with the entry's number already in the caller field.
            EXPECT_EQ(host.text(ActionRuleDialog::CallerEdit), "0301");
            host.setText(ActionRuleDialog::CommandEdit, "ring.wav");
            host.click(DialogHost::Ok);
            return;
        }
        ASSERT_EQ(id, CallerDirectoryWindow::WideTemplateId);
        // The second entry is selected; it is the one numbered 0301, as the posted Dial command
        // shows.
        host.choose(CallerDirectoryWindow::List, 1);
        host.click(CallerDirectoryWindow::DialButton);
        host.click(CallerDirectoryWindow::ChangeButton);
        host.click(DialogHost::Ok);
    };
    // Only the commands posted by this one command are counted.
    clearPosted();
    window->command(command::WholeList);
    ASSERT_EQ(postedCount(command::Dial), 1);
    EXPECT_EQ(*posted()[0].number(), "0301");
    EXPECT_EQ(postedCount(command::RefreshNames), 1);
    // Closing the window leaves these two files in the program directory.
    EXPECT_TRUE(std::filesystem::exists(dir / "Tarvol01.nam"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Tarvolin.dat"));
    ASSERT_EQ(listAfterRestart().rules.size(), 5u);
    // The rule made from the entry editor is on disk as the fifth rule.
    EXPECT_EQ(listAfterRestart().rules[4].command(), "ring.wav");
}

} // namespace
