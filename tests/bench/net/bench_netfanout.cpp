// The network distribution's two costs that a user notices:
//
//   FanOut        a server passes one call to 50 registered clients, each a UDP socket of its
//                 own on 127.0.0.x of this process: the time from the call to the moment the
//                 last client's socket holds the datagram (median and worst, milliseconds).
//   HandleCall    a client takes one call image from its server (a caller with a directory
//                 entry), up to the point where the window would announce it.

#include "callerdata/settings.h"
#include "net/callimage.h"
#include "net/netlink.h"
#include "net/netpacket.h"
#include "net/netscrambler.h"
#include "net/nettrace.h"
#include "platform/linux/posixdatagramnetwork.h"
#include "support/fakedatagramnetwork.h"
#include "support/fakescreen.h"
#include "support/manualeventloop.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/net/fakenethost.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <poll.h>
#include <vector>

namespace {

constexpr std::uint16_t Port = 41328;
constexpr int Clients = 50;

// Both benchmarks send this cleared record with fixed numbers, name, service and time; HandleCall
// pairs it with a directory entry of the same number and name.
callerdata::CallRecord knownCall()
{
    callerdata::CallRecord record = callerdata::CallRecord::Cleared();
    record.setCallerNumber("0301234567");
    record.setDisplayNumber("0301234567");
    record.setCallerName("Hanse GmbH");
    record.setCalledNumber("4711");
    record.Service = 1;
    record.CallTime = 1000000;
    return record;
}

void FanOut(benchmark::State& state)
{
    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    testsupport::FakeScreen screen;
    callerdata::Settings settings(dir.path(), screen);
    base::setFixedText(settings.NetPort, std::to_string(Port));
    base::setFixedText(settings.NetBindAddress, "127.0.0.1");
    base::setFixedText(settings.NetAllowedClients, "127.0.0.0/8");
    platform::PosixDatagramNetwork network;
    testsupport::ManualEventLoop loop;
    net::NetTrace trace(dir.path(), net::NetTrace::Mode::Off, services.clock);
    nettest::FakeNetHost host;
    net::NetLink server(settings, network, loop, services.clock, trace);
    server.attach(&host);
    if (server.start() != net::NetworkRole::Server) {
        state.SkipWithError("the server socket could not be bound");
        return;
    }

    // The clients register as a client copy does.
    std::vector<std::unique_ptr<platform::DatagramSocket>> clients;
    // The registration is built and scrambled once, and each client sends only its first
    // RegistrationLength bytes.
    const auto registration
        = net::NetPacket('0', 0, net::NetLink::RegistrationLength).scrambled(net::NetScrambler());
    for (int i = 0; i < Clients; ++i) {
        // For client i the address is 0x7F000002 + i; with i = 49 that is 127.0.0.51.
        auto opened = network.open({ 0x7F000002u + static_cast<std::uint32_t>(i), Port });
        if (!opened.socket) {
            state.SkipWithError("a client socket could not be bound");
            return;
        }
        opened.socket->sendTo(
            { 0x7F000001, Port }, std::span(registration).first(net::NetLink::RegistrationLength));
        clients.push_back(std::move(opened.socket));
    }
    std::array<std::uint8_t, net::NetPacket::MaxLength> buffer {};
    // Reads and drops every datagram waiting on a socket, reusing one buffer.
    const auto drain = [&](platform::DatagramSocket& socket) {
        while (socket.receive(buffer)) { }
    };
    std::vector<pollfd> waiting;
    // The event loop is manual, so the server handles the registrations only when receive is
    // called here, once for each client.
    for (int i = 0; i < Clients; ++i)
        server.receive();
    // Whatever the server answered to a registration is thrown away, so that the first timed loop
    // does not count such an answer as the call.
    for (auto& client : clients)
        drain(*client);
    // A client the server did not accept would never receive the call and would hold the poll loop
    // until its timeout.
    if (server.clients().count() != Clients) {
        state.SkipWithError("not every client registered");
        return;
    }

    const callerdata::CallRecord call = knownCall();
    std::vector<double> lastMs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        server.passOn(call, nullptr);
        int arrived = 0;
        // Reset on every iteration, so each pass waits again for all 50 clients.
        std::vector<bool> have(Clients, false);
        while (arrived < Clients) {
            waiting.clear();
            for (int i = 0; i < Clients; ++i) {
                if (!have[static_cast<std::size_t>(i)])
                    waiting.push_back({ clients[static_cast<std::size_t>(i)]->descriptor(), POLLIN, 0 });
            }
            // Only the clients still waiting are polled, with a one-second limit; a timeout or an
            // error ends the benchmark with a skip instead of hanging.
            if (poll(waiting.data(), waiting.size(), 1000) <= 0) {
                state.SkipWithError("a client did not get the call");
                return;
            }
            for (int i = 0; i < Clients; ++i) {
                auto& client = *clients[static_cast<std::size_t>(i)];
                // A client counts once: after its first datagram arrives it is marked and left out
                // of later polls.
                if (!have[static_cast<std::size_t>(i)] && client.receive(buffer)) {
                    have[static_cast<std::size_t>(i)] = true;
                    ++arrived;
                }
            }
        }
        // The time is taken when the last client has its datagram, which is the worst-case
        // delivery that the counters report.
        lastMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(lastMs.begin(), lastMs.end());
    // With 200 iterations the median is element 100 of the sorted times, the upper of the two
    // middle values.
    state.counters["last_client_median_ms"] = lastMs[lastMs.size() / 2];
    state.counters["last_client_worst_ms"] = lastMs.back();
}
BENCHMARK(FanOut)->Iterations(200)->Unit(benchmark::kMicrosecond);

void HandleCall(benchmark::State& state)
{
    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    testsupport::FakeScreen screen;
    callerdata::Settings settings(dir.path(), screen);
    base::setFixedText(settings.NetPort, std::to_string(Port));
    // NetClient set to 1, together with the server address, makes start bring the link up as a
    // client of 127.0.0.1.
    settings.NetClient = 1;
    settings.NetOption2 = 0;
    base::setFixedText(settings.NetServerAddress, "127.0.0.1");
    // The fake network keeps incoming datagrams in an inbox, so each iteration measures the
    // handling without socket I/O.
    testsupport::FakeDatagramNetwork network;
    testsupport::ManualEventLoop loop;
    net::NetTrace trace(dir.path(), net::NetTrace::Mode::Off, services.clock);
    nettest::FakeNetHost host;
    net::NetLink client(settings, network, loop, services.clock, trace);
    client.attach(&host);
    client.start();

    // A type '1' packet of full length holds the call image; it is written and scrambled once,
    // outside the timed loop.
    net::NetPacket packet('1', 0, net::NetPacket::MaxLength);
    net::CallImage image;
    image.record = knownCall();
    callerdata::CallerEntry entry {};
    base::setFixedText(entry.Number, "0301234567");
    base::setFixedText(entry.Name, "Hanse GmbH");
    image.entry = entry;
    image.write(packet);
    const auto wire = packet.scrambled(net::NetScrambler());
    const std::vector<std::uint8_t> datagram(wire.begin(), wire.end());
    for (auto _ : state) {
        // One datagram from the server's address is queued per iteration, and receive takes it.
        network.inbox.push_back({ { 0x7F000001, Port }, datagram });
        client.receive();
        // Clearing what the host recorded keeps those records from growing over the iterations.
        host.announced.clear();
        host.log.clear();
    }
    settings.SettingsDirty = false;
}
BENCHMARK(HandleCall)->Unit(benchmark::kMicrosecond);

} // namespace
