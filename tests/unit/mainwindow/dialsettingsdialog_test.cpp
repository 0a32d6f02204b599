// The dialling settings (command 169, dialog 1080): what the user enters is taken over into the
// settings, written at once and read back by the next start.

#include "base/fixedtext.h"
#include "dialogs/dialsettingsdialog.h"
#include "monitor/commandids.h"
#include "unit/mainwindow/mainwindowfixture.h"

namespace {

using dialogs::DialSettingsDialog;
using monitortest::FakeDialogHost;
using monitortest::MainWindowFixture;

class DialSettingsCommand : public MainWindowFixture { };

TEST_F(DialSettingsCommand, ValuesAreWrittenAndSurviveARestart)
{
    create();
    EXPECT_TRUE(window->handles(command::DialingParameters));
    settings->DialFlags = 0x100 | DialSettingsDialog::FlagBits; // bits the dialog does not show
    view.dialogScript = [&](int id, FakeDialogHost& host) {
        ASSERT_EQ(id, DialSettingsDialog::TemplateId);
        EXPECT_EQ(host.items(DialSettingsDialog::DeviceList),
            (std::vector<std::string> { "#2257", "#2258", "#2259", "#2260", "#2261" }));
        host.setText(DialSettingsDialog::DialStringEdit, "ATDT$R");
        host.choose(DialSettingsDialog::DeviceList, 2);
        host.setText(DialSettingsDialog::FixedPrefixEdit, "01019123"); // cut to six characters
        host.setText(DialSettingsDialog::MobilePrefixEdit, "01013");
        // A carrier prefix without the own area code is refused: every number would be local.
        host.click(dialogs::DialogHost::Ok);
        EXPECT_FALSE(host.result());
        EXPECT_EQ(services.messageBox.shown().back().text, "#4531");
        EXPECT_EQ(services.messageBox.shown().back().caption, "#103");
        host.setText(DialSettingsDialog::OwnAreaCodeEdit, "0201");
        host.click(dialogs::DialogHost::Ok);
    };
    window->command(command::DialingParameters);

    EXPECT_EQ(base::fixedText(settings->DialString), "ATDT$R");
    EXPECT_EQ(settings->DialDevice, 2u);
    // The English dialog hides the three ways of dialling: they stay clear.
    EXPECT_EQ(settings->DialFlags, 0x100u);
    window->destroy();
    window.reset();

    // The next start, without the first one writing anything at its end.
    callerdata::Settings restarted(dir.path(), screen);
    EXPECT_EQ(base::fixedText(restarted.DialString), "ATDT$R");
    EXPECT_EQ(restarted.DialDevice, 2u);
    EXPECT_EQ(restarted.DialFlags, 0x100u);
    EXPECT_EQ(base::fixedText(restarted.LcrPrefix1), "010191");
    EXPECT_EQ(base::fixedText(restarted.LcrPrefix2), "01013");
    EXPECT_EQ(base::fixedText(restarted.LcrLocalPrefix), "0201");
}

TEST_F(DialSettingsCommand, CancelChangesNothing)
{
    create();
    base::setFixedText(settings->DialString, "ATD$R");
    view.dialogScript = [&](int, FakeDialogHost& host) {
        host.setText(DialSettingsDialog::DialStringEdit, "other");
        host.click(dialogs::DialogHost::Cancel);
    };
    window->command(command::DialingParameters);
    EXPECT_EQ(base::fixedText(settings->DialString), "ATD$R");
    EXPECT_FALSE(settings->SettingsDirty);
}

// The German dialog offers the three ways of dialling.
TEST(DialSettingsDialogTest, OneWayOfDiallingAtATimeAndANewDeviceClearsThem)
{
    testsupport::ScopedServices services;
    const auto german = reslib::ResourceLibrary::load(reslib::Language::German, monitortest::libraryDirectory());
    ASSERT_TRUE(german.library);
    const reslib::DialogTemplate* dialog = german.library->dialog(DialSettingsDialog::TemplateId);
    ASSERT_NE(dialog, nullptr);

    DialSettingsDialog procedure({ "", 4, 0x200 | 0x02, "", "", "" });
    FakeDialogHost host(*dialog, procedure);
    const int framed = DialSettingsDialog::FirstFlagBox;
    const int slow = framed + 1;
    const int telephony = framed + 2;
    EXPECT_EQ(host.selectedItem(DialSettingsDialog::DeviceList), 4);
    EXPECT_TRUE(host.checked(slow));

    host.click(telephony);
    EXPECT_TRUE(host.checked(telephony));
    EXPECT_FALSE(host.checked(slow));
    host.click(framed);
    EXPECT_FALSE(host.checked(telephony));
    host.click(dialogs::DialogHost::Ok);
    EXPECT_EQ(procedure.choice().flags, 0x200u | 0x01u);
    EXPECT_EQ(procedure.choice().device, 4u);

    // Another device: the bits meant something for the old one.
    DialSettingsDialog again({ "", 4, 0x01, "", "", "" });
    FakeDialogHost second(*dialog, again);
    second.choose(DialSettingsDialog::DeviceList, 0);
    EXPECT_FALSE(second.checked(framed));
    second.click(dialogs::DialogHost::Ok);
    EXPECT_EQ(again.choice().flags, 0u);
    EXPECT_EQ(again.choice().device, 0u);
}

} // namespace
