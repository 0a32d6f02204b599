/*
 * Checks how LinkChain::GetAndDisp takes one message from the driver, decodes it from CAPI 2.0
 * numbering into internal command codes, and offers it to the links in chain order until a handler
 * accepts it. ProbeLink records each handler call and counts MessageVerarbeitet, which runs only
 * on the accepting link, so a test can tell "saw" from "took". Requests get fresh message numbers
 * and set ExpectedConfirm, and a confirmation is offered only to links that await it or hold a
 * PLCI. Further tests cover the trace dump, short or overclaiming messages, nested dispatch,
 * refused puts and unlinking on destruction.
 */
#include "base/bytereader.h"
#include "capi/capiaccess.h"
#include "capi/capilink.h"
#include "capi/linkchain.h"
#include "capi/tracelog.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/capi/capitestutil.h"
#include "unit/capi/fakecapidriver.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace capi;
using namespace capitest;

namespace {

// A link whose handlers record what reached them. INFO_IND is answered like the signalling
// link does (INFO_RESP with the address); confirmations and DISCONNECT_IND are taken for the
// link's own PLCI only.
class ProbeLink final : public CAPILink {
public:
    using CAPILink::CAPILink;

    // Command and subcommand as the link received them, in internal numbering: wire INFO 0x08/0x82
    // arrives as 0x07/2.
    struct Seen {
        std::string handler;
        uint8_t command;
        uint8_t subcommand;
        uint16_t number;
    };
    std::vector<Seen> seen;
    // Rises only on the link that accepted the message; a link that saw and refused it stays at 0.
    int processed = 0;
    // Runs after the INFO_RESP is sent; used to re-enter GetAndDisp from inside a handler.
    std::function<void()> onInfo;

    // Fakes a connected link with this PLCI, which changes which confirmations and DISCONNECT_INDs
    // it accepts.
    void hold(uint32_t plci)
    {
        m_PLCI = plci;
        m_LinkConnected = true;
    }

    bool HandleInfoInd(const CapiMessage& m) override
    {
        record("InfoInd", m);
        // The first 4 parameter bytes are the address, echoed in the response.
        const uint32_t address = base::ByteReader(m.parameters).u32();
        sendSimple(Command::Info, SubCommand::Response, address);
        if (onInfo)
            onInfo();
        return true;
    }
    bool HandleConnectConf(const CapiMessage& m) override
    {
        record("ConnectConf", m);
        // Accepted when no connection is held, otherwise only for the held PLCI.
        return !m_LinkConnected || base::ByteReader(m.parameters).u32() == m_PLCI;
    }
    bool HandleListenConf(const CapiMessage& m) override
    {
        record("ListenConf", m);
        return true;
    }
    bool HandleDisconnectInd(const CapiMessage& m) override
    {
        record("DisconnectInd", m);
        // Refusing passes the indication on to the next link in the chain.
        return m_LinkConnected && base::ByteReader(m.parameters).u32() == m_PLCI;
    }
    bool HandleManufacConf(const CapiMessage& m) override
    {
        record("ManufacConf", m);
        return true;
    }
    bool HandleTrashListenConf(const CapiMessage& m) override
    {
        record("TrashListenConf", m);
        return true;
    }
    void MessageVerarbeitet() override { ++processed; }

private:
    void record(const char* name, const CapiMessage& m)
    {
        seen.push_back({ name, m.command, m.subcommand, m.number });
    }
};

// Members die in reverse order: the trace closes before its directory is removed, and the access
// releases its ApplID before the driver goes.
class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest()
    {
        // Wider than 16 bits; only the low half, 0x0005, appears in the header bytes of every put.
        driver.setApplId(0x10005);
        access = std::make_unique<CAPIAccess>(10, 1, 3, 2048, 3, nullptr);
    }

    std::string traceText() const { return readFile(dir / "t.trc"); }

    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    FakeCapiDriver driver;
    std::unique_ptr<CAPIAccess> access;
    TraceLog trace { dir / "t.trc" };
};

const uint32_t kPlci = 0x0101;

} // namespace

