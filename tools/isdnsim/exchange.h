#pragma once

#include "applidpool.h"
#include "capimessage.h"
#include "capirequest.h"
#include "eventlog.h"
#include "exchangetypes.h"
#include "framedecoder.h"
#include "recorder.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace isdnsim {

// What lies beneath the exchange: the connections of the remote-CAPI clients.
class ExchangeLink {
public:
    virtual ~ExchangeLink() = default;
    // Bytes to write to a connection, already framed.
    virtual void send(ConnectionId connection, std::vector<uint8_t> bytes) = 0;
    // The exchange is done with a connection (a protocol error): close it.
    virtual void close(ConnectionId connection) = 0;
};

// The simulated exchange: one basic-rate line per controller (two B channels), the CAPI 2.0
// controller that applications register at, and the network behind it. It is plain logic
// without sockets or threads: the owner feeds it the bytes of each connection and the passing
// of time, and it answers through the `ExchangeLink`. Not thread-safe; the owner serialises.
//
// Behaviour towards applications (CAPI 2.0 Part I):
// - LISTEN_REQ stores the Info mask and CIP masks per application and controller.
// - An incoming call is offered with CONNECT_IND (its own PLCI per application) to every
//   application whose listen covers its CIP. CONNECT_RESP Reject 1 (ignore) leaves the call
//   ringing at the other terminals; the application keeps its PLCI until the call ends.
//   Reject 2..8 clears the call: the caller hears the matching cause, the rejecting application
//   gets DISCONNECT_IND Reason 0 and the others 0x3400 | cause. Accepting gives
//   CONNECT_ACTIVE_IND, and the calling side opens the B3 connection at once (CONNECT_B3_IND,
//   CONNECT_B3_ACTIVE_IND after the application's CONNECT_B3_RESP).
// - CONNECT_REQ dials out; the far end's behaviour comes from the number rules.
// - DATA_B3 runs at the line rate in both directions with at most the registered number of
//   blocks outstanding; DATA_B3_CONF and DATA_B3_RESP carry the data handle back.
// - Errors in requests get the Info a controller gives: 0x2001 for a LISTEN_REQ to a controller
//   that does not exist and for a request the PLCI's or NCCI's state does not allow, 0x2002 for
//   a CONNECT_REQ to a controller that does not exist and for an unknown PLCI, 0x2003 for an
//   unknown NCCI, 0x2007 for parameters that are cut short, 0x1004 for a request of a command
//   the controller does not offer. A byte stream that breaks the framing, a message of a
//   command that CAPI 2.0 does not have, or a confirmation or indication sent by an
//   application closes that connection only.
class Exchange {
public:
    using MonotonicClock = std::function<int64_t()>; // microseconds, never going back

    static constexpr size_t MaximumFramePayload = 8192;
    static constexpr unsigned ChannelsPerLine = 2;
    static constexpr unsigned DefaultLineRate = 8000; // a 64 kbit/s B channel

    // `applIds` hands out the application ids; without one they are unique in this exchange only.
    Exchange(ExchangeLink& link, EventLog& log, MonotonicClock clock, unsigned controllers = 1,
        ApplIdPool* applIds = nullptr);
    ~Exchange();
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // Transport events.
    void connectionOpened(ConnectionId connection);
    void bytesReceived(ConnectionId connection, std::span<const uint8_t> bytes);
    // The client went away (or the link closed the connection): its application is released.
    void connectionClosed(ConnectionId connection);

    // Time: runs whatever is due (ring time-outs, paced B-channel data, confirmations).
    void advance();
    // When `advance` next has something to do, on the monotonic clock.
    std::optional<int64_t> nextDeadline() const;

