/*
 * Runs NetLink in the server role. SetUp starts it, each test delivers client packets with arrive,
 * and the test checks the replies, the client list, the fake window's log and the caller
 * directory. The scenarios cover answering a registration with clock, preload and reply, and
 * keeping a moved client's place. They also cover dropping silent clients, carrying out reject,
 * dial and directory requests, and refusing datagrams that do not qualify. The rest are choosing
 * the served networks, passing calls on, the daily clear and a failed bind.
 */
#include "callerdata/callerdirectory.h"
#include "callerdata/callerentry.h"
#include "net/ipv4text.h"
#include "unit/net/netlinkfixture.h"

#include <cstring>

namespace nettest {
namespace {

using net::NetLink;
using net::NetPacket;
using net::NetworkRole;

// With no arguments this is a keep-alive without preload at full length; tests pass a length one
// short to hit the length check.
NetPacket registration(std::uint32_t flags = 0, std::size_t length = NetLink::RegistrationLength)
{
    return NetPacket('0', flags, length);
}

constexpr std::uint32_t WithPreload = NetLink::PreloadFlag | NetLink::OneAtATimeFlag;

class ServerTest : public NetLinkTest {
protected:
    // NetClient is left unset, so start takes the server role. A fatal failure here stops the test
    // before its body runs.
    void SetUp() override { ASSERT_EQ(startServer(), NetworkRole::Server); }
};

TEST_F(ServerTest, RegistrationIsAnsweredWithTheClockThenThePreloadThenTheReply)
{
    host.calls = { call("0301234567", "Hanse GmbH"), call("0201123456", "<Essen>"), call("0401", "Nord") };
    arrive(Client, registration(WithPreload));
    auto packets = sent();
    // The registering client gets the clock, then the first entry flagged FirstFlag at MaxLength,
    // then the header-only reply, in that order.
    ASSERT_EQ(tags(packets), "834");
    for (const Sent& s : packets)
        EXPECT_EQ(s.to, Client);
    EXPECT_EQ(packets[0].length, NetLink::ClockLength);
    EXPECT_EQ(packets[0].packet.u32(12), static_cast<std::uint32_t>(services.clock.now()));
    EXPECT_EQ(packets[1].packet.flags(), NetLink::FirstFlag);
    EXPECT_EQ(packets[1].length, NetPacket::MaxLength);
    EXPECT_EQ(packets[1].packet.text(12, 28), "0301234567");
    EXPECT_EQ(packets[2].length, NetPacket::HeaderLength);

    // One entry for every request, the last one flagged, then nothing.
    arrive(Client, NetPacket('5', 0, NetPacket::HeaderLength));
    arrive(Client, NetPacket('5', 0, NetPacket::HeaderLength));
    packets = sent();
    ASSERT_EQ(tags(packets), "33");
    EXPECT_EQ(packets[0].packet.flags(), 0u);
    EXPECT_EQ(packets[1].packet.flags(), NetLink::LastFlag);
    EXPECT_EQ(packets[1].packet.text(12, 28), "0401");
    arrive(Client, NetPacket('5', 0, NetPacket::HeaderLength));
    EXPECT_TRUE(sent().empty());
}

TEST_F(ServerTest, AnEmptyListIsPreloadedAsOneEntryWithFlagsSeven)
{
    arrive(Client, registration(WithPreload));
    const auto packets = sent();
    ASSERT_EQ(tags(packets), "834");
    // An empty list is still sent as one '3' message with a blank record, flagged 7.
    EXPECT_EQ(packets[1].packet.flags(), 7u);
    EXPECT_EQ(packets[1].packet.text(12, 28), "");
    // A keep-alive without the preload gets the clock and the reply only.
    arrive(Client, registration());
    EXPECT_EQ(tags(sent()), "84");
}

TEST_F(ServerTest, AKnownAddressWithANewPortUpdatesItsEntryAndKeepsItsPreloadPosition)
{
    host.calls = { call("01", "a"), call("02", "b"), call("03", "c") };
    arrive(Client, registration(WithPreload));
    sent();
    const platform::Ipv4Endpoint moved { ClientAddress, 4000 };
    // A registration from the same address on port 4000 counts as the same client. The list keeps
    // one entry, its endpoint becomes the new one, and its preload position stays at 1, since one
    // entry had been sent.
    arrive(moved, registration());
    ASSERT_EQ(link.clients().count(), 1u);
    EXPECT_EQ(link.clients().at(0).endpoint, moved);
    EXPECT_EQ(link.clients().at(0).preloadPosition, 1u);
    sent();
    // The next entry goes to the new port; a new preload starts over.
    arrive(moved, NetPacket('5', 0, NetPacket::HeaderLength));
    auto packets = sent();
    ASSERT_EQ(tags(packets), "3");
    EXPECT_EQ(packets[0].to, moved);
    EXPECT_EQ(packets[0].packet.text(12, 28), "02");
    arrive(moved, registration(WithPreload));
    packets = sent();
    ASSERT_EQ(tags(packets), "834");
    EXPECT_EQ(packets[1].packet.text(12, 28), "01");
}

TEST_F(ServerTest, ClientsSilentForMoreThanSixHundredSecondsAreDropped)
{
    const platform::Ipv4Endpoint early { 0xC0A80121, Port };
    const platform::Ipv4Endpoint later { 0xC0A80122, Port };
    const platform::Ipv4Endpoint newcomer { 0xC0A80123, Port };
    arrive(early, registration());
    // Worked through: early registers at 0 and later at 300. At 600, early has been silent exactly
    // 600 seconds and is still served; the first four packets are the '8' and '4' answers to the
    // two registrations.
    services.clock.advance(300);
    arrive(later, registration());
    // 600 seconds after it was seen a client is still served.
    services.clock.advance(300);
    link.passOn(call("0301234567", "Hanse GmbH"), nullptr);
    auto packets = sent();
    ASSERT_EQ(packets.size(), 4u + 2u);
    EXPECT_EQ(packets[4].to, early);
    EXPECT_EQ(packets[5].to, later);
    // One second more, and sending to all leaves it out and forgets it.
    services.clock.advance(1);
    link.resetRinging();
    packets = sent();
    ASSERT_EQ(tags(packets), "9");
    EXPECT_EQ(packets[0].to, later);
    EXPECT_EQ(link.clients().count(), 1u);

    // The sweep after a registration drops them as well.
    services.clock.advance(300);
    arrive(newcomer, registration());
    ASSERT_EQ(link.clients().count(), 1u);
    EXPECT_EQ(link.clients().at(0).endpoint, newcomer);
}

TEST_F(ServerTest, RequestsOfAClientAreCarriedOut)
{
    settings.RejectHotkey = 1;
    arrive(Client, NetPacket('2', 0, NetPacket::HeaderLength));
    EXPECT_EQ(host.log, (std::vector<std::string> { "reject" }));
    // Rejecting must be allowed at the server.
    settings.RejectHotkey = 0;
    arrive(Client, NetPacket('2', 0, NetPacket::HeaderLength));
    EXPECT_EQ(host.log.size(), 1u);

    NetPacket dial('7', 0, NetLink::DialLength);
    dial.setText(12, 30, "0301234567");
    dial.setText(42, 70, "ATD$R");
    arrive(Client, dial);
    NetPacket empty('7', 0, NetLink::DialLength);
    empty.setText(42, 70, "ATD$R");
    // The request with an empty number is not passed on, so only one dial reaches the host.
    arrive(Client, empty);
    EXPECT_EQ(host.log.back(), "dial 0301234567");
    EXPECT_EQ(host.log.size(), 2u);

    callerdata::CallerEntry entry {};
    base::setFixedText(entry.Number, "0301234567");
    base::setFixedText(entry.Name, "Hanse GmbH");
    NetPacket named('6', 0, NetLink::EntryLength);
    // The entry's bytes are copied raw into the packet from offset 12, as a client would send
    // them.
    std::memcpy(named.bytes(12, sizeof entry).data(), &entry, sizeof entry);
    arrive(Client, named);
    EXPECT_EQ(host.log.back(), "refresh");
    const auto* stored
        = settings.directory().FindCaller("0301234567", 1, 0, callerdata::CallerDirectory::Wildcards::Exact);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->name(), "Hanse GmbH");
    // The entry is in Tarvol01.nam before the server ends.
    callerdata::CallerDirectory onDisk(dir.path());
    const auto* saved = onDisk.FindCaller("0301234567", 1, 0, callerdata::CallerDirectory::Wildcards::Exact);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->name(), "Hanse GmbH");
    // A marker name is not stored.
    base::setFixedText(entry.Number, "0401");
    base::setFixedText(entry.Name, "<Hamburg>");
    std::memcpy(named.bytes(12, sizeof entry).data(), &entry, sizeof entry);
    arrive(Client, named);
    // The bracketed name for 0401 is not added, so the count stays at 1.
    EXPECT_EQ(settings.directory().count(), 1u);
}

