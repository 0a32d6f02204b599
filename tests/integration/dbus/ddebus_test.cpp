/*
 * Runs the program's D-Bus side (the DDE server service and client, desktop notifications and the
 * screen saver query) against a private session bus, with gdbus and dbus-monitor as outside peers.
 * The fixture opens one program connection, and a second client connection only where a test needs
 * a peer that outlives a single gdbus call. pumpUntil stands in for the program's event loop: it
 * runs posted work, polls each open connection's descriptor and fires the readable ones. Because
 * replies to gdbus come from this process, every gdbus call runs on another thread while the loop
 * turns. startServer must precede any call to the server.
 */
#include "callerdata/callrecord.h"
#include "callerdata/settings.h"
#include "notify/ddeserver.h"
#include "notify/ddeserverhost.h"
#include "platform/linux/linuxscreensaver.h"
#include "platform/linux/sdbusconnection.h"
#include "platform/linux/sdbusddeclient.h"
#include "platform/linux/sdbusddeservice.h"
#include "platform/linux/sdbusdesktopnotifications.h"
#include "support/commandrunner.h"
#include "support/fakescreen.h"
#include "support/manualeventloop.h"
#include "support/privatesessionbus.h"
#include "support/scopedenv.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <systemd/sd-bus.h>
#include <vector>

using platform::DdeClient;
using testsupport::CommandResult;

