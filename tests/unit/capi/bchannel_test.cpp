/*
 * Drives CAPIStreamLink through a fake CAPI driver by feeding it wire messages and inspecting what
 * it puts back. StreamProbe counts the link's callbacks, and its send and DTMF hooks still run the
 * base behaviour. The fixture's connect helper brings a call up to an active B3 connection before
 * a test begins. The tests cover opening B3 connections both ways, splitting queued data into
 * DATA_B3 blocks within a window of three unconfirmed blocks, and matching confirmations and
 * received blocks by NCCI. They also cover releasing a call whose far side stops confirming,
 * disconnection, facility messages, and limits on the data parameters.
 */
#include "capi/capistreamlink.h"
#include "unit/capi/capifixture.h"

#include <numeric>

using namespace capi;
using namespace capitest;

namespace {

// Counts how often each hook runs. The send and DTMF hooks forward to the base class so that the
// link keeps sending and handling digits.
class StreamProbe : public CAPIStreamLink {
public:
    using CAPIStreamLink::CAPIStreamLink;

    int established = 0;
    int b3Ended = 0;
    int sentAll = 0;
    int afterReceive = 0;
    int sendCalls = 0;
    std::vector<std::string> dtmf;

    void VerbindungIstAufgebaut() override { ++established; }
    void B3Beendet() override { ++b3Ended; }
    void DatenGesendet() override { ++sentAll; }
    void NachDatenEmpfang() override { ++afterReceive; }
    int SendeNaechstenBlock() override
    {
        ++sendCalls;
        return CAPIStreamLink::SendeNaechstenBlock();
    }
    void VerarbeiteDTMF(const std::string& digits) override
    {
        dtmf.push_back(digits);
        CAPIStreamLink::VerarbeiteDTMF(digits);
    }
};

// The NCCI's low word equals kPlci, so it belongs to this call. Other tests use 0x00010201, which
// differs in the low word, and 0x00020101, which differs in the high word.
constexpr uint32_t kPlci = 0x0101;
constexpr uint32_t kNcci = 0x00010101;

class BChannelTest : public CapiFixture {
protected:
    // Routes the link's trace into the fixture so that tests can look for texts with traced.
    BChannelTest() { link.setTrace(&trace); }

    // An incoming voice call answered, its B3 connection opened by the caller and active.
    void connect(StreamProbe& probe, uint32_t plci = kPlci, uint32_t ncci = kNcci)
    {
        // Steps the call from the incoming indication through its active state to an open and then
        // active B3 connection. Message numbers 2 to 4 are the ones the responses echo.
        dispatch(connectInd(plci, 16, number(0x81, "5551"), number(0x21, "30123", 0x80)));
        dispatch(wireMessage(wire::ConnectActive, wire::Ind, 2, cat({ le32(plci), { 0, 0, 0 } })));
        dispatch(wireMessage(wire::ConnectB3, wire::Ind, 3, cat({ le32(ncci), { 0 } })));
        dispatch(wireMessage(wire::ConnectB3Active, wire::Ind, 4, cat({ le32(ncci), { 0 } })));
        ASSERT_TRUE(probe.b3Active());
        // Drops the responses to these steps so that tests see only what the link puts afterwards.
        driver.clearPuts();
    }

    void confirm(uint16_t handle, uint16_t info = 0, uint32_t ncci = kNcci)
    {
        // DATA_B3_CONF parameters: NCCI, the block's handle and an Info value, where 0 is success.
        dispatch(wireMessage(wire::DataB3, wire::Conf, 0, cat({ le32(ncci), le16(handle), le16(info) })));
    }

    static std::vector<uint8_t> pattern(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        // Bytes are i * 7 cut to 8 bits, so a slice taken from the wrong offset does not match.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        return bytes;
    }

    std::vector<FakeCapiDriver::PutRecord> dataRequests() const
    {
        std::vector<FakeCapiDriver::PutRecord> found;
        for (const auto& put : driver.puts()) {
            // Bytes 4 and 5 hold command and subcommand, right after the 16-bit length and the
            // application id.
            if (put.message[4] == wire::DataB3 && put.message[5] == wire::Req)
                found.push_back(put);
        }
        return found;
    }

    StreamProbe link { access.get(), 0 };
};

} // namespace