// The listen request takes number 0 and the alert request 1; the INFO_RESP instead reuses the
// indication's 0x4321.
TEST_F(DispatcherTest, RequestsTakeFreshNumbersResponsesRepeatTheIndications)
{
    ProbeLink link(access.get(), 0);
    link.setTrace(&trace);
    EXPECT_EQ(link.controller(), 1);

    link.sendSimple(
        Command::Listen, SubCommand::Request, 1); // LISTEN_REQ would be longer; only the header matters
    link.sendSimple(Command::Alert, SubCommand::Request, kPlci);
    EXPECT_EQ(link.ExpectedConfirm(), Command::Alert);
    driver.deliver(wireMessage(0x08, 0x82, 0x4321, cat({ le32(0), le16(0x18), { 0 } })));
    LinkChain::GetAndDisp();

    const auto& puts = driver.puts();
    // Listen request, alert request, info response, in that order.
    ASSERT_EQ(puts.size(), 3u);
    // offset:            0-1 length  2-3 ApplID   4 cmd 5 sub  6-7 number  8.. PLCI
    EXPECT_EQ(puts[1].message, cat({ le16(13), le16(0x0005), { 0x01, 0x80 }, le16(1), le32(kPlci), { 0 } }));
    EXPECT_EQ(puts[0].message[6], 0);
    // The INFO_RESP carries the indication's number and leaves in CAPI 2.0 numbering.
    EXPECT_EQ(puts[2].message, cat({ le16(12), le16(0x0005), { 0x08, 0x83 }, le16(0x4321), le32(0) }));
    EXPECT_EQ(link.ExpectedConfirm(), NoConfirmPending);
    EXPECT_NE(traceText().find("<<-0 PutMessage( CAPI_RESET_B3, CAPI_SUB_REQUEST )"), std::string::npos);
    EXPECT_NE(traceText().find("<<-0 PutMessage( CAPI_INFO, CAPI_SUB_RESPONSE )"), std::string::npos);
}

TEST_F(DispatcherTest, InfoIndicationReachesTheInfoSlotInInternalNumbering)
{
    ProbeLink link(access.get(), 0);
    driver.deliver(wireMessage(0x08, 0x82, 7, cat({ le32(0), le16(0x0008), { 2, 0x80, 0x90 } })));
    LinkChain::GetAndDisp();
    ASSERT_EQ(link.seen.size(), 1u);
    EXPECT_EQ(link.seen[0].handler, "InfoInd");
    EXPECT_EQ(link.seen[0].command, 0x07);
    EXPECT_EQ(link.seen[0].subcommand, 2);
    EXPECT_EQ(link.IndicationNumber(), 7);
    EXPECT_EQ(link.processed, 1);
    ASSERT_EQ(driver.puts().size(), 1u);
    EXPECT_EQ(driver.puts()[0].message[4], 0x08);
    EXPECT_EQ(driver.puts()[0].message[5], 0x83);
}

// Each call dispatches one message; both go to the first link, which was built first and is first
// in the chain and accepts every INFO_IND, so the second link sees nothing.
TEST_F(DispatcherTest, OneCallDispatchesOneMessage)
{
    ProbeLink first(access.get(), 0);
    ProbeLink second(access.get(), 0);
    driver.deliver(wireMessage(0x08, 0x82, 1, cat({ le32(0), le16(0x18), { 0 } })));
    driver.deliver(wireMessage(0x08, 0x82, 2, cat({ le32(0), le16(0x18), { 0 } })));
    LinkChain::GetAndDisp();
    EXPECT_EQ(first.seen.size() + second.seen.size(), 1u);
    EXPECT_EQ(driver.queued(), 1u);
    LinkChain::GetAndDisp();
    EXPECT_EQ(driver.queued(), 0u);
    ASSERT_EQ(first.seen.size(), 2u);
    EXPECT_EQ(first.seen[1].number, 2);
    EXPECT_TRUE(second.seen.empty());
}

