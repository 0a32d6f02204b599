/*
 * Tests ProgramSwitches in two steps: parse turns argc/argv into one request, and answer carries
 * out the requests that do not start the program. Only desktop-style switches for help, version
 * and autostart are recognised; every other word leaves the request at Run for the program's own
 * parsing. answer writes to the given output and error streams, changes an AutostartFile, and
 * returns an exit status: 0 on success, 1 when the file change fails, 2 for an invalid switch. A
 * fake autostart file keeps the entry in memory and can be made to fail.
 */
#include "mainwindow/autostartentry.h"
#include "mainwindow/programswitches.h"
#include "platform/autostartfile.h"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <vector>

namespace {

using mainwindow::ProgramSwitches;
using Request = ProgramSwitches::Request;

// Puts a program path in front as argv[0], the way main receives it, so the first real argument is
// not skipped.
Request parsed(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "/usr/bin/tarvol32");
    return ProgramSwitches::parse(static_cast<int>(arguments.size()), arguments.data()).request();
}

TEST(ProgramSwitches, TheDesktopsSwitchesAreFoundAndEverythingElseStartsTheProgram)
{
    // The cases show a precedence: help beats version whatever the order, and version beats a
    // valid autostart request. An autostart without "on" or "off", whether as the next word or
    // after '=', is Invalid.
    const struct {
        std::vector<const char*> arguments;
        Request request;
    } cases[] = {
        { {}, Request::Run },
        { { "debug", "SERVICE" }, Request::Run },
        // The program's own switches are words in any spelling; these are not the desktop's.
        { { "/help", "-help", "--HELP", "-v" }, Request::Run },
        { { "--help" }, Request::Help },
        { { "debug", "-h" }, Request::Help },
        { { "--version" }, Request::Version },
        { { "--version", "--help" }, Request::Help },
        { { "--autostart", "on" }, Request::AutostartOn },
        { { "--autostart=off" }, Request::AutostartOff },
        { { "--autostart", "off", "--version" }, Request::Version },
        { { "--autostart" }, Request::Invalid },
        { { "--autostart", "yes" }, Request::Invalid },
        { { "--autostart=" }, Request::Invalid },
    };
    // The joined line serves only as the failure message, naming which case failed.
    for (const auto& c : cases) {
        std::string line;
        for (const char* argument : c.arguments)
            line += std::string(argument) + ' ';
        EXPECT_EQ(parsed(c.arguments), c.request) << line;
    }
}

// An autostart directory in memory; `failWith` makes the next change fail.
class FakeAutostartFile final : public platform::AutostartFile {
public:
    // While failWith is set, every write and remove fails with that text and leaves `entry`
    // untouched.
    bool write(std::string_view text, std::string& error) override
    {
        // The comma expression stores the error text and then yields false.
        if (failWith)
            return error = *failWith, false;
        entry = std::string(text);
        return true;
    }
    bool remove(std::string& error) override
    {
        if (failWith)
            return error = *failWith, false;
        entry.reset();
        return true;
    }
    // A fixed path, so the test can check that answer reports where the entry went.
    std::filesystem::path path() const override { return "/home/u/.config/autostart/tarvolin.desktop"; }

    std::optional<std::string> entry;
    std::optional<std::string> failWith;
};

class ProgramSwitchesAnswer : public ::testing::Test {
protected:
    // Both streams are emptied first, so each check sees only this call's output.
    int answer(std::vector<const char*> arguments)
    {
        arguments.insert(arguments.begin(), "tarvol32");
        out.str({});
        error.str({});
        return ProgramSwitches::parse(static_cast<int>(arguments.size()), arguments.data())
            .answer({ out, error, autostart, "1.2", "/opt/tarvolin/bin/tarvol32" });
    }

    std::ostringstream out;
    std::ostringstream error;
    FakeAutostartFile autostart;
};

TEST_F(ProgramSwitchesAnswer, HelpNamesEverySwitchAndWhatTheProgramNeedsVersionItsNumber)
{
    EXPECT_EQ(answer({ "--help" }), 0);
    for (const char* word : { "debug", "service", "nolarge", "--autostart on|off", "--help", "--version",
             "REMOTE fritzbox HOST 5031", "isdnsim", "~/.local/share/tarvolin" })
        EXPECT_NE(out.str().find(word), std::string::npos) << word;
    EXPECT_TRUE(error.str().empty());

    EXPECT_EQ(answer({ "--version" }), 0);
    // The version line is the program name from argv[0], the product name in brackets and the
    // version passed in.
    EXPECT_EQ(out.str(), "tarvol32 (Tarvolin) 1.2\n");
}

TEST_F(ProgramSwitchesAnswer, AutostartWritesAndRemovesTheEntryAndReportsWhatFailed)
{
    EXPECT_EQ(answer({ "--autostart", "on" }), 0);
    EXPECT_EQ(autostart.entry, mainwindow::AutostartEntry::text("/opt/tarvolin/bin/tarvol32"));
    EXPECT_NE(out.str().find("/home/u/.config/autostart/tarvolin.desktop"), std::string::npos);

    EXPECT_EQ(answer({ "--autostart", "off" }), 0);
    EXPECT_FALSE(autostart.entry);

    // From here on every change fails, so "on" returns 1, reports the reason on the error stream
    // and prints nothing on the output.
    autostart.failWith = "disk full";
    EXPECT_EQ(answer({ "--autostart", "on" }), 1);
    EXPECT_NE(error.str().find("disk full"), std::string::npos);
    EXPECT_TRUE(out.str().empty());

    // An invalid value is refused with status 2 and a pointer to --help, and the entry removed
    // above stays absent.
    EXPECT_EQ(answer({ "--autostart", "maybe" }), 2);
    EXPECT_NE(error.str().find("--help"), std::string::npos);
    EXPECT_FALSE(autostart.entry);
}

} // namespace
