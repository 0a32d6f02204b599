/*
 * Drives one NetLink in the client role through the fixture. Packets a server would send are
 * scrambled and delivered with arrive. Each test then checks what the link sent back, read through
 * sent and tags, and what it asked of the fake window. callImage builds a call message the way the
 * server writes one, with an optional directory entry and own-number entry. The scenarios cover
 * the startup registration, preloading the list, announcing calls, the clock offset, losing and
 * regaining the server, forwarded requests, and datagrams from other senders.
 */
#include "callerdata/callerentry.h"
#include "callerdata/msnentry.h"
#include "net/callimage.h"
#include "unit/net/netlinkfixture.h"

namespace nettest {
namespace {

using net::NetLink;
using net::NetPacket;
using net::NetworkRole;

NetPacket reply()
{
    // A header-only packet with tag '4', which these tests use as the server's answer to a
    // registration.
    return NetPacket('4', 0, NetPacket::HeaderLength);
}

NetPacket callImage(char tag, std::uint32_t flags, const callerdata::CallRecord& record,
    const callerdata::CallerEntry* entry = nullptr, const callerdata::MsnEntry* msn = nullptr)
{
    // The packet is built at MaxLength so that CallImage::write has room for the record and both
    // optional entries.
    NetPacket packet(tag, flags, NetPacket::MaxLength);
    net::CallImage image;
    image.record = record;
    if (entry)
        image.entry = *entry;
    if (msn)
        image.msn = *msn;
    image.write(packet);
    return packet;
}

class ClientTest : public NetLinkTest { };

TEST_F(ClientTest, StartsByClearingTheListAndRegisteringWithThePreload)
{
    // With the preload on, starting clears the window's list before anything arrives and sends one
    // registration to the server.
    ASSERT_EQ(startClient(), NetworkRole::Client);
    EXPECT_EQ(host.log, (std::vector<std::string> { "clear" }));
    const auto packets = sent();
    ASSERT_EQ(tags(packets), "0");
    EXPECT_EQ(packets[0].to, Server);
    EXPECT_EQ(packets[0].length, NetLink::RegistrationLength);
    EXPECT_EQ(packets[0].packet.flags(), 9u);
    EXPECT_EQ(host.state, "#4544");

    // Without the preload setting the list stays and the registration asks for nothing.
    host.log.clear();
    ASSERT_EQ(startClient(false), NetworkRole::Client);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(sent()[0].packet.flags(), 0u);
}

TEST_F(ClientTest, ThePreloadFillsTheListOneEntryAtATime)
{
    ASSERT_EQ(startClient(), NetworkRole::Client);
    sent();
    // The stale entry is gone once the preload has arrived, so the first entry replaces the list
    // rather than adding to it.
    host.calls = { call("stale", "from the file") };
    arrive(Server, callImage('3', NetLink::FirstFlag, call("0301234567", "Hanse GmbH")));
    // An entry that is not the last is answered with a '5' request for the next one. The entry
    // flagged LastFlag gets no request, and the list is shown.
    EXPECT_EQ(tags(sent()), "5");
    arrive(Server, callImage('3', NetLink::LastFlag, call("0201123456", "<Essen>")));
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].callerName(), "Hanse GmbH");
    EXPECT_EQ(host.calls[1].callerName(), "<Essen>");
    EXPECT_EQ(host.log.back(), "show");

    // The server's list is empty: the list is cleared and shown empty.
    host.log.clear();
    // A preload message with flags 7 and a blank record is taken as an empty server list; the
    // server test sends exactly this for an empty list.
    arrive(Server, NetPacket('3', 7, NetPacket::MaxLength));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(host.log, (std::vector<std::string> { "clear", "show" }));
}

