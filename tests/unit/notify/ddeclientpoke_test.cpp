/*
 * Tests DdeClientPoke, which sends each call as text to a DDE server, with topic and item taken
 * from Settings and the text built from a format with $ placeholders. The fixture hands it a
 * factory that records each server and topic it asks for and returns a fake client, so the tests
 * can count the conversations opened and finish a pending transfer with any result.
 */
#include "callerdata/callrecord.h"
#include "callerdata/settings.h"
#include "notify/ddeclientpoke.h"
#include "support/fakescreen.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace {

// Records every connect, poke and execute, and keeps the last completion callback so a test can
// call it with a result.
struct Client final : platform::DdeClient {
    void connect() override { ++connects; }
    bool connected() const override { return isConnected; }
    void poke(std::string_view item, std::string_view text, Done done) override
    {
        sent.push_back("poke " + std::string(item) + ": " + std::string(text));
        last = std::move(done);
    }
    void execute(std::string_view command, Done done) override
    {
        sent.push_back("execute " + std::string(command));
        last = std::move(done);
    }
    int connects = 0;
    bool isConnected = true;
    std::vector<std::string> sent;
    Done last;
};

class DdeClientPokeTest : public ::testing::Test {
protected:
    // Debug messages stay off unless a test asks for them.
    notify::DdeClientPoke poke(notify::DdeClientPoke::DebugMessages debug = notify::DdeClientPoke::DebugMessages::Off)
    {
        return notify::DdeClientPoke(
            settings,
            [this](std::string_view server, std::string_view topic) {
                made.push_back(std::string(server) + "|" + std::string(topic));
                auto client = std::make_unique<Client>();
                client->isConnected = serverThere;
                // A raw view of the client just handed over; DdeClientPoke owns it, and this
                // always points at the newest one.
                current = client.get();
                return client;
            },
            debug);
    }

    static callerdata::CallRecord call(const char* number, const char* name)
    {
        callerdata::CallRecord record = callerdata::CallRecord::Cleared();
        record.setCallerNumber(number);
        record.setCallerName(name);
        record.setCalledNumber("25");
        record.Service = 1;
        return record;
    }

    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    testsupport::FakeScreen screen;
    callerdata::Settings settings { dir.path(), screen };
    std::vector<std::string> made;
    Client* current = nullptr;
    bool serverThere = true;
};

TEST_F(DdeClientPokeTest, EveryCallIsPokedUnderTheItemOrExecutedInTheFormsForm)
{
    base::setFixedText(settings.DdeClientServer, "Kundenkartei");
    base::setFixedText(settings.DdeClientTopic, "Anruf");
    base::setFixedText(settings.DdeClientFormat, "$N ($R) -> $M [$D]");
    auto client = poke();
    // The caller's name contains "$R" to show that substituted text is not expanded a second time.
    client.poke(call("0201123456", "Hanse $R GmbH"));
    client.poke(call("0301", "Kurt"));
    ASSERT_EQ(made, std::vector<std::string> { "Kundenkartei|Anruf" }); // one conversation for both
    // An empty item is the topic, and stays so in the settings.
    EXPECT_EQ(current->sent,
        (std::vector<std::string> { "poke Anruf: Hanse $R GmbH (0201123456) -> 25 [1]", "poke Anruf: Kurt (0301) -> 25 [1]" }));
    EXPECT_EQ(base::fixedText(settings.DdeClientItem), "Anruf");

    // A format starting with "$X " turns the rest into an execute command instead of a poke.
    base::setFixedText(settings.DdeClientFormat, "$X OPEN $R");
    client.poke(call("0401", "x"));
    EXPECT_EQ(current->sent.back(), "execute OPEN 0401");

    // Nothing while one of server, topic and format is empty.
    base::setFixedText(settings.DdeClientTopic, "");
    client.poke(call("0501", "y"));
    EXPECT_EQ(current->sent.size(), 3u);
}

TEST_F(DdeClientPokeTest, AServerThatIsGoneIsAskedForAgainAndSaidToBeInvalidInDebugMode)
{
    base::setFixedText(settings.DdeClientServer, "Kartei");
    base::setFixedText(settings.DdeClientTopic, "Anruf");
    base::setFixedText(settings.DdeClientFormat, "$R");
    serverThere = false;
    auto client = poke(notify::DdeClientPoke::DebugMessages::On);
    client.poke(call("0201", "a"));
    // Reporting NotConnected to the pending transfer makes the next poke ask the factory for a new
    // client, whose connect then runs once.
    current->last(platform::DdeClient::Result::NotConnected);
    client.poke(call("0202", "b"));
    EXPECT_EQ(made.size(), 2u); // made anew, since its server was not there
    EXPECT_EQ(current->connects, 1);
    // In debug mode one box names the server and topic.
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text, "DDE-Client: Server: Kartei, topic: Anruf ist ung\xFCltig");
    EXPECT_EQ(services.messageBox.shown()[0].caption, "Tarvolin: Debug-Message");
}

} // namespace
