// tarvol32 itself, started as a program beside (or instead of) the window of the test process:
// the single-instance rule, "SERVICE", "debug", and the language question with a missing library.

#include "callerdata/callerentry.h"
#include "gui/mainwindow/guifixture.h"
#include "monitor/calllist.h"
#include "monitor/calllistfile.h"
#include "platform/desktopproperties.h"
#include "support/privatesessionbus.h"

#include <systemd/sd-bus.h>

#include <fstream>
#include <thread>

namespace guitest {
namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Places a call from `from` that rings for a second, and waits until the program has answered
// it and it has ended. The exchange's status keeps ended calls, so only new ones count.
::testing::AssertionResult answeredAndEnded(const std::string& from)
{
    const std::string alerted = "\"alerted\":true";
    const std::string ended = "\"state\":\"ended\"";
    const size_t alertedBefore = inExchangeStatus(alerted);
    const size_t endedBefore = inExchangeStatus(ended);
    if (!exchangeCommand({ "call", "--from", from, "--to", "5551", "--cip", "16", "--ring-seconds", "1" }))
        return ::testing::AssertionFailure() << "the exchange placed no call from " << from;
    if (!runUntil(
            [&] { return inExchangeStatus(alerted) > alertedBefore && inExchangeStatus(ended) > endedBefore; },
            10s))
        return ::testing::AssertionFailure()
            << "the call from " << from << " was not answered and ended: "
            << exchangeCommand({ "status" }).value_or("");
    return ::testing::AssertionSuccess();
}

// The calls tarvol32 left in its call list file (the last ten).
monitor::CallList savedCalls(const std::filesystem::path& data)
{
    monitor::CallList calls;
    monitor::CallListFile::Load(data / "Tarvolin.lis", monitor::CallListFile::Selection::LastCalls(10), calls);
    return calls;
}

std::optional<uint32_t> runningMark()
{
    return platform::desktopServices().properties->value(platform::property::MainWindow);
}

// A directory that takes no new files while its files stay writable, for as long as the object
// lives. Tests run as root in places, and root passes over the mode bits; the immutable
// attribute (chattr +i) holds for root as well where the file system keeps it. Where neither
// helps, takesNewFiles() stays true.
class ReadOnlyDirectory {
public:
    explicit ReadOnlyDirectory(std::filesystem::path directory)
        : m_directory(std::move(directory))
    {
        m_immutable = runTool({ "chattr", "+i", m_directory.string() }) == 0;
        if (!m_immutable)
            std::filesystem::permissions(m_directory,
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec
                    | std::filesystem::perms::group_read | std::filesystem::perms::group_exec
                    | std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    }
    ~ReadOnlyDirectory()
    {
        if (m_immutable)
            runTool({ "chattr", "-i", m_directory.string() });
        std::filesystem::permissions(m_directory, std::filesystem::perms::owner_all);
    }
    ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
    ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;

    bool takesNewFiles() const
    {
        const auto probe = m_directory / "probe";
        const bool made = std::ofstream(probe).is_open();
        std::error_code ignored;
        std::filesystem::remove(probe, ignored);
        return made;
    }

private:
    std::filesystem::path m_directory;
    bool m_immutable = false;
};

} // namespace

TEST_F(ProgramGui, ASecondCopyRestoresTheFirstAndEnds)
{
    create();
    view->hideToTray();
    ASSERT_EQ(runningMark(), view->windowId());

    const auto data = dataDirectory("second");
    auto second = start({}, data);
    EXPECT_EQ(second->wait(20s), 0);
    EXPECT_TRUE(runUntil([&] { return view->isVisible(); }, 3s));
    EXPECT_EQ(applications(), 1u);
    // It ended without touching a file of its own.
    EXPECT_FALSE(std::filesystem::exists(data / "Tarvolin.trc"));
    EXPECT_EQ(readFile(data / "Tarvolin.dat"), "$N 1\r\n$W \r\n");
}

TEST_F(ProgramGui, WithServiceInAnyCaseASecondCopyRunsAndLeavesTheFirstFindable)
{
    create();
    ASSERT_TRUE(runUntil([] { return listening(); }, 5s));
    auto second = start({ "sErViCe" }, dataDirectory("service"));
    ASSERT_TRUE(runUntil([] { return applications() == 2; }, 20s));
    EXPECT_TRUE(second->running());

    second->terminate();
    EXPECT_EQ(second->wait(20s), 0);
    // The end of its session released its registration, and the first copy can still be found.
    EXPECT_TRUE(runUntil([] { return applications() == 1; }, 5s));
    EXPECT_EQ(runningMark(), view->windowId());
}

TEST_F(ProgramGui, DebugInLowerCaseSwitchesTheTraceOn)
{
    const auto data = dataDirectory("debug");
    auto program = start({ "debug" }, data);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));
    program->terminate();
    EXPECT_EQ(program->wait(20s), 0);
    const std::string trace = readFile(data / "Tarvolin.trc");
    EXPECT_NE(trace.find("$ CreateMonitor() Version 2.3 Oct 24 1998 12:08:35 $"), std::string::npos);
    EXPECT_NE(trace.find("ListenRequest()"), std::string::npos);
    EXPECT_EQ(applications(), 0u);
}