TEST_F(ClientTest, ANewCallIsAnnouncedWithTheServersNamesAndEntries)
{
    ASSERT_EQ(startClient(false), NetworkRole::Client);
    callerdata::CallerEntry entry {};
    base::setFixedText(entry.Number, "0301234567");
    base::setFixedText(entry.Name, "Hanse GmbH");
    base::setFixedText(entry.Notes, "Lieferant");
    callerdata::MsnEntry msn = callerdata::MsnEntry::Cleared();
    base::setFixedText(msn.Number, "4711");
    base::setFixedText(msn.ShortName, "Office");
    // The directory entry and own-number entry travel inside the call message. The client stores
    // them locally, so lookups by number then find the server's notes and short name.
    arrive(Server, callImage('1', 0, call("0301234567", "Hanse GmbH"), &entry, &msn));

    ASSERT_EQ(host.announced.size(), 1u);
    EXPECT_EQ(host.announced[0].callerName(), "Hanse GmbH");
    EXPECT_TRUE(host.announced[0].hasDirectoryEntry());
    EXPECT_TRUE(link.callPending());
    const auto* stored
        = settings.directory().FindCaller("0301234567", 1, 0, callerdata::CallerDirectory::Wildcards::Exact);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->notes(), "Lieferant");
    const auto* own = settings.FindMsnEntry("4711", 1);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->shortName(), "Office");

    // Without an entry the call keeps the server's name and the directory stays as it was.
    arrive(Server, callImage('1', 0, call("0201123456", "<Essen>")));
    ASSERT_EQ(host.announced.size(), 2u);
    EXPECT_EQ(host.announced[1].callerName(), "<Essen>");
    EXPECT_EQ(settings.directory().count(), 1u);

    // The server's ringing ends ours.
    arrive(Server, NetPacket('9', 0, NetPacket::HeaderLength));
    EXPECT_FALSE(link.callPending());
    EXPECT_EQ(host.log.back(), "ringing off");

    // Calls to an own number that is not watched are not shown.
    callerdata::MsnEntry hidden = callerdata::MsnEntry::Cleared();
    base::setFixedText(hidden.Number, "0815");
    hidden.Attributes = callerdata::MsnEntry::NotWatched;
    settings.msnEntries().Add(&hidden);
    callerdata::CallRecord toHidden = call("0401", "Nord");
    toHidden.setCalledNumber("0815");
    arrive(Server, callImage('1', 0, toHidden));
    EXPECT_EQ(host.announced.size(), 2u);
}

TEST_F(ClientTest, CallTimesAreShiftedByTheServersClockOffset)
{
    ASSERT_EQ(startClient(false), NetworkRole::Client);
    const std::int64_t now = services.clock.now();
    const int localHour = services.clock.localTime(now).tm_hour;
    NetPacket clock('8', 0, NetLink::ClockLength);
    // The clock message holds the server's time at offset 12 and its hour at offset 16. An hour
    // two ahead of ours gives offset 2, so a call at 1000000 is shown at 1000000 + 2 × 3600 =
    // 1007200.
    clock.setU32(12, static_cast<std::uint32_t>(now));
    clock.setU16(16, static_cast<std::uint16_t>((localHour + 2) % 24));
    arrive(Server, clock);
    EXPECT_EQ(link.clockOffset(), 2);
    arrive(Server, callImage('1', 0, call("0301234567", "Hanse GmbH", 1000000)));
    ASSERT_EQ(host.announced.size(), 1u);
    EXPECT_EQ(host.announced[0].CallTime, 1000000u + 7200u);

    // A clock message that is too short, or without a time, changes nothing.
    clock.setU16(16, static_cast<std::uint16_t>((localHour + 5) % 24));
    // One byte short of ClockLength already counts as too short, so the hour five ahead is
    // ignored.
    clock.setLength(NetLink::ClockLength - 1);
    arrive(Server, clock);
    EXPECT_EQ(link.clockOffset(), 2);
    clock.setLength(NetLink::ClockLength);
    // A zero time at offset 12 counts as no time, even at full length.
    clock.setU32(12, 0);
    arrive(Server, clock);
    EXPECT_EQ(link.clockOffset(), 2);
}