    // The network side.
    Outcome placeCall(const IncomingCall& call, CallId& id);
    // The remote party hangs up (the caller of an incoming call, the far end of an outgoing one).
    Outcome hangup(CallId id);
    // INFO_IND with any Info number and element to the applications that hold the call and whose
    // Info mask admits it.
    Outcome sendInfo(CallId id, uint16_t infoNumber, std::vector<uint8_t> element);
    Outcome sendChargeUnits(CallId id, unsigned units);
    Outcome sendCause(CallId id, uint8_t causeValue);
    Outcome sendDisplay(CallId id, const std::string& text);
    Outcome sendDateTime(CallId id, const std::string& text);
    // DTMF digits the remote party keys: FACILITY_IND selector 1 to the connected application.
    Outcome sendDtmf(CallId id, const std::string& digits);
    // B-channel bytes for the application of the call (audio or note-link data).
    Outcome queueData(CallId id, std::vector<uint8_t> bytes);
    // Writes what the application sends on the call's B channel to `path` from now on.
    Outcome record(CallId id, const std::string& path);

    void setFarEnd(const std::string& number, FarEnd behaviour, unsigned ringSeconds = 30);
    // How many B channels of a controller's line are free for the applications (0..2); the
    // others are taken by other terminals. Controller 0 sets all lines.
    Outcome setFreeChannels(unsigned channels, unsigned controller = 0);
    // B-channel pace in bytes per second; 0 delivers and confirms data at once.
    void setLineRate(unsigned bytesPerSecond);

    ExchangeStatus status() const;
    std::optional<CallSnapshot> call(CallId id) const;
    // Every byte the application has sent on the call's B channel.
    std::optional<std::vector<uint8_t>> receivedData(CallId id) const;

    // Clears every call (the remote parties hang up), the number rules and the channel limits;
    // registrations and listens stay.
    void reset();

private:
    enum class LegState { Offered, Ignored, Connected, Released };
    enum class B3State { None, Offered, Active, Releasing };

    struct Connection {
        explicit Connection(ConnectionId connectionId)
            : id(connectionId)
            , decoder(MaximumFramePayload)
        {
        }
        ConnectionId id;
        FrameDecoder decoder;
        uint16_t applId = 0;
        bool closed = false;
    };

    struct Application {
        uint16_t id = 0;
        ConnectionId connection = 0;
        uint16_t maxLogicalConnections = 0;
        uint16_t maxB3Blocks = 0;
        uint16_t maxB3BlockSize = 0;
        std::map<unsigned, ListenRequest> listens;
        uint16_t nextNumber = 1;
    };

    struct Leg {
        uint16_t applId = 0;
        uint32_t plci = 0;
        LegState state = LegState::Offered;
        B3State b3 = B3State::None;
        uint16_t reject = 0xFFFF;
        bool dtmfListening = true;
        uint32_t ncci() const { return plci | 0x10000u; }
    };

    struct PendingConfirmation {
        int64_t dueUs = 0;
        uint16_t applId = 0;
        uint32_t ncci = 0;
        uint16_t handle = 0;
        uint16_t number = 0;
    };

    struct Call {
        CallId id = 0;
        bool incoming = true;
        unsigned controller = 1;
        uint16_t cip = 1;
        std::string from;
        std::string to;
        IncomingCall placed;
        CallState state = CallState::Ringing;
        uint8_t cause = 0;
        bool alerted = false;
        bool holdsChannel = false;
        int64_t ringDeadlineUs = 0; // 0: no time-out running
        std::vector<Leg> legs;
        // B channel.
        std::deque<uint8_t> toApplication;
        std::vector<uint8_t> fromApplication;
        std::set<uint16_t> unanswered; // handles of DATA_B3_IND without DATA_B3_RESP
        uint16_t nextHandle = 0;
        std::deque<PendingConfirmation> confirmations;
        int64_t nextSendUs = 0;
        int64_t lineFreeUs = 0;
        uint64_t bytesToApplication = 0;
        unsigned maxUnanswered = 0;
        unsigned maxUnconfirmed = 0;
        std::string dtmfFromApplication;
        std::unique_ptr<Recorder> recorder;
    };