TEST_F(ProgramGui, CallsAtTheExchangeAreListedNamedAndKeptInTheCallList)
{
    const auto data = dataDirectory("calls", 0); // the German tables name the places
    {
        callerdata::Settings known(data, screen);
        callerdata::CallerEntry entry {};
        base::setFixedText(entry.Number, "0301234567");
        base::setFixedText(entry.Name, "Hanse GmbH");
        known.directory().AddOrReplace(entry);
        ASSERT_TRUE(known.directory().SaveDirectory());
    }
    auto program = start({}, data);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));

    // One call after the other: each is answered as the settings say (kept alerting while the
    // reject key may still take it) and rings until the caller gives up.
    for (const char* from : { "301234567", "201123456" })
        ASSERT_TRUE(answeredAndEnded(from));

    // The end of the session writes the call list.
    program->terminate();
    EXPECT_EQ(program->wait(20s), 0);
    const monitor::CallList calls = savedCalls(data);
    ASSERT_EQ(calls.count(), 2u);
    EXPECT_EQ(calls.at(0).callerName(), "Hanse GmbH");
    EXPECT_EQ(calls.at(0).displayNumber(), "0301234567");
    EXPECT_EQ(calls.at(1).callerName(), "<Essen>");
    EXPECT_EQ(calls.at(1).displayNumber(), "(0201)123456");
}