TEST(NetLinkClock, OffsetsAreTakenTheShortWayRoundTheClock)
{
    struct Case {
        int server, local, offset;
    };
    // The offset is the server hour minus the local hour, brought round the clock. Server 2 and
    // local 20 give 2 − 20 = −18, which becomes 6. Server 23 with local 0 gives −1 rather than 23.
    const Case cases[] = {
        { 14, 12, 2 },
        { 12, 12, 0 },
        { 23, 0, -1 }, // 23 hours apart is one hour behind
        { 0, 23, 1 },
        { 7, 0, 7 },
        { 0, 7, -7 },
        { 8, 0, -16 },
        { 2, 20, 6 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetLink::ClockOffset(c.server, c.local), c.offset) << c.server << " " << c.local;
}

TEST_F(ClientTest, TheThirdUnansweredRegistrationShowsTheLostConnectionAndTheReplyRegistersAgain)
{
    ASSERT_EQ(startClient(false), NetworkRole::Client);
    // After the first reply nothing is pending. The minute call below starts the countdown that
    // the later comments trace.
    arrive(Server, reply());
    EXPECT_FALSE(link.hasPendingWork());
    // A list entry is put in place so that the clear on losing the server can be seen.
    host.calls = { call("0301234567", "Hanse GmbH") };
    sent();
    host.log.clear();

    link.minute(); // counter 2 -> 1
    EXPECT_TRUE(link.hasPendingWork());
    link.tick(); // 1 -> 0
    EXPECT_TRUE(host.lines.empty());
    link.tick(); // 0 -> -1: lost
    EXPECT_TRUE(link.connectionLost());
    // Losing the server clears the list once and adds one lost line on each tick from then on, and
    // the state text returns to its start value.
    EXPECT_EQ(host.log, (std::vector<std::string> { "clear" }));
    EXPECT_EQ(host.lines, (std::vector<std::string> { "#4511" }));
    EXPECT_EQ(host.state, "#4544");
    link.tick();
    EXPECT_EQ(host.lines.size(), 2u);
    EXPECT_EQ(host.log.size(), 1u) << "the list is cleared once";
    // The minute call and each of the three ticks sent one registration, four in all.
    EXPECT_EQ(tags(sent()), "0000");

    // The server is back: the lines go, and the client registers again with the preload.
    arrive(Server, reply());
    EXPECT_TRUE(host.lines.empty());
    EXPECT_FALSE(link.connectionLost());
    const auto packets = sent();
    ASSERT_EQ(tags(packets), "0");
    // This registration carries the same flags as a start with preload, although this client was
    // started without it.
    EXPECT_EQ(packets[0].packet.flags(), 9u);
    EXPECT_EQ(host.state.substr(0, 5), "#4543");
}

TEST_F(ClientTest, RequestsGoToTheServer)
{
    ASSERT_EQ(startClient(false), NetworkRole::Client);
    sent();
    link.rejectAtServer();
    link.Anwahl("0301234567", "");
    link.Anwahl("0301234567", "ATD$R");
    link.Anwahl(std::string(40, '9'), "");
    // An empty number sends nothing, which is why four Anwahl calls give only three '7' tags.
    link.Anwahl("", "ATD$R");
    callerdata::CallerEntry entry {};
    base::setFixedText(entry.Number, "0301234567");
    base::setFixedText(entry.Name, "Hanse GmbH");
    link.sendEntryToServer(entry);

    const auto packets = sent();
    ASSERT_EQ(tags(packets), "27776");
    for (const Sent& s : packets)
        EXPECT_EQ(s.to, Server);
    EXPECT_EQ(packets[0].length, NetPacket::HeaderLength);
    // The length follows the number: 13 bytes plus its digits, so 23 for ten digits.
    EXPECT_EQ(packets[1].length, 13u + 10u);
    EXPECT_EQ(packets[1].packet.text(12, 30), "0301234567");
    // With a dial text the request is always 113 bytes long.
    EXPECT_EQ(packets[2].length, 113u);
    EXPECT_EQ(packets[2].packet.text(42, 70), "ATD$R");
    // A number is cut to 29 digits, and stays terminated.
    EXPECT_EQ(packets[3].packet.text(12, 30), std::string(29, '9'));
    EXPECT_EQ(packets[3].length, 13u + 29u);
    EXPECT_EQ(packets[4].length, NetLink::EntryLength);
    // The entry is copied from offset 12, and its name stands 24 bytes into it.
    EXPECT_EQ(packets[4].packet.text(12 + 24, 28), "Hanse GmbH");
}

// A client takes datagrams from its server's address and port only.
TEST_F(ClientTest, DatagramsFromAnyoneButTheServerChangeNothing)
{
    ASSERT_EQ(startClient(false), NetworkRole::Client);
    sent();
    // Each sender differs from Server in port or address only: the server's address on another
    // port, another address in the own network, and loopback.
    const platform::Ipv4Endpoint senders[] = {
        { ServerAddress, Port + 1 },
        { ClientAddress, Port },
        { 0x7F000001, Port },
    };
    for (const platform::Ipv4Endpoint& from : senders) {
        arrive(from, callImage('1', 0, call("0301234567", "Hanse GmbH")));
        arrive(from, callImage('3', NetLink::FirstFlag, call("0301234567", "Hanse GmbH")));
        arrive(from, NetPacket('8', 0, NetLink::ClockLength));
    }
    EXPECT_TRUE(host.announced.empty());
    EXPECT_TRUE(host.log.empty());
    EXPECT_TRUE(sent().empty());
    // A server's message is not taken from the server's role either.
    arrive(Server, NetPacket('0', 9, NetLink::RegistrationLength));
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(link.clients().count(), 0u);
}

TEST_F(ClientTest, AnInvalidServerAddressOrPortLeavesTheNetworkOff)
{
    // A name instead of a dotted address leaves the role at None. So do ports 0, 65536 and a port
    // text with a letter, and no socket is opened for any of them.
    settings.NetClient = 1;
    base::setFixedText(settings.NetServerAddress, "tarvolin-server");
    EXPECT_EQ(link.start(), NetworkRole::None);
    base::setFixedText(settings.NetServerAddress, "192.168.1.10");
    for (const char* port : { "0", "65536", "13x8" }) {
        base::setFixedText(settings.NetPort, port);
        EXPECT_EQ(link.start(), NetworkRole::None) << port;
    }
    EXPECT_FALSE(network.socketOpen());
}

} // namespace
} // namespace nettest
