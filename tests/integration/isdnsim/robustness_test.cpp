// Clients that break the protocol lose their own connection, and only that: the exchange goes on
// serving the real libcapi20 application beside them.

#include "capi20client.h"
#include "isdnsim/bytewriter.h"
#include "isdnsim/framedecoder.h"
#include "isdnsim/simulator.h"
#include "simulatorenvironment.h"
#include "support/tempdir.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace isdnsim;
using namespace isdnsim::testing;
using namespace std::chrono_literals;

namespace {

// Opens a TCP connection to the simulator on loopback. The descriptor is returned even if connect
// failed; the failure is recorded.
int connectTo(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// True when the peer closed the connection within `timeout` (reading whatever came before).
bool closedByPeer(int fd, std::chrono::milliseconds timeout)
{
    // Waits in 50 ms poll slices until the deadline, reading and discarding any data. A recv of 0
    // (orderly close) or an error counts as closed.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    uint8_t buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd entry { fd, POLLIN, 0 };
        // Nothing readable yet, or poll failed: keep waiting until the deadline.
        if (::poll(&entry, 1, 50) <= 0)
            continue;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return true;
    }
    return false;
}

std::vector<uint8_t> registerFrame()
{
    ByteWriter message;
    // The leading length, 20, covers the whole message: an 8-byte header (2+2+1+1+2) plus a
    // 12-byte body (1+1+1+2+1+2+2+2).
    message.u16(20).u16(0).u8(0x20).u8(0x80).u16(1);
    message.u8(0x02).u8(0x00).u8(0x09).u16(0).u8(6).u16(2).u16(3).u16(2048);
    return FrameDecoder::frame(message.data());
}

TEST(RobustnessTest, MalformedClientsAreCutOffWhileALibcapi20ApplicationCarriesOn)
{
    ASSERT_NE(SimulatorEnvironment::simulator, nullptr);
    Simulator& sim = *SimulatorEnvironment::simulator;
    // Resetting first and remembering the next sequence number confine the refusal count below to
    // this test's events.
    sim.reset();
    const uint64_t start = sim.events().nextSequence();
    std::string error;
    Capi20* capi = Capi20::instance(error);
    ASSERT_NE(capi, nullptr) << error;
    CapiApplication app(*capi);
    ASSERT_EQ(app.registerResult(), 0u);
    // The application must be registered and listening so that it is offered the call placed at
    // the end.
    app.listen();

    // Builds an 8-byte header with the given length, command and subcommand. The two remaining
    // fields are fixed at 1.
    auto header = [](uint16_t length, uint8_t command, uint8_t subcommand) {
        ByteWriter writer;
        writer.u16(length).u16(1).u8(command).u8(subcommand).u16(1);
        return writer.take();
    };
    // Prefixes a valid registration, so the tail is judged on a connection that has already
    // registered.
    auto registered = [&](std::vector<uint8_t> tail) {
        auto stream = registerFrame();
        stream.insert(stream.end(), tail.begin(), tail.end());
        return stream;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
    };
    std::vector<uint8_t> garbage(3000);
    // A deterministic byte pattern: `i*37+11` is kept to its low 8 bits.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    const std::vector<Case> cases {
        { "bad frame type", { 0x42, 0x08, 0x00, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "oversized frame", { 0x80, 0xFF, 0xFF, 0, 0 } },
        { "frame shorter than a header", { 0x80, 0x02, 0x00, 0, 0 } },
        { "unknown request", registered(FrameDecoder::frame(header(8, 0x77, 0x80))) },
        { "message before registering", FrameDecoder::frame(header(26, 0x05, 0x80)) },
        { "garbage", garbage },
    };
    std::vector<int> victims;
    // Each case gets its own connection, so one refusal cannot hide another.
    for (const auto& c : cases) {
        const int fd = connectTo(sim.port());
        // The whole stream must be accepted in one send, or the case never reaches the exchange
        // intact.
        ASSERT_EQ(::send(fd, c.stream.data(), c.stream.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(c.stream.size()));
        victims.push_back(fd);
    }
    // A client that starts a frame and never finishes it, and one that hangs up mid-frame.
    const int stalled = connectTo(sim.port());
    // An incomplete frame on a connection left open; it is not expected among the refusals.
    const uint8_t begun[] = { 0x80, 0x20 };
    ::send(stalled, begun, sizeof begun, MSG_NOSIGNAL);
    const int truncating = connectTo(sim.port());
    // Sends a registration frame minus its last 5 bytes, then closes from this side.
    auto partial = registerFrame();
    ::send(truncating, partial.data(), partial.size() - 5, MSG_NOSIGNAL);
    ::close(truncating);

    // Every malformed client must be disconnected by the exchange within 2 s.
    for (size_t i = 0; i < victims.size(); ++i)
        EXPECT_TRUE(closedByPeer(victims[i], 2s)) << cases[i].what;

    IncomingCall call;
    call.from = "301";
    call.to = "5551";
    CallId id = 0;
    ASSERT_TRUE(sim.placeCall(call, id).ok());
    const auto offer = app.expect("CONNECT_IND", 2s);
    EXPECT_FALSE(offer.bytes.empty()) << "the exchange still serves the well-behaved application";
    // Counts connection events since the start whose JSON mentions "refused". Each match adds 1,
    // since a bool converts to 0 or 1.
    const auto refused = sim.events().since(start);
    size_t refusals = 0;
    for (const auto& event : refused)
        refusals += event.kind == "connection" && event.json.find("\"refused\"") != std::string::npos;
    // Exactly one refusal per case, so the stalled and truncating clients were not refused.
    EXPECT_EQ(refusals, cases.size());
    // Only the libcapi20 application remains registered; the victim that registered no longer
    // counts.
    EXPECT_EQ(sim.status().applications.size(), 1u);
    ::close(stalled);
    for (int fd : victims)
        ::close(fd);
}

} // namespace
