/*
 * Checks what a program start decides from the command line, the desktop and the settings file. A
 * second copy finds the first through a desktop property holding its window id, hands over and
 * ends. The SERVICE word lets a copy run anyway, and a mark whose window is gone does not block a
 * start. When no language has been chosen yet, the user is asked, and the start ends if the chosen
 * library is missing. The fixture builds a ProgramStart from a parsed line and an Environment of
 * fakes, a fixed screen, a temporary data directory and a library directory, then runs it and
 * reads back the outcome and what each fake recorded.
 */
#include "callerdata/settings.h"
#include "mainwindow/programstart.h"
#include "monitor/commandids.h"
#include "platform/screen.h"
#include "reslib/resourcelibrary.h"
#include "support/fakedesktopproperties.h"
#include "support/fakewindowactivation.h"
#include "support/fakewindowcommandsender.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/mainwindow/mainwindowfixture.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using mainwindow::CommandLine;
using mainwindow::ProgramStart;
using platform::MessageAnswer;

class ProgramStartTest : public ::testing::Test {
protected:
    // Each call replaces `program`, so the accessors read after a loop of starts belong to the
    // last run only.
    ProgramStart::Outcome start(const std::string& line, const std::filesystem::path& libraries)
    {
        program = std::make_unique<ProgramStart>(CommandLine::parse(line),
            ProgramStart::Environment { properties, activation, commands, screen, data.path(), libraries });
        return program->run();
    }

    // A first copy whose main window is 0x1234.
    void firstCopyRuns()
    {
        // The property, the open window and the command target all name the same id, so the start
        // can both find the first copy and reach it.
        properties.preset("hTarvolinWnd32", 0x1234);
        // Without this open window the mark counts as left by a copy that is gone, as the third
        // test shows.
        activation.openWindow(0x1234);
        commands.openWindow("Tarvolin", 0x1234);
    }

    void writeSettings(const std::string& text)
    {
        // Binary mode keeps the "\r\n" line ends exactly as the tests write them.
        std::ofstream(data / "Tarvolin.dat", std::ios::binary) << text;
    }

    // Supplies the message box whose shown messages and scripted answers the tests use.
    testsupport::ScopedServices services;
    testsupport::TempDir data;
    // A library directory with nothing in it, used to make the language library missing.
    testsupport::TempDir empty;
    platform::FixedScreen screen;
    testsupport::FakeDesktopProperties properties;
    testsupport::FakeWindowActivation activation;
    testsupport::FakeWindowCommandSender commands;
    // Kept after run so tests can inspect settings(), resources() and commandLine() of the start.
    std::unique_ptr<ProgramStart> program;
};

TEST_F(ProgramStartTest, ASecondCopyBringsTheFirstToTheFrontAndEndsWithoutTouchingAFile)
{
    firstCopyRuns();
    EXPECT_EQ(start("", monitortest::libraryDirectory()), ProgramStart::Outcome::HandedOver);
    EXPECT_EQ(activation.activated(), std::vector<platform::WindowId> { 0x1234 });
    // The first copy restores itself on this command even where the window manager would not
    // raise a window for another program.
    EXPECT_EQ(commands.sent(),
        (std::vector<testsupport::FakeWindowCommandSender::Sent> { { 0x1234, command::RestoreForCall, 0 } }));
    // A handover shows no message, creates nothing in the data directory and loads no settings.
    EXPECT_TRUE(services.messageBox.shown().empty());
    EXPECT_TRUE(std::filesystem::is_empty(data.path()));
    EXPECT_EQ(program->settings(), nullptr);
}

TEST_F(ProgramStartTest, WithServiceInAnyCaseASecondCopyRuns)
{
    firstCopyRuns();
    // With a settings file holding this line, no language question is asked (see the last test),
    // so no answer has to be scripted.
    writeSettings("$N 1\r\n");
    // Only the last spelling also carries "debug", which is why the check after the loop sees
    // debug set.
    for (const char* line : { "SERVICE", "service", "-SeRvIcE debug" }) {
        SCOPED_TRACE(line);
        EXPECT_EQ(start(line, monitortest::libraryDirectory()), ProgramStart::Outcome::Run);
    }
    // Across all three runs the first copy's window is never activated.
    EXPECT_TRUE(activation.activated().empty());
    EXPECT_TRUE(program->commandLine().debug);
}

TEST_F(ProgramStartTest, AMarkLeftByACopyThatIsGoneDoesNotKeepTheProgramFromStarting)
{
    properties.preset("hTarvolinWnd32", 0x1234); // no such window any more
    writeSettings("$N 1\r\n");
    EXPECT_EQ(start("", monitortest::libraryDirectory()), ProgramStart::Outcome::Run);
}

TEST_F(ProgramStartTest, LanguageNeverChosenAndTheEnglishLibraryMissingEndsWithTheEnglishMessage)
{
    // Yes is the German choice; No picks English, whose library the empty directory lacks.
    services.messageBox.answerNext(MessageAnswer::No); // not the German version
    EXPECT_EQ(start("", empty.path()), ProgramStart::Outcome::MissingLibrary);

    const auto& shown = services.messageBox.shown();
    // Exactly two messages: the language question, then the missing-library error naming the full
    // path in the chosen directory.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Wollen Sie die deutsche Version ?\nWould you like the german version ?");
    EXPECT_EQ(shown[0].caption, "Sprache Tarvolin / Language Tarvolin");
    EXPECT_EQ(shown[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(shown[1].text,
        "The file " + (empty.path() / "tarvl32e.so").string()
            + " is required but not available.\nPlease check your installation.");
    EXPECT_EQ(shown[1].caption, "Error Tarvolin !");
}

TEST_F(ProgramStartTest, TheGermanChoiceLoadsTheGermanLibraryAndFillsTheTextsForCallsWithoutNumber)
{
    services.messageBox.answerNext(MessageAnswer::Yes);
    ASSERT_EQ(start("", monitortest::libraryDirectory()), ProgramStart::Outcome::Run);
    auto& settings = *program->settings();
    EXPECT_EQ(settings.Language, reslib::kLanguageGerman);
    // A language chosen at this start marks the settings as needing to be written.
    EXPECT_TRUE(settings.SettingsDirty);
    ASSERT_NE(program->resources(), nullptr);
    EXPECT_EQ(program->resources()->language(), reslib::Language::German);
    // With no texts set, both unknown-caller texts are taken from the loaded German library.
    EXPECT_EQ(std::string(settings.UnknownNumberText), program->resources()->text(2412));
    EXPECT_EQ(std::string(settings.UnknownNameText), program->resources()->text(2076));
}

TEST_F(ProgramStartTest, AChosenLanguageIsNotAskedAgainAndSetTextsStay)
{
    // The second line's two parts, split at '|', become the texts for an unknown number and an
    // unknown name, and library texts must not overwrite them.
    writeSettings("$N 1\r\n$Z no number|nobody\r\n");
    ASSERT_EQ(start("", monitortest::libraryDirectory()), ProgramStart::Outcome::Run);
    EXPECT_TRUE(services.messageBox.shown().empty());
    EXPECT_EQ(program->resources()->language(), reslib::Language::English);
    EXPECT_EQ(std::string(program->settings()->UnknownNumberText), "no number");
    EXPECT_EQ(std::string(program->settings()->UnknownNameText), "nobody");
}

} // namespace
