/*
 * Drives a CallMonitor through the CAPI fixture's fake driver and checks what comes out. Each test
 * builds a monitor and dispatches CAPI indications: CONNECT_IND, CONNECT_ACTIVE_IND, the B3
 * indications and DISCONNECT_IND. It then checks the messages the monitor put to the driver, the
 * commands, texts and build requests the FakeMonitorHost recorded, and the monitor's MonitorState.
 * The fixture registers the string-table texts the monitor formats and makes fresh Settings over
 * the fixture directory plus a host bound to them. Announcements are played by confirming
 * DATA_B3_REQ blocks one by one in playToTheEnd.
 */
#include "callerdata/msnentry.h"
#include "callerdata/soundtables.h"
#include "callerdata/settings.h"
#include "monitor/callmonitor.h"
#include "monitor/commandids.h"
#include "support/fakescreen.h"
#include "support/scopeddesktopservices.h"
#include "unit/capi/capifixture.h"
#include "unit/monitor/calltestsupport.h"
#include "unit/monitor/fakemonitorhost.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using monitor::CallMonitor;
using monitor::MonitorState;
using namespace capitest;

namespace {

// Every call in these tests uses this PLCI and NCCI. The NCCI's low word equals kPlci, and all
// indications and confirmations address the call through these two values.
constexpr uint32_t kPlci = 0x0101;
constexpr uint32_t kNcci = 0x00010101;

class CallMonitorTest : public CapiFixture {
protected:
    CallMonitorTest()
    {
        calltest::setCallTexts(services.strings);
        services.strings.set(2125, "Reject: Playing %s");
        services.strings.set(2466, "\nThe File:\n >%s<\nfor reject-announcement could not be opened.");
        services.strings.set(2408, "The Tarvolin could not be activated,\n");
        services.strings.set(2409, "errorcode %X (%s). Maybe problems with a");
        services.strings.set(2410, " second, ISDN-program. Please try");
        services.strings.set(2411, " to change settings 'which EAZ's to control ?'");
        services.strings.set(105, "Fatal error");
        // Settings come first because the host keeps a reference to them. Whenever settings are
        // replaced, the host must be replaced too.
        settings = std::make_unique<callerdata::Settings>(dir.path(), screen);
        host = std::make_unique<monitortest::FakeMonitorHost>(*settings);
    }

    std::unique_ptr<CallMonitor> makeMonitor()
    {
        auto made
            = std::make_unique<CallMonitor>(*access, monitor::MonitorSetup { *settings, &trace, {} }, *host);
        // Constructing the monitor puts its LISTEN_REQ. Clearing the puts here leaves only the
        // messages caused by the test's own call.
        driver.clearPuts();
        return made;
    }

    // The Reject value of the CONNECT_RESP put for the call, if one was put.
    std::optional<uint16_t> response() const
    {
        // Collects every CONNECT_RESP put so far. An empty result means the call got no answer and
        // is still pending.
        const auto responses = putsOf(wire::Connect, wire::Resp);
        if (responses.empty())
            return std::nullopt;
        // A second response fails the test, but the first one is still read.
        EXPECT_EQ(responses.size(), 1u);
        // Reads the Reject word from bytes 12 and 13, little-endian. For example, 0x01, 0x00 reads
        // as 1: the call is left to other terminals. A value of 0 is what the accepted cases
        // expect.
        return static_cast<uint16_t>(responses[0][12] | (responses[0][13] << 8));
    }

    void incomingCall(
        const std::string& caller = "2011234", uint16_t cip = 16, const std::string& called = "5551")
    {
        // The default called number 5551 matches the NoteTarget that the data-call tests set. That
        // match is what lets a CIP 2 call become a note data call.
        dispatch(connectInd(kPlci, cip, number(0x81, called), number(0x21, caller, 0x80)));
    }

