// One line for three copies of tarvol32, each in a program directory of its own and driven only
// from outside as a user and the exchange would: the server on 127.0.0.1 with the exchange, and
// two clients bound to 127.0.0.2 and 127.0.0.3. Everything goes over real UDP sockets on
// loopback; what a copy did is read from its network trace (debug mode), its files after an
// orderly end, its windows as X shows them, and the exchange's status.

#include "base/textformat.h"
#include "callerdata/callerdirectory.h"
#include "callerdata/callerentry.h"
#include "dialogs/networkdialog.h"
#include "gui/mainwindow/guifixture.h"
#include "monitor/calllist.h"
#include "monitor/calllistfile.h"
#include "net/callimage.h"
#include "net/netlink.h"
#include "net/netpacket.h"
#include "net/netscrambler.h"
#include "platform/linux/posixdatagramnetwork.h"
#include "reslib/resourcelibrary.h"

#include <QWidget>
#include <arpa/inet.h>
#include <csignal>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace guitest {
namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A UDP port that is free on 127.0.0.1 now.
uint16_t freeUdpPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A socket of the test's own on `address`, to send what no copy would.
class Intruder {
public:
    Intruder(const char* address, uint16_t port)
    {
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        inet_pton(AF_INET, address, &local.sin_addr);
        bound = bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    }
    ~Intruder() { close(m_fd); }
    Intruder(const Intruder&) = delete;
    Intruder& operator=(const Intruder&) = delete;