// Datagrams that are too short for their message, scrambled with another key, of the client's
// role, or from outside the served networks change nothing and get no answer.
TEST_F(ServerTest, DatagramsThatDoNotQualifyChangeNothing)
{
    settings.RejectHotkey = 1;
    callerdata::CallerEntry entry {};
    base::setFixedText(entry.Number, "0301234567");
    base::setFixedText(entry.Name, "Hanse GmbH");
    NetPacket shortEntry('6', 0, NetLink::EntryLength - 1);
    std::memcpy(shortEntry.bytes(12, sizeof entry).data(), &entry, sizeof entry);

    struct Case {
        const char* what;
        platform::Ipv4Endpoint from;
        NetPacket packet;
        // Each case uses the shared key unless it names another.
        std::string_view key = net::NetScrambler::DefaultKey;
    };
    const Case cases[] = {
        { "short registration", Client, registration(WithPreload, NetLink::RegistrationLength - 1) },
        { "short directory entry", Client, shortEntry },
        { "other key", Client, registration(WithPreload), "another site's key" },
        { "client's message", Client, NetPacket('4', 0, NetPacket::HeaderLength) },
        { "unknown tag", Client, NetPacket('Z', 0, NetLink::RegistrationLength) },
        { "from outside", { 0x0A000005, Port }, registration(WithPreload) },
        { "reject from outside", { 0x0A000005, Port }, NetPacket('2', 0, NetPacket::HeaderLength) },
    };
    for (const Case& c : cases) {
        // Each case checks all four effects, so a datagram that is only partly acted on still
        // fails.
        arrive(c.from, c.packet, c.key);
        EXPECT_TRUE(sent().empty()) << c.what;
        EXPECT_EQ(link.clients().count(), 0u) << c.what;
        EXPECT_TRUE(host.log.empty()) << c.what;
        EXPECT_EQ(settings.directory().count(), 0u) << c.what;
    }
    // Eleven bytes are no packet at all.
    arrive(Client, std::vector<std::uint8_t>(11, 0));
    EXPECT_TRUE(sent().empty());
    // The same registration from inside is served.
    arrive(Client, registration());
    // Client is served once the cases are done, so the refusals came from the datagrams, not from
    // the address.
    EXPECT_EQ(tags(sent()), "84");
}