TEST_F(DispatcherTest, ConfirmationWithoutRequestIsRefusedAndOfferedOn)
{
    ProbeLink idle(access.get(), 0);
    idle.setTrace(&trace);
    ProbeLink dialling(access.get(), 0);
    // 8 + 4: header plus the 4-byte value written next; PutMessage then sets ExpectedConfirm to
    // Connect.
    auto out = dialling.build(Command::Connect, SubCommand::Request, 8 + 4);
    out.parameters.u32(1);
    dialling.PutMessage(out.message);
    EXPECT_EQ(dialling.ExpectedConfirm(), Command::Connect);

    driver.deliver(wireMessage(0x02, 0x81, 0, cat({ le32(kPlci), le16(0) })));
    // The idle link awaits nothing, so it neither sees nor takes the confirmation and traces it as
    // unrequested; the dialling link takes it.
    LinkChain::GetAndDisp();
    EXPECT_TRUE(idle.seen.empty());
    EXPECT_EQ(idle.processed, 0);
    ASSERT_EQ(dialling.seen.size(), 1u);
    EXPECT_EQ(dialling.seen[0].handler, "ConnectConf");
    EXPECT_EQ(dialling.processed, 1);
    EXPECT_NE(
        traceText().find("\n\n===> Confirm ohne Anfrage: CAPI_CONNECT, CAPI_SUB_CONFIRM"), std::string::npos);
}

// The link awaits ALERT, so a LISTEN_CONF is refused without the unrequested trace and the
// dispatcher reports that nobody accepted it.
TEST_F(DispatcherTest, ConfirmationOfAnotherCommandIsRefusedSilentlyUnlessAPlciIsHeld)
{
    ProbeLink waiting(access.get(), 0);
    waiting.setTrace(&trace);
    waiting.sendSimple(Command::Alert, SubCommand::Request, 0);
    driver.deliver(wireMessage(0x05, 0x81, 0, cat({ le32(1), le16(0) })));
    LinkChain::GetAndDisp();
    EXPECT_TRUE(waiting.seen.empty());
    EXPECT_EQ(traceText().find("Confirm ohne Anfrage"), std::string::npos);
    EXPECT_NE(traceText().find("nobody accepted!"), std::string::npos);

    // Once a PLCI is held, the same confirmation is handed to ListenConf and accepted.
    waiting.hold(kPlci);
    driver.deliver(wireMessage(0x05, 0x81, 0, cat({ le32(1), le16(0) })));
    LinkChain::GetAndDisp();
    ASSERT_EQ(waiting.seen.size(), 1u);
    EXPECT_EQ(waiting.seen[0].handler, "ListenConf");
}

TEST_F(DispatcherTest, DisconnectIndicationGoesToTheLinkHoldingThePlci)
{
    ProbeLink first(access.get(), 0);
    ProbeLink second(access.get(), 0);
    first.hold(0x0101);
    second.hold(0x0201);
    driver.deliver(wireMessage(0x04, 0x82, 9, cat({ le32(0x0201), le16(0x3490) })));
    LinkChain::GetAndDisp();
    // The first link saw the indication but refused it, since 0x0201 is not its PLCI, so only the
    // second counts it processed.
    ASSERT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(first.processed, 0);
    ASSERT_EQ(second.seen.size(), 1u);
    EXPECT_EQ(second.processed, 1);
    // Both saw the indication, so both remember its number.
    EXPECT_EQ(first.IndicationNumber(), 9);
    EXPECT_EQ(second.IndicationNumber(), 9);
}

// LISTEN_IND has no handler; the first link consumes it, counts it processed and traces an
// unknown-message error.
TEST_F(DispatcherTest, MessageWithoutHandlerIsConsumedByTheFirstLink)
{
    ProbeLink first(access.get(), 0);
    first.setTrace(&trace);
    ProbeLink second(access.get(), 0);
    driver.deliver(wireMessage(0x05, 0x82, 1, {})); // there is no LISTEN_IND
    LinkChain::GetAndDisp();
    EXPECT_EQ(first.processed, 1);
    EXPECT_EQ(second.processed, 0);
    EXPECT_NE(traceText().find("\n\n===> Fehler: unbekannte Message( CAPI_LISTEN, CAPI_SUB_INDICATION )"),
        std::string::npos);
}

TEST_F(DispatcherTest, ManufacturerConfirmationIsSplitByItsFirstParameterByte)
{
    ProbeLink link(access.get(), 0);
    link.hold(kPlci);
    // First parameter byte 18 goes to TrashListenConf; 19, or no byte at all, goes to ManufacConf.
    driver.deliver(wireMessage(0xFF, 0x81, 0, { 18, 0, 0, 0 }));
    driver.deliver(wireMessage(0xFF, 0x81, 0, { 19, 0, 0, 0 }));
    driver.deliver(wireMessage(0xFF, 0x81, 0, {})); // no parameter byte at all
    for (int i = 0; i < 3; ++i)
        LinkChain::GetAndDisp();
    ASSERT_EQ(link.seen.size(), 3u);
    EXPECT_EQ(link.seen[0].handler, "TrashListenConf");
    EXPECT_EQ(link.seen[1].handler, "ManufacConf");
    EXPECT_EQ(link.seen[2].handler, "ManufacConf");
}

