/*
 * Tests DdeServer, which publishes the current caller as text for DDE clients and answers their
 * requests, hot links, pokes and executes. It works through two interfaces, both recorded here: a
 * DdeServerHost for rejecting the call, dialling and refilling after a directory change, and a
 * DdeService for advise messages to a linked client. Handlers return Ack or NoAck, and pokes that
 * give a number a name go into the settings' caller directory and its file. Debug mode shows each
 * event in a message box.
 */
#include "callerdata/callrecord.h"
#include "callerdata/settings.h"
#include "notify/ddeserver.h"
#include "notify/ddeserverhost.h"
#include "support/fakescreen.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using notify::DdeServer;

namespace {

// What the handlers return for an accepted transaction; NoAck, zero, refuses it.
constexpr std::uint32_t Ack = 0x8000;
constexpr std::uint32_t NoAck = 0;

class RecordingHost final : public notify::DdeServerHost {
public:
    void rejectCurrentCall() override { events.push_back("reject"); }
    void dial(std::string number) override { events.push_back("dial " + number); }
    void directoryChanged() override { events.push_back("refill"); }
    std::vector<std::string> events;
};

class RecordingService final : public platform::DdeService {
public:
    void advise(std::string_view item, std::string_view data) override
    {
        sent.push_back(std::string(item) + "=" + std::string(data));
    }
    std::vector<std::string> sent;
};

callerdata::CallRecord call(std::string_view number, std::string_view name, std::string_view called)
{
    auto record = callerdata::CallRecord::Cleared();
    record.setCallerNumber(number);
    record.setCallerName(name);
    record.setCalledNumber(called);
    return record;
}

class DdeServerTest : public testing::Test {
protected:
    // The service is set once all members are built, so advise output from the first publish on
    // lands in the recorder.
    DdeServerTest() { server.setService(&service); }

    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    testsupport::FakeScreen screen { 1024, 768 };
    callerdata::Settings settings { dir.path(), screen };
    RecordingHost host;
    RecordingService service;
    // Built last, from the settings and host declared above it.
    DdeServer server { settings, host, DdeServer::DebugMessages::Off };
};

struct RequestCase {
    const char* label;
    bool withName;
    bool withCalled;
    const char* name;
    const char* item;
    const char* expected;
};

// The published value for the item asked for, under the two settings that shape it.
TEST_F(DdeServerTest, RequestAnswersTheCallerTextShapedBySettingsAndItem)
{
    // A "|name" is added when DdeWithName is set or the item equals "RufNrName" in any case, but
    // not for an empty name or one in angle brackets, which marks a place; DdeWithCalledNumber
    // inserts "->" and the called number before it. Any item is acknowledged.
    const RequestCase cases[] = {
        { "number alone", false, false, "Meier", "Rufnummer", "0201123" },
        { "name by setting", true, false, "Meier", "x", "0201123|Meier" },
        { "name by item, any case", false, false, "Meier", "rufnrname", "0201123|Meier" },
        { "item asks, no name", false, false, "", "RufNrName", "0201123" },
        { "a place is no name", true, false, "<Essen>", "RufNrName", "0201123" },
        { "called number", false, true, "Meier", "x", "0201123->4711" },
        { "everything", true, true, "Meier", "x", "0201123->4711|Meier" },
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.label);
        settings.DdeWithName = c.withName ? 1 : 0;
        settings.DdeWithCalledNumber = c.withCalled ? 1 : 0;
        server.publish(call("0201123", c.name, "4711"));
        const auto answer = server.request(c.item);
        EXPECT_EQ(answer.ack, Ack);
        EXPECT_EQ(answer.data, c.expected);
    }
    settings.DdeWithCalledNumber = 1;
    server.publish(call("0201123", "", "")); // no called number: no arrow
    EXPECT_EQ(server.callerText(), "0201123");
}

TEST_F(DdeServerTest, OneHotLinkCarriesEveryCallUntilItEnds)
{
    server.publish(call("01", "A", ""));
    EXPECT_TRUE(service.sent.empty()); // nobody linked yet

    // The advise goes out under the item as given to adviseStart, and the link keeps the client's
    // bus name so that it can end when that client leaves.
    EXPECT_EQ(server.adviseStart("RufNrName", ":1.5"), Ack);
    EXPECT_EQ(server.adviseStart("Rufnummer", ":1.6"), NoAck); // at most one link
    server.publish(call("02", "B", ""));
    EXPECT_EQ(service.sent, std::vector<std::string> { "RufNrName=02|B" });

    // adviseStop matches the linked item ignoring case, and only once.
    EXPECT_EQ(server.adviseStop("Rufnummer"), NoAck); // not the linked item
    EXPECT_EQ(server.adviseStop("rufnrname"), Ack);
    EXPECT_EQ(server.adviseStop("RufNrName"), NoAck);
    server.publish(call("03", "C", ""));
    EXPECT_EQ(service.sent.size(), 1u);

    // A client that leaves the bus without stopping frees the link for the next one.
    EXPECT_EQ(server.adviseStart("x", ":1.7"), Ack);
    server.clientGone(":1.8");
    EXPECT_TRUE(server.adviseLinked());
    server.clientGone(":1.7");
    EXPECT_FALSE(server.adviseLinked());
    EXPECT_EQ(server.adviseStart("x", ":1.9"), Ack);
}

