// The CAPI layer end to end: CAPIAccess binds the real libcapi20.so.3, which talks to the
// simulated exchange isdnsim over its remote-CAPI protocol, and the link classes follow
// real calls.
//
// libcapi20 reads ~/.capi20rc once per process, so every process of this executable starts
// one simulator on a free port before the library is first used; ctest runs each test in a
// process of its own, and each test starts from a reset exchange with a fresh registration.

#include "capi/capiaccess.h"
#include "capi/capifunc.h"
#include "capi/capistreamlink.h"
#include "capi/linecheck.h"
#include "capi/linecheckview.h"
#include "capi/linkchain.h"
#include "capi/tracelog.h"
#include "isdnsim/simulator.h"
#include "platform/services.h"
#include "support/capi20config.h"
#include "support/fakestringtable.h"
#include "support/scriptedmessagebox.h"
#include "support/tempdir.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace capi;
using namespace std::chrono_literals;

namespace {

// Set up once per process before the first test: creates a temporary home, starts the simulator
// and writes the capi20 configuration with the simulator's port into that home; TearDown releases
// them in reverse order.
class SimulatorEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        home = std::make_unique<testsupport::TempDir>();
        simulator = std::make_unique<isdnsim::Simulator>();
        const auto started = simulator->start();
        // A failed start reports the simulator's error text; the configuration below is only
        // written after a successful start.
        ASSERT_TRUE(started.ok()) << started.error;
        testsupport::configureCapi20(home->path(), simulator->port());
    }
    void TearDown() override
    {
        simulator.reset();
        home.reset();
    }

    // Static so that each fixture can reach the process-wide simulator through the class; the
    // fixture holds only a raw pointer and never owns it.
    static inline std::unique_ptr<testsupport::TempDir> home;
    static inline std::unique_ptr<isdnsim::Simulator> simulator;
};

// Registered during static initialisation so the environment exists before gtest runs anything;
// gtest takes ownership of the pointer, and the variable exists only to make the call happen.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new SimulatorEnvironment);

// The link as the monitor uses it, recording its hooks.
class MonitorLink : public CAPIStreamLink {
public:
    using CAPIStreamLink::CAPIStreamLink;

    // Returned from AnkommenderRuf as the answer to each incoming call; tests set it before
    // placing the call.
    unsigned response = kIgnore;
    // Queued for sending once the connection is up; left empty, nothing is sent.
    std::vector<uint8_t> toSend;
    int offered = 0;
    std::string calling;
    std::string called;
    // One entry per ended connection, with its reason; tests clear it when they wait for the next
    // call to end.
    std::vector<uint16_t> ended;
    // Infos from ListenFehler; startListening waits for the first entry, and a successful listen
    // arrives as 0 here.
    std::vector<uint16_t> listenInfos;
    std::vector<std::string> dtmf;
    int established = 0;
    int sentAll = 0;

    // Records the numbers, lets the base class run its own handling of the offer, and then answers
    // with the scripted response instead of the base's result.
    unsigned AnkommenderRuf(unsigned service, unsigned addService, const std::string& calledNumber,
        const std::string& callingNumber, const std::string& info) override
    {
        ++offered;
        called = calledNumber;
        calling = callingNumber;
        CAPIStreamLink::AnkommenderRuf(service, addService, calledNumber, callingNumber, info);
        return response;
    }
    void VerbindungWurdeBeendet(uint16_t reason) override
    {
        ended.push_back(reason);
        CAPIStreamLink::VerbindungWurdeBeendet(reason);
    }
    void ListenFehler(uint16_t info) override { listenInfos.push_back(info); }
    // The base class is not called here; data is queued only after the connection is established,
    // so queueSend never runs on an unconnected link.
    void VerbindungIstAufgebaut() override
    {
        ++established;
        if (!toSend.empty())
            queueSend(toSend);
    }
    void DatenGesendet() override { ++sentAll; }
    // Digits may come in several calls, so each batch is kept separately and tests join them.
    void VerarbeiteDTMF(const std::string& digits) override
    {
        dtmf.push_back(digits);
        CAPIStreamLink::VerarbeiteDTMF(digits);
    }
};