    // Takes the call in the mode given and brings its B3 connection up (the caller opens it).
    void connectAs(CallMonitor& link, MonitorState::Mode mode)
    {
        // The mode is set before ConnectResp(0) accepts the call. After that, the three B3
        // indications arrive in the order a caller-opened connection produces them, numbered 2, 3
        // and 4.
        link.monitorState().MonitorMode = mode;
        link.ConnectResp(0);
        dispatch(wireMessage(wire::ConnectActive, wire::Ind, 2, cat({ le32(kPlci), { 0, 0, 0 } })));
        dispatch(wireMessage(wire::ConnectB3, wire::Ind, 3, cat({ le32(kNcci), { 0 } })));
        dispatch(wireMessage(wire::ConnectB3Active, wire::Ind, 4, cat({ le32(kNcci), { 0 } })));
    }

    void disconnect(uint16_t reason = 0x3490)
    {
        // The default reason 0x3490 reaches the note library as its decimal value, 13456.
        dispatch(wireMessage(wire::Disconnect, wire::Ind, 9, cat({ le32(kPlci), le16(reason) })));
    }

    void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
    {
        // The temporary ofstream closes at the end of the statement, so the file is complete
        // before the monitor opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<uint8_t> playToTheEnd(CallMonitor& link, size_t* largestQueue = nullptr);

    bool posted(int command, intptr_t lParam = 0) const
    {
        // Matches command and lParam exactly. The default 0 matches commands that were posted
        // without a parameter.
        for (const auto& [c, l] : host->posted) {
            if (c == command && l == lParam)
                return true;
        }
        return false;
    }

    testsupport::ScopedDesktopServices desktop;
    testsupport::FakeScreen screen;
    std::unique_ptr<callerdata::Settings> settings;
    std::unique_ptr<monitortest::FakeMonitorHost> host;
};

TEST_F(CallMonitorTest, ListensForEveryServiceOnCreation)
{
    auto link
        = std::make_unique<CallMonitor>(*access, monitor::MonitorSetup { *settings, &trace, {} }, *host);
    // Only the constructor's own LISTEN_REQ can be here, because this monitor is built directly
    // rather than through makeMonitor.
    const auto listens = putsOf(wire::Listen, wire::Req);
    ASSERT_EQ(listens.size(), 1u);
    // offset 8 controller, 12 Info mask, 16 CIP mask, 20 CIP mask 2
    EXPECT_EQ(std::vector<uint8_t>(listens[0].begin() + 8, listens[0].begin() + 24),
        cat({ le32(1), le32(63), le32(0x1FFF03FF), le32(0) }));
    EXPECT_TRUE(link->monitorState().AlertFirst); // the fake card is an "AVM Berlin"
    EXPECT_EQ(link->monitorState().MonitorMode, MonitorState::Mode::Idle);
    EXPECT_EQ(link->monitorState().CreationTime, services.clock.now());
    // The first monitor is destroyed and the puts are cleared at 123. Only the second monitor's
    // LISTEN_REQs are counted after that.
    link.reset();

    // With a second card set, the monitor listens on two controllers and creates a second link.
    // With the other manufacturer string, AlertFirst is off.
    settings->SecondCard = 1;
    driver.clearPuts();
    driver.setManufacturer("Eicon Networks");
    link = std::make_unique<CallMonitor>(*access, monitor::MonitorSetup { *settings, &trace, {} }, *host);
    const auto both = putsOf(wire::Listen, wire::Req);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0][8], 2); // the next controller first
    EXPECT_EQ(both[1][8], 1);
    EXPECT_FALSE(link->monitorState().AlertFirst);
    ASSERT_NE(link->secondLink(), nullptr);
}