// A program of the test's own that an action starts: it writes how many arguments it got and
// each of them on a line of its own.
std::filesystem::path argumentRecorder(const std::filesystem::path& directory, const std::filesystem::path& output)
{
    const auto script = directory / "record-arguments";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << output.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

TEST_F(ProgramGui, ACallRunsItsActionAndReachesOtherProgramsOverTheBusAndTheHistory)
{
    testsupport::PrivateSessionBus sessionBus;
    ASSERT_FALSE(sessionBus.address().empty());
    const auto data = dataDirectory("fanout");
    const std::string name = "Q\"; touch X; 'a b'";
    {
        callerdata::Settings known(data, screen);
        callerdata::CallerEntry entry {};
        base::setFixedText(entry.Number, "0301234567");
        base::setFixedText(entry.Name, name);
        known.directory().AddOrReplace(entry);
        ASSERT_TRUE(known.directory().SaveDirectory());
    }
    const auto arguments = data / "arguments.txt";
    std::ofstream(data / "Tarvolin.Act", std::ios::binary)
        << "<other calls>||0|0\r\n<unknown>||0|0\r\n<?? ISDN>||0|0\r\n<rejected>||0|0\r\n"
        << "0301*|" << argumentRecorder(data, arguments).string() << " $N $R|0|0\r\n";

    auto program = start({}, data);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));
    const std::vector<std::string> call { "gdbus", "call", "--session", "--dest", "dde.Tarvolin", "--object-path",
        "/Rufnummer", "--method" };
    auto dde = [&](std::vector<std::string> words) {
        std::vector<std::string> line = call;
        line.insert(line.end(), words.begin(), words.end());
        std::string output;
        return runTool(line, &output) == 0 ? output : "failed: " + output;
    };
    ASSERT_TRUE(runUntil([&] { return dde({ "dde.Conversation.Request", "Rufnummer" }).find("failed") != 0; }, 10s));

    // A hot link held by a client that stays on the bus, and a monitor of what the server sends.
    sd_bus* client = nullptr;
    ASSERT_GE(sd_bus_open_user(&client), 0);
    sd_bus_message* reply = nullptr;
    ASSERT_GE(sd_bus_call_method(client, "dde.Tarvolin", "/Rufnummer", "dde.Conversation", "AdviseStart", nullptr,
                  &reply, "s", "Rufnummer"),
        0);
    sd_bus_message_unref(reply);
    testsupport::BackgroundCommand monitor(
        { "gdbus", "monitor", "--session", "--dest", "dde.Tarvolin" }, (dir / "monitor.txt").string());
    std::this_thread::sleep_for(500ms); // the monitor subscribes

    ASSERT_TRUE(answeredAndEnded("301234567"));

    // The action got the name as one argument, whatever it holds, and nothing else ran.
    ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(arguments); }, 5s));
    EXPECT_EQ(readFile(arguments), "2\n" + name + "\n0301234567\n");
    EXPECT_FALSE(std::filesystem::exists(data / "X"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "X"));

    // Other programs ask for the caller and hear of it on the hot link.
    EXPECT_NE(dde({ "dde.Conversation.Request", "RufNrName" }).find("0301234567|Q"), std::string::npos);
    EXPECT_TRUE(runUntil([&] { return readFile(dir / "monitor.txt").find("Advise") != std::string::npos; }, 5s));
    EXPECT_NE(readFile(dir / "monitor.txt").find("0301234567"), std::string::npos);
    sd_bus_flush_close_unref(client);

    // A new directory entry from another program, then a new name for it: the file is rewritten.
    EXPECT_NE(dde({ "dde.Conversation.Poke", "RufNrNameNeu", "0401999|Neu GmbH" }).find("32768"), std::string::npos);
    EXPECT_TRUE(runUntil([&] { return readFile(data / "Tarvol01.nam").find("Neu GmbH") != std::string::npos; }, 5s));
    EXPECT_NE(dde({ "dde.Conversation.Poke", "rufnrnameneu", "0401999|Anders AG" }).find("32768"), std::string::npos);
    EXPECT_TRUE(runUntil([&] { return readFile(data / "Tarvol01.nam").find("Anders AG") != std::string::npos; }, 5s));
    EXPECT_EQ(readFile(data / "Tarvol01.nam").find("Neu GmbH"), std::string::npos);

    // The history has its heading and the call's line.
    const std::string history = readFile(data / "Tarvolin.tel");
    EXPECT_EQ(history.rfind("Calling-Nr.", 0), 0u) << history;
    EXPECT_NE(history.find("0301234567"), std::string::npos) << history;

    program->terminate();
    EXPECT_EQ(program->wait(20s), 0);
}

TEST_F(ProgramGui, AfterTheRouterRestartsTheNextCallIsAnsweredAndListed)
{
    const auto data = dataDirectory("restart");
    auto program = start({ "debug" }, data);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));

    for (const auto pause : { 2s, 30s }) {
        GuiEnvironment::stopExchange();
        runFor(pause);
        GuiEnvironment::startExchange();
        ASSERT_TRUE(runUntil([] { return listening(); }, 15s))
            << "after a pause of " << pause.count() << " s";
        ASSERT_TRUE(answeredAndEnded("301234567"));
    }

    // The exchange goes away while a call rings: the call stays in the list, and the next one
    // after the return is answered too.
    const std::string alerted = "\"alerted\":true";
    const size_t alertedBefore = inExchangeStatus(alerted);
    ASSERT_TRUE(exchangeCommand(
        { "call", "--from", "307654321", "--to", "5551", "--cip", "16", "--ring-seconds", "60" }));
    ASSERT_TRUE(runUntil([&] { return inExchangeStatus(alerted) > alertedBefore; }, 10s));
    GuiEnvironment::stopExchange();
    runFor(2s);
    GuiEnvironment::startExchange();
    ASSERT_TRUE(runUntil([] { return listening(); }, 15s));
    ASSERT_TRUE(answeredAndEnded("301234567"));

    program->terminate();
    EXPECT_EQ(program->wait(20s), 0);
    const monitor::CallList calls = savedCalls(data);
    ASSERT_EQ(calls.count(), 4u);
    EXPECT_EQ(calls.at(2).displayNumber(), "0307654321");
    const std::string trace = readFile(data / "Tarvolin.trc");
    EXPECT_NE(trace.find("$ CAPI-Verbindung verloren $"), std::string::npos);
    EXPECT_NE(trace.find("$ CAPI-Verbindung wieder da $"), std::string::npos);
}