    struct FarEndRule {
        FarEnd behaviour = FarEnd::Answer;
        unsigned ringSeconds = 30;
    };

    // Incoming frames.
    void handleFrame(Connection& connection, std::span<const uint8_t> payload);
    void handleManagement(Connection& connection, const CapiMessage& message);
    void handleRequest(Application& application, const CapiMessage& message);
    void handleResponse(Application& application, const CapiMessage& message);
    void protocolError(Connection& connection, const std::string& why);

    void listenRequest(Application& application, const CapiMessage& message);
    void connectRequest(Application& application, const CapiMessage& message);
    void connectResponse(Application& application, const CapiMessage& message);
    void alertRequest(Application& application, const CapiMessage& message);
    void disconnectRequest(Application& application, const CapiMessage& message);
    void infoRequest(Application& application, const CapiMessage& message);
    void facilityRequest(Application& application, const CapiMessage& message);
    void connectB3Request(Application& application, const CapiMessage& message);
    void connectB3Response(Application& application, const CapiMessage& message);
    void disconnectB3Request(Application& application, const CapiMessage& message);
    void dataB3Request(Application& application, const CapiMessage& message);
    void dataB3Response(Application& application, const CapiMessage& message);

    // Outgoing messages.
    void sendMessage(Application& application, CapiMessage message);
    void indication(Application& application, uint8_t command, std::vector<uint8_t> parameters,
        std::vector<uint8_t> data = {});
    void confirmation(Application& application, const CapiMessage& request, std::vector<uint8_t> parameters);
    void confirmInfo(Application& application, const CapiMessage& request, uint32_t address, uint16_t info);

    // Calls.
    Call* findCall(CallId id);
    const Call* findCall(CallId id) const;
    // The call and leg an application knows by `plci`, if any.
    std::pair<Call*, Leg*> findLeg(uint16_t applId, uint32_t plci);
    std::optional<uint32_t> allocatePlci(unsigned controller);
    unsigned freeChannels(unsigned controller) const;
    void offerCall(Call& call);
    void connectIncoming(Call& call, Leg& leg);
    void dialOut(Call& call, Application& application);
    void answerOutgoing(Call& call);
    // Clears the call at the network. Every leg still holding the call gets DISCONNECT_B3_IND
    // (when it has an NCCI) and DISCONNECT_IND; `localLeg`, the one that cleared, gets Reason 0.
    void endCall(Call& call, uint8_t causeValue, const Leg* localLeg, uint16_t reasonOverride = 0);
    void releaseLeg(Call& call, Leg& leg, uint16_t reason);
    void disconnectB3(Call& call, Leg& leg, uint16_t reason);
    void setState(Call& call, CallState state);
    void sendInfoElement(Call& call, Leg& leg, uint16_t infoNumber, const std::vector<uint8_t>& element);
    Leg* connectedLeg(Call& call);
    void pumpData(Call& call);
    void flushConfirmations(Call& call);
    void pruneEndedCalls();

    void releaseApplication(uint16_t applId);
    Application* application(uint16_t applId);
    const ListenRequest* listenOf(const Application& application, unsigned controller) const;

    // Event log.
    void logFrame(const char* kind, ConnectionId connection, const CapiMessage& message);
    void logEvent(const std::string& kind, uint32_t callId, uint16_t applId, uint32_t value,
        const std::string& members);

    ExchangeLink& m_link;
    EventLog& m_log;
    ApplIdPool m_localApplIds;
    ApplIdPool* m_applIds;
    MonotonicClock m_clock;
    unsigned m_controllers;
    std::vector<unsigned> m_freeChannels;
    unsigned m_lineRate = DefaultLineRate;
    std::map<ConnectionId, Connection> m_connections;
    std::map<uint16_t, Application> m_applications;
    std::map<CallId, Call> m_calls;
    std::map<uint32_t, CallId> m_plcis;
    std::map<std::string, FarEndRule> m_farEnds;
    CallId m_nextCallId = 1;
};

} // namespace isdnsim
