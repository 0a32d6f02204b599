// One line for three copies: tarvol32 as the server on 127.0.0.1 with the exchange, a client in
// this test's process on 127.0.0.2 (so that the test can reject, dial and name callers through
// it, and look at its window) and tarvol32 as a second client on 127.0.0.3, each copy in a
// program directory of its own. Everything goes over real UDP sockets on loopback.

#include "base/textformat.h"
#include "callerdata/arealookup.h"
#include "callerdata/callerdirectory.h"
#include "callerdata/callerentry.h"
#include "dialogs/networkdialog.h"
#include "gui/mainwindow/guifixture.h"
#include "mainwindow/callcore.h"
#include "mainwindow/windownethost.h"
#include "monitor/calllist.h"
#include "monitor/calllistfile.h"
#include "monitor/commandids.h"
#include "net/callimage.h"
#include "net/netlink.h"
#include "net/netpacket.h"
#include "net/netscrambler.h"
#include "net/nettrace.h"
#include "platform/desktopservices.h"
#include "platform/linux/posixdatagramnetwork.h"
#include "reslib/resourcelibrary.h"

#include <QSystemTrayIcon>
#include <QWidget>
#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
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

class NetworkProgram : public ProgramGui {
protected:
    void SetUp() override
    {
        ProgramGui::SetUp();
        port = std::to_string(freeUdpPort());
    }
    void TearDown() override
    {
        if (window) {
            window->destroy();
            link->attach(nullptr);
            view->attach(nullptr);
            window.reset();
        }
        ProgramGui::TearDown();
    }

    // A program directory with the network settings of one copy.
    std::filesystem::path copyDirectory(const std::string& name, const char* bindAddress, bool client)
    {
        // The server speaks German: its tables name the places of callers.
        const auto data = dataDirectory(name, client ? 1 : 0);
        callerdata::Settings chosen(data, screen);
        base::setFixedText(chosen.NetPort, port);
        base::setFixedText(chosen.NetBindAddress, bindAddress);
        chosen.NetClient = client ? 1 : 0;
        base::setFixedText(chosen.NetServerAddress, "127.0.0.1");
        chosen.NetOption2 = 1;
        chosen.RejectHotkey = 1;
        chosen.RejectConfirm = 0;
        chosen.RejectByBusyTone = 1;
        if (!client) {
            // The server serves the two clients and no one else on this machine.
            base::setFixedText(chosen.NetAllowedClients, "127.0.0.2, 127.0.0.3");
            chosen.DialDevice = 4; // the ISDN card
            // The server starts again with the calls it had.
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

    // The client of this process: the window with its call side and the network link, as the
    // program wires them.
    void createClient()
    {
        settings
            = std::make_unique<callerdata::Settings>(copyDirectory("client-a", "127.0.0.2", true), screen);
        trace = std::make_unique<net::NetTrace>(
            settings->directory().directory(), net::NetTrace::Mode::On, *platform::services().clock);
        link
            = std::make_unique<net::NetLink>(*settings, datagrams, loop, *platform::services().clock, *trace);
        const mainwindow::Subsystems none = mainwindow::Subsystems::none();
        const mainwindow::Subsystems parts { none.actions, none.notifier, none.dialOut, *link, none.cdLookup,
            none.launcher };
        core = std::make_unique<mainwindow::CallCore>(*settings, *view, settings->directory().directory(),
            mainwindow::ListLayout::Large, callerdata::AreaLookup::BuiltIn(), parts);
        host = std::make_unique<mainwindow::WindowNetHost>(*view, *core);
        link->attach(host.get());
        platform::DesktopServices& desktop = platform::desktopServices();
        options.programDirectory = settings->directory().directory();
        window = std::make_unique<mainwindow::MainWindow>(*view, loop, *settings,
            mainwindow::MainWindow::Desktop { *desktop.properties, *desktop.activation, *desktop.keys,
                *desktop.led, hotKey.get(), &connection },
            options, core->monitorFactory(), parts);
        core->attach(*window);
        host->attach(window.get());
        view->attach(window.get());
        window->create();
        // The client rings for as long as the server's call does.
        window->ringOptions().RingFlags = 1;
    }

    std::string trayTip() const
    {
        return view->trayIcon() ? view->trayIcon()->toolTip().toStdString() : std::string();
    }

    bool clientLists(const std::string& number, size_t count)
    {
        monitor::CallList& calls = window->callList();
        return calls.count() == count && calls.count() > 0 && calls.last().callerNumber() == number;
    }

    std::string port;
    platform::PosixDatagramNetwork datagrams;
    std::unique_ptr<net::NetTrace> trace;
    std::unique_ptr<net::NetLink> link;
    std::unique_ptr<mainwindow::CallCore> core;
    std::unique_ptr<mainwindow::WindowNetHost> host;
};

TEST_F(NetworkProgram, AServerAndTwoClientsShareOneLine)
{
    const auto serverData = copyDirectory("server", "127.0.0.1", false);
    auto server = start({ "service", "debug" }, serverData);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));

    // Client A comes up before any call: its preload is the empty list (one '3', flags 7).
    createClient();
    ASSERT_EQ(window->networkRole(), net::NetworkRole::Client);
    ASSERT_TRUE(runUntil([&] { return trayTip().find("connected since") != std::string::npos; }, 10s))
        << trayTip();
    EXPECT_TRUE(runUntil(
        [&] {
            return readFile(settings->directory().directory() / "ISDNNet.txt").find("'3'>")
                != std::string::npos;
        },
        5s));
    EXPECT_EQ(window->callList().count(), 0u);

