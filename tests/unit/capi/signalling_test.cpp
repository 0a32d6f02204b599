/*
 * Tests the CAPI signalling link by dispatching wire messages to it and checking the bytes it puts
 * back through the fixture's driver, the state it reaches and the lines it writes to the trace.
 * RecordingLink overrides the link's hooks so each test can see the decoded numbers, services,
 * info texts, causes and charge units that reach them. Some hooks also call the base so its trace
 * lines are still written. Several tests build more than one link on the same access. They check
 * that a message for a PLCI reaches only the link that holds it, and that indications no link
 * takes are still answered.
 */
#include "capi/capilink.h"
#include "unit/capi/capifixture.h"

#include <optional>

using namespace capi;
using namespace capitest;

namespace {

// A signalling link whose hooks record what reached them; AnkommenderRuf answers with
// `response` and still traces through the base.
class RecordingLink : public CAPILink {
public:
    using CAPILink::CAPILink;

    // One entry per AnkommenderRuf call, holding the service, called number, calling number and
    // info text exactly as the link decoded them.
    struct Call {
        unsigned service;
        std::string called;
        std::string calling;
        std::string info;
    };
    // Returned from AnkommenderRuf as the link's answer to the offered call; tests set it to
    // kAccept, kIgnore, a reject value or PendingResponse before the CONNECT_IND is dispatched.
    unsigned response = kAccept;
    // Returned from VerbindungAktiv; 0 keeps an active call, while 0x10001 makes the link send a
    // DISCONNECT_REQ, as ActiveOutgoingCallThatTheOwnerRefusesIsCleared shows.
    uint32_t activeResult = 0;
    // Each vector collects one hook's arguments in call order, so a test checks both the values
    // and how often the hook ran.
    std::vector<Call> calls;
    std::vector<uint16_t> ended;
    std::vector<uint16_t> failed;
    std::vector<uint16_t> listenInfos;
    std::vector<int32_t> reportedUnits;
    std::vector<uint8_t> causes;
    std::vector<std::string> dateTimes;
    std::vector<uint8_t> callers;
    std::vector<std::string> active;
    std::vector<std::vector<uint8_t>> manufacturerData;

    unsigned AnkommenderRuf(unsigned service, unsigned addService, const std::string& called,
        const std::string& calling, const std::string& info) override
    {
        calls.push_back({ service, called, calling, info });
        // The base call keeps the base's "Ankommender Ruf" trace lines that the tests look for;
        // its return value is dropped, so only `response` decides the answer.
        CAPILink::AnkommenderRuf(service, addService, called, calling, info);
        return response;
    }
    void VerbindungWurdeBeendet(uint16_t reason) override
    {
        ended.push_back(reason);
        // Calling the base keeps the "VerbindungWurdeBeendet( 3490 )" trace line that
        // OutgoingCallConfirmedActiveAndEnded checks.
        CAPILink::VerbindungWurdeBeendet(reason);
    }
    uint32_t VerbindungAktiv(const std::string& number, const std::string& info) override
    {
        // Number and info are joined with '|' so one compare checks both, for example "4930|
        // internat. Nr ISDN Nr".
        active.push_back(number + "|" + info);
        return activeResult;
    }
    // This hook and the ones for ListenFehler, InfoDatumUhrzeit, InfoCaller and ManufacturerDaten
    // only record and do not call the base.
    void ConnectFailed(uint16_t info) override { failed.push_back(info); }
    void ListenFehler(uint16_t info) override { listenInfos.push_back(info); }
    void InfoEinheiten(int32_t value) override
    {
        reportedUnits.push_back(value);
        // Calling the base keeps the "Info: Einheiten: 12" trace line.
        CAPILink::InfoEinheiten(value);
    }
    void InfoGrund(uint8_t cause) override
    {
        causes.push_back(cause);
        CAPILink::InfoGrund(cause);
    }
    void InfoDatumUhrzeit(const std::string& text) override { dateTimes.push_back(text); }
    void InfoCaller(uint8_t value) override { callers.push_back(value); }
    void ManufacturerDaten(std::span<const uint8_t> data) override
    {
        // The bytes are copied because a span does not own them, and the test compares them after
        // the dispatch has returned.
        manufacturerData.emplace_back(data.begin(), data.end());
    }
};

// Fixture whose single link shares the fixture's access and driver, so every message that link
// puts shows up in driver.puts().
class SignallingTest : public CapiFixture {
protected:
    // Sends the link's trace output to the fixture's trace, which traced() searches.
    SignallingTest() { link.setTrace(&trace); }

    // An incoming call from a national number to MSN 5551 on PLCI 0x101.
    void offerCall(uint16_t cip = 16, uint16_t number = 0x100)
    {
        // The message number passed here is the one the link must echo in its CONNECT_RESP;
        // PendingCallIsAnsweredLaterWithTheNumberOfItsIndication passes 0x0042 for that reason.
        dispatch(connectInd(0x101, cip, number_(0x81, "5551"), number_(0x21, "301234567", 0x80), number));
    }
    // Forwards to capitest::number. The trailing underscore keeps it reachable inside offerCall,
    // whose parameter `number` hides the free function there.
    static std::vector<uint8_t> number_(uint8_t typePlan, const std::string& digits, int presentation = -1)
    {
        return capitest::number(typePlan, digits, presentation);
    }