TEST_F(BChannelTest, IncomingB3ConnectionIsAcceptedAndBecomesActive)
{
    dispatch(connectInd(kPlci, 16, number(0x81, "5551"), { 0 }));
    dispatch(wireMessage(wire::ConnectActive, wire::Ind, 2, cat({ le32(kPlci), { 0, 0, 0 } })));
    // A B3 connection for another call is not this link's.
    dispatch(wireMessage(wire::ConnectB3, wire::Ind, 3, cat({ le32(0x00010201), { 0 } })));
    EXPECT_FALSE(link.b3Connected());
    dispatch(wireMessage(wire::ConnectB3, wire::Ind, 3, cat({ le32(kNcci), { 0 } })));
    EXPECT_TRUE(link.b3Connected());
    EXPECT_EQ(link.NCCI(), kNcci);
    // 15 bytes: an 8-byte header (length, application 1, command, subcommand and message number 3
    // echoed from the indication), then the NCCI, reject 0 and an empty struct.
    EXPECT_EQ(putsOf(wire::ConnectB3, wire::Resp).at(0),
        cat({ le16(15), le16(1), { wire::ConnectB3, wire::Resp }, le16(3), le32(kNcci), le16(0), { 0 } }));
    dispatch(wireMessage(wire::ConnectB3Active, wire::Ind, 4, cat({ le32(kNcci), { 0 } })));
    EXPECT_EQ(link.established, 1);
    EXPECT_EQ(putsOf(wire::ConnectB3Active, wire::Resp).at(0),
        cat({ le16(12), le16(1), { wire::ConnectB3Active, wire::Resp }, le16(4), le32(kNcci) }));
}

TEST_F(BChannelTest, OutgoingCallOpensItsB3Connection)
{
    link.ConnectRequest("1111111", 1, 0, nullptr, 0);
    dispatch(wireMessage(wire::Connect, wire::Conf, 0, cat({ le32(kPlci), le16(0) })));
    dispatch(wireMessage(wire::ConnectActive, wire::Ind, 2, cat({ le32(kPlci), { 0, 0, 0 } })));
    const auto requests = putsOf(wire::ConnectB3, wire::Req);
    ASSERT_EQ(requests.size(), 1u);
    // The link picks the message number itself, so it is read back from byte 6 and echoed in the
    // confirmation below.
    EXPECT_EQ(requests[0],
        cat({ le16(13), le16(1), { wire::ConnectB3, wire::Req }, le16(requests[0][6]), le32(kPlci), { 0 } }));
    dispatch(wireMessage(wire::ConnectB3, wire::Conf, requests[0][6], cat({ le32(kNcci), le16(0) })));
    EXPECT_TRUE(link.b3Connected());
    EXPECT_EQ(link.NCCI(), kNcci);
    EXPECT_TRUE(traced("\n=> ConnectB3Request()"));
}

TEST_F(BChannelTest, QueuedDataGoesOutInBlocksWithinTheWindow)
{
    connect(link);
    const auto data = pattern(5000);
    EXPECT_EQ(link.queueSend(data), 1);
    auto requests = dataRequests();
    ASSERT_EQ(requests.size(), 3u);
    // 5000 bytes cut at the 2048-byte block size give 2048 + 2048 + 904.
    const size_t lengths[] = { 2048, 2048, 904 };
    size_t offset = 0;
    for (uint16_t i = 0; i < 3; ++i) {
        const auto& m = requests[i].message;
        // offset 0 length 30 (64-bit form), 8 NCCI, 12 32-bit pointer 0, 16 length, 18 handle,
        //        20 flags, 22 64-bit pointer
        EXPECT_EQ(m.size(), 30u);
        EXPECT_EQ(std::vector<uint8_t>(m.begin() + 8, m.begin() + 22),
            cat({ le32(kNcci), le32(0), le16(static_cast<uint16_t>(lengths[i])), le16(i), le16(0) }));
        EXPECT_EQ(requests[i].data,
            std::vector<uint8_t>(data.begin() + static_cast<long>(offset),
                data.begin() + static_cast<long>(offset + lengths[i])));
        offset += lengths[i];
    }
    EXPECT_EQ(link.unconfirmedBlocks(), 3u);
    EXPECT_TRUE(link.sendQueue().empty());

    // Confirmations arriving out of order are matched by handle. DatenGesendet fires only when the
    // last of the three is confirmed and the queue is empty.
    confirm(1);
    confirm(0);
    EXPECT_EQ(link.sentAll, 0);
    confirm(2);
    EXPECT_EQ(link.sentAll, 1);
    EXPECT_EQ(link.unconfirmedBlocks(), 0u);
}