    void send(const net::NetPacket& packet, const char* address, uint16_t port)
    {
        const auto wire = packet.scrambled(net::NetScrambler());
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, address, &to.sin_addr);
        sendto(m_fd, wire.data(), packet.length(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    bool answered()
    {
        char buffer[1100];
        return recv(m_fd, buffer, sizeof buffer, 0) > 0;
    }

    bool bound = false;

private:
    int m_fd = -1;
};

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

unsigned placeCall(const std::string& from, int seconds)
{
    return static_cast<unsigned>(
        std::strtoul(exchangeCommand({ "call", "--from", from, "--to", "5551", "--cip", "16",
                                         "--ring-seconds", std::to_string(seconds) })
                         .value_or("0")
                         .c_str(),
            nullptr, 10));
}

monitor::CallList savedCalls(const std::filesystem::path& data)
{
    monitor::CallList calls;
    monitor::CallListFile::Load(
        data / "Tarvolin.lis", monitor::CallListFile::Selection::LastCalls(10), calls);
    return calls;
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The line of `text` that holds `part`, empty when there is none.
std::string lineWith(const std::string& text, const std::string& part)
{
    const size_t at = text.find(part);
    if (at == std::string::npos)
        return {};
    const size_t begin = text.rfind('\n', at);
    const size_t from = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(from, text.find('\n', at) - from);
}

// A copy's network trace (ISDNNet.txt, appended to): what it wrote since a mark.
class NetTraceFile {
public:
    explicit NetTraceFile(std::filesystem::path file)
        : m_file(std::move(file))
    {
    }
    void mark() { m_from = readFile(m_file).size(); }
    std::string since() const
    {
        const std::string text = readFile(m_file);
        return m_from <= text.size() ? text.substr(m_from) : text;
    }
    std::string whole() const { return readFile(m_file); }
    bool shows(const std::string& part, std::chrono::milliseconds timeout) const
    {
        return runUntil([&] { return since().find(part) != std::string::npos; }, timeout);
    }

private:
    std::filesystem::path m_file;
    size_t m_from = 0;
};

// The first top-level window of the program `pid` whose title matches `pattern`, shown or not;
// 0 when there is none.
unsigned long windowOf(pid_t pid, const std::string& pattern)
{
    std::string output;
    if (runTool({ "xdotool", "search", "--all", "--pid", std::to_string(pid), "--name", pattern }, &output)
        != 0)
        return 0;
    return std::strtoul(output.c_str(), nullptr, 10);
}

// The top-level windows of the program `pid`, for a failure's message.
std::string windowList(pid_t pid)
{
    std::string output, all;
    runTool({ "xdotool", "search", "--all", "--pid", std::to_string(pid), "--name", "." }, &output);
    std::istringstream in(output);
    for (std::string id; std::getline(in, id);) {
        std::string info;
        runTool({ "xwininfo", "-id", id }, &info);
        all += lineWith(info, "Window id") + " " + lineWith(info, "Map State") + "\n";
    }
    return all;
}

bool shown(unsigned long window)
{
    std::string output;
    return runTool({ "xwininfo", "-id", std::to_string(window) }, &output) == 0
        && output.find("Map State: IsViewable") != std::string::npos;
}

// Focuses `window` and presses `keys` there, one after the other.
void pressIn(unsigned long window, const std::vector<std::string>& keys)
{
    std::vector<std::string> arguments { "xdotool", "windowfocus", "--sync", std::to_string(window), "key",
        "--delay", "50" };
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    ASSERT_EQ(runTool(arguments), 0);
}

void typeIn(unsigned long window, const std::string& text)
{
    ASSERT_EQ(runTool({ "xdotool", "windowfocus", "--sync", std::to_string(window), "type", "--delay", "30",
                  text }),
        0);
}

std::filesystem::path screenshotFile(const std::string& name)
{
    const std::filesystem::path shots = std::filesystem::path(TARVOLIN_BUILD_DIR) / "dialog-screenshots";
    std::filesystem::create_directories(shots);
    return shots / (name + ".png");
}

class NetworkProgram : public ProgramGui {
protected:
    void SetUp() override
    {
        ProgramGui::SetUp();
        port = std::to_string(freeUdpPort());
    }

    enum class Role { Server, Client };

    // A program directory with the network settings of one copy. Clients start in the tray and
    // come forward for a call until its ringing ends (four ticks of animation, continued while
    // the server rings): their window shows whether they ring.
    std::filesystem::path copyDirectory(
        const std::string& name, const char* bindAddress, Role role, bool rejectKey)
    {
        const bool client = role == Role::Client;
        // The server speaks German: its tables name the places of callers.
        const auto data = dataDirectory(name, client ? 1 : 0);
        callerdata::Settings chosen(data, screen);
        base::setFixedText(chosen.NetPort, port);
        base::setFixedText(chosen.NetBindAddress, bindAddress);
        chosen.NetClient = client ? 1 : 0;
        base::setFixedText(chosen.NetServerAddress, "127.0.0.1");
        chosen.NetOption2 = 1;
        chosen.RejectHotkey = rejectKey ? 1 : 0;
        chosen.RejectConfirm = 0;
        chosen.RejectByBusyTone = 1;
        if (client) {
            chosen.StartIconic = 1;
            chosen.NetSendEntries = 0;
            std::ofstream(data / "Tarvolin.Act", std::ios::binary)
                << "# 2 0 1 0 4 0 0 0 1\r\n<other calls>||0|0\r\n<unknown>||0|0\r\n<?? ISDN>||0|0\r\n"
                   "<rejected>||0|0\r\n";
        } else {
            // The server serves the two clients and no one else on this machine.
            base::setFixedText(chosen.NetAllowedClients, "127.0.0.2, 127.0.0.3");
            chosen.DialDevice = 4; // the ISDN card
            chosen.LoadCallsByChoice = 0;
            chosen.LoadCallsCount = 50;
            base::setFixedText(chosen.DialString, "$R");
            callerdata::CallerEntry known {};
            base::setFixedText(known.Number, "0301234567");
            base::setFixedText(known.Name, "Hanse GmbH");
            chosen.directory().AddOrReplace(known);
            chosen.directory().SaveDirectory();
        }
        chosen.markDirty();
        chosen.Save(callerdata::Settings::AlsoDirectory::No);
        return data;
    }

    std::unique_ptr<Child> startCopy(const std::filesystem::path& data)
    {
        return start({ "service", "debug" }, data);
    }

    // The main window of a copy, found once it is made.
    static unsigned long mainWindowOf(const Child& copy)
    {
        unsigned long window = 0;
        runUntil([&] { return (window = windowOf(copy.pid(), "^Tarvolin")) != 0; }, 10s);
        return window;
    }

    static void stop(std::unique_ptr<Child>& copy)
    {
        copy->terminate();
        EXPECT_EQ(copy->wait(20s), 0);
    }

    std::string port;
    platform::PosixDatagramNetwork datagrams;
};

TEST_F(NetworkProgram, AServerAndTwoClientsShareOneLine)
{
    const auto serverData = copyDirectory("server", "127.0.0.1", Role::Server, true);
    const auto dataA = copyDirectory("client-a", "127.0.0.2", Role::Client, true);
    // Client B has no reject key: F12 rejects only through the client whose window has it.
    const auto dataB = copyDirectory("client-b", "127.0.0.3", Role::Client, false);
    NetTraceFile serverTrace(serverData / "ISDNNet.txt");
    NetTraceFile traceA(dataA / "ISDNNet.txt");
    NetTraceFile traceB(dataB / "ISDNNet.txt");
    auto server = startCopy(serverData);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));

    // Client A comes up before any call: its preload is the empty list, one '3' with no call
    // that is the first and the last (flags 7), so A asks for no next one ('5').
    auto clientA = startCopy(dataA);
    ASSERT_TRUE(traceA.shows("- connected", 15s)) << traceA.whole() << serverTrace.whole();
    ASSERT_TRUE(traceA.shows("'3'>", 5s)) << traceA.whole();
    runFor(500ms);
    EXPECT_EQ(occurrences(traceA.since(), "'3'>"), 1u);
    EXPECT_NE(lineWith(traceA.since(), "'3'>").find(": ,  |"), std::string::npos) << traceA.since();
    EXPECT_EQ(occurrences(serverTrace.since(), "'5'>"), 0u);
    unsigned long windowA = mainWindowOf(*clientA);
    ASSERT_NE(windowA, 0u);
    EXPECT_FALSE(shown(windowA));

    // A call at the server brings A forward with the caller; A rings while the server does
    // (its own animation is over after 600 ms), and stops when the server's ringing ends.
    const unsigned first = placeCall("301234567", 6);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(traceA.shows("'1'>", 10s)) << traceA.since();
    EXPECT_NE(lineWith(traceA.since(), "'1'>").find("0301234567"), std::string::npos) << traceA.since();
    ASSERT_TRUE(runUntil([&] { return shown(windowA); }, 5s))
        << "the call did not bring client A forward" << windowList(clientA->pid());
    runFor(2s);
    ASSERT_NE(callStatus(first).find("\"state\":\"ringing\""), std::string::npos) << callStatus(first);
    EXPECT_TRUE(shown(windowA)) << "client A stopped ringing before the server did";
    ASSERT_TRUE(
        runUntil([&] { return callStatus(first).find("\"state\":\"ended\"") != std::string::npos; }, 10s));
    EXPECT_TRUE(traceA.shows("'9'> server", 5s)) << traceA.since();
    EXPECT_TRUE(runUntil([&] { return !shown(windowA); }, 5s)) << "client A rings on after the server";

    // Client B starts later and preloads the server's list: the one call.
    auto clientB = startCopy(dataB);
    ASSERT_TRUE(traceB.shows("- connected", 15s)) << traceB.whole();
    EXPECT_TRUE(traceB.shows("0301234567", 5s)) << traceB.whole();
    const unsigned long windowB = mainWindowOf(*clientB);
    ASSERT_NE(windowB, 0u);

    // A second caller, named by the place of the number, rings at both clients; F12 in A's
    // window rejects it at the server with the busy tone, and both clients stop ringing.
    traceA.mark();
    traceB.mark();
    serverTrace.mark();
    const unsigned second = placeCall("201123456", 30);
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(traceA.shows("0201123456", 10s)) << traceA.since();
    ASSERT_TRUE(traceB.shows("0201123456", 10s)) << traceB.since();
    ASSERT_TRUE(runUntil([&] { return shown(windowA) && shown(windowB); }, 5s))
        << shown(windowA) << shown(windowB);
    runFor(300ms);
    EXPECT_EQ(runTool({ "import", "-window", std::to_string(windowA),
                  screenshotFile("network-client-en").string() }),
        0);
    pressIn(windowA, { "F12" });
    EXPECT_TRUE(
        runUntil([&] { return callStatus(second).find("\"state\":\"ended\"") != std::string::npos; }, 10s))
        << callStatus(second);
    EXPECT_NE(callStatus(second).find("\"reject\":0"), std::string::npos) << callStatus(second);
    EXPECT_NE(callStatus(second).find("\"cause\":\"0x80\""), std::string::npos) << callStatus(second);
    EXPECT_EQ(occurrences(serverTrace.since(), "'2'>"), 1u) << serverTrace.since();
    EXPECT_TRUE(traceB.shows("'9'> server", 5s));
    EXPECT_TRUE(runUntil([&] { return !shown(windowA) && !shown(windowB); }, 5s))
        << shown(windowA) << shown(windowB);

    // Registrations from outside the served clients get no answer; a call image from the
    // server's address but another port changes nothing at client A.
    {
        Intruder outsider("127.0.0.4", 0);
        ASSERT_TRUE(outsider.bound);
        outsider.send(net::NetPacket('0', 9, net::NetLink::RegistrationLength), "127.0.0.1",
            static_cast<uint16_t>(std::stoi(port)));
        Intruder wrongPort("127.0.0.1", 0);
        ASSERT_TRUE(wrongPort.bound);
        net::NetPacket fake('1', 0, net::NetPacket::MaxLength);
        net::CallImage image;
        image.record = callerdata::CallRecord::Cleared();
        image.record.setCallerNumber("0999");
        image.write(fake);
        wrongPort.send(fake, "127.0.0.2", static_cast<uint16_t>(std::stoi(port)));
        runFor(1500ms);
        EXPECT_FALSE(outsider.answered());
        EXPECT_EQ(traceA.since().find("0999"), std::string::npos) << traceA.since();
        EXPECT_FALSE(shown(windowA));
        EXPECT_NE(serverTrace.since().find("dropped 127.0.0.4"), std::string::npos) << serverTrace.since();
    }

    // Both clients listed both calls with name and place, and nothing else.
    stop(clientA);
    stop(clientB);
    for (const auto& data : { dataA, dataB }) {
        const monitor::CallList calls = savedCalls(data);
        ASSERT_EQ(calls.count(), 2u) << data;
        EXPECT_EQ(calls.at(0).callerNumber(), "0301234567");
        EXPECT_EQ(calls.at(0).callerName(), "Hanse GmbH");
        EXPECT_EQ(calls.at(1).callerNumber(), "0201123456");
        EXPECT_EQ(calls.at(1).callerName(), "<Essen>");
    }

    // A starts again, this time in sight, and preloads the two calls one at a time.
    {
        callerdata::Settings chosen(dataA, screen);
        chosen.StartIconic = 0;
        chosen.markDirty();
        chosen.Save(callerdata::Settings::AlsoDirectory::No);
    }
    traceA.mark();
    clientA = startCopy(dataA);
    ASSERT_TRUE(traceA.shows("- connected", 15s)) << traceA.since();
    EXPECT_TRUE(runUntil([&] { return occurrences(traceA.since(), "'3'>") == 2; }, 10s)) << traceA.since();
    windowA = mainWindowOf(*clientA);
    ASSERT_NE(windowA, 0u);
    ASSERT_TRUE(runUntil([&] { return shown(windowA); }, 5s));

    // In A's directory window a new entry goes to the server's directory with "To
    // Server-Database", and the Dial button has the server's card dial it.
    pressIn(windowA, { "F3" });
    unsigned long directory = 0;
    ASSERT_TRUE(runUntil(
        [&] { return (directory = windowOf(clientA->pid(), "^Associate caller-number to name$")) != 0; },
        5s));
    pressIn(directory, { "alt+n" });
    unsigned long editor = 0;
    ASSERT_TRUE(runUntil(
        [&] { return (editor = windowOf(clientA->pid(), "^Edit: caller-number to name$")) != 0; }, 5s));
    typeIn(editor, "0201123456");
    pressIn(editor, { "Tab" });
    typeIn(editor, "Stadtwerke Essen");
    serverTrace.mark();
    pressIn(editor, { "alt+s" });
    EXPECT_TRUE(serverTrace.shows("'6'>", 5s)) << serverTrace.since();
    // Written by the server right away, not at its end.
    std::string stored;
    EXPECT_TRUE(runUntil(
        [&] {
            callerdata::CallerDirectory onDisk(serverData);
            const auto* entry
                = onDisk.FindCaller("0201123456", 1, 0, callerdata::CallerDirectory::Wildcards::Exact);
            stored = entry != nullptr ? std::string(entry->name()) : std::string();
            return !stored.empty();
        },
        5s))
        << "the named entry did not reach the server's Tarvol01.nam";
    EXPECT_EQ(stored, "Stadtwerke Essen");
    pressIn(editor, { "Return" });
    ASSERT_TRUE(runUntil([&] { return windowOf(clientA->pid(), "^Edit: caller-number to name$") == 0; }, 5s));
    pressIn(directory, { "alt+a" });
    EXPECT_TRUE(runUntil([] { return inExchangeStatus("\"direction\":\"outgoing\"") > 0; }, 10s))
        << exchangeCommand({ "status" }).value_or("") << serverTrace.since();
    pressIn(directory, { "alt+o" });

    // The server dies. A's registrations go unanswered: the minute's one, then one every 30
    // ticks; after the third A clears its list once and shows the lost line, one more for
    // every further registration. With the minute's registration anywhere in the minute, this
    // takes 9 to 70 seconds.
    traceA.mark();
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(server->pid(), SIGKILL), 0);
    server->wait(10s);
    ASSERT_TRUE(traceA.shows("- lost line 1", 100s)) << traceA.since();
    std::cout
        << "[ lost    ] client A showed the lost line "
        << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - killed).count()
        << " s after the server was killed\n";
    {
        const std::string whole = traceA.whole();
        const std::string before = whole.substr(0, whole.rfind("- lost line 1"));
        const std::string unanswered = before.substr(before.rfind("'4'> server"));
        EXPECT_EQ(occurrences(unanswered, "PingSenden(0)"), 3u) << unanswered;
    }
    ASSERT_TRUE(traceA.shows("- lost line 2", 15s)) << traceA.since();
    EXPECT_EQ(occurrences(traceA.since(), "list cleared"), 1u) << traceA.since();
    runFor(300ms);
    EXPECT_EQ(runTool({ "import", "-window", std::to_string(windowA),
                  screenshotFile("network-client-lost-en").string() }),
        0);

    // The server is back: A's next registration is answered, and A registers again with the
    // preload.
    traceA.mark();
    server = startCopy(serverData);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));
    ASSERT_TRUE(traceA.shows("'3'>", 15s)) << traceA.since();
    const std::string back = traceA.since();
    const size_t answered = back.find("'4'> server");
    const size_t preload = back.find("PingSenden(1)");
    ASSERT_NE(answered, std::string::npos) << back;
    ASSERT_NE(preload, std::string::npos) << back;
    EXPECT_LT(answered, preload) << back;
    EXPECT_LT(preload, back.find("'3'>")) << back;
    EXPECT_NE(back.find("- connected"), std::string::npos) << back;
    stop(clientA);
    stop(server);
}

