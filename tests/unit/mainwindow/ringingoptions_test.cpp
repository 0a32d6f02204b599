// The ringing options (command 450) with the de-mute options, and the extra display's options
// (command 465), through the main window with the call core in it. Their values go into the
// ring settings of the action list, whose file text is what the next start reads.

#include "actions/actionlist.h"
#include "actions/actionlistfile.h"
#include "dialogs/demuteoptionsdialog.h"
#include "dialogs/extradisplayoptionsdialog.h"
#include "dialogs/ringingoptionsdialog.h"
#include "dialogs/liststylechooser.h"
#include "mainwindow/ringingoptions.h"
#include "monitor/commandids.h"
#include "unit/mainwindow/callcorefixture.h"

#include <gtest/gtest.h>

using actions::RingSettings;
using dialogs::DemuteOptionsDialog;
using dialogs::DialogHost;
using dialogs::ExtraDisplayOptionsDialog;
using dialogs::RingingOptionsDialog;
using monitortest::CallCoreTest;
using monitortest::FakeDialogHost;

namespace {

// Answers each colour request with the next value of `colours`, in the order they are asked, and
// records the colour each request started from. With `colours` empty it answers nothing; the font
// request returns `font` as set.
struct Chooser final : dialogs::ListStyleChooser {
    std::optional<std::uint32_t> chooseColour(std::uint32_t current) override
    {
        asked.push_back(current);
        return colours.empty() ? std::nullopt : std::optional(colours[asked.size() - 1]);
    }
    std::optional<callerdata::LogFont> chooseFont(const callerdata::LogFont&) override { return font; }
    std::vector<std::uint32_t> colours;
    std::vector<std::uint32_t> asked;
    std::optional<callerdata::LogFont> font;
};

// Records every content shown and counts closes. `open` starts true, so a test can check that an
// earlier display is closed before a new one is shown.
struct ExtraView final : mainwindow::ExtraDisplayView {
    void show(const mainwindow::ExtraDisplayContent& content) override
    {
        shown.push_back(content);
        open = true;
    }
    void refresh() override { }
    void close() override
    {
        open = false;
        ++closed;
    }
    bool isOpen() const override { return open; }
    std::vector<mainwindow::ExtraDisplayContent> shown;
    int closed = 0;
    // Still open from an earlier call.
    bool open = true;
};

// The text of the selected entry, or empty when nothing is selected (index below 0).
std::string selectedText(const FakeDialogHost& host, int control)
{
    const int selected = host.selectedItem(control);
    return selected < 0 ? std::string() : host.items(control).at(static_cast<std::size_t>(selected));
}

class RingingOptionsTest : public CallCoreTest {
protected:
    // The four strings are the size list's entries. The extra view is set on the core before
    // RingingOptions is built. `layout` picks the template, with Small opening the small one.
    void startWithOptions(mainwindow::ListLayout layout = mainwindow::ListLayout::Large)
    {
        services.strings.set(1032, "- no extra window -");
        services.strings.set(1033, "large");
        services.strings.set(1034, "medium");
        services.strings.set(1035, "small");
        start();
        core->setExtraDisplayView(&extraView);
        options = std::make_unique<mainwindow::RingingOptions>(
            *window, *core, chooser,
            [this](const RingSettings& ring) {
                // As the program stores them: into the action list, whose file is written anew.
                parts.actions.ring = ring;
                actions::ActionList list;
                list.ring = ring;
                actFile = actions::ActionListFile::Write(list);
                // Counts stores, so a test can check that Ok wrote exactly once.
                ++stores;
                return true;
            },
            layout);
    }
    // The ring settings the next start reads from the file written last.
    RingSettings afterRestart() const { return actions::ActionListFile::Read(actFile).list.ring; }

