// tarvol32 looking unknown callers up with dircd: the program under Xvfb, the exchange placing
// the calls, a private session bus, and dircd over a small vCard address book, started by the
// program itself as its directory program.

#include "callerdata/callerentry.h"
#include "callerdata/settings.h"
#include "gui/mainwindow/guifixture.h"
#include "monitor/calllist.h"
#include "monitor/calllistfile.h"
#include "support/privatesessionbus.h"

#include <fstream>
#include <sstream>

namespace guitest {
namespace {

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The address book: one subscriber found by the exact number, one only under the base number of
// an extension, two numbers of one base, and a fax.
constexpr std::string_view AddressBook = "BEGIN:VCARD\r\n"
                                         "VERSION:3.0\r\n"
                                         "N:Muster;Erika;;;\r\n"
                                         "ADR;TYPE=home:;;Heidestr. 17;K\xC3\xB6ln;;51147;\r\n"
                                         "TEL;TYPE=voice:+49 201 123456\r\n"
                                         "END:VCARD\r\n"
                                         "BEGIN:VCARD\r\n"
                                         "VERSION:3.0\r\n"
                                         "FN:Stadtwerke Essen\r\n"
                                         "ORG:Stadtwerke Essen\r\n"
                                         "TEL;TYPE=work:(0201) 800-0\r\n"
                                         "END:VCARD\r\n"
                                         "BEGIN:VCARD\r\n"
                                         "VERSION:3.0\r\n"
                                         "N:Beispiel;Hans;;;\r\n"
                                         "TEL:0049 40 555 7101\r\n"
                                         "TEL;TYPE=fax:040/5557102\r\n"
                                         "END:VCARD\r\n";

// What the exchange's status says of the calls so far.
size_t endedCalls()
{
    const std::string status = exchangeCommand({ "status" }).value_or("");
    size_t count = 0;
    for (size_t at = status.find("\"state\":\"ended\""); at != std::string::npos;
         at = status.find("\"state\":\"ended\"", at + 1))
        ++count;
    return count;
}

::testing::AssertionResult called(const std::string& from)
{
    const size_t before = endedCalls();
    if (!exchangeCommand({ "call", "--from", from, "--to", "5551", "--cip", "16", "--ring-seconds", "1" }))
        return ::testing::AssertionFailure() << "the exchange placed no call from " << from;
    if (!runUntil([&] { return endedCalls() > before; }, 10s))
        return ::testing::AssertionFailure() << "the call from " << from << " did not end";
    return ::testing::AssertionSuccess();
}

bool windowShown(const std::string& title)
{
    std::string output;
    return runTool({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$" }, &output) == 0
        && !output.empty();
}

void closeWindow(const std::string& title)
{
    runTool({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$", "windowclose" });
}

// The windows titled so that are dialogs (message boxes among them), not the main window.
std::vector<std::string> dialogsTitled(const std::string& title)
{
    std::string ids;
    if (runTool({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$" }, &ids) != 0)
        return {};
    std::vector<std::string> dialogs;
    std::istringstream lines(ids);
    for (std::string id; std::getline(lines, id);) {
        std::string type;
        if (runTool({ "xprop", "-id", id, "_NET_WM_WINDOW_TYPE" }, &type) == 0
            && type.find("_NET_WM_WINDOW_TYPE_DIALOG") != std::string::npos)
            dialogs.push_back(id);
    }
    return dialogs;
}

// How many queries dircd has been asked, from what it tells on standard error.
size_t queriesAnswered(const std::filesystem::path& log)
{
    const std::string text = fileText(log);
    size_t count = 0;
    for (size_t at = text.find("dircd: R;"); at != std::string::npos; at = text.find("dircd: R;", at + 1))
        ++count;
    return count;
}

// The screen as the user sees it, kept beside the test's files when a test asks for it.
void screenshot(const std::filesystem::path& file)
{
    runTool({ "import", "-window", "root", file.string() });
    if (const char* keep = std::getenv("TARVOLIN_SCREENSHOTS"))
        std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
            std::filesystem::copy_options::overwrite_existing);
}

} // namespace

class CdLookupProgram : public MainWindowGui {
protected:
    // A directory program's installation as the lookup finds it: the program (a script that
    // runs dircd over the address book, telling its queries in dircd.log), its settings file
    // naming the CD path, and the CD's data file there. `run` replaces the script's command.
    std::filesystem::path installDirectoryProgram(const std::string& dircdOptions = {}, std::string run = {})
    {
        const auto program = dir / "dinfo";
        std::filesystem::create_directories(program / "cd" / "daten");
        std::ofstream(program / "cd" / "daten" / "dinfo97.dat") << "data\n";
        std::ofstream(program / "dinfo97.ini") << "[DINFO97]\nCDPFAD=" << (program / "cd").string() << "/\n";
        std::ofstream(program / "book.vcf", std::ios::binary) << AddressBook;
        const auto script = program / "dinfo32";
        if (run.empty())
            run = "exec '" + std::string(DIRCD_BINARY) + "' --product dinfo32 " + dircdOptions + " --dir '"
                + program.string() + "' '" + (program / "book.vcf").string() + "' 2>'"
                + (program / "dircd.log").string() + "'";
        std::ofstream(script) << "#!/bin/sh\n" << run << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script;
    }

    std::filesystem::path dataDirectory(const std::filesystem::path& program, bool assignAutomatically)
    {
        const auto data = dir / "data";
        std::filesystem::create_directories(data);
        std::ofstream(data / "Tarvolin.dat", std::ios::binary) << "$N 0\r\n$W \r\n";
        callerdata::Settings lookup(data, screen);
        lookup.CdStartMode = 0;
        lookup.CdManualQuery = 0;
        lookup.CdOption3 = assignAutomatically ? 1 : 0;
        lookup.CdDisplayTime = 0;
        base::setFixedText(lookup.CdPath, program.string());
        lookup.markDirty();
        return data;
    }

    std::unique_ptr<Child> start(const std::filesystem::path& data)
    {
        return std::make_unique<Child>(std::vector<std::string> { (binDirectory() / "tarvol32").string() },
            programEnvironment(data), data / "output.txt");
    }

    static bool dircdRuns()
    {
        return runTool({ "gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                   "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetNameOwner", "dde.dinfo32" })
            == 0;
    }
};

TEST_F(CdLookupProgram, AnUnknownCallerIsLookedUpStoredAndNamedInTheList)
{
    testsupport::PrivateSessionBus sessionBus;
    ASSERT_FALSE(sessionBus.address().empty());
    const auto data = dataDirectory(installDirectoryProgram(), true);
    auto program = start(data);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));
    // Start mode 0: the program starts its directory program itself.
    ASSERT_TRUE(runUntil([] { return dircdRuns(); }, 10s));

    ASSERT_TRUE(called("201123456"));
    ASSERT_TRUE(runUntil(
        [&] { return fileText(data / "Tarvol01.nam").find("Muster, Erika") != std::string::npos; }, 10s));
    // The address went along as the entry's notes.
    EXPECT_NE(fileText(data / "Tarvol01.nam").find("Heidestr. 17"), std::string::npos);
    runFor(500ms);
    screenshot(dir / "cdlookup-stored.png");

    program->terminate();
    EXPECT_EQ(program->wait(20s), 0);
    monitor::CallList calls;
    monitor::CallListFile::Load(
        data / "Tarvolin.lis", monitor::CallListFile::Selection::LastCalls(10), calls);
    ASSERT_EQ(calls.count(), 1u);
    EXPECT_EQ(calls.at(0).callerName(), "Muster, Erika");
}

TEST_F(CdLookupProgram, VariationsFindTheBaseNumberSeveralHitsAskAndNothingFoundSaysSo)
{
    testsupport::PrivateSessionBus sessionBus;
    ASSERT_FALSE(sessionBus.address().empty());
    const auto data = dataDirectory(installDirectoryProgram(), true);
    auto program = start(data);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));
    ASSERT_TRUE(runUntil([] { return dircdRuns(); }, 10s));

    // 0201 80001 is an extension of 0201 800-0: the first variation "02018000*" finds the
    // switchboard, and a hit of a variation is shown rather than stored.
    ASSERT_TRUE(called("20180001"));
    ASSERT_TRUE(runUntil([] { return windowShown("D-Info: Ergebnis"); }, 15s));
    screenshot(dir / "cdlookup-result.png");
    EXPECT_EQ(fileText(data / "Tarvol01.nam").find("Stadtwerke"), std::string::npos);
    closeWindow("D-Info: Ergebnis");

    // 040 5557109 is not listed; "040555710*" finds Hans Beispiel's telephone and fax.
    ASSERT_TRUE(called("405557109"));
    ASSERT_TRUE(runUntil([] { return windowShown("D-Info: Auswahl"); }, 15s));
    screenshot(dir / "cdlookup-selection.png");
    closeWindow("D-Info: Auswahl");

    // Nobody in Munich: five queries, then the result window without a subscriber.
    ASSERT_TRUE(called("89123456"));
    ASSERT_TRUE(runUntil([] { return windowShown("D-Info: Ergebnis"); }, 20s));
    screenshot(dir / "cdlookup-notfound.png");

    program->terminate();
    EXPECT_EQ(program->wait(20s), 0);
}

TEST_F(CdLookupProgram, CancelEndsTheLookupWhenTheQueryUnderWayIsAnswered)
{
    testsupport::PrivateSessionBus sessionBus;
    ASSERT_FALSE(sessionBus.address().empty());
    // Every answer takes two seconds, as a program searching its CD would.
    const auto program = installDirectoryProgram("--answer-delay 2000");
    const auto data = dataDirectory(program, true);
    auto tarvolin = start(data);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));
    ASSERT_TRUE(runUntil([] { return dircdRuns(); }, 10s));

    // Nobody in Munich: uncancelled, the number and four variations would be asked.
    ASSERT_TRUE(exchangeCommand(
        { "call", "--from", "89123456", "--to", "5551", "--cip", "16", "--ring-seconds", "1" }));
    unsigned long progress = 0;
    ASSERT_TRUE(runUntil([&] { return (progress = windowTitled("D-Info: Suche")) != 0; }, 15s));
    ASSERT_TRUE(runUntil([&] { return queriesAnswered(program.parent_path() / "dircd.log") == 1; }, 5s));
    screenshot(dir / "cdlookup-progress.png");
    ASSERT_EQ(runTool({ "xdotool", "windowfocus", "--sync", std::to_string(progress), "key", "Escape" }), 0);
    // The window goes at once; the query under way is answered, and nothing is asked after it.
    EXPECT_TRUE(runUntil([] { return !windowShown("D-Info: Suche"); }, 2s));
    runFor(6s);
    EXPECT_EQ(queriesAnswered(program.parent_path() / "dircd.log"), 1u);
    EXPECT_FALSE(windowShown("D-Info: Ergebnis"));

    // The next unknown caller is looked up again.
    ASSERT_TRUE(called("201123456"));
    EXPECT_TRUE(runUntil(
        [&] { return fileText(data / "Tarvol01.nam").find("Muster, Erika") != std::string::npos; }, 15s));

    tarvolin->terminate();
    EXPECT_EQ(tarvolin->wait(20s), 0);
}

TEST_F(CdLookupProgram, ADirectoryProgramThatNeverAnswersIsReportedOnTheNinetiethTickAndForALookup)
{
    testsupport::PrivateSessionBus sessionBus;
    ASSERT_FALSE(sessionBus.address().empty());
    // The program starts and ends at once without ever taking the conversation.
    const auto data = dataDirectory(installDirectoryProgram({}, "exit 0"), true);
    const auto started = std::chrono::steady_clock::now();
    auto program = start(data);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));

