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
    // runs dircd over the address book), its settings file naming the CD path, and the CD's data
    // file there.
    std::filesystem::path installDirectoryProgram()
    {
        const auto program = dir / "dinfo";
        std::filesystem::create_directories(program / "cd" / "daten");
        std::ofstream(program / "cd" / "daten" / "dinfo97.dat") << "data\n";
        std::ofstream(program / "dinfo97.ini") << "[DINFO97]\nCDPFAD=" << (program / "cd").string() << "/\n";
        std::ofstream(program / "book.vcf", std::ios::binary) << AddressBook;
        const auto script = program / "dinfo32";
        std::ofstream(script) << "#!/bin/sh\nexec '" << DIRCD_BINARY << "' --product dinfo32 --dir '"
                              << program.string() << "' '" << (program / "book.vcf").string() << "'\n";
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

} // namespace guitest