    // Built after the CapiFixture base, so access.get() already points to the fixture's access
    // object.
    RecordingLink link { access.get(), 0 };
};

} // namespace

// Service bits map to CIP mask bits, and combined bits give the OR of their masks: 0x02 gives
// 0x00010012 and 0x10 gives 0x00020010, so 0x12 gives 0x00030012.
TEST_F(SignallingTest, ListenRequestBuildsTheCipMaskFromServiceBits)
{
    struct Case {
        uint32_t cipMask;
        uint32_t sent;
    };
    const Case cases[] = {
        { 0x02, 0x00010012 }, // telephony
        { 0x20, 0x00000004 }, // data
        { 0x80, 0x00000004 }, { 0x10, 0x00020010 }, // fax
        { 0x12, 0x00030012 }, { 0x00, 0x00000000 },
        { 0x9FFF03FF, 0x1FFF03FF }, // a CIP mask already: bit 31 only is cleared
    };
    for (const auto& c : cases) {
        // Cleared in each pass so that puts()[0] is the LISTEN_REQ of this case.
        driver.clearPuts();
        // A return of 1 means the request was put. The third argument, 63, appears as the Info
        // mask, and the message's controller field holds 1.
        EXPECT_EQ(link.ListenRequest(0x3FF, c.cipMask, 63), 1);
        ASSERT_EQ(driver.puts().size(), 1u);
        // offset 0 length, 2 ApplID, 4 command, 5 subcommand, 6 number,
        //        8 controller, 12 Info mask, 16 CIP mask, 20 CIP mask 2, 24 calling number, 25 subaddress
        EXPECT_EQ(driver.puts()[0].message,
            cat({ le16(26), le16(1), { wire::Listen, wire::Req }, le16(driver.puts()[0].message[6]), le32(1),
                le32(63), le32(c.sent), le32(0), { 0, 0 } }))
            << std::hex << c.cipMask;
    }
    EXPECT_TRUE(traced("===> ListenRequest()"));
}

TEST_F(SignallingTest, ListenRequestWithCallingNumberAndOnAnInactiveLink)
{
    // The fourth argument adds a calling-number structure, which makes the LISTEN_REQ 6 bytes
    // longer: two type octets 0x00 0x80 followed by the four digits.
    EXPECT_EQ(link.ListenRequest(0, 0x02, 0x3F, "5551"), 1);
    const auto listen = driver.puts().at(0).message;
    EXPECT_EQ(listen.size(), 26u + 6u);
    // The subaddress structure after the calling number stays empty.
    EXPECT_EQ(structuresOf(listen, 16),
        (std::vector<std::vector<uint8_t>> { { 0x00, 0x80, '5', '5', '5', '1' }, {} }));

    // Makes the driver refuse registration, so the CAPIAccess built next stays unregistered and
    // its link stays Inactive.
    driver.refuseRegister(0x1001);
    CAPIAccess unregistered(10, 1, 3, 2048, 3, nullptr);
    RecordingLink inactive(&unregistered, 0);
    EXPECT_EQ(inactive.state(), LinkState::Inactive);
    // An inactive link returns 0 and puts nothing; ConnectRequest puts nothing either, so the
    // driver still holds only the first LISTEN_REQ.
    EXPECT_EQ(inactive.ListenRequest(0, 0x02, 0x3F), 0);
    inactive.ConnectRequest("123", 1, 0, nullptr, 0);
    EXPECT_EQ(driver.puts().size(), 1u);
}