TEST_F(ProgramGui, AtTheEndOfTheSessionAWarningGoesToTheTraceAndStandardErrorNotToABox)
{
    const auto data = dataDirectory("unwritable");
    // The call list cannot be written: a directory stands in its file's place, which stops
    // root as well.
    std::filesystem::create_directory(data / "Tarvolin.lis");
    auto program = start({ "debug" }, data);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));

    program->terminate();
    EXPECT_EQ(program->wait(5s), 0);
    const std::string warning
        = "Emergency: The file Tarvolin.lis (call list) could not be written back to the harddisk.";
    const std::string output = readFile(data / "output.txt");
    EXPECT_NE(output.find(warning), std::string::npos) << output;
    EXPECT_NE(readFile(data / "Tarvolin.trc").find(warning), std::string::npos);
}

TEST_F(ProgramGui, InADirectoryThatTakesNoNewFilesTheSessionsCallsAreKept)
{
    const auto data = dataDirectory("readonly");
    ASSERT_TRUE(monitor::CallListFile::Save(data / "Tarvolin.lis", monitor::CallList {}));
    auto program = start({}, data);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));

    ReadOnlyDirectory readOnly(data);
    if (readOnly.takesNewFiles())
        GTEST_SKIP() << "no way here to keep new files out of a directory";
    ASSERT_TRUE(answeredAndEnded("301234567"));

    program->terminate();
    EXPECT_EQ(program->wait(5s), 0);
    EXPECT_EQ(savedCalls(data).count(), 1u);
    // Written over the old file, so nobody had to be warned.
    const std::string output = readFile(data / "output.txt");
    EXPECT_EQ(output.find("Emergency"), std::string::npos) << output;
}

TEST_F(ProgramGui, LanguageNeverChosenAndTheEnglishLibraryMissingEndsWithTheEnglishMessage)
{
    // The program alone, without its resource libraries beside it, and with no settings yet.
    const auto lonely = dir / "lonely";
    std::filesystem::create_directories(lonely / "data");
    std::filesystem::copy_file(binDirectory() / "tarvol32", lonely / "tarvol32");
    Child program(
        { (lonely / "tarvol32").string() }, programEnvironment(lonely / "data"), lonely / "output.txt");

    unsigned long question = 0;
    ASSERT_TRUE(runUntil(
        [&] { return (question = windowTitled("Sprache Tarvolin / Language Tarvolin")) != 0; }, 20s));
    // "No": not the German version.
    ASSERT_EQ(runTool({ "xdotool", "windowfocus", "--sync", std::to_string(question), "key", "Escape" }), 0);

    unsigned long error = 0;
    ASSERT_TRUE(runUntil([&] { return (error = windowTitled("Error Tarvolin !")) != 0; }, 20s));
    EXPECT_EQ(windowTitled("Fataler Fehler Tarvolin !"), 0u);
    ASSERT_EQ(runTool({ "xdotool", "windowfocus", "--sync", std::to_string(error), "key", "Return" }), 0);
    EXPECT_EQ(program.wait(20s), 1);
    EXPECT_FALSE(std::filesystem::exists(lonely / "data" / "Tarvolin.trc"));
}

} // namespace guitest
