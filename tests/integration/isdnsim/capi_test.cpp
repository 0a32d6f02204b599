// The real libcapi20.so.3 against the simulator, as a program on top of the library sees it.
//
// The library reads ~/.capi20rc once per process and keeps its first connection open, so every
// process of this test executable starts one simulator on a free port before the library is
// first used, and the tests share it (ctest runs each test in a process of its own anyway);
// each test starts from a reset exchange and releases its applications.

#include "capi20client.h"
#include "isdnsim/bytewriter.h"
#include "isdnsim/capicommand.h"
#include "isdnsim/simulator.h"
#include "simulatorenvironment.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace isdnsim;
using namespace isdnsim::testing;
using namespace std::chrono_literals;

namespace {

// Registered during static initialisation so the simulator is up before any test's SetUp loads the
// library.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new SimulatorEnvironment);

// A parameter list that holds just one PLCI or NCCI, as most responses in these tests need.
std::vector<uint8_t> address(uint32_t value)
{
    ByteWriter writer;
    writer.u32(value);
    return writer.take();
}

// Reject 0 accepts the call, 1 ignores it and 3 rejects it, as the tests below use them.
std::vector<uint8_t> connectResponse(uint32_t plci, uint16_t reject)
{
    ByteWriter writer;
    writer.u32(plci).u16(reject);
    // B protocol 1/1/0 (64 kbit/s, transparent) as a telephony application answers.
    writer.u8(9).u16(1).u16(1).u16(0).u8(0).u8(0).u8(0);
    writer.emptyStructure().emptyStructure().emptyStructure().emptyStructure();
    return writer.take();
}

// Controller 1 and CIP value 1. The called party number is a byte 0x80 followed by the digits, and
// every later structure is empty.
std::vector<uint8_t> connectRequest(const std::string& number)
{
    std::vector<uint8_t> called { 0x80 };
    called.insert(called.end(), number.begin(), number.end());
    ByteWriter writer;
    writer.u32(1).u16(1).structure(called).emptyStructure();
    writer.emptyStructure()
        .emptyStructure()
        .emptyStructure()
        .emptyStructure()
        .emptyStructure()
        .emptyStructure()
        .emptyStructure();
    return writer.take();
}

class CapiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        capi = Capi20::instance(error);
        ASSERT_NE(capi, nullptr) << error;
        sim = SimulatorEnvironment::simulator.get();
        ASSERT_NE(sim, nullptr);
        // Clears calls and applications left by an earlier test in this process, since all tests
        // share one simulator.
        sim->reset();
        sim->setLineRate(8000);
    }

    // Returns 0, after a recorded failure, when the simulator refuses the call.
    CallId placeCall(const std::string& from = "301234567", const std::string& to = "5551")
    {
        IncomingCall call;
        call.from = from;
        call.to = to;
        CallId id = 0;
        EXPECT_TRUE(sim->placeCall(call, id).ok());
        return id;
    }

    Capi20* capi = nullptr;
    Simulator* sim = nullptr;
};

TEST_F(CapiTest, RegistersReadsTheProfileAndListens)
{
    EXPECT_EQ(capi->isInstalled(), 0u);
    unsigned char profile[64] = {};
    ASSERT_EQ(capi->getProfile(1, profile), 0u);
    // The profile starts with two little-endian 16-bit counts: controllers, then B channels.
    EXPECT_EQ(profile[0] | (profile[1] << 8), 1) << "controllers";
    EXPECT_EQ(profile[2] | (profile[3] << 8), 2) << "B channels";

    CapiApplication first(*capi);
    // Uses values other than the defaults, so the exchange's status proves they were passed on.
    CapiApplication second(*capi, 7, 1024);
    ASSERT_EQ(first.registerResult(), 0u);
    ASSERT_EQ(second.registerResult(), 0u);
    EXPECT_NE(first.id(), second.id());
    // Info mask 0x3F instead of the default 0x7F, so the check below proves the mask arrives as
    // given.
    first.listen(0x1FFF03FF, 0x3F);

    // The exchange lists its applications by id; which of the two got the lower one is the id
    // pool's business.
    const auto status = sim->status();
    ASSERT_EQ(status.applications.size(), 2u);
    // Picks each entry by id instead of relying on position.
    const bool firstIsFirst = status.applications[0].id == first.id();
    const auto& listening = status.applications[firstIsFirst ? 0 : 1];
    const auto& other = status.applications[firstIsFirst ? 1 : 0];
    EXPECT_EQ(listening.id, first.id());
    EXPECT_EQ(other.id, second.id());
    ASSERT_EQ(listening.listens.size(), 1u);
    EXPECT_EQ(listening.listens[0].infoMask, 0x3Fu);
    EXPECT_EQ(listening.listens[0].cipMask, 0x1FFF03FFu);
    EXPECT_EQ(other.maxB3Blocks, 7);
    EXPECT_EQ(other.maxB3BlockSize, 1024);
}