// The dump lists the parameter bytes only, 16 per line under a decimal offset row, each byte in
// hex followed by a space.
TEST_F(DispatcherTest, TakenMessageIsDumpedWithoutHeadersBetweenItsLines)
{
    ProbeLink link(access.get(), 0);
    link.setTrace(&trace);
    std::vector<uint8_t> parameters = cat({ le32(0), le16(0x0024), { 13 } });
    for (uint8_t i = 0; i < 13; ++i)
        parameters.push_back(static_cast<uint8_t>('A' + i));
    // 20 = 4 address + 2 info number + 1 length + 13 letters, so the dump wraps after 16 with 4
    // left.
    ASSERT_EQ(parameters.size(), 20u);
    driver.deliver(wireMessage(0x08, 0x82, 1, parameters));
    LinkChain::GetAndDisp();
    const std::string expected = "\n\n-<Message Dump>--------------------------------\n"
                                 "00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15\n"
                                 "00 00 00 00 24 00 0D 41 42 43 44 45 46 47 48 49 \n"
                                 "4A 4B 4C 4D \n"
                                 "-----------------------------------------------\n";
    const std::string text = traceText();
    const auto dump = text.find(expected);
    ASSERT_NE(dump, std::string::npos) << text;
    // The next entry has a header again, then the ProcessMessage line.
    const std::string after = text.substr(dump + expected.size());
    // 81 = newline + 79 dashes + newline, the next entry's header.
    EXPECT_EQ(after.substr(0, 81), "\n" + std::string(79, '-') + "\n");
    EXPECT_NE(after.find("< Ticks: "), std::string::npos);
    EXPECT_TRUE(after.ends_with(
        "Ticks: 1000 :: 0,  0,  0,  0\n0->> ProcessMessage( CAPI_INFO, CAPI_SUB_INDICATION )"))
        << after;
}

TEST_F(DispatcherTest, MessageShorterThanItsHeaderEndsTheDispatch)
{
    ProbeLink link(access.get(), 0);
    // Only 6 bytes, less than the 8-byte header: the call ends without dispatch, yet the message
    // leaves the queue.
    driver.deliver({ 6, 0, 5, 0, 0x08, 0x82 });
    driver.deliver(wireMessage(0x08, 0x82, 1, cat({ le32(0), le16(0x18), { 0 } })));
    LinkChain::GetAndDisp();
    EXPECT_TRUE(link.seen.empty());
    EXPECT_EQ(driver.queued(), 1u);
    LinkChain::GetAndDisp();
    EXPECT_EQ(link.seen.size(), 1u);
}

TEST_F(DispatcherTest, MessageIsReadOnlyWithinTheBytesThatArrived)
{
    // INFO_IND: address, info number and an info element that claims 20 bytes and brings 2.
    const std::vector<uint8_t> infoInd
        = wireMessage(0x08, 0x82, 1, cat({ le32(0), le16(0x18), { 20, 'A', 'B' } }));
    ASSERT_EQ(infoInd.size(), 17u);
    struct Case {
        uint16_t claimed;
        size_t message; // bytes the decoded message spans
        std::string dump; // its parameters as the trace dumps them
    };
    const Case cases[] = {
        { 400, 17, "00 00 00 00 18 00 14 41 42 " }, // claims more than arrived
        { 12, 12, "00 00 00 00 " }, // claims less: the bytes behind it belong to no message
        { 6, 6, "" }, // claims less than its own header: no parameters
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.claimed);
        // A buffer exactly as long as what arrived, so that any read past it is caught.
        auto arrived = std::make_unique<uint8_t[]>(infoInd.size());
        std::copy(infoInd.begin(), infoInd.end(), arrived.get());
        // Overwrites the little-endian length field with the claimed value; length keeps it, but
        // whole never exceeds the bytes that arrived.
        arrived[0] = static_cast<uint8_t>(c.claimed);
        arrived[1] = static_cast<uint8_t>(c.claimed >> 8);

        const CapiMessage message = CapiMessage::decode({ arrived.get(), infoInd.size() });
        EXPECT_EQ(message.length, c.claimed);
        EXPECT_EQ(message.whole.data(), arrived.get());
        // whole spans the smaller of claimed and arrived: 400 gives 17, 12 gives 12, 6 gives 6.
        EXPECT_EQ(message.whole.size(), c.message);

        // Taken by a link with a trace, every parameter byte is read for the dump.
        const auto path = dir / ("case" + std::to_string(i) + ".trc");
        TraceLog caseTrace(path);
        ProbeLink link(access.get(), 0);
        link.setTrace(&caseTrace);
        // Called directly, without the chain; the INFO_IND handler accepts.
        EXPECT_TRUE(link.ProcessMessage(message));
        const std::string text = readFile(path);
        // Parameters are the bytes of whole after the 8-byte header: 9 for 17, 4 for 12, none for
        // 6.
        EXPECT_NE(text.find("15\n" + c.dump + "\n---"), std::string::npos) << text;
    }
}