// Whether the CONNECT_RESP carries a B protocol depends on the CIP and not on the answer: CIPs 16,
// 1 and 4 get it even when rejected (code 3), while CIPs 2 and 17 get none.
TEST_F(SignallingTest, ConnectRespCarriesTheBProtocolForVoiceCalls)
{
    struct Case {
        uint16_t cip;
        unsigned code;
        size_t length;
    };
    // Size check for the cases: 28 = 14 fixed bytes up to and including Reject + a 10-byte B
    // protocol structure + four empty structures. 19 = 14 + five empty structures.
    const Case cases[] = { { 16, 3, 28 }, { 1, 3, 28 }, { 4, 0, 28 }, { 2, 3, 19 }, { 17, 1, 19 } };
    // Each case moves to a fresh PLCI (0x101, 0x201, ...) so it cannot be mistaken for the call
    // just ended.
    uint32_t plci = 0x101;
    for (const auto& c : cases) {
        link.response = c.code;
        driver.clearPuts();
        dispatch(connectInd(plci, c.cip, number(0x81, "5551"), number(0x21, "30123", 0x80), 0x200));
        const auto responses = putsOf(wire::Connect, wire::Resp);
        ASSERT_EQ(responses.size(), 1u) << c.cip;
        const auto& r = responses[0];
        EXPECT_EQ(r.size(), c.length) << c.cip;
        // offset 6 number of the CONNECT_IND, 8 PLCI, 12 Reject
        EXPECT_EQ(r[6] | r[7] << 8, 0x200);
        EXPECT_EQ(r[8] | r[9] << 8, static_cast<int>(plci));
        EXPECT_EQ(r[12], c.code);
        if (c.length == 28) {
            // B protocol: B1 1, B2 1, B3 0, three empty configurations; then the four empty structures.
            EXPECT_EQ(std::vector<uint8_t>(r.begin() + 14, r.end()),
                (std::vector<uint8_t> { 9, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
        } else {
            EXPECT_EQ(
                std::vector<uint8_t>(r.begin() + 14, r.end()), (std::vector<uint8_t> { 0, 0, 0, 0, 0 }));
        }
        EXPECT_TRUE(traced("ConnectResp( " + std::to_string(c.code) + " ): CIP: " + std::to_string(c.cip)));
        // Ends the call so the link is back to listening and takes the next case's CONNECT_IND.
        dispatch(wireMessage(wire::Disconnect, wire::Ind, 1, cat({ le32(plci), le16(0) })));
        plci += 0x100;
    }
}

// kAccept sends Reject 0 and leaves the link Answering. kIgnore sends 1, and the other values are
// sent unchanged as the Reject byte, with the link ReleasedPending. PendingResponse sends no
// CONNECT_RESP and leaves the link Offered.
TEST_F(SignallingTest, ResponseCodesOfAnkommenderRuf)
{
    struct Case {
        unsigned response;
        std::optional<uint8_t> reject;
        LinkState state;
    };
    const Case cases[] = {
        { CAPILink::kAccept, 0, LinkState::Answering },
        { CAPILink::kIgnore, 1, LinkState::ReleasedPending },
        { 2, 2, LinkState::ReleasedPending },
        { 3, 3, LinkState::ReleasedPending },
        { 8, 8, LinkState::ReleasedPending },
        { CAPILink::PendingResponse, std::nullopt, LinkState::Offered },
    };
    for (const auto& c : cases) {
        driver.clearPuts();
        link.response = c.response;
        offerCall();
        const auto responses = putsOf(wire::Connect, wire::Resp);
        if (c.reject) {
            ASSERT_EQ(responses.size(), 1u);
            EXPECT_EQ(responses[0][12], *c.reject);
            // LinkIdle is true in the cases where a CONNECT_RESP went out and false while the call
            // still waits for an answer.
            EXPECT_TRUE(link.LinkIdle());
        } else {
            EXPECT_TRUE(responses.empty());
            EXPECT_FALSE(link.LinkIdle());
        }
        EXPECT_EQ(link.state(), c.state) << c.response;
        // In every case the link keeps the PLCI until the DISCONNECT_IND, and only that returns it
        // to Listening.
        EXPECT_TRUE(link.LinkConnected());
        dispatch(wireMessage(wire::Disconnect, wire::Ind, 1, cat({ le32(0x101), le16(0x3490) })));
        EXPECT_EQ(link.state(), LinkState::Listening);
        EXPECT_FALSE(link.LinkConnected());
    }
    EXPECT_TRUE(traced("HandleConnectInd, ret = 61438, PLCI: 257\n"));
}

// The user answers later, through AlertRequest and ConnectResp, while the call is pending.
TEST_F(SignallingTest, PendingCallIsAnsweredLaterWithTheNumberOfItsIndication)
{
    link.response = CAPILink::PendingResponse;
    offerCall(1, 0x0042);
    // Charge information arrives while the user decides.
    dispatch(wireMessage(wire::Info, wire::Ind, 0x0043, cat({ le32(0x101), le16(0x18), { 1, 0x04 } })));
    EXPECT_EQ(link.IndicationNumber(), 0x0043);
    // Produces a 13-byte ALERT_REQ: the header, the PLCI and one empty structure.
    link.AlertRequest();
    // Answering with kIgnore puts Reject 1 into the CONNECT_RESP.
    link.ConnectResp(CAPILink::kIgnore);
    const auto alerts = putsOf(wire::Alert, wire::Req);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0],
        cat({ le16(13), le16(1), { wire::Alert, wire::Req }, le16(alerts[0][6]), le32(0x101), { 0 } }));
    const auto responses = putsOf(wire::Connect, wire::Resp);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0][6] | responses[0][7] << 8, 0x0042);
    EXPECT_EQ(responses[0][12], 1);
    // Answered: no more alerting.
    link.AlertRequest();
    EXPECT_EQ(putsOf(wire::Alert, wire::Req).size(), 1u);
}