namespace {

// Records each request the server passes to its host, in order, as one string each.
class RecordingHost final : public notify::DdeServerHost {
public:
    void rejectCurrentCall() override { events.push_back("reject"); }
    void dial(std::string number) override { events.push_back("dial " + number); }
    void directoryChanged() override { events.push_back("refill"); }
    std::vector<std::string> events;
};

// A file that does not exist yet reads as an empty string, so logs can be polled before their
// writer has created them.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DdeBusTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An empty address means no private daemon; the assertion ends SetUp before a connection
        // is tried.
        ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
        connection = platform::SdBusConnection::openSession(loop);
        ASSERT_TRUE(connection);
    }

    // Turns the event loop as the program's would: the posts, and every connection whose
    // descriptor is readable, until `done` or five seconds have passed.
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Posted work runs first, so replies and flushes queued by the last turn go out before
            // the wait.
            loop.runPosted();
            std::vector<pollfd> fds;
            for (const auto* watched : connections())
                fds.push_back({ watched->fileDescriptor(), POLLIN, 0 });
            // Waits at most 10 ms; on a timeout revents stays 0 and nothing fires.
            poll(fds.data(), fds.size(), 10);
            for (const pollfd& fd : fds) {
                if ((fd.revents & POLLIN) != 0)
                    loop.fire(fd.fd);
            }
        }
        return true;
    }

    // Runs gdbus while the loop turns, since the answer comes from this process.
    CommandResult gdbus(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "gdbus");
        // runCommand blocks until gdbus exits, so it runs on another thread while this one serves
        // the request.
        auto result = std::async(std::launch::async, testsupport::runCommand, arguments);
        // After five seconds the pumping stops, but get() still waits for gdbus to exit.
        pumpUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return result.get();
    }

    CommandResult callServer(const std::string& method, std::vector<std::string> arguments)
    {
        // Bus name, object path and interface match what startServer registers.
        std::vector<std::string> command { "call", "--session", "--dest", "dde.Tarvolin", "--object-path",
            "/Rufnummer", "--method", "dde.Conversation." + method };
        command.insert(command.end(), arguments.begin(), arguments.end());
        return gdbus(command);
    }

    bool nameOwned(const std::string& name)
    {
        // Asked synchronously, since the bus daemon answers this call, not this process.
        const auto reply = testsupport::runCommand(
            { "gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name });
        return reply.output.find("true") != std::string::npos;
    }

    // The program's DDE server under the default names, ready when its name is on the bus.
    void startServer()
    {
        // The service serves the server's logic on the bus, and setService links the server back
        // to it; the name only appears once the loop has turned.
        service = platform::SdBusDdeService::create(*connection, "Tarvolin", "Rufnummer", server);
        ASSERT_TRUE(service);
        server.setService(service.get());
        ASSERT_TRUE(pumpUntil([&] { return nameOwned("dde.Tarvolin"); }));
    }

    std::vector<platform::SdBusConnection*> connections()
    {
        // Only open connections are polled; the client's is added while a test keeps one.
        std::vector<platform::SdBusConnection*> all { connection.get() };
        if (clientConnection)
            all.push_back(clientConnection.get());
        return all;
    }

    static callerdata::CallRecord call(std::string_view number, std::string_view name)
    {
        auto record = callerdata::CallRecord::Cleared();
        record.setCallerNumber(number);
        record.setCallerName(name);
        return record;
    }

    // Members are destroyed in reverse order, so the service goes before the connections and the
    // loop they use, and the bus daemon stops after all of them.
    testsupport::ScopedServices services;
    testsupport::PrivateSessionBus bus;
    testsupport::TempDir dir;
    testsupport::FakeScreen screen { 1024, 768 };
    callerdata::Settings settings { dir.path(), screen };
    RecordingHost host;
    notify::DdeServer server { settings, host, notify::DdeServer::DebugMessages::Off };
    testsupport::ManualEventLoop loop;
    std::unique_ptr<platform::SdBusConnection> connection;
    std::unique_ptr<platform::SdBusConnection> clientConnection;
    std::unique_ptr<platform::SdBusDdeService> service;
};

TEST_F(DdeBusTest, GdbusRequestsPokesAndExecutes)
{
    startServer();
    server.publish(call("0201123", "M\xFCller")); // Windows-1252 inside, UTF-8 on the bus

    // The reply carries 32768 and the published number and name joined by |.
    auto reply = callServer("Request", { "RufNrName" });
    EXPECT_EQ(reply.exitCode, 0) << reply.output;
    EXPECT_EQ(reply.output, "(uint32 32768, '0201123|M\u00FCller')\n");

    reply = callServer("Poke", { "RufNrNameNeu", "0301234|Sch\u00F6n" });
    EXPECT_EQ(reply.output, "(uint32 32768,)\n");
    // The accepted poke wrote one directory entry, its name stored back in Windows-1252.
    callerdata::CallerDirectory written(dir.path());
    ASSERT_EQ(written.count(), 1u);
    EXPECT_EQ(written.entry(0).name(), "Sch\xF6n");

    // Without the | separator the poke is refused with 0.
    reply = callServer("Poke", { "RufNrNameNeu", "0301234 Schoen" });
    EXPECT_EQ(reply.output, "(uint32 0,)\n");

    // Only the digits of the number are dialled: 0201 / 12-34 becomes 02011234.
    reply = callServer("Execute", { "0201 / 12-34" });
    EXPECT_EQ(reply.output, "(uint32 32768,)\n");
    reply = callServer("Execute", { "f12" });
    EXPECT_EQ(reply.output, "(uint32 32768,)\n");
    // The accepted poke shows up first, as the refill of the directory.
    EXPECT_EQ(host.events, (std::vector<std::string> { "refill", "dial 02011234", "reject" }));

    // Texts past the bounds are refused before the logic sees them.
    reply = callServer("Execute", { std::string(5000, '1') });
    EXPECT_NE(reply.exitCode, 0);
    EXPECT_NE(reply.output.find("LimitsExceeded"), std::string::npos) << reply.output;
    // Still three events: the refused Execute never reached the host.
    EXPECT_EQ(host.events.size(), 3u);
}

TEST_F(DdeBusTest, MonitorSeesTheAdviseOfTheHotLink)
{
    startServer();
    const auto log = dir / "monitor.log";
    testsupport::BackgroundCommand monitor(
        { "gdbus", "monitor", "--session", "--dest", "dde.Tarvolin" }, log.string());
    ASSERT_TRUE(monitor.running());
    // The monitor has subscribed once it has found the name's owner.
    ASSERT_TRUE(pumpUntil([&] { return readFile(log).find("is owned by") != std::string::npos; }))
        << readFile(log);

    // The link belongs to the connection that started it, so it is started from one that stays
    // (a one-shot gdbus call would end it as it leaves).
    clientConnection = platform::SdBusConnection::openSession(loop);
    ASSERT_TRUE(clientConnection);
    std::optional<std::uint32_t> ack;
    // A captureless lambda converts to the plain callback sd-bus needs; the optional's address
    // travels as userdata, and if the reply holds no uint32 the value stays 0.
    sd_bus_call_method_async(
        clientConnection->bus(), nullptr, "dde.Tarvolin", "/Rufnummer", "dde.Conversation", "AdviseStart",
        [](sd_bus_message* reply, void* userdata, sd_bus_error*) {
            std::uint32_t value = 0;
            sd_bus_message_read(reply, "u", &value);
            *static_cast<std::optional<std::uint32_t>*>(userdata) = value;
            return 0;
        },
        &ack, "s", "RufNrName");
    // Without a flush the queued call could sit unsent until the connection is next written.
    clientConnection->flushSoon();
    ASSERT_TRUE(pumpUntil([&] { return ack.has_value(); }));
    EXPECT_EQ(*ack, 0x8000u);
    EXPECT_EQ(callServer("AdviseStart", { "Rufnummer" }).output, "(uint32 0,)\n"); // one link at most

    server.publish(call("0301234", "Schulz"));
    EXPECT_TRUE(pumpUntil([&] {
        return readFile(log).find("dde.Conversation.Advise ('RufNrName', '0301234|Schulz')")
            != std::string::npos;
    })) << readFile(log);

    // The linked client leaves: the link goes with it, and the next client may start one.
    clientConnection.reset();
    // The server notices the linked client leave only through the bus, so the loop has to turn.
    EXPECT_TRUE(pumpUntil([&] { return !server.adviseLinked(); }));
    EXPECT_EQ(callServer("AdviseStart", { "Rufnummer" }).output, "(uint32 32768,)\n");
}

TEST_F(DdeBusTest, ClientPokesAndExecutesAtOurOwnServer)
{
    startServer();
    clientConnection = platform::SdBusConnection::openSession(loop);
    ASSERT_TRUE(clientConnection);
    // The client addresses the same names the server registered in startServer.
    platform::SdBusDdeClient client(*clientConnection, "Tarvolin", "Rufnummer");
    client.connect();
    ASSERT_TRUE(pumpUntil([&] { return client.connected(); }));

    std::vector<DdeClient::Result> results;
    const auto record = [&](DdeClient::Result result) { results.push_back(result); };
    client.poke("RufNrNameNeu", "0401|Hansen", record);
    client.execute("0201 / 12-34", record);
    client.execute("bogus", record);
    // The three requests answer in the order sent, which the comparison below relies on.
    ASSERT_TRUE(pumpUntil([&] { return results.size() == 3; }));
    EXPECT_EQ(results,
        (std::vector<DdeClient::Result> { DdeClient::Result::Acknowledged, DdeClient::Result::Acknowledged,
            DdeClient::Result::NotAcknowledged }));
    // The refused Execute adds no host event.
    EXPECT_EQ(host.events, (std::vector<std::string> { "refill", "dial 02011234" }));

    // The server goes: the client follows its name, and a call finds nobody.
    service.reset();
    ASSERT_TRUE(pumpUntil([&] { return !client.connected(); }));
    results.clear();
    // The result comes through the callback during pumping, not from the call itself.
    client.execute("F12", record);
    ASSERT_TRUE(pumpUntil([&] { return results.size() == 1; }));
    EXPECT_EQ(results.front(), DdeClient::Result::NotConnected);
}

TEST_F(DdeBusTest, ClientOfAnAbsentServerIsNotConnected)
{
    clientConnection = platform::SdBusConnection::openSession(loop);
    ASSERT_TRUE(clientConnection);
    // No one owns this name, so connect never succeeds.
    platform::SdBusDdeClient client(*clientConnection, "Nobody", "Here");
    client.connect();
    std::optional<DdeClient::Result> result;
    client.poke("x", "y", [&](DdeClient::Result r) { result = r; });
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, DdeClient::Result::NotConnected);
    EXPECT_FALSE(client.connected());
}