TEST_F(BChannelTest, TheFourthBlockWaitsForAConfirmation)
{
    connect(link);
    // 8202 bytes make five blocks. Three fill the window and blocks of 2048 and 10 stay queued, so
    // SendeNaechstenBlock runs three times, not five.
    link.queueSend(pattern(4 * 2048 + 10));
    EXPECT_EQ(link.sendCalls, 3);
    EXPECT_EQ(dataRequests().size(), 3u);
    EXPECT_EQ(link.sendQueue().blockLengths(), (std::vector<size_t> { 2048, 10 }));

    // Each confirmation frees one place in the window and sends exactly one more block, with
    // handles 3 and then 4.
    confirm(0);
    EXPECT_EQ(link.sendCalls, 4);
    EXPECT_EQ(dataRequests().size(), 4u);
    confirm(1);
    EXPECT_EQ(dataRequests().size(), 5u);
    EXPECT_EQ(dataRequests()[4].data.size(), 10u);
    for (uint16_t handle = 2; handle < 5; ++handle)
        confirm(handle);
    EXPECT_EQ(link.sentAll, 1);
    // A text is queued with its terminating zero.
    link.queueSend("AT");
    // The 12-byte header plus 4 + 4 + 2 + 2 + 2 + 8 bytes of parameters would not fit the
    // comparison below, so only the data is checked here.
    EXPECT_EQ(dataRequests().back().data, (std::vector<uint8_t> { 'A', 'T', 0 }));
}

TEST_F(BChannelTest, FailedOrUnknownConfirmations)
{
    connect(link);
    link.queueSend(pattern(5 * 2048));
    confirm(7); // no block has handle 7
    EXPECT_EQ(link.LastInfo(), 0xEEFF);
    EXPECT_EQ(dataRequests().size(), 4u); // still Info 0: the next block goes out
    confirm(0, 0x3304);
    EXPECT_EQ(link.LastInfo(), 0x3304);
    EXPECT_EQ(dataRequests().size(), 4u); // an error stops the sending
    // Handles 0 to 3 went out; the failed confirmation still removes handle 0, leaving handles 1
    // to 3.
    EXPECT_EQ(link.unconfirmedBlocks(), 3u);
    EXPECT_TRUE(traced("\n=> HandleDataB3Conf(): Fehler beim Aufbau B-Kanal Ebene 2"));
    // A confirmation of another NCCI is not this link's.
    confirm(1, 0, 0x00020101);
    EXPECT_EQ(link.unconfirmedBlocks(), 3u);
}

TEST_F(BChannelTest, DataWaitsInTheQueueUntilTheB3ConnectionExists)
{
    link.queueSend(pattern(100));
    EXPECT_TRUE(dataRequests().empty());
    EXPECT_EQ(link.sendQueue().totalLength(), 100u);
    // Without a B3 connection, a direct request sends nothing and returns 0.
    EXPECT_EQ(link.DataB3Request(access->newDataBuffer(), 10), 0);
}

TEST_F(BChannelTest, ReceivedBlocksAreQueuedAndAnswered)
{
    connect(link);
    const auto data = pattern(300);
    // DATA_B3_IND parameters: NCCI, 32-bit pointer 0, length 300, handle 0x55 and flags 0. The 300
    // data bytes are delivered alongside the message.
    driver.deliverDataB3(wireMessage(wire::DataB3, wire::Ind, 9,
                             cat({ le32(kNcci), le32(0), le16(300), le16(0x55), le16(0) })),
        data);
    // Polls the link chain, which hands the delivered message to the link.
    LinkChain::GetAndDisp();
    std::vector<uint8_t> received(400);
    // The 400-byte buffer is larger than the block, so pop returns just the 300 bytes held.
    EXPECT_EQ(link.receiveQueue().pop(received), 300u);
    received.resize(300);
    EXPECT_EQ(received, data);
    EXPECT_EQ(link.afterReceive, 1);
    EXPECT_EQ(putsOf(wire::DataB3, wire::Resp).at(0),
        cat({ le16(14), le16(1), { wire::DataB3, wire::Resp }, le16(9), le32(kNcci), le16(0x55) }));
}