TEST_F(CallMonitorTest, AnswersEachKindOfCall)
{
    // A case gives what to arrange and the CIP of the call. It then gives the expected results:
    // the CONNECT_RESP Reject (nullopt when none is put and the call stays pending), whether an
    // ALERT_REQ went out, how many calls the host built, whether the automatic reject was posted,
    // and the final mode.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        uint16_t cip;
        std::optional<uint16_t> response;
        bool alert;
        size_t built;
        bool autoReject;
        MonitorState::Mode mode;
        bool recordArmed = false;
    };
    const Case cases[] = {
        { "hot key off: left to the other terminals", [&] { settings->RejectHotkey = 0; }, 16, 1, false, 1,
            false, MonitorState::Mode::Idle },
        { "hot key on, AVM card: pending after ALERT_REQ", [] {}, 16, std::nullopt, true, 1, false,
            MonitorState::Mode::Idle },
        { "hot key on, other card: pending", [&] { driver.setManufacturer("Eicon"); }, 16, std::nullopt,
            false, 1, false, MonitorState::Mode::Idle },
        { "decided for rejection: to the reject command", [&] { host->decision = 1; }, 16, std::nullopt,
            false, 1, true, MonitorState::Mode::Idle },
        { "dialler active: not shown", [&] { desktop.properties.preset("DialerActivFlag", 1); }, 16, 1, false,
            0, false, MonitorState::Mode::Idle },
        { "own number not watched",
            [&] {
                auto msn = callerdata::MsnEntry::Cleared();
                base::setFixedText(msn.Number, "551");
                msn.Attributes = callerdata::MsnEntry::NotWatched;
                settings->msnEntries().Add(&msn);
            },
            16, 1, false, 0, false, MonitorState::Mode::Idle },
        { "only listed own numbers", [&] { settings->OnlyListedMsns = 1; }, 16, 1, false, 0, false,
            MonitorState::Mode::Idle },
        { "recorder armed: accepted and still listed", [] {}, 16, 0, false, 1, false,
            MonitorState::Mode::RecordAnnouncement, true },
        { "data call for the note program: accepted",
            [&] {
                // Note forwarding on plus a NoteTarget equal to the called number makes the CIP 2
                // call a note data call. The next case shows that without forwarding the call
                // stays pending with an ALERT_REQ.
                host->forwarding = true;
                base::setFixedText(settings->NoteTarget, "5551");
            },
            2, 0, false, 1, false, MonitorState::Mode::NoteDataCall },
        { "data call while notes are not forwarded",
            [&] { base::setFixedText(settings->NoteTarget, "5551"); }, 2, std::nullopt, true, 1, false,
            MonitorState::Mode::Idle },
        { "armed recorder wins over a dialler", [&] { desktop.properties.preset("DialerActivFlag", 1); }, 16,
            0, false, 0, false, MonitorState::Mode::RecordAnnouncement, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from fresh settings and a host rebuilt over them, with the dialler
        // flag cleared and the default manufacturer. That way arrange changes only what it names.
        settings = std::make_unique<callerdata::Settings>(dir.path(), screen);
        host = std::make_unique<monitortest::FakeMonitorHost>(*settings);
        desktop.properties.preset("DialerActivFlag", 0);
        driver.setManufacturer("AVM Berlin");
        c.arrange();
        // The monitor is made after arrange, so it is built with the arranged settings and
        // manufacturer.
        auto link = makeMonitor();
        // Arming happens after construction but before the call comes in.
        link->monitorState().RecordArmed = c.recordArmed;

        incomingCall("2011234", c.cip);

        EXPECT_EQ(response(), c.response);
        EXPECT_EQ(putsOf(wire::Alert, wire::Req).size(), c.alert ? 1u : 0u);
        EXPECT_EQ(host->built.size(), c.built);
        EXPECT_EQ(posted(command::Reject, command::AutomaticReject), c.autoReject);
        EXPECT_EQ(link->monitorState().MonitorMode, c.mode);
        // Only calls that leave Idle are expected to keep the caller's number in NoteCaller.
        if (c.mode != MonitorState::Mode::Idle) {
            EXPECT_STREQ(link->monitorState().NoteCaller, "2011234");
        }
        // The B2 protocol is 1 only for the note data call and 3 for every other case. B3 is 4 in
        // every case.
        EXPECT_EQ(link->b2Protocol(), c.mode == MonitorState::Mode::NoteDataCall ? 1 : 3);
        EXPECT_EQ(link->b3Protocol(), 4);
        // Ends the case's call on kPlci before the next case's monitor is made.
        disconnect();
    }
}