// Digits of type 0x11 get their international prefix completed to "00": "4930123" gives
// "004930123", "0171234" gets one more zero and "0049301" stays as it is. Two digits get no
// prefix, and a missing number gives a marker that depends on the CIP.
TEST_F(SignallingTest, CallingNumberMarkersAndInternationalPrefix)
{
    struct Case {
        uint16_t cip;
        std::vector<uint8_t> calling;
        const char* expected;
    };
    // 35 digits, cut by the link to the first 30.
    const std::string thirtyFive(35, '7');
    const Case cases[] = {
        { 4, { 0 }, "<unbekannt>" }, // analogue network, no number
        { 1, { 0 }, "<unbek.ISDN>" },
        { 1, { 2, 0x21, 0xA0 }, "<unbek.ISDN>" }, // restricted: octets without digits
        { 1, number(0x11, "4930123", 0x80), "004930123" }, { 1, number(0x11, "0171234", 0x80), "00171234" },
        { 1, number(0x11, "0049301", 0x80), "0049301" },
        { 1, number(0x11, "49", 0x80), "49" }, // two digits: no prefix
        { 1, number(0x21, "30123456", 0x80), "30123456" },
        { 1, number(0x21, thirtyFive, 0x80), "777777777777777777777777777777" }, // cut at 30
        // Only what a number field holds is kept: no line ends, separators of the program's
        // files, control bytes or option dashes reach the list, the files or a started program.
        { 1, number(0x21, "301\r\n|2;3\x01\x7F\xE4", 0x80), "30123" },
        { 1, number(0x21, "-rf 30", 0x80), "30" }, { 1, number(0x21, "*31#+49", 0x80), "*31#+49" },
        { 1, number(0x21, "\r\n|", 0x80), "<unbek.ISDN>" }, // nothing left: no number
    };
    for (const auto& c : cases) {
        link.calls.clear();
        // Called with no message number, so the default is used. Each case is ended by the
        // DISCONNECT_IND below so the next one is offered fresh.
        dispatch(connectInd(0x101, c.cip, number(0x81, "5551"), c.calling));
        ASSERT_EQ(link.calls.size(), 1u);
        EXPECT_EQ(link.calls[0].calling, c.expected);
        dispatch(wireMessage(wire::Disconnect, wire::Ind, 1, cat({ le32(0x101), le16(0) })));
    }
    EXPECT_TRUE(traced("CAPI2.0, Tel: 004930123\n"));
    // The bytes as they came stay in the trace.
    EXPECT_TRUE(traced("--++--++ >> Rufnummer mit fremden Zeichen: 33 30 31 0D 0A 7C 32 3B 33 01 7F E4 "));

    // A calling number whose length runs past the end of the message is cut there.
    link.calls.clear();
    // The calling structure announces 9 bytes but only 4 remain (0x21, 0x80, '1', '2'), so
    // decoding stops at the message end and yields "12".
    dispatch(wireMessage(wire::Connect, wire::Ind, 1,
        cat({ le32(0x101), le16(1), number(0x81, "5551"), { 9, 0x21, 0x80, '1', '2' } })));
    ASSERT_EQ(link.calls.size(), 1u);
    EXPECT_EQ(link.calls[0].calling, "12");
}

// CIP 1, 4 and 16 give service 1, CIPs 2, 3 and 7 give 7, and CIP 17 gives 2. The info text
// follows the type octet: 0x81 is unknown, 0x91 international and 0xA1 national. An empty digit
// string gives a marker naming the type, and characters outside a number are dropped from the
// called number too.
TEST_F(SignallingTest, ServiceAndCalledNumberDecoding)
{
    struct Case {
        uint16_t cip;
        std::vector<uint8_t> called;
        unsigned service;
        const char* number;
        const char* info;
    };
    const Case cases[] = {
        { 1, number(0x81, "5551"), 1, "5551", " unbek. Nr ISDN Nr" },
        { 2, number(0x91, "4930"), 7, "4930", " internat. Nr ISDN Nr" },
        { 3, number(0xA1, "30"), 7, "30", " nationale Nr ISDN Nr" },
        { 7, number(0xC0, "1"), 7, "1", " ?? unbek. Nr" },
        { 17, number(0x85, "1"), 2, "1",
            " unbek. Nr (?"
            "?)" },
        { 16, number(0x91, ""), 1, "<internat.Nr>", " internat. Nr ISDN Nr" },
        { 4, { 0 }, 1, "<unbekannt>", " --" },
        { 1, number(0x81, "55\r\n|51"), 1, "5551", " unbek. Nr ISDN Nr" },
    };
    for (const auto& c : cases) {
        link.calls.clear();
        // The calling number is left empty so that only the called number varies.
        dispatch(connectInd(0x101, c.cip, c.called, { 0 }));
        ASSERT_EQ(link.calls.size(), 1u);
        EXPECT_EQ(link.calls[0].service, c.service) << c.cip;
        EXPECT_EQ(link.calls[0].called, c.number);
        EXPECT_EQ(link.calls[0].info, c.info);
        dispatch(wireMessage(wire::Disconnect, wire::Ind, 1, cat({ le32(0x101), le16(0) })));
    }
    EXPECT_TRUE(traced("AuswertungConnectAdr(), bInfo = 0x91"));
    EXPECT_TRUE(traced("***  Ankommender Ruf: SI: 7, Add-SI: 0, Source-EAZ/Gerufen: 4930\n"));
    EXPECT_TRUE(traced("     Tel-Nr: <unbek.ISDN>, Info:  internat. Nr ISDN Nr\n"));
}

// 44 digits after the type octet 0x81 are cut to 38, and the trace records the received length.
TEST_F(SignallingTest, OverlongCalledNumberIsCutWithATraceLine)
{
    std::string number;
    std::string info;
    std::vector<uint8_t> content { 0x81 };
    content.insert(content.end(), 44, '9');
    link.AuswertungConnectAdr(content, number, info);
    EXPECT_EQ(number, std::string(38, '9'));
    EXPECT_TRUE(traced("--++--++ >> AuswertungConnectAdr(), viel zu lang: 44"));
}