TEST_F(BChannelTest, WithOneB3LinkEveryBlockIsTaken)
{
    connect(link);
    // A lone B3 link takes the block even though 0x00070707 is not its NCCI.
    EXPECT_EQ(CAPIB3Link::count(), 1);
    driver.deliverDataB3(wireMessage(wire::DataB3, wire::Ind, 9,
                             cat({ le32(0x00070707), le32(0), le16(2), le16(3), le16(0) })),
        { 1, 2 });
    LinkChain::GetAndDisp();
    EXPECT_EQ(link.receiveQueue().totalLength(), 2u);
    // The response names the block's NCCI, so that the driver can free its buffer.
    EXPECT_EQ(putsOf(wire::DataB3, wire::Resp).at(0),
        cat({ le16(14), le16(1), { wire::DataB3, wire::Resp }, le16(9), le32(0x00070707), le16(3) }));

    // With a second B3 link the NCCI decides.
    StreamProbe second(access.get(), 0);
    // Constructing a second link raises the count. From then on the NCCI must match, and neither
    // link takes the block.
    EXPECT_EQ(CAPIB3Link::count(), 2);
    driver.deliverDataB3(wireMessage(wire::DataB3, wire::Ind, 10,
                             cat({ le32(0x00070707), le32(0), le16(2), le16(4), le16(0) })),
        { 1, 2 });
    LinkChain::GetAndDisp();
    EXPECT_EQ(link.receiveQueue().totalLength(), 2u);
    EXPECT_EQ(second.receiveQueue().totalLength(), 0u);
    EXPECT_TRUE(traced("nobody accepted!"));
    // Nobody's block is still answered with its handle, so that the driver frees its buffer.
    EXPECT_EQ(putsOf(wire::DataB3, wire::Resp).at(1),
        cat({ le16(14), le16(1), { wire::DataB3, wire::Resp }, le16(10), le32(0x00070707), le16(4) }));
}

TEST_F(BChannelTest, ReceivedBlockLongerThanRegisteredIsHeldToTheBlockSize)
{
    connect(link);
    // The driver holds a block in a buffer of the registered 2048 bytes, whatever the length
    // says and however much of the block arrived; nothing beyond that buffer is read.
    struct Case {
        uint16_t length;
        size_t arrived;
    };
    // Lengths 3000 and 0xFFFF both exceed the 2048-byte buffer, while 3000, 4 and 0 arrived bytes
    // cover more than, less than and none of it. Every case must queue exactly 2048 bytes.
    const Case cases[] = { { 3000, 3000 }, { 3000, 4 }, { 0xFFFF, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrived);
        link.receiveQueue().clear();
        driver.deliverDataB3(wireMessage(wire::DataB3, wire::Ind, 9,
                                 cat({ le32(kNcci), le32(0), le16(c.length), le16(1), le16(0) })),
            pattern(c.arrived));
        LinkChain::GetAndDisp();
        EXPECT_EQ(link.receiveQueue().totalLength(), 2048u);
    }
    // Every case is answered, one response per block.
    EXPECT_EQ(putsOf(wire::DataB3, wire::Resp).size(), std::size(cases));
}

TEST_F(BChannelTest, AnAddressInAMessageTheDriverDidNotPrepareIsNeverRead)
{
    connect(link);
    // Subcommand 0xA2 is an indication once masked, but the driver points only real
    // DATA_B3_IND at its buffers: these eight bytes are the far side's.
    dispatch(wireMessage(wire::DataB3, 0xA2, 9,
        cat({ le32(kNcci), le32(0), le16(2048), le16(1), le16(0), le32(0x00000056), le32(0x04000000) })));
    // Nothing is queued, yet the after-receive hook still runs once.
    EXPECT_EQ(link.receiveQueue().totalLength(), 0u);
    EXPECT_EQ(link.afterReceive, 1);
}

