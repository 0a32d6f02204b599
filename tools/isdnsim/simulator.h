#pragma once

#include "eventlog.h"
#include "exchange.h"
#include "exchangetypes.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace isdnsim {

struct SimulatorOptions {
    // TCP port on 127.0.0.1 for the remote-CAPI clients; 0 picks a free one (see `port()`).
    uint16_t port = 0;
    unsigned controllers = 1;
    // Unix control socket for the `isdnsim` verbs; empty opens none. Its directory must be
    // the user's own; the socket is created with mode 0600.
    std::string controlPath;
    // Every event as one JSON line; empty writes no file (events are kept in memory anyway).
    std::string logFile;
    // B-channel pace in bytes per second (8000 is a real 64 kbit/s channel); 0 = no pacing.
    unsigned lineRate = Exchange::DefaultLineRate;
    // Where application ids are reserved machine-wide (see ApplIdPool); empty keeps them unique
    // in this simulator only, which is wrong as soon as another simulator serves clients too.
    std::string applIdDirectory = ApplIdPool::defaultDirectory();
};

// The simulated ISDN exchange as a library: it serves the remote-CAPI protocol of a router on
// 127.0.0.1, so the real libcapi20 (configured with "REMOTE fritzbox 127.0.0.1 PORT") talks to
// it, and it runs on a thread of its own. Every operation below is safe to call from any
// thread; they are the same operations the `isdnsim` command-line verbs use.
//
//     isdnsim::Simulator sim;                 // free port, one controller, no control socket
//     sim.start();                            // then write .capi20rc with sim.port()
//     isdnsim::IncomingCall call;
//     call.from = "301234567";
//     call.to = "5551";
//     isdnsim::CallId id = 0;
//     sim.placeCall(call, id);
//     sim.waitForCallState(id, isdnsim::CallState::Connected, 2s);
//
// Two facts of libcapi20 that every program using it here must respect:
// - It reads ~/.capi20rc once per process, at its first use: start the simulator and write the
//   file before that, and keep one simulator for the life of the process.
// - It keeps the ApplIDs of all processes of the machine in one shared memory table. The
//   simulators therefore reserve their ids machine-wide (SimulatorOptions::applIdDirectory),
//   so that test processes running side by side never hand out the same id.
class Simulator : private ExchangeLink {
public:
    explicit Simulator(SimulatorOptions options = {});
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Binds the sockets and starts the exchange thread.
    Outcome start();
    // Stops the thread and closes every connection; called by the destructor.
    void stop();

    uint16_t port() const { return m_port; }
    const std::string& controlPath() const { return m_options.controlPath; }

    // --- The network side -------------------------------------------------------------------
    // An incoming call; `id` names it in every other operation.
    Outcome placeCall(const IncomingCall& call, CallId& id);
    // A data call (CIP 2) such as the remote note link places.
    Outcome placeDataCall(
        const std::string& from, const std::string& to, CallId& id, unsigned controller = 1);
    // The remote party hangs up.
    Outcome hangup(CallId id);
    // INFO_IND: charge units (Info number 0x4000), a cause octet (0x0008), a display text,
    // a date/time text, or any Info number with its element.
    Outcome sendChargeUnits(CallId id, unsigned units);
    Outcome sendCause(CallId id, uint8_t causeValue);
    Outcome sendDisplay(CallId id, const std::string& text);
    Outcome sendDateTime(CallId id, const std::string& text);
    Outcome sendInfo(CallId id, uint16_t infoNumber, std::vector<uint8_t> element);
    // DTMF keyed by the remote party (FACILITY_IND selector 1).
    Outcome sendDtmf(CallId id, const std::string& digits);
    // B-channel bytes to the application: a file (A-law, or a WAVE file that is converted) or
    // raw bytes. They are delivered as soon as the call's B3 connection is up.
    Outcome play(CallId id, const std::string& path);
    Outcome sendData(CallId id, std::vector<uint8_t> bytes);
    // Records what the application sends on the B channel to `path` (A-law; WAVE for ".wav").
    Outcome record(CallId id, const std::string& path);
    // Everything the application has sent on the call's B channel so far.
    std::optional<std::vector<uint8_t>> receivedData(CallId id);

    // --- The line -----------------------------------------------------------------------------
    // How the far end of an outgoing call to `number` behaves (default: it answers).
    void setFarEnd(const std::string& number, FarEnd behaviour, unsigned ringSeconds = 30);
    // Free B channels (0..2) of one controller's line, or of all with controller 0.
    Outcome setFreeChannels(unsigned channels, unsigned controller = 0);
    void setLineRate(unsigned bytesPerSecond);
    // Ends every call and forgets number rules and channel limits; registrations stay.
    void reset();

    // --- Inspection ---------------------------------------------------------------------------
    ExchangeStatus status();
    std::optional<CallSnapshot> call(CallId id);
    EventLog& events() { return m_log; }

    // Waits until the call reaches `state`; true when it did within `timeout`.
    bool waitForCallState(CallId id, CallState state, std::chrono::milliseconds timeout);
    // Waits for a CAPI message (by name, "CONNECT_RESP") to or from the applications, at or after
    // event `fromSequence` (take `events().nextSequence()` before the action); `callId` 0 takes
    // any call.
    std::optional<Event> waitForMessage(const std::string& command, uint64_t fromSequence,
        std::chrono::milliseconds timeout, CallId callId = 0);

private:
    struct Peer {
        int fd = -1;
        std::vector<uint8_t> output;
        bool closing = false;
    };
    struct ControlClient {
        int fd = -1;
        std::vector<uint8_t> input;
        std::vector<uint8_t> output;
        bool answered = false;
    };

    // ExchangeLink, called with m_mutex held.
    void send(ConnectionId connection, std::vector<uint8_t> bytes) override;
    void close(ConnectionId connection) override;

    Outcome withExchange(const std::function<Outcome(Exchange&)>& operation);
    Outcome openControlSocket();
    void run();
    void wake();
    void acceptPeers();
    void readPeer(ConnectionId id, Peer& peer);
    void flushPeer(Peer& peer);
    void closeRequestedPeers();
    void acceptControlClients();
    void serveControlClient(ControlClient& client, short events);

    SimulatorOptions m_options;
    EventLog m_log;
    ApplIdPool m_applIds;
    std::mutex m_mutex; // guards m_exchange and m_peers
    std::unique_ptr<Exchange> m_exchange;
    std::map<ConnectionId, Peer> m_peers;
    std::vector<ControlClient> m_controlClients; // exchange thread only
    ConnectionId m_nextConnection = 1;
    int m_listenFd = -1;
    int m_controlFd = -1;
    int m_wakeFd = -1;
    bool m_ownsControlPath = false;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
};

} // namespace isdnsim