// A line-check window in real time: each pump waits a little; the user closes the window as
// soon as the results are there.
class ClosingView final : public LineCheckView {
public:
    // Sizes the results to one empty string per line so showResult can index by line; returning
    // true lets the check go on.
    bool open(int lines) override
    {
        results.assign(static_cast<size_t>(lines), "");
        return true;
    }
    void setMainWindowEnabled(bool) override { }
    void addProgressMark(int) override { ++marks; }
    void showResult(int line, const std::string& text) override
    {
        // at() throws for a line outside the count given to open.
        results.at(static_cast<size_t>(line)) = text;
    }
    void setButtonText(const std::string& text) override { button = text; }
    // Sleeps instead of dispatching, so real time passes while the check waits on the real
    // exchange.
    void pumpMessages() override { std::this_thread::sleep_for(2ms); }
    // The check setting its button text counts as the user closing the window, which ends the wait
    // at once.
    bool closed() const override { return !button.empty(); }
    void close() override { }

    std::vector<std::string> results;
    std::string button;
    int marks = 0;
};

class CapiEndToEnd : public ::testing::Test {
protected:
    // Saves the platform services, installs the fake message box and string table, and gives the
    // string IDs the check uses their texts; the exchange is reset so each test starts without
    // calls, and the 3 and 2048 passed to CAPIAccess reappear at the exchange as maxB3Blocks and
    // maxB3BlockSize.
    CapiEndToEnd()
        : m_saved(platform::services())
    {
        platform::services().messageBox = &messageBox;
        platform::services().strings = &strings;
        strings.set(2500, "&Close");
        strings.set(2501, ">> busy <<");
        strings.set(2502, "* free *");
        strings.set(2503, "can not check");
        sim = SimulatorEnvironment::simulator.get();
        sim->reset();
        // Every test starts at rate 0; only the data test raises it.
        sim->setLineRate(0);
        access = std::make_unique<CAPIAccess>(10, 1, 3, 2048, 3, nullptr);
    }
    ~CapiEndToEnd() override
    {
        // The link holds a pointer to the access object, so it goes first; services are restored
        // last, after both have stopped using the fakes.
        link.reset();
        access.reset();
        platform::services() = m_saved;
    }

    void startListening()
    {
        // The trace log is attached before ListenRequest so the listen exchange is traced too.
        link = std::make_unique<MonitorLink>(access.get(), 0);
        link->setTrace(&trace);
        ASSERT_EQ(link->ListenRequest(0x3FF, 0x9FFF03FF, 63), 1);
        // ListenRequest only sends the request; the confirmation comes back through ListenFehler
        // during dispatch.
        ASSERT_TRUE(pumpUntil([&] { return !link->listenInfos.empty(); }));
    }

    // Dispatches CAPI messages until `done` holds; false after `timeout`.
    static bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 3s)
    {
        // done is checked before the deadline, so a condition that already holds returns true
        // without a single dispatch.
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // Each turn dispatches pending CAPI messages to the links, which is where every
            // MonitorLink hook is called.
            LinkChain::GetAndDisp();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    isdnsim::CallId placeCall(uint16_t cip = 16, isdnsim::NumberType type = isdnsim::NumberType::National,
        const std::string& from = "301234567")
    {
        // Calls go to 5551 by default; the caller number and its type decide how the calling
        // number is presented to the link.
        isdnsim::IncomingCall call;
        call.from = from;
        call.to = "5551";
        call.cip = cip;
        call.type = type;
        isdnsim::CallId id = 0;
        // EXPECT rather than ASSERT, since the helper returns a value; on failure the id stays 0.
        EXPECT_TRUE(sim->placeCall(call, id).ok());
        return id;
    }

    isdnsim::LegSnapshot leg(isdnsim::CallId id)
    {
        const auto call = sim->call(id);
        // An unknown call or one without legs yields an empty snapshot, so predicates can be
        // polled before the exchange has offered the call.
        return call && !call->legs.empty() ? call->legs.front() : isdnsim::LegSnapshot {};
    }

    bool callEnded(isdnsim::CallId id)
    {
        const auto call = sim->call(id);
        // False for an unknown call as well as for one still in progress.
        return call && call->state == isdnsim::CallState::Ended;
    }

    testsupport::ScriptedMessageBox messageBox;
    testsupport::FakeStringTable strings;
    testsupport::TempDir dir;
    // Declared after dir, so the trace file's directory exists when the log is constructed.
    TraceLog trace { dir / "e2e.trc" };
    isdnsim::Simulator* sim = nullptr;
    std::unique_ptr<CAPIAccess> access;
    std::unique_ptr<MonitorLink> link;

private:
    platform::Services m_saved;
};

} // namespace