TEST_F(CapiTest, IgnoredCallRingsOnUntilTheCallerHangsUp)
{
    CapiApplication app(*capi);
    app.listen();
    const CallId id = placeCall();
    const auto offer = app.expect("CONNECT_IND");
    ASSERT_FALSE(offer.bytes.empty());
    EXPECT_EQ(offer.u16(12), 1) << "CIP speech";
    // The struct at 14 has one length byte and five content bytes, so it ends at 19 and the
    // calling number's struct begins at 20.
    EXPECT_EQ(offer.structureAt(14), (std::vector<uint8_t> { 0x81, '5', '5', '5', '1' }));
    EXPECT_EQ(offer.structureAt(20),
        (std::vector<uint8_t> { 0x21, 0x83, '3', '0', '1', '2', '3', '4', '5', '6', '7' }));
    // The PLCI at offset 8 identifies this call in every later message and response.
    const uint32_t plci = offer.u32(8);

    app.respond(offer, connectResponse(plci, 1));
    // Nothing may arrive within 300 ms after ignoring the call.
    EXPECT_FALSE(app.get(300ms)) << "an ignored call rings on: no DISCONNECT_IND yet";
    auto call = sim->call(id);
    EXPECT_EQ(call->state, CallState::Ringing);
    EXPECT_EQ(call->legs.at(0).state, "ignored");

    ASSERT_TRUE(sim->hangup(id).ok());
    const auto gone = app.expect("DISCONNECT_IND");
    ASSERT_FALSE(gone.bytes.empty());
    EXPECT_EQ(gone.u32(8), plci);
    // The same reason appears when the caller hangs up on a connected call in the data test.
    EXPECT_EQ(gone.u16(12), 0x3480);
    app.respond(gone, address(plci));
}

TEST_F(CapiTest, RejectedCallEndsAndTheCallerHearsUserBusy)
{
    CapiApplication app(*capi);
    app.listen();
    const CallId id = placeCall();
    const auto offer = app.expect("CONNECT_IND");
    ASSERT_FALSE(offer.bytes.empty());
    // Taken before the response, so waitForMessage below only considers events that follow it.
    const uint64_t before = sim->events().nextSequence();
    app.respond(offer, connectResponse(offer.u32(8), 3));
    const auto end = app.expect("DISCONNECT_IND");
    ASSERT_FALSE(end.bytes.empty());
    EXPECT_EQ(end.u16(12), 0) << "the application cleared the call itself";
    app.respond(end, address(end.u32(8)));
    // Checks that the simulator saw the response that rejected the call.
    EXPECT_TRUE(sim->waitForMessage("CONNECT_RESP", before, 1s, id));
    ASSERT_TRUE(sim->waitForCallState(id, CallState::Ended, 1s));
    EXPECT_EQ(sim->call(id)->cause, cause::UserBusy);
}