TEST_F(CallMonitorTest, ACallOnTheSecondLinkIsPendingThereAndAnsweredThere)
{
    // A second card gives the monitor a second link. The non-default manufacturer means no
    // ALERT_REQ is put.
    settings->SecondCard = 1;
    driver.setManufacturer("Eicon");
    auto link = makeMonitor();
    ASSERT_NE(link->secondLink(), nullptr);

    // The first call rings and is left to the other terminals: its link waits for the exchange
    // to end it, and the next call comes in on the second link.
    incomingCall();
    // Ends the ringing of the first call. The next CONNECT_IND, on another PLCI, is then expected
    // to go to the second link.
    link->link().ConnectResp(capi::CAPILink::kIgnore);
    constexpr uint32_t nextPlci = 0x0102;
    dispatch(connectInd(nextPlci, 16, number(0x81, "5551"), number(0x21, "2017777", 0x80)));
    EXPECT_EQ(host->built.size(), 2u);
    driver.clearPuts();

    // The main window's pending test and the end of the ringing reach the call where it is.
    EXPECT_TRUE(link->callPending());
    // While the call there is pending, link() returns the second link.
    EXPECT_EQ(&link->link(), link->secondLink());
    // kIgnore answers the call on the second link with Reject 1 for its own PLCI. After that,
    // link() returns the monitor itself again.
    link->link().ConnectResp(capi::CAPILink::kIgnore);
    const auto responses = putsOf(wire::Connect, wire::Resp);
    ASSERT_EQ(responses.size(), 1u);
    // offset 8 PLCI, 12 Reject
    EXPECT_EQ(std::vector<uint8_t>(responses[0].begin() + 8, responses[0].begin() + 14),
        cat({ le32(nextPlci), le16(1) }));
    EXPECT_FALSE(link->callPending());
    EXPECT_EQ(&link->link(), link.get());
}

TEST_F(CallMonitorTest, NumberMarkersOfTheCapiLayerBecomeTheProgramsTexts)
{
    auto link = makeMonitor();
    // No calling digits on a speech call: an ISDN caller that withheld its number.
    dispatch(connectInd(kPlci, 1, number(0x81, "5551"), { 0 }));
    disconnect();
    // A 3.1 kHz audio call without digits: the analogue network, no number at all; no called number either.
    dispatch(connectInd(kPlci, 4, { 0 }, { 0 }));
    disconnect();
    ASSERT_EQ(host->built.size(), 2u);
    EXPECT_EQ(host->built[0].caller, "<?? ISDN>");
    EXPECT_EQ(host->built[0].called, "5551");
    EXPECT_EQ(host->built[1].caller, "<unknown>");
    EXPECT_EQ(host->built[1].called, "<unknown>");
}

TEST_F(CallMonitorTest, RepeatWithinFiveSecondsIsNeitherListedNorAnswered)
{
    // InitAfterEveryCall makes the loop rebuild the monitor per call. With the hot key off, every
    // listed call is answered with Reject 1, so a suppressed repeat shows as no CONNECT_RESP at
    // all.
    settings->InitAfterEveryCall = 1;
    settings->RejectHotkey = 0;
    const int64_t start = services.clock.now();
    struct Step {
        int64_t at;
        const char* caller;
        bool listed;
    };
    // The window starts again from every repeat.
    const Step steps[] = { { 0, "2011234", true }, { 4, "2011234", false }, { 9, "2011234", false },
        { 15, "2011234", true }, { 16, "4011234", true }, { 17, "2011234", true } };
    for (const Step& step : steps) {
        services.clock.set(start + step.at);
        // The suppression state lives in the host's RepeatSuppression, so it survives each new
        // monitor.
        auto link = makeMonitor(); // made anew after every call, as the setting asks
        const size_t before = host->built.size();
        incomingCall(step.caller);
        EXPECT_EQ(host->built.size() - before, step.listed ? 1u : 0u) << step.at;
        EXPECT_EQ(response(), step.listed ? std::optional<uint16_t>(1) : std::nullopt) << step.at;
        disconnect();
    }

    // With the setting off, the same caller twice at one instant on one monitor is built twice.
    settings->InitAfterEveryCall = 0;
    host->built.clear();
    auto link = makeMonitor();
    incomingCall("2011234");
    disconnect();
    incomingCall("2011234");
    EXPECT_EQ(host->built.size(), 2u);
}