TEST_F(CapiEndToEnd, RegistersAndListensAtTheExchange)
{
    // On a failed registration the first message box text is printed as the reason.
    ASSERT_TRUE(access->registered()) << (messageBox.shown().empty() ? "" : messageBox.shown()[0].text);
    EXPECT_TRUE(messageBox.shown().empty());
    // With the configuration written by the environment the availability is 2; the real-library
    // test expects 0 without one.
    EXPECT_EQ(CapiAvailability(), 2);
    EXPECT_STREQ(access->manufacturer(), "AVM Berlin");
    startListening();
    EXPECT_EQ(link->listenInfos, std::vector<uint16_t> { 0 });
    const auto status = sim->status();
    ASSERT_EQ(status.applications.size(), 1u);
    EXPECT_EQ(status.applications[0].maxB3Blocks, 3);
    EXPECT_EQ(status.applications[0].maxB3BlockSize, 2048);
    ASSERT_EQ(status.applications[0].listens.size(), 1u);
    EXPECT_EQ(status.applications[0].listens[0].controller, 1u);
    // The requested mask 0x9FFF03FF is expected back as 0x1FFF03FF, the same value without its top
    // bit.
    EXPECT_EQ(status.applications[0].listens[0].cipMask, 0x1FFF03FFu);
    EXPECT_EQ(status.applications[0].listens[0].infoMask, 63u);
}

TEST_F(CapiEndToEnd, IgnoredCallRingsOnUntilTheCallerHangsUp)
{
    startListening();
    link->response = CAPILink::kIgnore;
    const auto id = placeCall(16, isdnsim::NumberType::International, "4930123456");
    // An ignored call appears at the exchange as reject 1 while the call keeps ringing.
    ASSERT_TRUE(pumpUntil([&] { return leg(id).reject == 1; }));
    // An international number gets 00 in front: 4930123456 arrives as 004930123456.
    EXPECT_EQ(link->calling, "004930123456");
    EXPECT_EQ(link->called, "5551");
    EXPECT_EQ(leg(id).state, "ignored");
    EXPECT_EQ(sim->call(id)->state, isdnsim::CallState::Ringing);
    // The link counts as connected while a call is offered, even one it ignores.
    EXPECT_TRUE(link->LinkConnected());

    ASSERT_TRUE(sim->hangup(id).ok());
    ASSERT_TRUE(pumpUntil([&] { return !link->ended.empty(); }));
    EXPECT_EQ(link->state(), LinkState::Listening);
    EXPECT_FALSE(link->LinkConnected());
}

TEST_F(CapiEndToEnd, EveryRejectCodeEndsTheCallWithItsCause)
{
    startListening();
    // Each reject code the link may answer, paired with the cause the exchange must report for it.
    const std::pair<unsigned, uint8_t> cases[]
        = { { 2, 0x80 }, { 3, 0xBB }, { 4, 0x8A }, { 5, 0x91 }, { 6, 0x89 }, { 7, 0xD8 }, { 8, 0xB9 } };
    for (const auto& [code, cause] : cases) {
        link->response = code;
        // Cleared each round so the wait below is for this call's end, not an earlier one.
        link->ended.clear();
        const auto id = placeCall(1);
        ASSERT_TRUE(pumpUntil([&] { return !link->ended.empty(); })) << code;
        EXPECT_EQ(leg(id).reject, code);
        EXPECT_TRUE(callEnded(id));
        EXPECT_EQ(sim->call(id)->cause, cause) << code;
        // Back to Listening after each call, so the next offer in the loop reaches the link.
        EXPECT_EQ(link->state(), LinkState::Listening);
    }
}

TEST_F(CapiEndToEnd, PendingCallIsAnsweredLater)
{
    startListening();
    // A pending response leaves the call offered, so AlertRequest and ConnectResp can be sent
    // later by hand.
    link->response = CAPILink::PendingResponse;
    const auto id = placeCall();
    ASSERT_TRUE(pumpUntil([&] { return link->offered == 1; }));
    link->AlertRequest();
    ASSERT_TRUE(pumpUntil([&] { return sim->call(id)->alerted; }));
    EXPECT_EQ(leg(id).state, "offered");
    // With no answer yet the leg's reject stays 0xFFFF.
    EXPECT_EQ(leg(id).reject, 0xFFFF);
    EXPECT_EQ(link->state(), LinkState::Offered);

    link->ConnectResp(3);
    ASSERT_TRUE(pumpUntil([&] { return !link->ended.empty(); }));
    EXPECT_EQ(leg(id).reject, 3);
    // Answering late with 3 gives the same cause, 0xBB, as answering 3 at once in the reject test.
    EXPECT_EQ(sim->call(id)->cause, 0xBB);
}

