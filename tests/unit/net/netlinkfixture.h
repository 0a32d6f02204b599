/*
 * Shared setup for the NetLink tests: fixed server and client endpoints, a helper that builds a
 * call record, and a fixture wiring one NetLink to a fake datagram network, a manual event loop,
 * the test clock and a FakeNetHost. Tests feed the link with arrive, which scrambles packets as a
 * peer would. They read its output with sent, which descrambles each datagram, and tags reduces a
 * batch to its tag characters.
 */
#pragma once

#include "callerdata/settings.h"
#include "net/netlink.h"
#include "net/netpacket.h"
#include "net/netscrambler.h"
#include "net/nettrace.h"
#include "support/fakedatagramnetwork.h"
#include "support/fakescreen.h"
#include "support/manualeventloop.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/net/fakenethost.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace nettest {

constexpr std::uint16_t Port = 1328;
constexpr std::uint32_t ServerAddress = 0xC0A8010A; // 192.168.1.10
constexpr std::uint32_t ClientAddress = 0xC0A80114; // 192.168.1.20
constexpr platform::Ipv4Endpoint Server { ServerAddress, Port };
constexpr platform::Ipv4Endpoint Client { ClientAddress, Port };

// A call as the server's list holds it.
inline callerdata::CallRecord call(
    std::string_view number, std::string_view name, std::uint32_t time = 1000000)
{
    callerdata::CallRecord record = callerdata::CallRecord::Cleared();
    record.setCallerNumber(number);
    record.setDisplayNumber(number);
    record.setCallerName(name);
    // Every call goes to 4711, the own number that several tests set up as an entry.
    record.setCalledNumber("4711");
    record.Service = 1;
    record.CallTime = time;
    return record;
}

// One NetLink in the role the test sets up, on a fake network with a fake window.
class NetLinkTest : public ::testing::Test {
protected:
    NetLinkTest()
    {
        base::setFixedText(settings.NetPort, "1328");
        network.interfaces = { { 0xC0A80101, 24 } }; // 192.168.1.1/24
        // The link reports to host from the start; host is declared before link, so it outlives
        // the link.
        link.attach(&host);
    }

    net::NetworkRole startServer() { return link.start(); }
    net::NetworkRole startClient(bool preload = true)
    {
        settings.NetClient = 1;
        settings.NetOption2 = preload ? 1 : 0;
        base::setFixedText(settings.NetServerAddress, "192.168.1.10");
        return link.start();
    }

    // A datagram arrives: `bytes` as they are on the wire.
    void arrive(const platform::Ipv4Endpoint& from, std::vector<std::uint8_t> bytes)
    {
        network.inbox.push_back({ from, std::move(bytes) });
        link.receive();
    }
    // A packet arrives, scrambled with `key` and cut to its length.
    void arrive(const platform::Ipv4Endpoint& from, const net::NetPacket& packet,
        std::string_view key = net::NetScrambler::DefaultKey)
    {
        // Only the first length() bytes of the scrambled buffer are delivered, so a packet built
        // short arrives short.
        const auto wire = packet.scrambled(net::NetScrambler(key));
        arrive(
            from, std::vector<std::uint8_t>(wire.begin(), wire.begin() + static_cast<long>(packet.length())));
    }

    struct Sent {
        platform::Ipv4Endpoint to;
        std::size_t length;
        net::NetPacket packet;
    };
    // What the link sent since the last look, descrambled.
    std::vector<Sent> sent()
    {
        std::vector<Sent> packets;
        for (const auto& datagram : network.takeSent()) {
            // The default NetScrambler uses the default key. A datagram that does not read back
            // fails the test and is left out, which shifts later indexes.
            auto packet = net::NetPacket::received(datagram.bytes, net::NetScrambler());
            EXPECT_TRUE(packet.has_value()) << "a datagram the link sent does not read back";
            if (packet)
                packets.push_back({ datagram.peer, datagram.bytes.size(), *packet });
        }
        return packets;
    }
    static std::string tags(const std::vector<Sent>& packets)
    {
        std::string text;
        for (const Sent& s : packets)
            text += s.packet.tag();
        return text;
    }

    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    testsupport::FakeScreen screen;
    // Members are built in declaration order. settings needs dir and screen, trace needs dir and
    // the clock, and link needs all before it, so the order must stay.
    callerdata::Settings settings { dir.path(), screen };
    testsupport::FakeDatagramNetwork network;
    testsupport::ManualEventLoop loop;
    net::NetTrace trace { dir.path(), net::NetTrace::Mode::Off, services.clock };
    FakeNetHost host;
    net::NetLink link { settings, network, loop, services.clock, trace };
};

} // namespace nettest