TEST_F(BChannelTest, AFarSideThatStopsConfirmingIsReleasedAndTraced)
{
    connect(link);
    link.queueSend(pattern(5000)); // three blocks in flight
    auto releases = [&] { return putsOf(wire::Disconnect, wire::Req).size(); };
    // One tick short of the limit, with three blocks unconfirmed, nothing is released.
    services.ticks.advance(CAPIB3Link::kDataConfirmLimit - 1);
    LinkChain::GetAndDisp();
    EXPECT_EQ(releases(), 0u);

    // A confirmation is progress: the wait starts again.
    confirm(0);
    services.ticks.advance(CAPIB3Link::kDataConfirmLimit - 1);
    LinkChain::GetAndDisp();
    EXPECT_EQ(releases(), 0u);
    // The tick that reaches the limit since the last confirmation releases the call with a
    // DISCONNECT_REQ, while handles 1 and 2 stay unconfirmed.
    services.ticks.advance(1);
    LinkChain::GetAndDisp();
    EXPECT_EQ(releases(), 1u);
    EXPECT_TRUE(traced("=> Datenfenster: 2 Bloecke seit 10000 ms ohne DATA_B3_CONF, Ruf wird abgebaut"));
    EXPECT_EQ(link.unconfirmedBlocks(), 2u);

    // Once per wait, not on every round; again when the call does not end.
    LinkChain::GetAndDisp();
    EXPECT_EQ(releases(), 1u);
    services.ticks.advance(CAPIB3Link::kDataConfirmLimit);
    LinkChain::GetAndDisp();
    EXPECT_EQ(releases(), 2u);

    // Its end frees the window, and nothing more is released.
    dispatch(wireMessage(wire::DisconnectB3, wire::Ind, 11, cat({ le32(kNcci), le16(0), { 0 } })));
    dispatch(wireMessage(wire::Disconnect, wire::Ind, 12, cat({ le32(kPlci), le16(0) })));
    // DISCONNECT_B3_IND sends a DISCONNECT_REQ of its own (see the next test), so the count is
    // taken only after the end of the call.
    const size_t afterEnd = releases();
    services.ticks.advance(CAPIB3Link::kDataConfirmLimit);
    LinkChain::GetAndDisp();
    EXPECT_EQ(releases(), afterEnd);
}

TEST_F(BChannelTest, EndOfTheB3ConnectionAlwaysClearsTheCall)
{
    connect(link);
    // 3000 bytes go out as two blocks of 2048 and 952 before the end arrives.
    link.queueSend(pattern(3000));
    // The reason 0x3301 is what the link turns into the text traced below.
    dispatch(wireMessage(wire::DisconnectB3, wire::Ind, 11, cat({ le32(kNcci), le16(0x3301), { 0 } })));
    EXPECT_FALSE(link.b3Connected());
    EXPECT_FALSE(link.b3Active());
    EXPECT_EQ(link.b3Ended, 1);
    EXPECT_EQ(link.unconfirmedBlocks(), 0u);
    ASSERT_EQ(driver.puts().size(), 4u); // two data blocks, then the two answers
    EXPECT_EQ(driver.puts()[2].message,
        cat({ le16(12), le16(1), { wire::DisconnectB3, wire::Resp }, le16(11), le32(kNcci) }));
    EXPECT_EQ(driver.puts()[3].message[4], wire::Disconnect);
    EXPECT_EQ(driver.puts()[3].message[5], wire::Req);
    EXPECT_EQ(link.state(), LinkState::Disconnecting);
    EXPECT_TRUE(traced("\n=> HandleDisconnectB3Ind(): Fehler beim Aufbau D-Kanal Ebene 1"));
}

TEST_F(BChannelTest, OwnDisconnectOfTheB3Connection)
{
    // Without a B3 connection there is nothing to disconnect and 0 is returned. With one, the call
    // returns 1 and sends a 13-byte request: the header, the NCCI and an empty struct.
    EXPECT_EQ(link.DisconnectB3Request(), 0);
    connect(link);
    EXPECT_EQ(link.DisconnectB3Request(), 1);
    EXPECT_TRUE(link.disconnectingB3());
    EXPECT_EQ(putsOf(wire::DisconnectB3, wire::Req).at(0).size(), 13u);
    dispatch(wireMessage(wire::DisconnectB3, wire::Conf, 0, cat({ le32(kNcci), le16(0) })));
    // Only the indication ends the B3 connection, and the link then clears the call with a single
    // DISCONNECT_REQ.
    dispatch(wireMessage(wire::DisconnectB3, wire::Ind, 12, cat({ le32(kNcci), le16(0), { 0 } })));
    EXPECT_FALSE(link.disconnectingB3());
    EXPECT_EQ(putsOf(wire::Disconnect, wire::Req).size(), 1u);
}