TEST_F(CapiEndToEnd, AcceptedCallCarriesDataBothWays)
{
    // At ten times the pace of a real B channel the exchange confirms blocks as the line
    // carries them, so that the window of unconfirmed blocks fills.
    sim->setLineRate(80000);
    startListening();
    link->response = CAPILink::kAccept;
    // 20 KiB with byte i holding (i * 13 + 1) mod 256, so a lost, repeated or reordered block
    // changes the received copy.
    link->toSend.resize(20 * 1024);
    for (size_t i = 0; i < link->toSend.size(); ++i)
        link->toSend[i] = static_cast<uint8_t>(i * 13 + 1);
    const auto id = placeCall();
    ASSERT_TRUE(pumpUntil([&] { return link->established == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return link->sentAll == 1; }, 10s));
    const auto call = sim->call(id);
    EXPECT_EQ(call->bytesFromApplication, 20u * 1024u);
    // The exchange never saw more than three unconfirmed blocks, the limit passed to CAPIAccess.
    EXPECT_EQ(call->maxUnconfirmedRequests, 3u);
    EXPECT_EQ(sim->receivedData(id), link->toSend);
    // sentAll only counts once every block has been confirmed, so none may remain outstanding.
    EXPECT_EQ(link->unconfirmedBlocks(), 0u);

    std::vector<uint8_t> back(5000);
    // 5000 bytes of 255 - i % 251, a pattern that does not repeat every 256 bytes.
    for (size_t i = 0; i < back.size(); ++i)
        back[i] = static_cast<uint8_t>(255 - i % 251);
    ASSERT_TRUE(sim->sendData(id, back).ok());
    ASSERT_TRUE(pumpUntil([&] { return link->receiveQueue().totalLength() == back.size(); }));
    std::vector<uint8_t> received;
    std::vector<uint8_t> block(4096);
    // Pops until pop returns 0; each pop fills at most 4096 bytes, and only its first n bytes are
    // appended.
    while (const size_t n = link->receiveQueue().pop(block))
        received.insert(received.end(), block.begin(), block.begin() + static_cast<long>(n));
    EXPECT_EQ(received, back);

    ASSERT_TRUE(sim->hangup(id).ok());
    ASSERT_TRUE(pumpUntil([&] { return !link->ended.empty(); }));
    // The B3 connection goes with the hangup while the link falls back to listening.
    EXPECT_FALSE(link->b3Connected());
    EXPECT_EQ(link->state(), LinkState::Listening);
}

TEST_F(CapiEndToEnd, DtmfDigitsReachTheLink)
{
    startListening();
    link->response = CAPILink::kAccept;
    const auto id = placeCall();
    ASSERT_TRUE(pumpUntil([&] { return link->established == 1; }));
    ASSERT_TRUE(sim->sendDtmf(id, "12#").ok());
    ASSERT_TRUE(pumpUntil([&] { return !link->dtmf.empty(); }));
    std::string digits;
    for (const auto& d : link->dtmf)
        digits += d;
    EXPECT_EQ(digits, "12#");
}

TEST_F(CapiEndToEnd, LineCheckFindsBothChannelsFree)
{
    ClosingView view;
    // Returns only after the view counts as closed, so the results are complete when it returns.
    EXPECT_EQ(StartLineCheck(access.get(), view), 1);
    // One result per line, with the text the fake string table holds for a free line.
    EXPECT_EQ(view.results, (std::vector<std::string> { "* free *", "* free *" }));
    EXPECT_EQ(view.button, "&Close");
    // Progress was shown while the line was watched; how often depends on how busy the machine is.
    EXPECT_GT(view.marks, 0);
    // Both calls were cleared again.
    ASSERT_TRUE(pumpUntil([&] {
        // An empty call list also counts as all ended.
        for (const auto& call : sim->status().calls) {
            if (call.state != isdnsim::CallState::Ended)
                return false;
        }
        return true;
    }));
}

TEST_F(CapiEndToEnd, LineCheckFindsTheLineBusyWithoutFreeChannels)
{
    // With no free channel neither line can be seized, so both report busy.
    ASSERT_TRUE(sim->setFreeChannels(0).ok());
    ClosingView view;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(StartLineCheck(access.get(), view), 1);
    EXPECT_EQ(view.results, (std::vector<std::string> { ">> busy <<", ">> busy <<" }));
    // Both results came before the four seconds of a free line were up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}