    Chooser chooser;
    ExtraView extraView;
    std::unique_ptr<mainwindow::RingingOptions> options;
    std::string actFile;
    int stores = 0;
};

TEST_F(RingingOptionsTest, TheDialogShowsTheSettingsAndItsChoicesSurviveARestart)
{
    startWithOptions();
    RingSettings& ring = window->ringOptions();
    ring.IconCallMode = 1;
    ring.AnimationTicks = 24;
    // The speaker count is kept in the flags as a multiple of 4, so 3 * 4 shows as "3 x Beep" and
    // entry 1 later stores 1 * 4.
    ring.RingFlags = RingSettings::MuteCd | 3 * 4;
    view.dialogScript = [&](int id, FakeDialogHost& host) {
        if (id == DemuteOptionsDialog::TemplateId) {
            EXPECT_TRUE(host.checked(DemuteOptionsDialog::ByHand));
            host.click(DemuteOptionsDialog::AutomaticAfterDelay);
            host.choose(DemuteOptionsDialog::DelayList, 10); // 20 minutes
            host.click(DialogHost::Ok);
            return;
        }
        ASSERT_EQ(id, RingingOptionsDialog::TemplateId);
        // The radio after IconFlash stands for IconCallMode 1; clicking IconFlash + 2 stores mode
        // 2.
        EXPECT_TRUE(host.checked(RingingOptionsDialog::IconFlash + 1));
        // 24 ticks of 150 ms show as 4 seconds.
        EXPECT_EQ(selectedText(host, RingingOptionsDialog::AnimationList), "4 s");
        EXPECT_EQ(selectedText(host, RingingOptionsDialog::SpeakerList), "3 x Beep");
        EXPECT_TRUE(host.checked(RingingOptionsDialog::MuteBox));
        host.click(RingingOptionsDialog::IconFlash + 2);
        host.click(RingingOptionsDialog::AllWindowsBox);
        host.click(RingingOptionsDialog::MuteBox);
        host.click(RingingOptionsDialog::ScreenSaverBox);
        host.choose(RingingOptionsDialog::AnimationList, 9); // 10 s
        host.choose(RingingOptionsDialog::SpeakerList, 1);
        // Opens the de-mute dialog inside this one; its script branch above picks automatic after
        // entry 10.
        host.click(RingingOptionsDialog::DemuteButton);
        host.click(DialogHost::Ok);
    };
    window->command(command::RingingOptions);
    ASSERT_EQ(stores, 1);
    const RingSettings read = afterRestart();
    EXPECT_EQ(read.IconCallMode, 2);
    EXPECT_EQ(read.AllWindowsFlash, 1);
    EXPECT_EQ(read.AnimationTicks, 66); // 10 000 ms / 150 ms
    // The mute box was on and clicked off, the screen saver box was clicked on, and the speaker
    // entry 1 stores 1 * 4.
    EXPECT_EQ(read.RingFlags, RingSettings::EndScreenSaver | 1 * 4);
    // Automatic de-mute stores 100 plus the list entry plus 1: entry 10 gives 111, the same
    // mapping the last test checks both ways.
    EXPECT_EQ(read.DemuteMode, 111);
    // And the window rings so at once.
    EXPECT_EQ(window->ringOptions(), read);
}

TEST_F(RingingOptionsTest, OkAloneKeepsTheTicksTheSecondsOnlyRoundTo)
{
    startWithOptions(mainwindow::ListLayout::Small);
    // 4 s is 4000 / 150 = 26.7 ticks, cut to 26, so Ok with an unchanged list must keep the
    // original 24.
    window->ringOptions().AnimationTicks = 24; // shown as 4 s, which would store 26
    view.dialogScript = [](int, FakeDialogHost& host) { host.click(DialogHost::Ok); };
    window->command(command::RingingOptions);
    EXPECT_EQ(view.dialogsRun, std::vector<int> { RingingOptionsDialog::SmallTemplateId });
    EXPECT_EQ(afterRestart().AnimationTicks, 24);
}

TEST_F(RingingOptionsTest, TheTestCallRingsWithTheDialogsValuesAndCancelPutsTheOldOnesBack)
{
    startWithOptions();
    const RingSettings before = window->ringOptions();
    int ticksDuringTest = 0;
    view.dialogScript = [&](int, FakeDialogHost& host) {
        host.choose(RingingOptionsDialog::AnimationList, 1); // 2 s
        host.click(RingingOptionsDialog::TestButton);
        // Delivers the test call the button announced, so it rings with the dialog's unsaved
        // values.
        core->presentAnnouncedCalls();
        ticksDuringTest = window->ring().RingCounter;
        host.click(DialogHost::Cancel);
    };
    window->command(command::RingingOptions);
    // 2 s is 2000 / 150 = 13.3 ticks, cut to 13: the test call rang with the dialog's choice and
    // not the stored one.
    EXPECT_EQ(ticksDuringTest, 13);
    // The test call stays in the call list even though the dialog is cancelled.
    EXPECT_EQ(window->callList().count(), 1u);
    EXPECT_EQ(window->ringOptions(), before);
    EXPECT_EQ(afterRestart(), before);
}

TEST_F(RingingOptionsTest, TheExtraDisplaysLooksAndWindowOptionsAreStoredAndShownByItsTest)
{
    startWithOptions();
    // Asked in this order: the background colour button is clicked first, so it gets 0x00FF0000
    // and the text colour gets 0x000000FF.
    chooser.colours = { 0x00FF0000, 0x000000FF };
    callerdata::LogFont font;
    font.Height = -20;
    base::setFixedText(font.FaceName, "Serif");
    chooser.font = font;
    view.dialogScript = [&](int, FakeDialogHost& host) {
        EXPECT_EQ(host.items(ExtraDisplayOptionsDialog::SizeList).size(), 4u);
        EXPECT_TRUE(host.checked(ExtraDisplayOptionsDialog::StandardBackground));
        // The background colour button is disabled until an own-colour background is chosen.
        EXPECT_FALSE(host.enabled(ExtraDisplayOptionsDialog::BackColourButton));
        host.choose(ExtraDisplayOptionsDialog::SizeList, 2);
        host.click(ExtraDisplayOptionsDialog::OwnColourBackground);
        host.click(ExtraDisplayOptionsDialog::BackColourButton);
        host.click(ExtraDisplayOptionsDialog::TextColourButton);
        host.click(ExtraDisplayOptionsDialog::FontButton);
        host.click(ExtraDisplayOptionsDialog::NoCaptionBox);
        host.click(ExtraDisplayOptionsDialog::OnlyAnimationBox);
        // The test shows the display with the values chosen so far, before the bitmap is picked
        // below, which is why the shown colours are the chooser's.
        host.click(ExtraDisplayOptionsDialog::TestButton);
        core->presentAnnouncedCalls();
        // A bitmap background without its file is not taken.
        host.click(ExtraDisplayOptionsDialog::BitmapBackground);
        host.click(DialogHost::Ok);
        EXPECT_FALSE(host.result());
        host.setText(ExtraDisplayOptionsDialog::BitmapEdit, "/home/me/sea.bmp");
        host.click(DialogHost::Ok);
    };
    window->command(command::ExtraWindowOptions);

    // The display open from before was closed for the test.
    EXPECT_EQ(extraView.closed, 1);
    ASSERT_EQ(extraView.shown.size(), 1u);
    const mainwindow::ExtraDisplayContent& shown = extraView.shown[0];
    EXPECT_EQ(shown.size, mainwindow::ExtraDisplayContent::Size::Medium);
    EXPECT_EQ(shown.backColour, 0x00FF0000u);
    EXPECT_EQ(shown.textColour, 0x000000FFu);
    EXPECT_EQ(shown.font, font);
    EXPECT_TRUE(shown.noCaption);
    EXPECT_FALSE(shown.noButtons);

    const RingSettings read = afterRestart();
    // Size entry 2 is stored as 2 and shown as Medium. The background's last choice, the bitmap
    // with its file, is what is stored.
    EXPECT_EQ(read.ExtraDisplaySize, 2);
    EXPECT_EQ(read.ExtraBackground, 2);
    EXPECT_EQ(read.ExtraBitmap, "/home/me/sea.bmp");
    EXPECT_EQ(read.ExtraBackColour, 0x00FF0000u);
    EXPECT_EQ(read.ExtraFont, font);
    EXPECT_EQ(read.RingFlags, RingSettings::ExtraNoCaption | RingSettings::ExtraOnlyDuringAnimation);
}

TEST(DemuteOptionsDialogTest, ModesAndDelaysMapBothWays)
{
    testsupport::ScopedServices services;
    struct Case {
        std::int32_t mode;
        int radio;
        int delayEntry;
    };
    // Mode 0 is by hand with the list disabled. Modes 1 to 12 ask after a delay, entry mode − 1.
    // Modes from 101 act automatically, entry mode − 101.
    for (const Case& c :
        { Case { 0, DemuteOptionsDialog::ByHand, 0 }, Case { 1, DemuteOptionsDialog::AskAfterDelay, 0 },
            Case { 12, DemuteOptionsDialog::AskAfterDelay, 11 },
            Case { 101, DemuteOptionsDialog::AutomaticAfterDelay, 0 },
            Case { 110, DemuteOptionsDialog::AutomaticAfterDelay, 9 } }) {
        DemuteOptionsDialog dialog(c.mode);
        // The dialog runs on the English library's own template, so control ids and list entries
        // come from it.
        FakeDialogHost host(*monitortest::englishResources().dialog(DemuteOptionsDialog::TemplateId), dialog);
        EXPECT_TRUE(host.checked(c.radio)) << c.mode;
        EXPECT_EQ(host.selectedItem(DemuteOptionsDialog::DelayList), c.delayEntry) << c.mode;
        EXPECT_EQ(host.enabled(DemuteOptionsDialog::DelayList), c.mode != 0) << c.mode;
        host.click(DialogHost::Ok);
        // Ok without changes must give back exactly the mode the dialog started with.
        EXPECT_EQ(dialog.mode(), c.mode);
    }
}

} // namespace