// Plays the announcement of the current call to its end, confirming every block as it goes
// out; returns the bytes sent. The queue of the link is looked at after every confirmation.
std::vector<uint8_t> CallMonitorTest::playToTheEnd(CallMonitor& link, size_t* largestQueue)
{
    std::vector<uint8_t> sent;
    size_t confirmed = 0;
    // Stops as soon as the monitor has put a DISCONNECT_REQ, which ends the announcement. The
    // 5000-round cap ends the loop even if that never happens.
    for (int round = 0; round < 5000 && putsOf(wire::Disconnect, wire::Req).empty(); ++round) {
        std::vector<FakeCapiDriver::PutRecord> requests;
        for (const auto& put : driver.puts()) {
            // Bytes 4 and 5 of a CAPI message are its command and subcommand.
            if (put.message[4] == wire::DataB3 && put.message[5] == wire::Req)
                requests.push_back(put);
        }
        // Each confirmation must have produced at least one new block. Otherwise the loop stops
        // rather than spinning.
        EXPECT_GT(requests.size(), confirmed);
        if (requests.size() <= confirmed)
            break;
        EXPECT_LE(requests.size() - confirmed, 3u); // the window
        const auto& request = requests[confirmed++];
        sent.insert(sent.end(), request.data.begin(), request.data.end());
        // The data handle is taken from bytes 18 and 19 of the request. It is echoed in the
        // confirmation together with the request's message number (byte 6) and info 0.
        const uint16_t handle = static_cast<uint16_t>(request.message[18] | (request.message[19] << 8));
        dispatch(wireMessage(
            wire::DataB3, wire::Conf, request.message[6], cat({ le32(kNcci), le16(handle), le16(0) })));
        if (largestQueue != nullptr)
            *largestQueue = std::max(*largestQueue, link.sendQueue().totalLength());
    }
    return sent;
}

TEST_F(CallMonitorTest, RejectAnnouncementIsPlayedInFullThenTheCallIsReleased)
{
    std::vector<uint8_t> announcement(40000);
    // The pattern i * 13 + 5 varies from byte to byte, so dropped, repeated or reordered bytes
    // fail the comparison.
    for (size_t i = 0; i < announcement.size(); ++i)
        announcement[i] = static_cast<uint8_t>(i * 13 + 5);
    const auto file = dir / "Ansage.ALW";
    writeFile(file, announcement);

    auto link = makeMonitor();
    incomingCall();
    link->monitorState().AnnouncementFile = file.string();
    connectAs(*link, MonitorState::Mode::RejectAnnouncement);

    EXPECT_TRUE(link->SendingAnnouncement());
    EXPECT_TRUE(posted(command::WaitForAnnouncement));
    ASSERT_EQ(host->statusTexts.size(), 1u);
    EXPECT_EQ(host->statusTexts[0], "Reject: Playing " + file.string());
    // ResKlingel must be called at least once when the announcement starts.
    EXPECT_GE(host->resKlingel, 1);

    EXPECT_EQ(playToTheEnd(*link), announcement);
    EXPECT_EQ(putsOf(wire::Disconnect, wire::Req).size(), 1u);
    // The announcement file is cleared once the call has been released.
    EXPECT_EQ(link->monitorState().AnnouncementFile, "");

    disconnect();
    EXPECT_FALSE(link->SendingAnnouncement());
    // The end of a reject announcement asks for the monitor to be recreated. The recording call at
    // 485 does not.
    EXPECT_TRUE(posted(command::RecreateMonitor));
    EXPECT_EQ(link->monitorState().MonitorMode, MonitorState::Mode::Idle);
}