TEST_F(ServerTest, TheServedNetworksAreTheSettingOrTheOwnNetworksAndLoopback)
{
    struct Case {
        const char* allowed;
        std::uint32_t from;
        bool served;
    };
    const Case cases[] = {
        { "", ClientAddress, true }, // 192.168.1.0/24 of the interface
        { "", 0x7F000002, true }, // loopback
        { "", 0xC0A80214, false },
        { "10.0.0.0/8", 0x0A010203, true },
        { "10.0.0.0/8", ClientAddress, false },
        { "10.0.0.0/8 192.168.1.20", ClientAddress, true },
    };
    for (const Case& c : cases) {
        base::setFixedText(settings.NetAllowedClients, c.allowed);
        // The link is restarted for every case and the count must be 0 or 1, so a start leaves the
        // client list empty.
        ASSERT_EQ(link.start(), NetworkRole::Server);
        arrive({ c.from, Port }, registration());
        EXPECT_EQ(link.clients().count(), c.served ? 1u : 0u) << c.allowed << " " << net::formatIpv4(c.from);
        sent();
    }
    // A list that cannot be read keeps the network off instead of serving everyone.
    base::setFixedText(settings.NetAllowedClients, "192.168.1.0/24, everyone");
    EXPECT_EQ(link.start(), NetworkRole::None);
}