TEST_F(CapiTest, AcceptedCallCarriesFiveThousandBytesEachWayInAWindowOfThree)
{
    // Blocks of 1024 bytes make five of them each way, so the window of three matters.
    CapiApplication app(*capi, 3, 1024);
    app.listen();
    const CallId id = placeCall();
    const auto offer = app.expect("CONNECT_IND");
    ASSERT_FALSE(offer.bytes.empty());
    app.respond(offer, connectResponse(offer.u32(8), 0));
    const auto active = app.expect("CONNECT_ACTIVE_IND");
    // Each indication needs its response before the exchange continues with the next step of the
    // call setup.
    app.respond(active, address(active.u32(8)));
    const auto b3 = app.expect("CONNECT_B3_IND");
    ASSERT_FALSE(b3.bytes.empty());
    const uint32_t ncci = b3.u32(8);
    ByteWriter accept;
    accept.u32(ncci).u16(0).emptyStructure();
    app.respond(b3, accept.data());
    const auto b3Active = app.expect("CONNECT_B3_ACTIVE_IND");
    app.respond(b3Active, address(ncci));

    // Two different patterns, so data sent one way cannot pass for data from the other.
    std::vector<uint8_t> down(5000);
    std::vector<uint8_t> up(5000);
    for (size_t i = 0; i < down.size(); ++i) {
        down[i] = static_cast<uint8_t>(i * 13 + 1);
        up[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    ASSERT_TRUE(sim->sendData(id, down).ok());

    std::vector<uint8_t> received;
    std::vector<Received> held;
    // Growing the outer vector moves the inner vectors without moving their bytes, so the
    // addresses already passed to put() stay valid.
    std::vector<std::vector<uint8_t>> blocks; // kept alive until confirmed
    std::map<uint16_t, size_t> unconfirmed;
    size_t sent = 0;
    unsigned mostUnconfirmed = 0;
    uint16_t handle = 100;
    bool heldBack = false;
    std::optional<std::chrono::steady_clock::time_point> holdStart;
    // The loop runs until everything has been received, sent and confirmed, or until ten seconds
    // pass.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while ((received.size() < down.size() || sent < up.size() || !unconfirmed.empty())
        && std::chrono::steady_clock::now() < deadline) {
        // Sends while fewer than three requests are unconfirmed. 5000 bytes make four blocks of
        // 1024 and one of 904.
        while (sent < up.size() && unconfirmed.size() < 3) {
            const size_t count = std::min<size_t>(1024, up.size() - sent);
            blocks.emplace_back(up.begin() + static_cast<std::ptrdiff_t>(sent),
                up.begin() + static_cast<std::ptrdiff_t>(sent + count));
            ByteWriter request;
            // NCCI, the unused 32-bit Data field, length, handle and flags make the 14 bytes that
            // put() completes with Data64.
            request.u32(ncci).u32(0).u16(static_cast<uint16_t>(count)).u16(handle).u16(0);
            app.request(command::DataB3, request.data(), blocks.back());
            // Handles count up from 100. Each maps to its block length until its DATA_B3_CONF
            // erases it.
            unconfirmed[handle++] = count;
            sent += count;
            mostUnconfirmed = std::max(mostUnconfirmed, static_cast<unsigned>(unconfirmed.size()));
        }
        // Three indications unanswered: the exchange must wait. Give it time to misbehave,
        // then answer them all and every later one at once.
        if (!heldBack && holdStart && std::chrono::steady_clock::now() - *holdStart >= 400ms) {
            for (const auto& indication : held) {
                ByteWriter response;
                // The response returns the indication's data handle from offset 18.
                response.u32(ncci).u16(indication.u16(18));
                app.respond(indication, response.data());
            }
            held.clear();
            heldBack = true;
        }
        auto message = app.get(50ms);
        if (!message)
            continue;
        if (message->name() == "DATA_B3_CONF") {
            EXPECT_EQ(message->u16(14), 0) << "DATA_B3_CONF Info";
            // Each confirmation must carry a handle that is still outstanding, so one confirmed
            // twice fails here.
            EXPECT_EQ(unconfirmed.erase(message->u16(12)), 1u) << "the data handle comes back";
        } else if (message->name() == "DATA_B3_IND") {
            EXPECT_EQ(message->data.size(), message->u16(16));
            received.insert(received.end(), message->data.begin(), message->data.end());
            if (!heldBack) {
                // While the first three indications are held unanswered, a fourth would mean the
                // exchange ignored the window.
                EXPECT_LT(held.size(), 3u) << "a fourth block while three are unanswered";
                held.push_back(*message);
                // The 400 ms hold starts only once the third block has arrived.
                if (held.size() == 3)
                    holdStart = std::chrono::steady_clock::now();
            } else {
                ByteWriter response;
                response.u32(ncci).u16(message->u16(18));
                app.respond(*message, response.data());
            }
        } else {
            ADD_FAILURE() << "unexpected " << message->name();
        }
    }
    EXPECT_TRUE(heldBack);
    EXPECT_EQ(received, down);
    EXPECT_EQ(sim->receivedData(id), up);
    // With five blocks each way, the window is only shown when three requests were outstanding at
    // the same moment.
    EXPECT_EQ(mostUnconfirmed, 3u);
    const auto call = sim->call(id);
    EXPECT_EQ(call->maxUnansweredIndications, 3u);
    EXPECT_LE(call->maxUnconfirmedRequests, 3u);

    // The caller hangs up: first the B3 connection goes, then the call.
    ASSERT_TRUE(sim->hangup(id).ok());
    const auto b3Gone = app.expect("DISCONNECT_B3_IND");
    ASSERT_FALSE(b3Gone.bytes.empty());
    EXPECT_EQ(b3Gone.u32(8), ncci);
    app.respond(b3Gone, address(ncci));
    const auto callGone = app.expect("DISCONNECT_IND");
    ASSERT_FALSE(callGone.bytes.empty());
    // A caller hanging up gives the same reason as with the ignored call.
    EXPECT_EQ(callGone.u16(12), 0x3480);
    app.respond(callGone, address(callGone.u32(8)));
}

TEST_F(CapiTest, OutgoingCallIsAnsweredAndCarriesDtmfAndChargeUnits)
{
    CapiApplication app(*capi);
    app.listen();
    // Makes the simulated far end answer calls to this number.
    sim->setFarEnd("0301234", FarEnd::Answer);
    const uint16_t number = app.request(command::Connect, connectRequest("0301234"));
    const auto confirmed = app.expect("CONNECT_CONF");
    ASSERT_FALSE(confirmed.bytes.empty());
    EXPECT_EQ(confirmed.number(), number);
    EXPECT_EQ(confirmed.u16(12), 0);
    const uint32_t plci = confirmed.u32(8);
    const auto alerting = app.expect("INFO_IND");
    app.respond(alerting, address(plci));
    const auto active = app.expect("CONNECT_ACTIVE_IND");
    ASSERT_FALSE(active.bytes.empty());
    EXPECT_EQ(active.structureAt(12), (std::vector<uint8_t> { 0x81, '0', '3', '0', '1', '2', '3', '4' }));
    app.respond(active, address(plci));

    ByteWriter b3;
    b3.u32(plci).emptyStructure();
    app.request(command::ConnectB3, b3.data());
    const auto b3Confirmed = app.expect("CONNECT_B3_CONF");
    ASSERT_FALSE(b3Confirmed.bytes.empty());
    const uint32_t ncci = b3Confirmed.u32(8);
    // The NCCI is the PLCI with bit 16 set.
    EXPECT_EQ(ncci, plci | 0x10000u);
    app.respond(app.expect("CONNECT_B3_ACTIVE_IND"), address(ncci));

    // The outgoing call is the last one in the exchange's list.
    const CallId id = sim->status().calls.back().id;
    ASSERT_TRUE(sim->sendDtmf(id, "123").ok());
    const auto dtmf = app.expect("FACILITY_IND");
    ASSERT_FALSE(dtmf.bytes.empty());
    // The FACILITY_IND has the selector at 12 and the digits' structure at 14.
    EXPECT_EQ(dtmf.u16(12), 1) << "selector DTMF";
    EXPECT_EQ(dtmf.structureAt(14), (std::vector<uint8_t> { '1', '2', '3' }));
    ASSERT_TRUE(sim->sendChargeUnits(id, 12).ok());
    const auto units = app.expect("INFO_IND");
    ASSERT_FALSE(units.bytes.empty());
    // The INFO_IND number at 12 identifies the charge-unit report.
    EXPECT_EQ(units.u16(12), 0x4000);

    app.request(command::Disconnect, address(plci));
    // After the application's own DISCONNECT_REQ, the confirmation, the B3 teardown and the final
    // indication must all arrive in this order.
    EXPECT_EQ(app.expect("DISCONNECT_CONF").u16(12), 0);
    app.expect("DISCONNECT_B3_IND");
    EXPECT_EQ(app.expect("DISCONNECT_IND").u16(12), 0);
    EXPECT_EQ(sim->call(id)->state, CallState::Ended);
}

TEST_F(CapiTest, OutgoingCallToABusyNumberOrWithoutAFreeChannelFails)
{
    CapiApplication app(*capi);
    app.listen();
    struct Case {
        const char* number;
        unsigned freeChannels;
        uint8_t cause;
        uint16_t reason;
    };
    sim->setFarEnd("0309999", FarEnd::Busy);
    // Each case gives the free channels, the cause byte expected in the INFO_IND and the reason
    // expected in the DISCONNECT_IND. The first number rings busy, and the second finds no
    // channel.
    for (const auto& c : { Case { "0309999", 2, 0xBB, 0x34BB }, Case { "0301111", 0, 0x8A, 0x34A2 } }) {
        ASSERT_TRUE(sim->setFreeChannels(c.freeChannels).ok());
        app.request(command::Connect, connectRequest(c.number));
        const auto confirmed = app.expect("CONNECT_CONF");
        ASSERT_FALSE(confirmed.bytes.empty()) << c.number;
        // The request is confirmed with Info 0 even though the call then fails.
        EXPECT_EQ(confirmed.u16(12), 0) << c.number;
        const auto causeInfo = app.expect("INFO_IND");
        ASSERT_FALSE(causeInfo.bytes.empty()) << c.number;
        EXPECT_EQ(causeInfo.u16(12), 0x0008) << c.number;
        EXPECT_EQ(causeInfo.structureAt(14), std::vector<uint8_t> { c.cause }) << c.number;
        app.respond(causeInfo, address(confirmed.u32(8)));
        const auto end = app.expect("DISCONNECT_IND");
        ASSERT_FALSE(end.bytes.empty()) << c.number;
        EXPECT_EQ(end.u16(12), c.reason) << c.number;
        app.respond(end, address(end.u32(8)));
    }

    ByteWriter toMissingController;
    // The profile reports one controller, so controller 3 does not exist, and the confirmation
    // carries Info 0x2002.
    toMissingController.u32(3).u16(1).structure(std::vector<uint8_t> { 0x80, '1' });
    for (int i = 0; i < 9; ++i)
        toMissingController.emptyStructure();
    app.request(command::Connect, toMissingController.data());
    EXPECT_EQ(app.expect("CONNECT_CONF").u16(12), 0x2002);
}

TEST_F(CapiTest, TwoApplicationsBothGetTheCall)
{
    CapiApplication monitor(*capi);
    CapiApplication other(*capi);
    monitor.listen();
    // Listens only for CIP values 1 and 16, which still include the speech call placed here.
    other.listen(1u << 16 | 1u << 1);
    const CallId id = placeCall();
    const auto first = monitor.expect("CONNECT_IND");
    const auto second = other.expect("CONNECT_IND");
    ASSERT_FALSE(first.bytes.empty());
    ASSERT_FALSE(second.bytes.empty());
    // Each application gets its own PLCI, and the exchange keeps one leg per application.
    EXPECT_NE(first.u32(8), second.u32(8));
    EXPECT_EQ(sim->call(id)->legs.size(), 2u);

    // The second one answers: the first one's terminal stops ringing.
    other.respond(second, connectResponse(second.u32(8), 0));
    // The first application gets a DISCONNECT_IND for its own PLCI as soon as the other accepts
    // the call.
    const auto elsewhere = monitor.expect("DISCONNECT_IND");
    ASSERT_FALSE(elsewhere.bytes.empty());
    EXPECT_EQ(elsewhere.u32(8), first.u32(8));
    monitor.respond(elsewhere, address(first.u32(8)));
    other.expect("CONNECT_ACTIVE_IND");
    EXPECT_TRUE(sim->waitForCallState(id, CallState::Connected, 1s));
}

} // namespace