// Dialog 1200 as the user sees it, in both languages, with this machine's own address.
TEST_F(NetworkProgram, TheNetworkDialogShowsTheOwnAddressInBothLanguages)
{
    const std::filesystem::path shots = std::filesystem::path(TARVOLIN_BUILD_DIR) / "dialog-screenshots";
    std::filesystem::create_directories(shots);
    const platform::DatagramNetwork::OwnAddress own = datagrams.ownAddress();
    for (const auto language : { reslib::Language::English, reslib::Language::German }) {
        const auto library = reslib::ResourceLibrary::load(language, TARVOLIN_BIN_DIR).library;
        ASSERT_NE(library, nullptr);
        platform::services().strings = library.get();
        view->setResources(library.get());
        dialogs::NetworkDialog::Choice choice;
        choice.client = true;
        choice.port = "1328";
        choice.serverAddress = "192.168.1.10";
        dialogs::NetworkDialog dialog(
            choice, own, [](const dialogs::NetworkDialog::Choice&) { return true; });
        const auto dialogHost = view->openDialog(dialogs::NetworkDialog::TemplateId, dialog);
        ASSERT_NE(dialogHost, nullptr);
        runFor(300ms);
        const std::string shown = dialogHost->text(dialogs::NetworkDialog::OwnAddressText);
        if (own.error == 0)
            EXPECT_EQ(
                shown, base::formatText(library->text(4505), { own.address + "  (" + own.hostName + ")" }));
        else
            EXPECT_FALSE(messageBox.shown().empty()) << "no own address, and no word about it";
        EXPECT_EQ(dialogHost->text(dialogs::NetworkDialog::ServerAddressEdit), "192.168.1.10");
        const auto* widget = dynamic_cast<QWidget*>(dialogHost.get());
        ASSERT_NE(widget, nullptr);
        const char* suffix = language == reslib::Language::English ? "en" : "de";
        EXPECT_TRUE(const_cast<QWidget*>(widget)->grab().save(
            QString::fromStdString((shots / ("1200-" + std::string(suffix) + ".png")).string())));
        dialogHost->end(dialogs::DialogHost::Cancel);
        view->setResources(GuiEnvironment::english.get());
        platform::services().strings = GuiEnvironment::english.get();
    }
}

} // namespace
} // namespace guitest