// What the pop-up and the screen saver send, as a bus monitor sees it: Notify with the texts in
// UTF-8, and the screen saver's question (no one answers it on this bus, so X11's screen saver
// would be next; there is no display here).
TEST_F(DdeBusTest, PopupAndScreenSaverCallTheDesktopServices)
{
    const auto log = dir / "calls.log";
    testsupport::BackgroundCommand monitor(
        { "dbus-monitor", "--session", "interface='org.freedesktop.Notifications'",
            "interface='org.freedesktop.ScreenSaver'" },
        log.string());
    // dbus-monitor is subscribed once it has acquired its own name, so nothing sent after this is
    // missed.
    ASSERT_TRUE(pumpUntil([&] { return readFile(log).find("NameAcquired") != std::string::npos; }))
        << readFile(log);

    platform::SdBusDesktopNotifications popups(*connection);
    popups.show("M\xFCller", "Essen\n-> 4711");
    // Removes DISPLAY for the rest of the test, so there is no display for the screen saver to
    // fall back to.
    testsupport::ScopedEnv noDisplay("DISPLAY", std::nullopt);
    platform::LinuxScreenSaver screenSaver(connection.get(), nullptr);
    screenSaver.end();
    EXPECT_TRUE(pumpUntil([&] {
        const std::string calls = readFile(log);
        return calls.find("member=Notify") != std::string::npos
            && calls.find("member=GetActive") != std::string::npos;
    })) << readFile(log);
    const std::string calls = readFile(log);
    EXPECT_NE(calls.find("string \"M\u00FCller\""), std::string::npos) << calls;
    // The newline is expected literally inside the string as the monitor prints it.
    EXPECT_NE(calls.find("string \"Essen\n-> 4711\""), std::string::npos) << calls;
}

// Without a session bus the features are absent, quietly and at once.
TEST(SdBusConnection, NoSessionBusMeansNoConnection)
{
    testsupport::TempDir dir;
    // Both variables point into an empty directory, where no bus socket exists.
    testsupport::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir / "no-bus").string());
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    testsupport::ManualEventLoop loop;
    EXPECT_EQ(platform::SdBusConnection::openSession(loop), nullptr);
}

} // namespace
