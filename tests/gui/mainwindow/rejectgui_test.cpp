// Rejecting callers with tarvol32 running against the exchange: the busy tone the caller hears,
// the reject keys in and outside the window, the timed reject counting down in the title, and
// the marker file that rejects callers without a number until F11 stops it.

#include "gui/mainwindow/guifixture.h"
#include "platform/desktopproperties.h"

#include <QWidget>
#include <fstream>
#include <regex>

namespace guitest {
namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The exchange's record of one call, from its status: the object that holds `"id":N`.
std::string callStatus(unsigned id)
{
    const std::string status = exchangeCommand({ "status" }).value_or("");
    const std::string key = "{\"id\":" + std::to_string(id) + ",";
    const size_t at = status.find(key);
    if (at == std::string::npos)
        return {};
    return status.substr(at, status.find("\"maxUnconfirmedRequests\"", at) - at);
}

// Places a call that rings for `seconds` and returns its id at the exchange.
unsigned placeCall(const std::vector<std::string>& options, int seconds = 30)
{
    std::vector<std::string> verb { "call", "--to", "5551", "--cip", "16", "--ring-seconds", std::to_string(seconds) };
    verb.insert(verb.end(), options.begin(), options.end());
    // The exchange answers with the call's id alone.
    return static_cast<unsigned>(std::strtoul(exchangeCommand(verb).value_or("0").c_str(), nullptr, 10));
}

// The window title as X has it (WM_NAME), for the window `id`.
std::string windowName(unsigned long id)
{
    std::string output;
    runTool({ "xprop", "-id", std::to_string(id), "WM_NAME" }, &output);
    const size_t quote = output.find('"');
    return quote == std::string::npos ? output : output.substr(quote + 1, output.rfind('"') - quote - 1);
}

} // namespace

class RejectGui : public ProgramGui {
protected:
    // A program directory with every reject key on and the busy tone chosen.
    std::filesystem::path rejectingDirectory(const std::string& name)
    {
        const auto data = dataDirectory(name);
        callerdata::Settings chosen(data, screen);
        chosen.RejectHotkey = 1;
        chosen.RejectByBusyTone = 1;
        chosen.RejectConfirm = 0;
        chosen.markDirty();
        chosen.Save(callerdata::Settings::AlsoDirectory::No);
        return data;
    }

    // Starts tarvol32 with its trace and waits until it listens and its window can be found.
    void startProgram(const std::filesystem::path& data)
    {
        m_data = data;
        program = start({ "debug" }, data);
        ASSERT_TRUE(runUntil([] { return listening(); }, 20s));
        // The program names its main window on the root window once it is up.
        ASSERT_TRUE(runUntil(
            [&] {
                windowId = platform::desktopServices().properties->value(platform::property::MainWindow).value_or(0);
                return windowId != 0;
            },
            10s));
    }

    // Presses `key` with the program's window focused.
    void pressInWindow(const std::string& key)
    {
        ASSERT_EQ(runTool({ "xdotool", "windowfocus", "--sync", std::to_string(windowId), "key", key }), 0);
    }

    void stopProgram()
    {
        program->terminate();
        EXPECT_EQ(program->wait(20s), 0);
    }

    size_t rejectsTraced() const { return occurrences(readFile(m_data / "Tarvolin.trc"), "* Abweisen *"); }

    // The caller hears the call answered and released right away: the busy path.
    static ::testing::AssertionResult rejectedWithBusyTone(unsigned id)
    {
        if (!runUntil([&] { return callStatus(id).find("\"state\":\"ended\"") != std::string::npos; }, 3s))
            return ::testing::AssertionFailure() << "call " << id << " not released: " << callStatus(id);
        const std::string status = callStatus(id);
        // Accepted (CONNECT_RESP 0) by the program, then released by it: normal clearing.
        if (status.find("\"reject\":0") == std::string::npos || status.find("\"cause\":\"0x80\"") == std::string::npos)
            return ::testing::AssertionFailure() << "call " << id << " not answered and released: " << status;
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<Child> program;
    unsigned long windowId = 0;

private:
    std::filesystem::path m_data;
};

TEST_F(RejectGui, F12InTheWindowAndCtrlF12ElsewhereEachRejectOnceWithTheBusyTone)
{
    startProgram(rejectingDirectory("keys"));

    // F12 with the program's window focused: accelerator and key poll both see it, one reject.
    unsigned first = placeCall({ "--from", "301234567" });
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(runUntil([&] { return callStatus(first).find("\"alerted\":true") != std::string::npos; }, 10s));
    pressInWindow("F12");
    EXPECT_TRUE(rejectedWithBusyTone(first));
    runFor(1s);
    EXPECT_EQ(rejectsTraced(), 1u);

    // Ctrl+F12 while a window of another program has the focus: the global hot key.
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("Elsewhere"));
    elsewhere.resize(200, 100);
    elsewhere.show();
    ASSERT_TRUE(runUntil([&] { return windowTitled("Elsewhere") != 0; }, 5s));
    unsigned second = placeCall({ "--from", "307654321" });
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(runUntil([&] { return callStatus(second).find("\"alerted\":true") != std::string::npos; }, 10s));
    ASSERT_EQ(runTool({ "xdotool", "windowfocus", "--sync", std::to_string(elsewhere.winId()), "key", "ctrl+F12" }), 0);
    EXPECT_TRUE(rejectedWithBusyTone(second));
    runFor(1s);
    EXPECT_EQ(rejectsTraced(), 2u);
    stopProgram();
}