TEST_F(DdeServerTest, PokedNameNamesTheNumberAndRewritesTheDirectoryFile)
{
    const auto file = settings.directory().filePath();
    EXPECT_EQ(server.poke("RufNrNameNeu", "0301234|Schulz"), Ack);
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto firstSize = std::filesystem::file_size(file);
    EXPECT_EQ(host.events, std::vector<std::string> { "refill" });

    // Another name for the same number renames the entry (any case of the item), and the file
    // written anew holds the new name.
    EXPECT_EQ(server.poke("rufnrnameneu", "0301234|Schulze|Sohn"), Ack);
    callerdata::CallerDirectory reread(dir.path());
    ASSERT_EQ(reread.count(), 1u);
    EXPECT_EQ(reread.entry(0).name(), "Schulze|Sohn"); // split at the first '|' only
    EXPECT_EQ(reread.entry(0).CallCount, 0u); // a name given is no call
    // An unchanged file size with a longer name shows the entry was rewritten, not a second one
    // appended.
    EXPECT_EQ(std::filesystem::file_size(file), firstSize);
    EXPECT_EQ(host.events.size(), 2u);
}

TEST_F(DdeServerTest, PokesThatCannotNameAnyoneAreRefused)
{
    // Refused in turn: no separator, empty data, an empty or non-digit number, an empty name, and
    // a place in angle brackets.
    for (const char* data : { "0301234 Schulz", "", "|Schulz", "abc|Schulz", "0301234|", "0301234|<Ort>" }) {
        SCOPED_TRACE(data);
        EXPECT_EQ(server.poke("RufNrNameNeu", data), NoAck);
    }
    EXPECT_EQ(settings.directory().count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(settings.directory().filePath()));
    EXPECT_TRUE(host.events.empty());
}

TEST_F(DdeServerTest, EmptyPokeOfAnyOtherItemClearsTheCallerTexts)
{
    server.publish(call("0201123", "Meier", ""));
    // For items other than the naming one only an empty poke is accepted; a non-empty one leaves
    // the published texts as they were.
    EXPECT_EQ(server.poke("Rufnummer", "0815"), NoAck);
    EXPECT_EQ(server.callerText(), "0201123");
    EXPECT_EQ(server.poke("Rufnummer", ""), Ack);
    EXPECT_EQ(server.callerText(), "");
    EXPECT_EQ(server.callerName(), "");
    EXPECT_EQ(server.request("RufNrName").data, "");
}

struct ExecuteCase {
    const char* command;
    std::uint32_t ack;
    const char* event; // what the host was asked, "" for nothing
};

TEST_F(DdeServerTest, ExecuteRejectsDialsOrRefuses)
{
    // F12 rejects in any case, but only standing alone; a number keeps its digits and '*', drops
    // blanks, '/', '-', brackets and '+', and ends after 40 digits, while one with a stray letter
    // goes out uppercased as written. "DIAL 0201" and empty text are refused.
    const ExecuteCase cases[] = {
        { "F12", Ack, "reject" },
        { "f12", Ack, "reject" },
        { "F12 ", NoAck, "" },
        { "0201 / 12-34", Ack, "dial 02011234" },
        { "0 (201) +49 12*", Ack, "dial 02014912*" },
        { "0201 12x", Ack, "dial 0201 12X" }, // not a written number: the dial-out refuses it
        { "0123456789012345678901234567890123456789-99", Ack,
            "dial 0123456789012345678901234567890123456789" },
        { "DIAL 0201", NoAck, "" },
        { "", NoAck, "" },
    };
    for (const ExecuteCase& c : cases) {
        SCOPED_TRACE(c.command);
        host.events.clear();
        EXPECT_EQ(server.execute(c.command), c.ack);
        EXPECT_EQ(host.events,
            std::string_view(c.event).empty() ? std::vector<std::string> {}
                                              : std::vector<std::string> { c.event });
    }
}

// In debug mode each event shows its box with the debug caption; without it nothing is shown.
TEST_F(DdeServerTest, DebugModeShowsEveryEvent)
{
    // The fixture's server is not in debug mode, so these events show nothing.
    server.publish(call("0201123", "Meier", ""));
    server.adviseStart("x", ":1.1");
    server.execute("nonsense");
    EXPECT_TRUE(services.messageBox.shown().empty());

    // The caption and the request format are set before the debug server is built.
    services.strings.set(109, "Tarvolin: Debug-Message");
    services.strings.set(2451, "DDE-Request: answer to topic %s: %s");
    DdeServer debug(settings, host, DdeServer::DebugMessages::On);
    debug.setService(&service);
    debug.publish(call("0201123", "Meier", ""));
    debug.request("RufNrName");
    debug.adviseStart("x", ":1.1");
    debug.publish(call("0201124", "Meier", ""));
    debug.adviseStop("x");
    debug.adviseStart("x", ":1.1");
    debug.clientGone(":1.1");
    debug.poke("x", "");
    debug.poke("RufNrNameNeu", "0301|Wolf");
    debug.execute("nonsense");

    std::vector<std::string> texts;
    for (const auto& shown : services.messageBox.shown()) {
        EXPECT_EQ(shown.caption, "Tarvolin: Debug-Message");
        texts.push_back(shown.text);
    }
    // One box per event in call order: request, adviseStart, the linked publish, adviseStop,
    // adviseStart, the leaving client, the empty poke, the naming poke and the execute; the
    // publish before any link shows none.
    EXPECT_EQ(texts,
        (std::vector<std::string> { "DDE-Request: answer to topic Rufnummer: 0201123|Meier", "#2445", "#2447",
            "DDE-AdviseStop", "#2445", "#2446", "#2450", "DDE-Poke: Nr: 0301, name: Wolf", "#2454" }));
}

} // namespace
