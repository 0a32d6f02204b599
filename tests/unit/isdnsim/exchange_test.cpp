/*
 * Exercises the Exchange through ExchangeHarness, which feeds framed remote-CAPI bytes in, decodes
 * what comes back per connection and moves a hand-set clock. Each test starts from
 * ExchangeTest::SetUp, so one application is already registered and listening on controller 1
 * before any call is placed. Calls start from the network side with Exchange::placeCall and are
 * driven from the application side with put. Every take empties the connection's output, so tests
 * take after each step to keep later name checks to the messages of that step. Timed behaviour,
 * such as ring timeouts and line-rate data, only happens when advanceBy moves the clock.
 */
#include "exchangeharness.h"
#include "isdnsim/capirequest.h"
#include "isdnsim/partynumber.h"

#include <gtest/gtest.h>

using namespace isdnsim;
using namespace isdnsim::testing;

namespace {

// Builds a call with only the two numbers set; every other field keeps the default of
// IncomingCall.
IncomingCall incoming(const std::string& from, const std::string& to)
{
    IncomingCall call;
    call.from = from;
    call.to = to;
    return call;
}

// Lets a test change one more field through a lambda, such as the number type or the CIP, before
// the call is returned.
template <typename Change>
IncomingCall incoming(const std::string& from, const std::string& to, Change change)
{
    IncomingCall call = incoming(from, to);
    change(call);
    return call;
}

// The structures of a CONNECT_IND after its PLCI and CIP.
struct ConnectInd {
    uint32_t plci = 0;
    uint16_t cip = 0;
    std::vector<uint8_t> called, calling, calledSub, callingSub, bc, llc, hlc, additional;
};

// Reads the PLCI and the CIP, then the eight structures in the order of ConnectInd, copying each
// structure's content without its length byte. The reader must consume the parameters exactly: a
// short message fails the first check and trailing bytes fail the second.
ConnectInd decodeConnectInd(const CapiMessage& message)
{
    ConnectInd out;
    ByteReader reader(message.parameters);
    reader.u32(out.plci);
    reader.u16(out.cip);
    for (auto* field : { &out.called, &out.calling, &out.calledSub, &out.callingSub, &out.bc, &out.llc,
             &out.hlc, &out.additional }) {
        std::span<const uint8_t> content;
        reader.structure(content);
        field->assign(content.begin(), content.end());
    }
    EXPECT_FALSE(reader.failed());
    EXPECT_TRUE(reader.atEnd());
    return out;
}

class ExchangeTest : public ::testing::Test {
protected:
    // One application that listens for everything on controller 1.
    void SetUp() override
    {
        // registerApplication writes the ApplID into appl; listen then uses its default masks and
        // discards the LISTEN_CONF.
        connection = h.registerApplication(appl);
        h.listen(connection);
    }

    // Fills in 5551 as the called number, and a calling number unless the call sets one or is
    // restricted, so a restricted call with no calling number stays without one. Expects placeCall
    // to succeed and returns the id it wrote.
    CallId placeCall(IncomingCall call = {})
    {
        if (call.to.empty())
            call.to = "5551";
        if (call.from.empty() && !call.restricted)
            call.from = "301234567";
        CallId id = 0;
        EXPECT_TRUE(h.exchange.placeCall(call, id).ok());
        return id;
    }

    // Places a call and answers it, up to an active B3 connection; returns the NCCI.
    uint32_t connectedCall(CallId& id)
    {
        // The CONNECT_IND is the only message after placeCall, and its first four parameter bytes
        // are the PLCI; reject 0 accepts the call.
        id = placeCall();
        const auto offer = h.take(connection);
        const uint32_t plci = u32At(offer.at(0).parameters, 0);
        h.put(connection, command::Connect, subcommand::Resp, offer[0].number, connectResponse(plci, 0));
        // Accepting yields CONNECT_ACTIVE_IND and then CONNECT_B3_IND, so index 1 holds the NCCI.
        const auto answered = h.take(connection);
        const uint32_t ncci = u32At(answered.at(1).parameters, 0);
        ByteWriter b3;
        // CONNECT_B3_RESP: the NCCI, reject 0 and an empty NCPI structure, after which the
        // Exchange reports the B3 connection active.
        b3.u32(ncci).u16(0).emptyStructure();
        h.put(connection, command::ConnectB3, subcommand::Resp, answered[1].number, b3.take());
        EXPECT_EQ(
            ExchangeHarness::names(h.take(connection)), std::vector<std::string> { "CONNECT_B3_ACTIVE_IND" });
        return ncci;
    }