    // A call at the server reaches the client with the name of the server's directory, and
    // the client rings until the server stops ringing.
    const unsigned first = placeCall("301234567", 6);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(runUntil([&] { return clientLists("0301234567", 1); }, 10s));
    EXPECT_EQ(window->callList().last().callerName(), "Hanse GmbH");
    EXPECT_TRUE(window->ring().ringing);
    EXPECT_TRUE(link->callPending());
    EXPECT_TRUE(runUntil([&] { return !link->callPending() && !window->ring().ringing; }, 15s))
        << "the server's end of ringing did not reach the client";
    ASSERT_TRUE(
        runUntil([&] { return callStatus(first).find("\"state\":\"ended\"") != std::string::npos; }, 10s));

    // A second caller, named by the place of the number; the client rejects it at the server.
    const unsigned second = placeCall("201123456", 30);
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(runUntil([&] { return clientLists("0201123456", 2); }, 10s))
        << window->callList().count() << "\n"
        << readFile(serverData / "ISDNNet.txt") << "\n"
        << readFile(settings->directory().directory() / "ISDNNet.txt")
        << exchangeCommand({ "status" }).value_or("");
    EXPECT_EQ(window->callList().last().callerName(), "<Essen>");
    const std::filesystem::path shots = std::filesystem::path(TARVOLIN_BUILD_DIR) / "dialog-screenshots";
    std::filesystem::create_directories(shots);
    view->grab().save(QString::fromStdString((shots / "network-client-en.png").string()));
    window->command(command::Reject);
    EXPECT_TRUE(
        runUntil([&] { return callStatus(second).find("\"state\":\"ended\"") != std::string::npos; }, 10s))
        << callStatus(second);
    EXPECT_NE(callStatus(second).find("\"cause\":\"0x80\""), std::string::npos) << callStatus(second);

    // A dial request makes the server's card dial: an outgoing call at the exchange.
    link->Anwahl("0301234567", "");
    EXPECT_TRUE(runUntil([] { return inExchangeStatus("\"direction\":\"outgoing\"") > 0; }, 10s))
        << exchangeCommand({ "status" }).value_or("");

    // A name given on the client goes to the server's directory.
    callerdata::CallerEntry named {};
    base::setFixedText(named.Number, "0201123456");
    base::setFixedText(named.Name, "Stadtwerke Essen");
    link->sendEntryToServer(named);

    // Registrations from outside the served clients get no answer; a call image from the
    // server's address but another port changes nothing at the client.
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
        EXPECT_EQ(window->callList().count(), 2u);
        EXPECT_NE(readFile(serverData / "ISDNNet.txt").find("dropped 127.0.0.4"), std::string::npos);
    }

    // Client B starts later and preloads the server's list.
    const auto clientB = copyDirectory("client-b", "127.0.0.3", true);
    auto late = start({ "service", "debug" }, clientB);
    EXPECT_TRUE(runUntil(
        [&] { return readFile(clientB / "ISDNNet.txt").find("0201123456") != std::string::npos; }, 15s))
        << readFile(clientB / "ISDNNet.txt");
    late->terminate();
    EXPECT_EQ(late->wait(20s), 0);
    const monitor::CallList preloaded = savedCalls(clientB);
    ASSERT_EQ(preloaded.count(), 2u);
    EXPECT_EQ(preloaded.at(0).callerName(), "Hanse GmbH");
    EXPECT_EQ(preloaded.at(1).callerNumber(), "0201123456");

    // The server goes away: after the third unanswered registration the client shows the lost
    // connection in its list, which it clears.
    server->terminate();
    EXPECT_EQ(server->wait(20s), 0);
    {
        callerdata::CallerDirectory directory(serverData);
        const auto* entry
            = directory.FindCaller("0201123456", 1, 0, callerdata::CallerDirectory::Wildcards::Exact);
        ASSERT_NE(entry, nullptr) << "the named entry did not reach the server's Tarvol01.nam";
        EXPECT_EQ(entry->name(), "Stadtwerke Essen");
    }
    const std::string lost = GuiEnvironment::english->text(4511);
    const auto lostLines = [&] {
        int lines = 0;
        for (int i = 0; i < view->listCount(); ++i)
            lines += view->listLine(i) == lost ? 1 : 0;
        return lines;
    };
    link->minute();
    link->tick();
    link->tick();
    EXPECT_TRUE(link->connectionLost());
    EXPECT_GE(lostLines(), 1);
    EXPECT_EQ(window->callList().count(), 0u);
    EXPECT_NE(trayTip().find("no connection"), std::string::npos) << trayTip();

    // The server is back: the client registers again and preloads the list it kept.
    server = start({ "service", "debug" }, serverData);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));
    runFor(500ms);
    link->tick();
    EXPECT_TRUE(runUntil([&] { return window->callList().count() == 2 && lostLines() == 0; }, 10s))
        << window->callList().count() << " calls, " << lostLines() << " lost lines\n"
        << readFile(settings->directory().directory() / "ISDNNet.txt")
        << readFile(serverData / "ISDNNet.txt");
    EXPECT_FALSE(link->connectionLost());
    server->terminate();
    EXPECT_EQ(server->wait(20s), 0);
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
