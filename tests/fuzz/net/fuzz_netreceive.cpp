// Feeds one datagram to the network link's receive handler, as a server with a registered
// client or as a client of a server, and checks what it must guarantee whatever arrives: only
// well-formed packets of the right lengths go out, only to the peers the role talks to, a
// server keeps at most the clients that registered, and a client never takes a call it was not
// sent by its server.
//
// Input: the first byte chooses the case (bit 0: client role; bit 1: the datagram is sent as it
// stands instead of being scrambled with the default key first; bit 2: it comes from a sender
// the link must not listen to), the rest is the datagram.

#include "callerdata/settings.h"
#include "fuzz/fuzzworkdirectory.h"
#include "net/netlink.h"
#include "net/netpacket.h"
#include "net/netscrambler.h"
#include "net/nettrace.h"
#include "support/fakedatagramnetwork.h"
#include "support/fakescreen.h"
#include "support/manualeventloop.h"
#include "support/scopedservices.h"
#include "unit/net/fakenethost.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_netreceive: %s\n", what);
    std::abort();
}

constexpr std::uint16_t Port = 1328;
constexpr platform::Ipv4Endpoint Server { 0x7F000001, Port };
constexpr platform::Ipv4Endpoint Client { 0x7F000002, Port };

std::size_t expectedLength(const net::NetPacket& packet)
{
    switch (packet.tag()) {
    case '0':
        return net::NetLink::RegistrationLength;
    case '1':
    case '3':
        return net::NetPacket::MaxLength;
    case '6':
        return net::NetLink::EntryLength;
    case '8':
        return net::NetLink::ClockLength;
    default:
        return net::NetPacket::HeaderLength;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool client = (data[0] & 1) != 0;
    const bool raw = (data[0] & 2) != 0;
    const bool stranger = (data[0] & 4) != 0;
    std::vector<std::uint8_t> datagram(data + 1, data + size);
    if (!raw && datagram.size() <= net::NetPacket::MaxLength)
        net::NetScrambler().apply(datagram);

    testsupport::ScopedServices services;
    testsupport::FakeScreen screen;
    callerdata::Settings settings(fuzzsupport::workDirectory(), screen);
    base::setFixedText(settings.NetPort, "1328");
    settings.NetClient = client ? 1 : 0;
    base::setFixedText(settings.NetServerAddress, "127.0.0.1");
    base::setFixedText(settings.NetAllowedClients, "127.0.0.2");
    settings.RejectHotkey = 1;
    testsupport::FakeDatagramNetwork network;
    testsupport::ManualEventLoop loop;
    net::NetTrace trace(fuzzsupport::workDirectory(), net::NetTrace::Mode::Off, services.clock);
    nettest::FakeNetHost host;
    callerdata::CallRecord stored = callerdata::CallRecord::Cleared();
    stored.setCallerNumber("0301234567");
    host.calls = { stored, stored };
    net::NetLink link(settings, network, loop, services.clock, trace);
    link.attach(&host);
    if (link.start() != (client ? net::NetworkRole::Client : net::NetworkRole::Server))
        fail("the link did not start");
    if (!client) {
        // A client that registered and asked for the preload one entry at a time.
        const auto wire
            = net::NetPacket('0', 9, net::NetLink::RegistrationLength).scrambled(net::NetScrambler());
        network.inbox.push_back(
            { Client, { wire.begin(), wire.begin() + net::NetLink::RegistrationLength } });
        link.receive();
    }
    network.sent.clear();
    host.log.clear();

    const platform::Ipv4Endpoint peer = client ? Server : Client;
    // A client listens to its server's port alone, a server to the clients' addresses.
    const platform::Ipv4Endpoint strange = client ? platform::Ipv4Endpoint { Server.address, Port + 1 }
                                                  : platform::Ipv4Endpoint { 0x7F000009, Port };
    const platform::Ipv4Endpoint from = stranger ? strange : peer;
    network.inbox.push_back({ from, datagram });
    link.receive();

    for (const auto& sent : network.sent) {
        if (!(sent.peer == peer))
            fail("a datagram went to someone the role does not talk to");
        const auto packet = net::NetPacket::received(sent.bytes, net::NetScrambler());
        if (!packet)
            fail("a datagram went out that does not read back");
        const std::size_t length = sent.bytes.size();
        if (packet->tag() == '7' ? length > net::NetLink::DialLength : length != expectedLength(*packet))
            fail("a datagram went out with the wrong length");
    }
    if (stranger && (!network.sent.empty() || !host.log.empty() || !host.announced.empty()))
        fail("a datagram from a stranger changed something");
    if (link.clients().count() > 1)
        fail("the server knows more clients than registered");
    settings.SettingsDirty = false;
    return 0;
}