    ExchangeHarness h;
    uint16_t appl = 0;
    ConnectionId connection = 0;
};

TEST_F(ExchangeTest, RegistrationNumbersApplicationsFromOneAndRefusesTinyBlocks)
{
    // SetUp registered first, so it got ApplID 1.
    EXPECT_EQ(appl, 1);
    uint16_t second = 0;
    h.registerApplication(second);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(h.lastRegisterInfo(), 0);

    uint16_t refused = 0;
    // Uses the usual block count of 3 but a block size of 100. Info 0x1002, and the application
    // count staying at 2 (SetUp's and second), show that nothing was registered.
    h.registerApplication(refused, 3, 100);
    EXPECT_EQ(h.lastRegisterInfo(), 0x1002) << "a B3 block size below 128 bytes";
    EXPECT_EQ(h.exchange.status().applications.size(), 2u);
}

TEST_F(ExchangeTest, ProfileDescribesEachControllerAndRefusesOthers)
{
    // A separate harness with two controllers, so controller 3 is the first missing one.
    ExchangeHarness two(2);
    auto profile = [&](uint16_t controller) {
        const ConnectionId c = two.connect();
        ByteWriter message;
        // A hand-built request frame whose leading 18 is its total byte count: 8 header bytes plus
        // 10 after them. The controller to describe sits in the next-to-last field.
        message.u16(18)
            .u16(0)
            .u8(0x20)
            .u8(0x80)
            .u16(1)
            .u8(0x02)
            .u8(0x00)
            .u8(0x05)
            .u16(2)
            .u8(2)
            .u16(controller)
            .u16(0);
        two.feed(c, FrameDecoder::frame(message.data()));
        const auto reply = two.takeRaw(c);
        EXPECT_EQ(reply.at(1), 82) << "one length byte, then the reply";
        // Strips the frame type and the length byte so that the offsets below count from the reply
        // body.
        return std::vector<uint8_t>(reply.begin() + 2, reply.end());
    };
    const auto first = profile(1);
    EXPECT_EQ(u16At(first, 16), 0) << "Info";
    EXPECT_EQ(u16At(first, 18), 2) << "controllers";
    EXPECT_EQ(u16At(first, 20), 2) << "B channels";
    EXPECT_EQ(u32At(first, 22) & 0x08, 0x08u) << "DTMF among the global options";
    // For a controller beyond the two, the Info is 0x2002 and the controller count reads 0.
    const auto missing = profile(3);
    EXPECT_EQ(u16At(missing, 16), 0x2002);
    EXPECT_EQ(u16At(missing, 18), 0);
}

TEST_F(ExchangeTest, ConnectIndCarriesNumbersAndServiceOfTheCall)
{
    struct Case {
        IncomingCall call;
        std::vector<uint8_t> calling;
    };
    // Each case pairs a call with the calling party number structure expected in its CONNECT_IND;
    // an empty calling number gives an empty structure.
    const std::vector<Case> cases {
        // national number, presentation allowed: type 0x21 with ext bit clear, octet 3a 0x83
        { incoming("301234567", "5551"), { 0x21, 0x83, '3', '0', '1', '2', '3', '4', '5', '6', '7' } },
        { incoming("4930123", "5551", [](IncomingCall& c) { c.type = NumberType::International; }),
            { 0x11, 0x83, '4', '9', '3', '0', '1', '2', '3' } },
        { incoming("0301", "5551", [](IncomingCall& c) { c.type = NumberType::Unknown; }),
            { 0x01, 0x83, '0', '3', '0', '1' } },
        { incoming("301", "5551", [](IncomingCall& c) { c.restricted = true; }),
            { 0x21, 0xA3, '3', '0', '1' } },
        { incoming("", "5551"), {} },
    };
    // Each round hangs up and drains the connection, so the next placeCall starts with free
    // channels and an empty output.
    for (const auto& c : cases) {
        CallId id = 0;
        ASSERT_TRUE(h.exchange.placeCall(c.call, id).ok());
        const auto messages = h.take(connection);
        ASSERT_EQ(ExchangeHarness::names(messages), std::vector<std::string> { "CONNECT_IND" });
        const auto ind = decodeConnectInd(messages[0]);
        EXPECT_EQ(ind.calling, c.calling) << c.call.from;
        // The called number is the octet 0x81 followed by the digits in every case.
        EXPECT_EQ(ind.called, (std::vector<uint8_t> { 0x81, '5', '5', '5', '1' }));
        EXPECT_EQ(ind.cip, 1);
        EXPECT_EQ(ind.bc, (std::vector<uint8_t> { 0x80, 0x90, 0xA3 }));
        // controllerOf takes the controller from the PLCI.
        EXPECT_EQ(controllerOf(ind.plci), 1u);
        ASSERT_TRUE(h.exchange.hangup(id).ok());
        h.take(connection);
    }

    // A call with CIP 16 also carries an HLC structure, which the CIP 1 cases above do not check.
    placeCall(incoming("", "5551", [](IncomingCall& c) { c.cip = 16; }));
    const auto telephony = decodeConnectInd(h.take(connection).at(0));
    EXPECT_EQ(telephony.cip, 16);
    EXPECT_EQ(telephony.hlc, (std::vector<uint8_t> { 0x91, 0x81 }));
}

TEST_F(ExchangeTest, EveryApplicationWhoseListenCoversTheCipGetsTheCall)
{
    uint16_t telephonyAppl = 0;
    uint16_t speechAppl = 0;
    const ConnectionId telephony = h.registerApplication(telephonyAppl);
    const ConnectionId speech = h.registerApplication(speechAppl);
    // Bit n of a CIP mask selects CIP n, so 1u << 16 takes only CIP 16 and 1u << 1 only CIP 1.
    // SetUp's default mask 0x1FFF03FF also has bit 16 set, so that listener is offered the call as
    // well.
    h.listen(telephony, 1u << 16);
    h.listen(speech, 1u << 1);

    placeCall(incoming("", "5551", [](IncomingCall& c) { c.cip = 16; }));
    const auto anyService = h.take(connection);
    const auto onlyTelephony = h.take(telephony);
    ASSERT_EQ(anyService.size(), 1u);
    ASSERT_EQ(onlyTelephony.size(), 1u);
    EXPECT_TRUE(h.take(speech).empty());
    EXPECT_NE(u32At(anyService[0].parameters, 0), u32At(onlyTelephony[0].parameters, 0))
        << "one PLCI per application";

    // ALERT_REQ: the second terminal to alert learns that another one did already.
    h.put(connection, command::Alert, subcommand::Req, 7, addressOnly(u32At(anyService[0].parameters, 0)));
    h.put(telephony, command::Alert, subcommand::Req, 8, addressOnly(u32At(onlyTelephony[0].parameters, 0)));
    EXPECT_EQ(u16At(h.take(connection).at(0).parameters, 4), 0);
    const auto second = h.take(telephony).at(0);
    EXPECT_EQ(second.name(), "ALERT_CONF");
    EXPECT_EQ(second.number, 8) << "a confirmation carries the number of its request";
    EXPECT_EQ(u16At(second.parameters, 4), 0x0003);
}

TEST_F(ExchangeTest, IgnoredCallRingsOnUntilTheRingTimeEnds)
{
    // Rings for 20 seconds. Reject 1 in the CONNECT_RESP marks the leg "ignored" while the call
    // keeps ringing.
    const CallId id = placeCall(incoming("", "5551", [](IncomingCall& c) { c.ringSeconds = 20; }));
    const auto offer = h.take(connection).at(0);
    h.put(connection, command::Connect, subcommand::Resp, offer.number,
        connectResponse(u32At(offer.parameters, 0), 1));
    // At 19 s nothing has arrived yet. One more second reaches the ring time and clears the call
    // with reason 0x34BA and the NoAnswer cause.
    h.advanceBy(19'000'000);
    EXPECT_TRUE(h.take(connection).empty());
    EXPECT_EQ(h.exchange.call(id)->state, CallState::Ringing);
    EXPECT_EQ(h.exchange.call(id)->legs.at(0).state, "ignored");

    h.advanceBy(1'000'000);
    const auto ended = h.take(connection);
    ASSERT_EQ(ExchangeHarness::names(ended), std::vector<std::string> { "DISCONNECT_IND" });
    EXPECT_EQ(u16At(ended[0].parameters, 4), 0x34BA);
    EXPECT_EQ(h.exchange.call(id)->cause, cause::NoAnswer);
}

TEST_F(ExchangeTest, RejectClearsTheCallAndTheCallerHearsTheCause)
{
    uint16_t otherAppl = 0;
    // A second listener that never answers, so it receives what the caller would hear.
    const ConnectionId other = h.registerApplication(otherAppl);
    h.listen(other);
    // Each pair maps a reject value of the CONNECT_RESP to the cause octet that the other
    // terminal's DISCONNECT_IND carries as 0x3400 | cause; for example, reject 3 gives reason
    // 0x34BB.
    const std::vector<std::pair<uint16_t, uint8_t>> cases { { 2, 0x80 }, { 3, 0xBB }, { 4, 0x8A },
        { 5, 0x91 }, { 6, 0x89 }, { 7, 0xD8 }, { 8, 0xB9 } };
    for (const auto& [reject, heard] : cases) {
        const CallId id = placeCall();
        const auto offer = h.take(connection).at(0);
        // Drops the second listener's CONNECT_IND so that only the clearing is left to take.
        h.take(other);
        h.put(connection, command::Connect, subcommand::Resp, offer.number,
            connectResponse(u32At(offer.parameters, 0), reject));
        const auto mine = h.take(connection);
        const auto theirs = h.take(other);
        ASSERT_EQ(ExchangeHarness::names(mine), std::vector<std::string> { "DISCONNECT_IND" });
        EXPECT_EQ(u16At(mine[0].parameters, 4), 0) << "the rejecting terminal cleared the call itself";
        ASSERT_EQ(ExchangeHarness::names(theirs), std::vector<std::string> { "DISCONNECT_IND" });
        EXPECT_EQ(u16At(theirs[0].parameters, 4), 0x3400 | heard) << reject;
        EXPECT_EQ(h.exchange.call(id)->cause, heard) << reject;
        EXPECT_EQ(h.exchange.call(id)->legs.at(0).reject, reject);
    }
}

TEST_F(ExchangeTest, AcceptedCallGetsItsB3ConnectionFromTheCallingSide)
{
    uint16_t otherAppl = 0;
    const ConnectionId other = h.registerApplication(otherAppl);
    h.listen(other);
    const CallId id = placeCall();
    const auto offer = h.take(connection).at(0);
    h.take(other);
    const uint32_t plci = u32At(offer.parameters, 0);
    h.put(connection, command::Connect, subcommand::Resp, offer.number, connectResponse(plci, 0));
    const auto answered = h.take(connection);
    ASSERT_EQ(ExchangeHarness::names(answered),
        (std::vector<std::string> { "CONNECT_ACTIVE_IND", "CONNECT_B3_IND" }));
    // The NCCI is the PLCI with bit 16 set.
    EXPECT_EQ(u32At(answered[1].parameters, 0), plci | 0x10000u);
    EXPECT_EQ(ExchangeHarness::names(h.take(other)), std::vector<std::string> { "DISCONNECT_IND" })
        << "answered elsewhere";
    EXPECT_EQ(h.exchange.call(id)->state, CallState::Connected);
    // One of the controller's two B channels is now in use.
    EXPECT_EQ(h.exchange.status().freeChannels.at(0), 1u);
}

TEST_F(ExchangeTest, DataToTheApplicationKeepsToItsWindowAndLineRate)
{
    CallId id = 0;
    const uint32_t ncci = connectedCall(id);
    // A pattern that changes from byte to byte, so the comparison of block contents shows shifted
    // or repeated data.
    std::vector<uint8_t> bytes(9000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(h.exchange.queueData(id, bytes).ok());

    // 2048 bytes take 256 ms on a 64 kbit/s channel: one block now, the next ones as time passes.
    auto first = h.take(connection);
    ASSERT_EQ(ExchangeHarness::names(first), std::vector<std::string> { "DATA_B3_IND" });
    // The data length sits at offset 8, after the NCCI and a 32-bit data field; the data handle
    // follows at offset 10.
    EXPECT_EQ(u16At(first[0].parameters, 8), 2048);
    EXPECT_EQ(first[0].data, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2048));
    // At 255 ms the second block is 1 ms early; the next millisecond releases it, and 512 ms
    // releases the third. By 768 ms a fourth block is due, but three unanswered DATA_B3_INDs fill
    // the window of 3 that registerApplication set.
    h.advanceBy(255'000);
    EXPECT_TRUE(h.take(connection).empty());
    h.advanceBy(1'000);
    h.advanceBy(256'000);
    h.advanceBy(256'000);
    const auto more = h.take(connection);
    EXPECT_EQ(more.size(), 2u) << "three blocks without DATA_B3_RESP fill the registered window";

    std::vector<uint16_t> handles { u16At(first[0].parameters, 10) };
    for (const auto& message : more)
        handles.push_back(u16At(message.parameters, 10));
    ByteWriter response;
    response.u32(ncci).u16(handles[0]);
    // Answering the first block's handle lets the overdue fourth block go out at once, so 4 × 2048
    // = 8192 of the 9000 bytes have then reached the application.
    h.put(connection, command::DataB3, subcommand::Resp, first[0].number, response.take());
    const auto fourth = h.take(connection);
    ASSERT_EQ(fourth.size(), 1u) << "a DATA_B3_RESP frees one place in the window";
    EXPECT_EQ(h.exchange.call(id)->maxUnansweredIndications, 3u);
    EXPECT_EQ(h.exchange.call(id)->bytesToApplication, 4u * 2048);
}

TEST_F(ExchangeTest, DataFromTheApplicationIsConfirmedAtLineRateWithinItsWindow)
{
    CallId id = 0;
    const uint32_t ncci = connectedCall(id);
    const std::vector<uint8_t> block(800, 0x55);
    // Sends four 800-byte requests with handles 10 to 13, using each handle as the message number
    // as well.
    for (uint16_t handle = 10; handle < 14; ++handle)
        h.put(connection, command::DataB3, subcommand::Req, handle, dataB3Request(ncci, 800, handle), block);
    // Only the refusal arrives at once: three blocks fill the window, so handle 13 is refused with
    // info 0x2001 at offset 6, after the NCCI and the handle.
    const auto refused = h.take(connection);
    ASSERT_EQ(ExchangeHarness::names(refused), std::vector<std::string> { "DATA_B3_CONF" });
    EXPECT_EQ(u16At(refused[0].parameters, 4), 13) << "the fourth block in flight is refused";
    EXPECT_EQ(u16At(refused[0].parameters, 6), 0x2001);

    // At 64 kbit/s the line carries 8000 bytes a second, so each 800-byte block takes 100 ms and
    // the confirmations come one per 100 ms in the order sent.
    h.advanceBy(99'000);
    EXPECT_TRUE(h.take(connection).empty()) << "800 bytes need 100 ms of line time";
    h.advanceBy(1'000);
    const auto confirmed = h.take(connection);
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0].number, 10);
    EXPECT_EQ(u16At(confirmed[0].parameters, 4), 10) << "the data handle comes back";
    EXPECT_EQ(u16At(confirmed[0].parameters, 6), 0);
    // Another 200 ms confirms handles 11 and 12, making 3 × 800 = 2400 bytes received.
    h.advanceBy(200'000);
    EXPECT_EQ(h.take(connection).size(), 2u);
    EXPECT_EQ(h.exchange.receivedData(id)->size(), 2400u);
    EXPECT_EQ(h.exchange.call(id)->maxUnconfirmedRequests, 3u);
}

TEST_F(ExchangeTest, RemoteHangupClearsTheB3ConnectionBeforeTheCall)
{
    CallId id = 0;
    connectedCall(id);
    // A network hangup on a connected call sends DISCONNECT_B3_IND first, then DISCONNECT_IND with
    // reason 0x3480, and both channels are free again.
    ASSERT_TRUE(h.exchange.hangup(id).ok());
    const auto messages = h.take(connection);
    ASSERT_EQ(ExchangeHarness::names(messages),
        (std::vector<std::string> { "DISCONNECT_B3_IND", "DISCONNECT_IND" }));
    EXPECT_EQ(u16At(messages[1].parameters, 4), 0x3480);
    EXPECT_EQ(h.exchange.status().freeChannels.at(0), 2u);
    EXPECT_FALSE(h.exchange.hangup(id).ok()) << "a call ends once";
}

TEST_F(ExchangeTest, OutgoingCallFollowsTheFarEndRule)
{
    struct Case {
        const char* number;
        FarEnd behaviour;
        unsigned freeChannels;
        std::vector<std::string> messages;
        uint16_t lastParameter; // cause octet of the INFO_IND or Reason of the DISCONNECT_IND
    };
    // setFarEnd gives numbers 111 to 444 their behaviour; the last case answers but finds no free
    // channel.
    const std::vector<Case> cases {
        { "111", FarEnd::Answer, 2, { "CONNECT_CONF", "INFO_IND", "CONNECT_ACTIVE_IND" }, 0 },
        { "222", FarEnd::Busy, 2, { "CONNECT_CONF", "INFO_IND", "DISCONNECT_IND" }, 0x34BB },
        { "333", FarEnd::Unknown, 2, { "CONNECT_CONF", "INFO_IND", "DISCONNECT_IND" }, 0x34B5 },
        { "444", FarEnd::Answer, 0, { "CONNECT_CONF", "INFO_IND", "DISCONNECT_IND" }, 0x34A2 },
    };
    for (const auto& c : cases) {
        h.exchange.setFarEnd(c.number, c.behaviour);
        // The free channel count is set for each case; the final case leaves it at 0, so later
        // dialling has to reset it.
        ASSERT_TRUE(h.exchange.setFreeChannels(c.freeChannels).ok());
        h.put(connection, command::Connect, subcommand::Req, 40, connectRequest(1, c.number));
        const auto messages = h.take(connection);
        ASSERT_EQ(ExchangeHarness::names(messages), c.messages) << c.number;
        // Every outgoing attempt starts with a CONNECT_CONF carrying info 0, even when the call
        // then fails.
        EXPECT_EQ(u16At(messages[0].parameters, 4), 0) << c.number;
        if (c.messages.back() == "DISCONNECT_IND") {
            EXPECT_EQ(u16At(messages[2].parameters, 4), c.lastParameter) << c.number;
            // For a failed call the INFO_IND has info number 0x0008 at offset 4 and its cause
            // octet at offset 7, after the PLCI, the info number and the structure length. The
            // octet equals the reason's low byte, except with no free channel, where the reason is
            // 0x34A2 but the INFO_IND carries 0x8A.
            EXPECT_EQ(u16At(messages[1].parameters, 4), 0x0008) << "a cause element first";
            EXPECT_EQ(messages[1].parameters.at(7),
                static_cast<uint8_t>(c.lastParameter == 0x34A2 ? 0x8A : c.lastParameter & 0xFF));
        } else {
            // For an answered call the INFO_IND reports 0x8001. The CONNECT_ACTIVE_IND's first
            // structure, from offset 4, is the connected number: length 4, the octet 0x81 and the
            // digits 111.
            EXPECT_EQ(u16At(messages[1].parameters, 4), 0x8001) << "ALERTING";
            const std::vector<uint8_t> connected(
                messages[2].parameters.begin() + 4, messages[2].parameters.begin() + 9);
            EXPECT_EQ(connected, (std::vector<uint8_t> { 4, 0x81, '1', '1', '1' }));
            const uint32_t plci = u32At(messages[0].parameters, 0);
            // The application clears the answered call itself and receives DISCONNECT_CONF
            // followed by DISCONNECT_IND.
            h.put(connection, command::Disconnect, subcommand::Req, 41, addressOnly(plci));
            EXPECT_EQ(ExchangeHarness::names(h.take(connection)),
                (std::vector<std::string> { "DISCONNECT_CONF", "DISCONNECT_IND" }));
        }
    }

    // The far end does not answer, with a 5 second limit; the last case left zero free channels,
    // hence the reset to 2.
    h.exchange.setFarEnd("555", FarEnd::NoAnswer, 5);
    ASSERT_TRUE(h.exchange.setFreeChannels(2).ok());
    h.put(connection, command::Connect, subcommand::Req, 42, connectRequest(1, "555"));
    // CONNECT_CONF and the first INFO_IND come at once. After 5 s, an INFO_IND with cause 0xBA and
    // a DISCONNECT_IND with reason 0x34BA follow.
    EXPECT_EQ(h.take(connection).size(), 2u);
    h.advanceBy(5'000'000);
    const auto timeout = h.take(connection);
    ASSERT_EQ(ExchangeHarness::names(timeout), (std::vector<std::string> { "INFO_IND", "DISCONNECT_IND" }));
    EXPECT_EQ(timeout[0].parameters.at(7), 0xBA);
    EXPECT_EQ(u16At(timeout[1].parameters, 4), 0x34BA);
}

TEST_F(ExchangeTest, DialledCallOpensItsOwnB3Connection)
{
    h.put(connection, command::Connect, subcommand::Req, 50, connectRequest(1, "777"));
    // No far-end rule is set for 777; only the PLCI from the first reply is used.
    const uint32_t plci = u32At(h.take(connection).at(0).parameters, 0);
    ByteWriter b3;
    // CONNECT_B3_REQ: the PLCI and an empty NCPI structure. The same bytes are sent again below to
    // test the second request.
    b3.u32(plci).emptyStructure();
    h.put(connection, command::ConnectB3, subcommand::Req, 51, b3.data());
    const auto opened = h.take(connection);
    ASSERT_EQ(ExchangeHarness::names(opened),
        (std::vector<std::string> { "CONNECT_B3_CONF", "CONNECT_B3_ACTIVE_IND" }));
    // The confirmation names the new NCCI (the PLCI with bit 16 set) with info 0, and the B3
    // connection becomes active without a response from the application.
    EXPECT_EQ(u32At(opened[0].parameters, 0), plci | 0x10000u);
    EXPECT_EQ(u16At(opened[0].parameters, 4), 0);
    h.put(connection, command::ConnectB3, subcommand::Req, 52, b3.data());
    EXPECT_EQ(u16At(h.take(connection).at(0).parameters, 4), 0x2001) << "one B3 connection per call";

    ByteWriter down;
    down.u32(plci | 0x10000u).emptyStructure();
    // DISCONNECT_B3_REQ addresses that NCCI and receives DISCONNECT_B3_CONF, then
    // DISCONNECT_B3_IND.
    h.put(connection, command::DisconnectB3, subcommand::Req, 53, down.data());
    EXPECT_EQ(ExchangeHarness::names(h.take(connection)),
        (std::vector<std::string> { "DISCONNECT_B3_CONF", "DISCONNECT_B3_IND" }));
}

TEST_F(ExchangeTest, WrongRequestsGetTheInfoOfAController)
{
    struct Case {
        const char* what;
        uint8_t command;
        std::vector<uint8_t> parameters;
        size_t infoOffset;
        uint16_t info;
    };
    ByteWriter listenTo3;
    // LISTEN_REQ for controller 3 with info mask 0, CIP mask 1 and the two empty structures.
    listenTo3.u32(3).u32(0).u32(1).u32(0).emptyStructure().emptyStructure();
    // infoOffset is where the Info sits in the confirmation: 4 after a PLCI or NCCI, and 6 for
    // DATA_B3_CONF, which has the data handle first. The short LISTEN_REQ ends inside the info
    // mask, and the CONNECT_REQ's called number structure claims 9 bytes when only 2 follow.
    const std::vector<Case> cases {
        { "LISTEN_REQ to a missing controller", command::Listen, listenTo3.data(), 4, 0x2001 },
        { "CONNECT_REQ to a missing controller", command::Connect, connectRequest(5, "1"), 4, 0x2002 },
        { "ALERT_REQ with an unknown PLCI", command::Alert, addressOnly(0x0501), 4, 0x2002 },
        { "DISCONNECT_REQ with an unknown PLCI", command::Disconnect, addressOnly(0x0701), 4, 0x2002 },
        { "DISCONNECT_B3_REQ with an unknown NCCI", command::DisconnectB3, addressOnly(0x00010501), 4,
            0x2003 },
        { "DATA_B3_REQ with an unknown NCCI", command::DataB3, dataB3Request(0x00010501, 0, 1), 6, 0x2003 },
        { "a request the controller does not offer", command::SelectBProtocol, addressOnly(0x0101), 4,
            0x1004 },
        { "LISTEN_REQ cut short", command::Listen, { 1, 0, 0, 0, 0x3F, 0 }, 4, 0x2007 },
        { "CONNECT_REQ with a struct running past the end", command::Connect,
            { 1, 0, 0, 0, 1, 0, 9, 0x80, '1' }, 4, 0x2007 },
    };
    for (const auto& c : cases) {
        // Every request uses message number 99, which its confirmation must echo.
        h.put(connection, c.command, subcommand::Req, 99, c.parameters);
        const auto reply = h.take(connection);
        ASSERT_EQ(reply.size(), 1u) << c.what;
        EXPECT_EQ(reply[0].subcommand, subcommand::Conf) << c.what;
        EXPECT_EQ(reply[0].number, 99) << c.what;
        EXPECT_EQ(u16At(reply[0].parameters, c.infoOffset), c.info) << c.what;
    }
    EXPECT_TRUE(h.link.closed.empty()) << "wrong requests are answered, not punished";
}

TEST_F(ExchangeTest, BrokenStreamClosesOnlyThatConnection)
{
    // Builds a bare 8-byte CAPI header with ApplID 1 and number 1. The length field need not match
    // the bytes, so a case can claim a different length.
    auto header = [](uint16_t length, uint8_t commandCode, uint8_t sub) {
        ByteWriter writer;
        writer.u16(length).u16(1).u8(commandCode).u8(sub).u16(1);
        return writer.take();
    };
    // Appends zero bytes so that the frame holds more than the message's length field claims.
    auto withTail = [](std::vector<uint8_t> bytes, size_t extra) {
        bytes.resize(bytes.size() + extra, 0);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
    };
    // Each stream breaks one rule. The first three are raw bytes that break the framing; the rest
    // are well-formed frames that hold a faulty message.
    const std::vector<Case> cases {
        { "frame type byte other than 0x80", { 0x81, 0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "frame shorter than a CAPI header", { 0x80, 0x04, 0x00, 1, 2, 3, 4 } },
        { "oversized frame", { 0x80, 0xFF, 0xFF } },
        { "command CAPI does not have", FrameDecoder::frame(header(8, 0x42, subcommand::Req)) },
        { "a confirmation from the application",
            FrameDecoder::frame(header(8, command::Listen, subcommand::Conf)) },
        { "message length beyond the frame",
            FrameDecoder::frame(header(40, command::Listen, subcommand::Req)) },
        { "bytes after a message",
            FrameDecoder::frame(withTail(header(8, command::Info, subcommand::Resp), 3)) },
    };
    for (const auto& c : cases) {
        uint16_t victimAppl = 0;
        // Registers a fresh victim for each case, so one case's closed connection cannot stand in
        // for another's.
        const ConnectionId victim = h.registerApplication(victimAppl);
        h.feed(victim, c.stream);
        EXPECT_TRUE(h.link.closed.count(victim)) << c.what;
        // FakeLink only records the close, so the test reports it to the Exchange, which drops the
        // victim's application and leaves just SetUp's.
        h.exchange.connectionClosed(victim);
        EXPECT_EQ(h.exchange.status().applications.size(), 1u) << c.what;
    }
    // This connection is opened but never registered.
    const ConnectionId unregistered = h.connect();
    h.put(unregistered, command::Listen, subcommand::Req, 1, addressOnly(1));
    EXPECT_TRUE(h.link.closed.count(unregistered)) << "a CAPI message before registration";

    // SetUp's connection stays open throughout and still receives calls.
    EXPECT_FALSE(h.link.closed.count(connection));
    CallId id = 0;
    ASSERT_TRUE(h.exchange.placeCall(incoming("1", "2"), id).ok());
    EXPECT_EQ(ExchangeHarness::names(h.take(connection)), std::vector<std::string> { "CONNECT_IND" });
}

TEST_F(ExchangeTest, InfoIndicationsFollowTheInfoMask)
{
    uint16_t monitorAppl = 0;
    const ConnectionId monitor = h.registerApplication(monitorAppl);
    // Info mask 0x3F leaves bit 6 clear, unlike the default 0x7F of listen.
    h.listen(monitor, 0x1FFF03FF, 0x3F); // everything but charging
    const CallId id = placeCall();
    h.take(connection);
    h.take(monitor);

    // Charge units reach SetUp's listener as INFO_IND 0x4000, whose structure from offset 7 is the
    // octet 0x80 followed by the count 12 in digits.
    ASSERT_TRUE(h.exchange.sendChargeUnits(id, 12).ok());
    const auto units = h.take(connection);
    ASSERT_EQ(ExchangeHarness::names(units), std::vector<std::string> { "INFO_IND" });
    EXPECT_EQ(u16At(units[0].parameters, 4), 0x4000);
    EXPECT_EQ(std::vector<uint8_t>(units[0].parameters.begin() + 7, units[0].parameters.end()),
        (std::vector<uint8_t> { 0x80, '1', '2' }))
        << "one octet, then the units in digits";
    EXPECT_TRUE(h.take(monitor).empty()) << "Info mask bit 6 (charging) is clear";

    // Cause, display and date/time reach the monitor in that order as info numbers 0x0008, 0x0024
    // and 0x0003, and the date/time text comes back as given.
    ASSERT_TRUE(h.exchange.sendCause(id, 0xBB).ok());
    ASSERT_TRUE(h.exchange.sendDisplay(id, "Hallo").ok());
    ASSERT_TRUE(h.exchange.sendDateTime(id, "13.12.26-10:15").ok());
    const auto infos = h.take(monitor);
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(u16At(infos[0].parameters, 4), 0x0008);
    EXPECT_EQ(infos[0].parameters.at(7), 0xBB);
    EXPECT_EQ(u16At(infos[1].parameters, 4), 0x0024);
    EXPECT_EQ(u16At(infos[2].parameters, 4), 0x0003);
    EXPECT_EQ(std::string(infos[2].parameters.begin() + 7, infos[2].parameters.end()), "13.12.26-10:15");
}

TEST_F(ExchangeTest, DtmfTravelsBothWaysOnAConnectedCall)
{
    CallId id = 0;
    const uint32_t ncci = connectedCall(id);
    // Digits from the network arrive as a FACILITY_IND on the NCCI, with selector 1 at offset 4
    // and the digits from offset 7.
    ASSERT_TRUE(h.exchange.sendDtmf(id, "12#").ok());
    const auto indication = h.take(connection);
    ASSERT_EQ(ExchangeHarness::names(indication), std::vector<std::string> { "FACILITY_IND" });
    EXPECT_EQ(u32At(indication[0].parameters, 0), ncci);
    EXPECT_EQ(u16At(indication[0].parameters, 4), 1);
    EXPECT_EQ(std::string(indication[0].parameters.begin() + 7, indication[0].parameters.end()), "12#");

    // Sends a FACILITY_REQ with selector 1 whose inner structure holds the function, two 16-bit
    // values of 40 and the digits. It returns the Info of the single reply, or 0xFFFF when none
    // came, so a missing reply fails the comparison instead of reading an empty list.
    auto facility = [&](uint16_t function, const std::string& digits) {
        ByteWriter inner;
        inner.u16(function).u16(40).u16(40).structure(std::vector<uint8_t>(digits.begin(), digits.end()));
        ByteWriter writer;
        writer.u32(ncci).u16(1).structure(inner.data());
        h.put(connection, command::Facility, subcommand::Req, 60, writer.take());
        const auto reply = h.take(connection);
        EXPECT_EQ(reply.size(), 1u);
        return reply.empty() ? uint16_t { 0xFFFF } : u16At(reply[0].parameters, 4);
    };
    // Function 3 passes the digits 47 to the call. Function 2 with no digits ends listening, after
    // which both sendDtmf calls fail.
    EXPECT_EQ(facility(3, "47"), 0);
    EXPECT_EQ(h.exchange.call(id)->dtmfFromApplication, "47");
    EXPECT_EQ(facility(2, ""), 0);
    EXPECT_FALSE(h.exchange.sendDtmf(id, "5").ok()) << "the application stopped listening";
    EXPECT_FALSE(h.exchange.sendDtmf(id, "5x").ok());
}

TEST_F(ExchangeTest, ApplicationThatGoesAwayClearsItsCall)
{
    CallId id = 0;
    connectedCall(id);
    // Closing the connection ends its call with NormalClearing, removes its application and frees
    // both B channels.
    h.exchange.connectionClosed(connection);
    EXPECT_EQ(h.exchange.call(id)->state, CallState::Ended);
    EXPECT_EQ(h.exchange.call(id)->cause, cause::NormalClearing);
    EXPECT_TRUE(h.exchange.status().applications.empty());
    EXPECT_EQ(h.exchange.status().freeChannels.at(0), 2u);
}

TEST_F(ExchangeTest, PlacingACallChecksItsNumbers)
{
    CallId id = 0;
    // Each call has one fault: a letter in the calling number, an empty called number, controller
    // 2 on a one-controller exchange, and CIP 0. None of them reaches the listener.
    EXPECT_FALSE(h.exchange.placeCall(incoming("12a", "5551"), id).ok());
    EXPECT_FALSE(h.exchange.placeCall(incoming("1", ""), id).ok());
    EXPECT_FALSE(
        h.exchange.placeCall(incoming("1", "5551", [](IncomingCall& c) { c.controller = 2; }), id).ok());
    EXPECT_FALSE(h.exchange.placeCall(incoming("1", "5551", [](IncomingCall& c) { c.cip = 0; }), id).ok());
    EXPECT_TRUE(h.take(connection).empty());
}

} // namespace