TEST_F(ServerTest, ACallGoesToEveryClientWithItsDirectoryAndOwnNumberEntries)
{
    callerdata::CallerEntry entry {};
    base::setFixedText(entry.Number, "0301234567");
    base::setFixedText(entry.Name, "Hanse GmbH");
    settings.directory().AddOrReplace(entry);
    callerdata::CallRecord record = call("0301234567", "Hanse GmbH");
    record.linkDirectoryEntry(&entry);
    callerdata::MsnEntry msn = callerdata::MsnEntry::Cleared();
    base::setFixedText(msn.Number, "4711");

    arrive(Client, registration());
    arrive({ 0xC0A80115, Port }, registration());
    sent();
    // Each registered client gets one '1'. At offset 130 the entry flag is 1 with the entry's name
    // at 134 + 24, and at 464 the own-number flag is 1.
    link.passOn(record, &msn);
    const auto packets = sent();
    ASSERT_EQ(tags(packets), "11");
    EXPECT_EQ(packets[0].to, Client);
    EXPECT_EQ(packets[0].packet.u32(130), 1u);
    EXPECT_EQ(packets[0].packet.text(134 + 24, 28), "Hanse GmbH");
    EXPECT_EQ(packets[0].packet.u32(464), 1u);
}

TEST_F(ServerTest, TheDailyCheckClearsTheListOnceWhenTheDateChanges)
{
    settings.NetClearAtMidnight = 1;
    // The first minute only notes the date. A day later, two minutes give a single clear, and
    // nothing is sent to clients.
    link.minute();
    EXPECT_TRUE(host.log.empty());
    services.clock.advance(24 * 3600);
    link.minute();
    link.minute();
    EXPECT_EQ(host.log, (std::vector<std::string> { "clear" }));
    EXPECT_TRUE(sent().empty());
}

TEST_F(ServerTest, ABindFailureIsShownAndLeavesTheNetworkOff)
{
    // With the bind failing, one message box is shown, and the test compares its text and caption
    // exactly as they stand.
    network.failure = platform::DatagramNetwork::Failure::Bind;
    EXPECT_EQ(link.start(), NetworkRole::None);
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text, "#4504#4514");
    EXPECT_EQ(services.messageBox.shown()[0].caption, "#4513");
    // An empty port text is the network switched off, without a word.
    base::setFixedText(settings.NetPort, "");
    services.messageBox.clear();
    network.failure = platform::DatagramNetwork::Failure::None;
    EXPECT_EQ(link.start(), NetworkRole::None);
    EXPECT_TRUE(services.messageBox.shown().empty());
    // The bind address is the setting's.
    base::setFixedText(settings.NetPort, "1328");
    base::setFixedText(settings.NetBindAddress, "127.0.0.2");
    ASSERT_EQ(link.start(), NetworkRole::Server);
    // opens records every endpoint the link opened, and the last one pairs the bind address
    // setting with the port.
    EXPECT_EQ(network.opens.back(), (platform::Ipv4Endpoint { 0x7F000002, 1328 }));
}

} // namespace
} // namespace nettest