// A long announcement is read as the line takes it: the link never holds more than a piece of
// the file ahead, whatever the file's length, and a WAVE file leaves converted.
TEST_F(CallMonitorTest, LongAnnouncementIsReadAsItIsSent)
{
    std::vector<uint8_t> samples(400000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint8_t>(128 + 100 * std::sin(static_cast<double>(i) / 7));
    std::vector<uint8_t> wave { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
        1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a' };
    // The data chunk's length is appended after its tag, followed by the samples.
    const auto size = le32(static_cast<uint32_t>(samples.size()));
    wave.insert(wave.end(), size.begin(), size.end());
    wave.insert(wave.end(), samples.begin(), samples.end());
    const auto file = dir / "lang.wav";
    writeFile(file, wave);
    std::vector<uint8_t> expected;
    // Each sample passes through SoundTables::ToLine on its own, so the sent bytes must equal that
    // mapping in order.
    for (const uint8_t sample : samples)
        expected.push_back(callerdata::SoundTables::ToLine(sample));

    auto link = makeMonitor();
    incomingCall();
    link->monitorState().AnnouncementFile = file.string();
    connectAs(*link, MonitorState::Mode::RejectAnnouncement);
    // Starts from the queue length right after the connection, so the first fill is counted too.
    size_t largestQueue = link->sendQueue().totalLength();
    EXPECT_EQ(playToTheEnd(*link, &largestQueue), expected);
    // 400000 samples are sent while fewer than two blocks are ever queued.
    EXPECT_LT(largestQueue, 2 * monitor::AnnouncementSource::BlockSize);
    EXPECT_EQ(putsOf(wire::Disconnect, wire::Req).size(), 1u);
}

TEST_F(CallMonitorTest, EmptyAnnouncementReleasesTheCallAtOnce)
{
    const auto file = dir / "leer.alw";
    writeFile(file, {});
    auto link = makeMonitor();
    incomingCall();
    link->monitorState().AnnouncementFile = file.string();
    connectAs(*link, MonitorState::Mode::RejectAnnouncement);
    // With zero bytes, no data block is ever put, and the release follows at once.
    EXPECT_TRUE(putsOf(wire::DataB3, wire::Req).empty());
    EXPECT_EQ(putsOf(wire::Disconnect, wire::Req).size(), 1u);
}

TEST_F(CallMonitorTest, AnnouncementThatCannotBeOpenedReleasesTheCallAndSaysSo)
{
    // The names cover an unsupported extension, a bare extension (set without the directory at
    // 393), and two files that were never written.
    const char* names[] = { "ansage.mp3", ".alw", "missing.alw", "ansage.wav" };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The message box, the shown count and the puts are shared across iterations, so they are
        // reset for each name.
        services.messageBox.clear();
        host->shown = 0;
        driver.clearPuts();
        auto link = makeMonitor();
        incomingCall();
        link->monitorState().AnnouncementFile = (dir / name).string();
        if (std::string_view(name) == ".alw")
            link->monitorState().AnnouncementFile = ".alw";
        connectAs(*link, MonitorState::Mode::RejectAnnouncement);

        EXPECT_EQ(putsOf(wire::Disconnect, wire::Req).size(), 1u);
        EXPECT_FALSE(link->SendingAnnouncement());
        ASSERT_EQ(services.messageBox.shown().size(), 1u);
        // The expected text is built from AnnouncementFile as the monitor holds it, put into text
        // 2466.
        EXPECT_EQ(services.messageBox.shown()[0].text,
            "\nThe File:\n >" + link->monitorState().AnnouncementFile
                + "<\nfor reject-announcement could not be opened.");
        EXPECT_EQ(services.messageBox.shown()[0].caption, "Fatal error");
        EXPECT_EQ(host->shown, 1);
        disconnect();
    }
}

TEST_F(CallMonitorTest, NoteProgramDataCallCarriesItsConnection)
{
    host->forwarding = true;
    base::setFixedText(settings->NoteTarget, "5551");
    auto link = makeMonitor();
    incomingCall("2011234", 2);
    connectAs(*link, MonitorState::Mode::NoteDataCall);

    EXPECT_TRUE(link->SendingAnnouncement());
    EXPECT_TRUE(posted(command::WaitForAnnouncement));
    // The library's data line is the monitor itself for the whole data call.
    EXPECT_EQ(host->notes.dataLine, link.get());

    // Each block reaches the library whole and in order; the link's own queue keeps nothing.
    const std::vector<uint8_t> frame { 1, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c' };
    const std::vector<uint8_t> ack { 1, 0x0A };
    // Each block arrives with its own length in the DATA_B3_IND. The two GetAndDisp calls that
    // follow dispatch one block each.
    for (const auto& block : { frame, ack })
        driver.deliverDataB3(
            wireMessage(wire::DataB3, wire::Ind, 5,
                cat({ le32(kNcci), le32(0), le16(static_cast<uint16_t>(block.size())), le16(1), le16(0) })),
            block);
    capi::LinkChain::GetAndDisp();
    capi::LinkChain::GetAndDisp();
    EXPECT_EQ(host->notes.blocks, (std::vector<std::vector<uint8_t>> { frame, ack }));
    // Blocks of a note data call go straight to the library, so nothing is left in the link's
    // receive queue.
    EXPECT_TRUE(link->receiveQueue().empty());

    // What the library sends goes out as one data block each.
    host->notes.dataLine->sendBlock(ack);
    host->notes.dataLine->sendBlock(frame);
    const auto sent = putsOf(wire::DataB3, wire::Req);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][16], ack.size()); // data length at offset 16 of DATA_B3_REQ
    EXPECT_EQ(sent[1][16], frame.size());

    disconnect(0x3490);
    EXPECT_FALSE(link->SendingAnnouncement());
    // Expected order: the connect indication, the start, one receive indication per block, the
    // disconnect with its reason, and the stop.
    EXPECT_EQ(host->notes.calls,
        (std::vector<std::string> { "RCOConnectInd 2011234", "QuillboxStart", "RCODataRecvInd", "RCODataRecvInd",
            "RCODisconnectInd 13456", "QuillboxStop" }));
    EXPECT_EQ(host->notes.dataLine, nullptr);
    // Destroying the monitor after the call leaves QuillboxStop as the last recorded call.
    link.reset();
    EXPECT_EQ(host->notes.calls.back(), "QuillboxStop");
}