TEST_F(SignallingTest, StructuresOfTheCallAreDumped)
{
    // The sixth argument is the BC structure, dumped in hex into the trace; the empty LLC is not
    // dumped.
    dispatch(connectInd(0x101, 1, number(0x81, "5551"), { 0 }, 1, { 3, 0x80, 0x90, 0xA3 }));
    EXPECT_TRUE(traced("\nBC: 80 90 A3 \n"));
    EXPECT_FALSE(traced("LLC:"));
}

// Both links leave their calls pending. The first link holds 0x101, so the CONNECT_IND for 0x201
// goes to the second link.
TEST_F(SignallingTest, SecondCallWhileAPlciIsHeldGoesToTheNextLink)
{
    RecordingLink second(access.get(), 0);
    link.response = CAPILink::PendingResponse;
    second.response = CAPILink::PendingResponse;
    offerCall();
    dispatch(connectInd(0x201, 1, number(0x81, "5552"), { 0 }));
    ASSERT_EQ(link.calls.size(), 1u);
    ASSERT_EQ(second.calls.size(), 1u);
    EXPECT_EQ(link.PLCI(), 0x101u);
    EXPECT_EQ(second.PLCI(), 0x201u);

    // The second call ends first: the first link refuses its DISCONNECT_IND.
    dispatch(wireMessage(wire::Disconnect, wire::Ind, 7, cat({ le32(0x201), le16(0x34BB) })));
    // The DISCONNECT_IND for 0x201 reaches only the second link. The first keeps its call, and a
    // single DISCONNECT_RESP echoes number 7 and PLCI 0x201.
    EXPECT_TRUE(link.ended.empty());
    EXPECT_EQ(second.ended, std::vector<uint16_t> { 0x34BB });
    EXPECT_TRUE(link.LinkConnected());
    const auto responses = putsOf(wire::Disconnect, wire::Resp);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(
        responses[0], cat({ le16(12), le16(1), { wire::Disconnect, wire::Resp }, le16(7), le32(0x201) }));
}

// The only link is busy with 0x101, so no link takes 0x201. The dispatcher then answers its
// CONNECT_IND, INFO_IND and DISCONNECT_IND itself.
TEST_F(SignallingTest, ASecondCallNoLinkTakesIsIgnoredAndItsEndAcknowledged)
{
    link.response = CAPILink::PendingResponse;
    offerCall();
    // Recorded to show later that answering the other call does not change what the held link
    // waits for.
    const uint8_t expectedConfirm = link.ExpectedConfirm();
    dispatch(connectInd(0x201, 1, number(0x81, "5552"), { 0 }, 7));
    dispatch(wireMessage(wire::Info, wire::Ind, 8, cat({ le32(0x201), le16(0x0028), { 0 } })));
    dispatch(wireMessage(wire::Disconnect, wire::Ind, 9, cat({ le32(0x201), le16(0x34BB) })));
    EXPECT_EQ(link.calls.size(), 1u);
    EXPECT_TRUE(link.ended.empty());
    EXPECT_EQ(link.PLCI(), 0x101u);
    EXPECT_TRUE(traced("nobody accepted!"));

    // The controller gets its responses, with the numbers of the indications they answer: the
    // call is ignored (Reject 1, five empty structures), the rest acknowledged.
    EXPECT_EQ(putsOf(wire::Connect, wire::Resp),
        std::vector<std::vector<uint8_t>> { cat({ le16(19), le16(1), { wire::Connect, wire::Resp }, le16(7),
            le32(0x201), le16(1), { 0, 0, 0, 0, 0 } }) });
    // Each response echoes its indication's number: 8 for the INFO_IND and 9 for the
    // DISCONNECT_IND, both with PLCI 0x201.
    EXPECT_EQ(putsOf(wire::Info, wire::Resp).at(0),
        cat({ le16(12), le16(1), { wire::Info, wire::Resp }, le16(8), le32(0x201) }));
    EXPECT_EQ(putsOf(wire::Disconnect, wire::Resp).at(0),
        cat({ le16(12), le16(1), { wire::Disconnect, wire::Resp }, le16(9), le32(0x201) }));
    // The held call is untouched: its own response is still to come.
    EXPECT_TRUE(link.LinkConnected());
    EXPECT_EQ(link.ExpectedConfirm(), expectedConfirm);
}

// The first link accepts by default and the call on 0x101 ends. A DISCONNECT_IND for 0x101 after
// the second link's CONNECT_CONF must reach only the second link.
TEST_F(SignallingTest, APlciThatIsReusedForAnotherLinksCallIsNotTakenByItsFormerOwner)
{
    RecordingLink second(access.get(), 0);
    offerCall(); // the first link accepts 0x101 ...
    dispatch(wireMessage(wire::Disconnect, wire::Ind, 2, cat({ le32(0x101), le16(0) })));
    ASSERT_EQ(link.ended.size(), 1u);
    // ... the controller hands 0x101 to the second link's outgoing call ...
    second.ConnectRequest("1111111", 1, 0, nullptr, 0);
    dispatch(wireMessage(wire::Connect, wire::Conf, 0, cat({ le32(0x101), le16(0) })));
    EXPECT_EQ(second.PLCI(), 0x101u);
    // ... and its end belongs to the second link.
    dispatch(wireMessage(wire::Disconnect, wire::Ind, 3, cat({ le32(0x101), le16(0x34A2) })));
    EXPECT_EQ(link.ended.size(), 1u);
    EXPECT_EQ(second.ended, std::vector<uint16_t> { 0x34A2 });
}