    // The link tried at start and on the window's 30th and 60th ticks fails without a word; the
    // 90th tick (13.5 s) says so, once.
    runFor(std::chrono::duration_cast<std::chrono::milliseconds>(
        11s - (std::chrono::steady_clock::now() - started)));
    EXPECT_TRUE(dialogsTitled("Tarvolin").empty());
    ASSERT_TRUE(runUntil([] { return dialogsTitled("Tarvolin").size() == 1; }, 15s));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 12s);
    screenshot(dir / "cdlookup-noconnection.png");
    const std::vector<std::string> warning = dialogsTitled("Tarvolin");
    ASSERT_EQ(warning.size(), 1u);
    ASSERT_EQ(runTool({ "xdotool", "windowfocus", "--sync", warning.front(), "key", "Return" }), 0);
    ASSERT_TRUE(runUntil([] { return dialogsTitled("Tarvolin").empty(); }, 5s));
    // The later tries stay silent.
    runFor(10s);
    EXPECT_TRUE(dialogsTitled("Tarvolin").empty());

    // A lookup for a caller is something the user asked for: it is told again.
    ASSERT_TRUE(exchangeCommand(
        { "call", "--from", "201123456", "--to", "5551", "--cip", "16", "--ring-seconds", "1" }));
    EXPECT_TRUE(runUntil([] { return dialogsTitled("Tarvolin").size() == 1; }, 25s));

    program->terminate();
    EXPECT_EQ(program->wait(20s), 0);
}

} // namespace guitest