// The inner GetAndDisp returns at once, so only the first message is handled and the second stays
// queued; the dispatching flag is clear afterwards.
TEST_F(DispatcherTest, NestedDispatchReturnsAtOnce)
{
    ProbeLink link(access.get(), 0);
    link.onInfo = [] { LinkChain::GetAndDisp(); };
    driver.deliver(wireMessage(0x08, 0x82, 1, cat({ le32(0), le16(0x18), { 0 } })));
    driver.deliver(wireMessage(0x08, 0x82, 2, cat({ le32(0), le16(0x18), { 0 } })));
    LinkChain::GetAndDisp();
    EXPECT_EQ(link.seen.size(), 1u);
    EXPECT_EQ(driver.queued(), 1u);
    EXPECT_FALSE(LinkChain::dispatching());
}

TEST_F(DispatcherTest, LinksOfAnUnregisteredAccessFetchNothing)
{
    driver.refuseRegister(0x1001);
    CAPIAccess unregistered(10, 1, 3, 2048, 3, nullptr);
    ProbeLink link(&unregistered, 0);
    // A link on an unregistered access is inactive, so dispatch never waits on the driver for it.
    EXPECT_FALSE(link.active());
    const int before = driver.waitCalls();
    LinkChain::GetAndDisp();
    EXPECT_EQ(driver.waitCalls(), before);
}

TEST_F(DispatcherTest, RefusedPutIsTracedOnly)
{
    ProbeLink link(access.get(), 0);
    link.setTrace(&trace);
    driver.refusePut(0x1103);
    auto out = link.build(Command::Disconnect, SubCommand::Request);
    out.parameters.u32(kPlci);
    // A refused put returns 1 and only traces; ExpectedConfirm is still set to Disconnect.
    EXPECT_EQ(link.PutMessage(out.message), 1);
    EXPECT_EQ(link.ExpectedConfirm(), Command::Disconnect);
    EXPECT_NE(traceText().find("\n==> PutMessage( .. ): Message-Queue voll"), std::string::npos);
}

TEST_F(DispatcherTest, CalcMsgLengthTracesInvalidArguments)
{
    ProbeLink link(access.get(), 0);
    link.setTrace(&trace);
    // Subcommand 0x03 is rejected with -1 and traced, while 0x00 yields 26.
    EXPECT_EQ(link.CalcMsgLength(0x05, 0x03), -1);
    EXPECT_EQ(link.CalcMsgLength(0x05, 0x00), 26);
    EXPECT_NE(traceText().find("CalcMsgLength( 5, 3 ): invalid arguments"), std::string::npos);
}

TEST_F(DispatcherTest, LinksLeaveTheChainWhenDestroyed)
{
    auto first = std::make_unique<ProbeLink>(access.get(), 0);
    ProbeLink second(access.get(), 1);
    // The chain runs in construction order; destroying a link unlinks it and the next becomes
    // first.
    EXPECT_EQ(LinkChain::first(), first.get());
    EXPECT_EQ(first->next(), &second);
    first.reset();
    EXPECT_EQ(LinkChain::first(), &second);
    EXPECT_EQ(second.next(), nullptr);
}