// In the cases, only services 1 and 0x8010 add the 9-byte B protocol. Service 0x8010 gives CIP 16
// and 0x8004 gives CIP 4. Worked case: service 7 with calling "5551" is 24 + 7 + (4 + 2) = 37
// bytes.
TEST_F(SignallingTest, ConnectRequestBytesAndLengths)
{
    struct Case {
        unsigned service;
        const char* calling;
        uint16_t cip;
        bool bProtocol;
        size_t length;
    };
    // Called number "1234567": 7 digits. Length = 24 + digits, plus the calling structure beyond the
    // empty one (digits + 2), plus the B protocol beyond the empty one (9).
    const Case cases[] = {
        { 1, nullptr, 1, true, 24 + 7 + 9 },
        { 7, nullptr, 2, false, 24 + 7 },
        { 0x8010, nullptr, 16, true, 24 + 7 + 9 },
        { 0x8004, nullptr, 4, false, 24 + 7 },
        { 16, nullptr, 16, false, 24 + 7 },
        { 7, "5551", 2, false, 24 + 7 + 4 + 2 },
        { 1, "5551", 1, true, 24 + 7 + 4 + 2 + 9 },
        { 7, "", 2, false, 24 + 7 + 2 },
    };
    for (const auto& c : cases) {
        driver.clearPuts();
        // A fresh link in each pass starts idle, so its ConnectRequest is the only message put.
        RecordingLink dialler(access.get(), 0);
        dialler.setTrace(&trace);
        dialler.ConnectRequest("1234567", c.service, 0, c.calling, 0);
        // Dialling and OutgoingCall hold right after the request, before any confirmation.
        EXPECT_EQ(dialler.state(), LinkState::Dialling);
        EXPECT_TRUE(dialler.OutgoingCall());
        ASSERT_EQ(driver.puts().size(), 1u);
        const auto& m = driver.puts()[0].message;
        EXPECT_EQ(m.size(), c.length) << c.service << " " << (c.calling ? c.calling : "-");
        EXPECT_EQ(m[0] | m[1] << 8, static_cast<int>(c.length));
        EXPECT_EQ(m[4], wire::Connect);
        EXPECT_EQ(m[5], wire::Req);
        EXPECT_EQ(m[8], 1); // controller
        EXPECT_EQ(m[12] | m[13] << 8, c.cip);
        // Exactly eleven parameters: controller, CIP and nine structures, nothing left over.
        const auto structures = structuresOf(m, 6);
        ASSERT_EQ(structures.size(), 9u);
        EXPECT_EQ(structures[0], (std::vector<uint8_t> { 0x80, '1', '2', '3', '4', '5', '6', '7' }));
        // An empty calling string still sends the two type octets 0x00 0xA0 without digits, while
        // a null pointer leaves the structure empty.
        if (!c.calling)
            EXPECT_TRUE(structures[1].empty());
        else if (*c.calling)
            EXPECT_EQ(structures[1], (std::vector<uint8_t> { 0x00, 0x80, '5', '5', '5', '1' }));
        else
            EXPECT_EQ(structures[1], (std::vector<uint8_t> { 0x00, 0xA0 }));
        // The fifth structure is the B protocol.
        EXPECT_EQ(structures[4].size(), c.bProtocol ? 9u : 0u);
    }
    EXPECT_TRUE(traced("***  Anwahl: 1234567, CIP: 1\n"));
}