TEST_F(RejectGui, TheTimedRejectCountsDownInTheTitleRejectsItsNumberAndEndsWithoutACall)
{
    const auto data = rejectingDirectory("timed");
    // Calls to 5551 are rejected for one minute (typed, below the offered choices) with the busy
    // tone: the file is kept but not played (the ring flags do not ask for it).
    std::ofstream(data / "Tarvolin.Act", std::ios::binary)
        << "B 5551|1|away.wav\r\n<other calls>||0|0\r\n<unknown>||0|0\r\n<?? ISDN>||0|0\r\n<rejected>||0|0\r\n";
    startProgram(data);
    ASSERT_EQ(windowName(windowId), "Tarvolin");

    // F7 opens the dialog with the kept values, the minutes typed; Return presses "Activate".
    pressInWindow("F7");
    unsigned long dialog = 0;
    ASSERT_TRUE(runUntil([&] { return (dialog = windowTitled("Be back soon...")) != 0; }, 5s));
    ASSERT_EQ(runTool({ "xdotool", "windowfocus", "--sync", std::to_string(dialog), "key", "Return" }), 0);
    const std::regex countdown(R"(Tarvolin     !! Call reject still for 0 min ([0-9]+)s activ !!)");
    std::smatch seconds;
    std::string title;
    ASSERT_TRUE(runUntil([&] { return std::regex_match(title = windowName(windowId), seconds, countdown); }, 5s))
        << title;
    const int first = std::stoi(seconds[1]);
    EXPECT_GE(first, 50);
    runFor(2500ms);
    title = windowName(windowId);
    ASSERT_TRUE(std::regex_match(title, seconds, countdown)) << title;
    EXPECT_LT(std::stoi(seconds[1]), first);

    // A call to the number is rejected by the program itself, without a key.
    const unsigned id = placeCall({ "--from", "301234567" });
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(rejectedWithBusyTone(id));

    // The time runs out with no further call, and the title is the program's again.
    EXPECT_TRUE(runUntil([&] { return windowName(windowId) == "Tarvolin"; }, 75s)) << windowName(windowId);
    stopProgram();
    // Activate saved the action list.
    EXPECT_EQ(readFile(data / "Tarvolin.Act").rfind("# ", 0), 0u) << readFile(data / "Tarvolin.Act");
    EXPECT_NE(readFile(data / "Tarvolin.Act").find("B 5551|1|away.wav\r\n"), std::string::npos);
}

TEST_F(RejectGui, TheMarkerFileRejectsSuppressedNumbersUntilF11StopsIt)
{
    const auto data = rejectingDirectory("hidden");
    std::ofstream(data / "ISDNUabw.000") << "";
    startProgram(data);

    const unsigned suppressed = placeCall({ "--from", "", "--restricted" });
    ASSERT_NE(suppressed, 0u);
    EXPECT_TRUE(rejectedWithBusyTone(suppressed));
    EXPECT_EQ(rejectsTraced(), 1u);

    // One F11 and the next caller without a number rings on.
    pressInWindow("F11");
    runFor(500ms);
    const unsigned rings = placeCall({ "--from", "", "--restricted" }, 5);
    ASSERT_NE(rings, 0u);
    ASSERT_TRUE(runUntil([&] { return callStatus(rings).find("\"alerted\":true") != std::string::npos; }, 10s));
    runFor(2s);
    EXPECT_NE(callStatus(rings).find("\"state\":\"ringing\""), std::string::npos) << callStatus(rings);
    EXPECT_EQ(rejectsTraced(), 1u);
    stopProgram();
}

} // namespace guitest