TEST_F(CallMonitorTest, NoteDataCallRefusedByTheLibraryIsCleared)
{
    host->forwarding = true;
    // A result of 0 makes every library call return 0. After RCOConnectInd refuses, nothing else
    // is called and the call is released.
    host->notes.result = 0;
    base::setFixedText(settings->NoteTarget, "5551");
    auto link = makeMonitor();
    incomingCall("2011234", 2);
    connectAs(*link, MonitorState::Mode::NoteDataCall);

    EXPECT_EQ(host->notes.calls, (std::vector<std::string> { "RCOConnectInd 2011234" }));
    EXPECT_EQ(putsOf(wire::Disconnect, wire::Req).size(), 1u);
    EXPECT_FALSE(link->SendingAnnouncement());
}

TEST_F(CallMonitorTest, RecordingConnectionFeedsTheRecorder)
{
    // Makes the host hand out its RecordingRecorder instead of null.
    host->withRecorder = true;
    auto link = makeMonitor();
    link->monitorState().RecordArmed = true;
    incomingCall();
    connectAs(*link, MonitorState::Mode::RecordAnnouncement);
    EXPECT_TRUE(host->recording.started);

    const std::vector<uint8_t> data { 1, 2, 3, 4, 5 };
    driver.deliverDataB3(
        wireMessage(wire::DataB3, wire::Ind, 5,
            cat({ le32(kNcci), le32(0), le16(static_cast<uint16_t>(data.size())), le16(1), le16(0) })),
        data);
    capi::LinkChain::GetAndDisp();
    // The received bytes go to the recorder's store unchanged and are not kept in the receive
    // queue.
    EXPECT_EQ(host->recording.stored, data);
    EXPECT_TRUE(link->receiveQueue().empty());

    disconnect();
    EXPECT_TRUE(host->recording.stopped);
    EXPECT_FALSE(posted(command::RecreateMonitor));
}

TEST_F(CallMonitorTest, RefusedListenIsShownWithItsReason)
{
    auto link = makeMonitor();
    // A LISTEN_CONF on controller 1 with info 0x2002. The "%X" of text 2409 prints it as 2002.
    dispatch(wireMessage(wire::Listen, wire::Conf, 0, cat({ le32(1), le16(0x2002) })));
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    const std::string& text = services.messageBox.shown()[0].text;
    // rfind from position 0 returning 0 means the text begins with this prefix.
    EXPECT_EQ(text.rfind("The Tarvolin could not be activated,\nerrorcode 2002 (", 0), 0u) << text;
    EXPECT_EQ(host->shown, 1);

    services.messageBox.clear();
    // Info 0 is a successful LISTEN and shows no message.
    dispatch(wireMessage(wire::Listen, wire::Conf, 0, cat({ le32(1), le16(0) })));
    EXPECT_TRUE(services.messageBox.shown().empty());
}

} // namespace