TEST_F(SignallingTest, OutgoingCallConfirmedActiveAndEnded)
{
    link.ConnectRequest("1111111", 1, 0, nullptr, 0);
    // After ConnectRequest, LinkIdle is true and ExpectedConfirm is 0x02, the CAPI 2.0 CONNECT
    // command code, until the CONNECT_CONF arrives.
    EXPECT_TRUE(link.LinkIdle());
    EXPECT_EQ(link.ExpectedConfirm(), 0x02);
    // A CONNECT_CONF with info 0 hands PLCI 0x301 to the waiting link and moves it to Calling.
    dispatch(wireMessage(wire::Connect, wire::Conf, 0, cat({ le32(0x301), le16(0) })));
    EXPECT_EQ(link.state(), LinkState::Calling);
    EXPECT_TRUE(link.LinkConnected());
    EXPECT_EQ(link.PLCI(), 0x301u);
    EXPECT_TRUE(traced("\n==> HandleConnectConf(): OK"));

    // A confirmation while the call is held is not the link's.
    dispatch(wireMessage(wire::Connect, wire::Conf, 0, cat({ le32(0x401), le16(0) })));
    // A second CONNECT_CONF while 0x301 is held leaves the PLCI as it is.
    EXPECT_EQ(link.PLCI(), 0x301u);

    // With activeResult 0 the call is kept: the connected number is decoded for VerbindungAktiv, a
    // CONNECT_ACTIVE_RESP goes out and no DISCONNECT_REQ does.
    dispatch(
        wireMessage(wire::ConnectActive, wire::Ind, 5, cat({ le32(0x301), number(0x91, "4930"), { 0, 0 } })));
    EXPECT_EQ(link.state(), LinkState::Active);
    EXPECT_EQ(link.active, std::vector<std::string> { "4930| internat. Nr ISDN Nr" });
    EXPECT_EQ(putsOf(wire::ConnectActive, wire::Resp).size(), 1u);
    EXPECT_TRUE(putsOf(wire::Disconnect, wire::Req).empty());

    // Puts a 16-byte DISCONNECT_REQ: the header, PLCI 0x301 and four zero bytes.
    link.DisconnectRequest(0);
    EXPECT_EQ(link.state(), LinkState::Disconnecting);
    EXPECT_EQ(putsOf(wire::Disconnect, wire::Req).at(0),
        cat({ le16(16), le16(1), { wire::Disconnect, wire::Req },
            le16(putsOf(wire::Disconnect, wire::Req)[0][6]), le32(0x301), { 0, 0, 0, 0 } }));
    dispatch(wireMessage(wire::Disconnect, wire::Conf, 0, cat({ le32(0x301), le16(0) })));
    // The DISCONNECT_CONF already clears LinkConnected; the hook call and the return to Listening
    // wait for the DISCONNECT_IND.
    EXPECT_FALSE(link.LinkConnected());
    dispatch(wireMessage(wire::Disconnect, wire::Ind, 6, cat({ le32(0x301), le16(0x3490) })));
    EXPECT_EQ(link.ended, std::vector<uint16_t> { 0x3490 });
    EXPECT_EQ(link.state(), LinkState::Listening);
    EXPECT_TRUE(traced("*769* VerbindungWurdeBeendet( 3490 ): FAC Code unknown in this network"));
}

TEST_F(SignallingTest, ActiveOutgoingCallThatTheOwnerRefusesIsCleared)
{
    link.activeResult = 0x10001;
    link.ConnectRequest("1111111", 1, 0, nullptr, 0);
    dispatch(wireMessage(wire::Connect, wire::Conf, 0, cat({ le32(0x301), le16(0) })));
    // An empty connected-number structure reaches VerbindungAktiv as "<unbekannt>" with info "
    // --".
    dispatch(wireMessage(wire::ConnectActive, wire::Ind, 5, cat({ le32(0x301), { 0, 0, 0 } })));
    EXPECT_EQ(link.active, std::vector<std::string> { "<unbekannt>| --" });
    EXPECT_EQ(putsOf(wire::Disconnect, wire::Req).size(), 1u);
}

TEST_F(SignallingTest, FailedDialsReachConnectFailedAndTheNextDiallerGetsItsOwnConfirmation)
{
    RecordingLink second(access.get(), 0);
    link.ConnectRequest("1111111", 1, 0, nullptr, 0);
    second.ConnectRequest("1111111", 1, 0, nullptr, 0);
    // Confirmations match the dialling links in request order. The failed one (info 0x3201) goes
    // to the first link, which calls ConnectFailed, keeps the info in LastInfo and returns to
    // Listening.
    dispatch(wireMessage(wire::Connect, wire::Conf, 0, cat({ le32(1), le16(0x3201) })));
    dispatch(wireMessage(wire::Connect, wire::Conf, 1, cat({ le32(0x201), le16(0) })));
    EXPECT_EQ(link.failed, std::vector<uint16_t> { 0x3201 });
    EXPECT_EQ(link.LastInfo(), 0x3201);
    EXPECT_EQ(link.state(), LinkState::Listening);
    EXPECT_FALSE(link.LinkConnected());
    EXPECT_TRUE(second.LinkConnected());
    EXPECT_EQ(second.PLCI(), 0x201u);
    EXPECT_TRUE(traced("\n==> HandleConnectConf(): Genereller Controllerfehler"));
}

TEST_F(SignallingTest, ListenConfirmationOfAnotherControllerIsRefused)
{
    // A LISTEN_CONF for controller 2 is traced but not passed to ListenFehler. One for controller
    // 1 with a nonzero info reaches ListenFehler and LastInfo.
    link.ListenRequest(0, 0x9FFF03FF, 63);
    dispatch(wireMessage(wire::Listen, wire::Conf, 0, cat({ le32(2), le16(0) })));
    EXPECT_TRUE(link.listenInfos.empty());
    EXPECT_TRUE(traced("\n==> HandleListenConf(): Contr: 2, wInfo: (0000) Kein Fehler"));
    dispatch(wireMessage(wire::Listen, wire::Conf, 0, cat({ le32(1), le16(0x2001) })));
    EXPECT_EQ(link.listenInfos, std::vector<uint16_t> { 0x2001 });
    EXPECT_EQ(link.LastInfo(), 0x2001);
    EXPECT_TRUE(traced("\n==> HandleListenConf(): Falscher Controller"));
}