TEST_F(BChannelTest, DtmfDigitsReachTheirHookAndEveryFacilityIndicationIsAnswered)
{
    connect(link);
    // Selector 1 carries the digits in a struct of length 4. The later selector 3 message with {2,
    // 0, 0} is not DTMF and is only answered.
    dispatch(
        wireMessage(wire::Facility, wire::Ind, 13, cat({ le32(kPlci), le16(1), { 4, '1', '2', '3', '#' } })));
    dispatch(wireMessage(wire::Facility, wire::Ind, 14, cat({ le32(kPlci), le16(3), { 2, 0, 0 } })));
    EXPECT_EQ(link.dtmf, std::vector<std::string> { "123#" });
    const auto responses = putsOf(wire::Facility, wire::Resp);
    ASSERT_EQ(responses.size(), 2u);
    // Echoes message number 13 and selector 1 with an empty struct: 8 + 4 + 2 + 1 = 15 bytes.
    EXPECT_EQ(responses[0],
        cat({ le16(15), le16(1), { wire::Facility, wire::Resp }, le16(13), le32(kPlci), le16(1), { 0 } }));
    EXPECT_TRUE(traced("HandleFacInd(): Selector: 1, len: 4\n"));
    EXPECT_TRUE(traced("VerarbeiteDTMF: 123#\n"));
}

TEST_F(BChannelTest, SupplementaryServicesConfirmationIsTraced)
{
    connect(link);
    // Get Supported Services: function 0, then Supplementary Service Info and the service bits.
    dispatch(wireMessage(wire::Facility, wire::Conf, 0,
        cat({ le32(kPlci), le16(0), le16(3), { 9 }, le16(0), { 6 }, le16(0x0001), le32(0x000A1234) })));
    EXPECT_TRUE(traced("HandleFacConf(): Info: 0x0000, Selector: 3, len: 9\n"
                       "SuppSrvInfo: 0x0001, SuppServices (lower word): 0x000a1234\n"));
    // An Info other than 0 with an empty struct is traced with length 0 and followed by a blank
    // line.
    dispatch(wireMessage(wire::Facility, wire::Conf, 0, cat({ le32(kPlci), le16(0x300B), le16(1), { 0 } })));
    EXPECT_TRUE(traced("HandleFacConf(): Info: 0x300B, Selector: 1, len: 0\n\n"));
}

TEST_F(BChannelTest, DataParametersChangeOnlyWithoutACall)
{
    // Accepted without a call: blocks of 1000 bytes and a window of 3.
    EXPECT_EQ(link.setDataParameters(1000, 3), 1);
    EXPECT_EQ(link.blockLength(), 1000);
    connect(link);
    // Refused during the call, so 5000 bytes still go out as 1000-byte blocks, three in flight and
    // two queued.
    EXPECT_EQ(link.setDataParameters(512, 2), 0);
    link.queueSend(pattern(5000));
    ASSERT_EQ(dataRequests().size(), 3u);
    EXPECT_EQ(dataRequests()[0].data.size(), 1000u);
    EXPECT_EQ(link.sendQueue().blockLengths(), (std::vector<size_t> { 1000, 1000 }));
}

TEST_F(BChannelTest, ABlockLongerThanADataBufferIsSentInPieces)
{
    // Blocks of 4096 with a window of one are accepted, yet a single request carries at most the
    // 2048-byte data buffer.
    ASSERT_EQ(link.setDataParameters(4096, 1), 1);
    connect(link);
    const auto data = pattern(4096);
    link.queueSend(data);
    ASSERT_EQ(dataRequests().size(), 1u);
    EXPECT_EQ(dataRequests()[0].data.size(), 2048u);
    // Confirming the first piece sends the remaining 2048 bytes of the same block.
    confirm(0);
    ASSERT_EQ(dataRequests().size(), 2u);
    EXPECT_EQ(dataRequests()[1].data, std::vector<uint8_t>(data.begin() + 2048, data.end()));
}

TEST_F(BChannelTest, ResetB3IndicationIsAnswered)
{
    connect(link);
    // Command 0x01 with only the NCCI as parameter; the 12-byte response repeats message number 15
    // and the NCCI.
    dispatch(wireMessage(0x01, wire::Ind, 15, le32(kNcci)));
    EXPECT_EQ(putsOf(0x01, wire::Resp).at(0),
        cat({ le16(12), le16(1), { 0x01, wire::Resp }, le16(15), le32(kNcci) }));
}

TEST(BChannelDeath, DataParametersBeyondTheRegistrationAreAProgrammingError)
{
    // The threadsafe style runs the death test in a freshly started copy of the test binary rather
    // than a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::ScopedServices services;
    FakeCapiDriver driver;
    CAPIAccess access(10, 1, 3, 2048, 3, nullptr);
    CAPIStreamLink link(&access, 0);
    // The abort message must contain the failed check naming GetMaxCountB3Blocks and the unit; the
    // parentheses are escaped for the regular expression.
    EXPECT_DEATH(link.setDataParameters(4096, 2), "GetMaxCountB3Blocks\\(\\)\\)\\), unit isdnlink");
}