TEST_F(SignallingTest, ChargeUnitsAreReportedWhenTheyChange)
{
    link.response = CAPILink::PendingResponse;
    offerCall();
    // Builds an INFO_IND of info number 0x4000 for PLCI 0x101, prefixing the element content with
    // its length byte.
    const auto charge = [&](std::vector<uint8_t> content) {
        std::vector<uint8_t> element { static_cast<uint8_t>(content.size()) };
        element.insert(element.end(), content.begin(), content.end());
        dispatch(wireMessage(wire::Info, wire::Ind, 9, cat({ le32(0x101), le16(0x4000), element })));
    };
    // The element starting with 0x7F reports nothing. The two starting with 0x01 report 12 and 13,
    // and the trailing 'x' does not stop 13 being read.
    charge({ 0x7F, '1', '2' });
    charge({ 0x01, '1', '2' });
    charge({ 0x01, '1', '3', 'x' });
    EXPECT_EQ(link.reportedUnits, (std::vector<int32_t> { 12, 13 }));
    // units() holds the last value reported.
    EXPECT_EQ(link.units(), 13);
    EXPECT_TRUE(traced("***  Info: Einheiten: 12\n"));
    // Each INFO_IND is answered with its own address and number.
    const auto responses = putsOf(wire::Info, wire::Resp);
    ASSERT_EQ(responses.size(), 3u);
    EXPECT_EQ(responses[0], cat({ le16(12), le16(1), { wire::Info, wire::Resp }, le16(9), le32(0x101) }));
}

TEST_F(SignallingTest, InfoElementsReachTheirHooks)
{
    link.response = CAPILink::PendingResponse;
    offerCall();
    // Sends an INFO_IND with message number 9 to any address, with the given info number and a
    // ready-made element.
    const auto info = [&](uint32_t address, uint16_t numberValue, std::vector<uint8_t> element) {
        dispatch(wireMessage(wire::Info, wire::Ind, 9, cat({ le32(address), le16(numberValue), element })));
    };
    // Cause 0xBB reaches InfoGrund; 0x0003 gives the date-time text, 0x0007 gives InfoCaller, and
    // 0x0018 and 0x0024 are only traced. The empty 0x8001 element is traced as empty, and address
    // 0 is traced as unknown.
    info(0x101, 0x0008, { 2, 0xBB, 0x00 });
    info(0x101, 0x0003, { 5, '1', '2', ':', '3', '0' });
    info(0x101, 0x0007, { 1, 0x42 });
    info(0x101, 0x0018, { 2, 0x01, 0xAB });
    info(0x101, 0x0024, { 2, 'H', 'i' });
    info(0x101, 0x8001, { 0 });
    info(0, 0x0077, { 1, 0x05 }); // controller-wide
    info(0x201, 0x0008, { 1, 0x8A }); // another call: not this link's
    // Cause 0x8A for PLCI 0x201 is missing here because another call's element does not reach this
    // link's hooks.
    EXPECT_EQ(link.causes, std::vector<uint8_t> { 0xBB });
    EXPECT_EQ(link.dateTimes, std::vector<std::string> { "12:30" });
    EXPECT_EQ(link.callers, std::vector<uint8_t> { 0x42 });
    // Every INFO_IND is answered, the other call's one by the dispatcher.
    const auto responses = putsOf(wire::Info, wire::Resp);
    ASSERT_EQ(responses.size(), 8u);
    EXPECT_EQ(responses[7], cat({ le16(12), le16(1), { wire::Info, wire::Resp }, le16(9), le32(0x201) }));
    EXPECT_TRUE(traced("***  Info: Grund: B-Endsystem belegt\n"));
    EXPECT_TRUE(traced("***  Info: CallState = 1 AB \n"));
    EXPECT_TRUE(traced("***  Info: Display = 48 69 \n"));
    EXPECT_TRUE(traced("\n==> Info20Meldung: Leer!"));
    EXPECT_TRUE(traced("***  Info: Unknown 77 = 5 \n"));
    EXPECT_TRUE(traced("\n==> Info20Meldung: InfoCode: 18, len: 2"));
}

TEST_F(SignallingTest, ManufacturerIndicationOfType19IsAnsweredAndItsDataPassedOn)
{
    // For type 19, the byte after the first three is a length, and that many bytes go to
    // ManufacturerDaten. A length past the message end is cut to what is there, and type 18 is
    // neither passed on nor answered.
    dispatch(wireMessage(wire::Manufacturer, wire::Ind, 4, { 19, 0xAA, 0xBB, 3, 'x', 'y', 'z', 'w' }));
    dispatch(wireMessage(
        wire::Manufacturer, wire::Ind, 5, { 19, 0xAA, 0xBB, 9, 'q' })); // length runs past the end
    dispatch(wireMessage(wire::Manufacturer, wire::Ind, 6, { 18, 0, 0, 0 }));
    EXPECT_EQ(link.manufacturerData, (std::vector<std::vector<uint8_t>> { { 'x', 'y', 'z' }, { 'q' } }));
    const auto responses = putsOf(wire::Manufacturer, wire::Resp);
    ASSERT_EQ(responses.size(), 2u);
    // The response echoes the three leading bytes and ends with an empty structure.
    EXPECT_EQ(responses[0],
        cat({ le16(12), le16(1), { wire::Manufacturer, wire::Resp }, le16(4), { 19, 0xAA, 0xBB, 0 } }));
}
