/*
 * Runs an Exchange on a thread of its own and connects it to the outside world. A loopback TCP
 * listener serves remote-CAPI clients, a Unix socket serves control verbs, and an eventfd lets
 * other threads wake the loop. Bytes read from a peer go to Exchange::bytesReceived, and what the
 * exchange sends comes back through send() into the peer's output buffer, written at once or on
 * POLLOUT. The peers and the exchange are touched under m_mutex. Public operations lock, call the
 * exchange and then wake the loop so it rebuilds its poll set and deadline.
 */
#include "simulator.h"

#include "controlchannel.h"
#include "controlcommand.h"
#include "g711.h"
#include "localfile.h"
#include "wavefile.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace isdnsim {

namespace {

// A client that stops reading is cut off before its backlog can eat the exchange's memory.
constexpr size_t MaximumPeerBacklog = 4u * 1024 * 1024;
// Bounds the file a play command may load into memory.
constexpr size_t MaximumPlayFile = 16u * 1024 * 1024;
// Control connections beyond this count are closed right after accept.
constexpr size_t MaximumControlClients = 32;
// More remote-CAPI clients than any machine runs applications; beyond it, a client that
// opens connections in a loop is turned away instead of using up our descriptors.
constexpr size_t MaximumPeers = 256;

int64_t monotonicMicroseconds()
{
    // Passed to the Exchange as its clock; steady_clock does not jump when the wall clock is set.
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

} // namespace

Simulator::Simulator(SimulatorOptions options)
    : m_options(std::move(options))
    , m_applIds(m_options.applIdDirectory)
{
    // The simulator itself is the ExchangeLink through which the exchange sends to connections and
    // closes them.
    ExchangeLink& link = *this;
    m_exchange
        = std::make_unique<Exchange>(link, m_log, monotonicMicroseconds, m_options.controllers, &m_applIds);
    m_exchange->setLineRate(m_options.lineRate);
}

Simulator::~Simulator()
{
    stop();
}

Outcome Simulator::start()
{
    // A second start while the thread runs is refused.
    if (m_thread.joinable())
        return Outcome::failure("the simulator runs already");
    if (!m_options.logFile.empty()) {
        std::string error;
        if (!m_log.openFile(m_options.logFile, error))
            return Outcome::failure(error);
    }
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0)
        return Outcome::failure(systemError("socket"));
    // SO_REUSEADDR lets a restarted simulator bind the same port while old connections linger in
    // TIME_WAIT.
    const int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Bound to loopback only, so remote-CAPI clients must run on this machine.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_options.port);
    if (::bind(m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 16) != 0) {
        const auto outcome
            = Outcome::failure(systemError("cannot listen on 127.0.0.1:" + std::to_string(m_options.port)));
        ::close(m_listenFd);
        m_listenFd = -1;
        return outcome;
    }
    // For port 0 the kernel picked the port; getsockname reads it back for port() and the ready
    // line.
    socklen_t length = sizeof address;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);

    if (!m_options.controlPath.empty()) {
        auto outcome = openControlSocket();
        if (!outcome.ok()) {
            ::close(m_listenFd);
            m_listenFd = -1;
            return outcome;
        }
    }
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
        return Outcome::failure(systemError("eventfd"));
    m_stopping = false;
    Event started;
    started.kind = "control";
    m_log.record(std::move(started),
        "\"what\":\"started\",\"port\":" + std::to_string(m_port)
            + ",\"controllers\":" + std::to_string(m_options.controllers));
    // Started last, once every descriptor the loop polls exists.
    m_thread = std::thread([this] { run(); });
    return {};
}

Outcome Simulator::openControlSocket()
{
    const std::string& path = m_options.controlPath;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // sun_path also needs room for the terminating NUL copied below, so a path as long as the
    // array is refused.
    if (path.size() >= sizeof address.sun_path)
        return Outcome::failure("control socket path is too long: " + path);
    std::string error;
    const std::string directory = std::filesystem::path(path).parent_path().string();
    // Only the default location's directory may be created; a named one must already exist and be
    // private. A bare file name is checked against ".".
    const bool isDefault = path == defaultControlPath();
    if (!isPrivateDirectory(directory.empty() ? "." : directory, isDefault, error))
        return Outcome::failure(error);

    struct stat info { };
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode))
            return Outcome::failure(path + " exists and is not a socket");
        // A socket left behind by a simulator that died is replaced; a live one is not.
        std::vector<std::string> probe { "status" };
        bool ok = false;
        std::string text;
        std::string ignored;
        // If something answers a status request, a live simulator owns the socket; if nothing
        // does, the file is stale and is unlinked.
        if (ControlChannel::call(path, probe, ok, text, ignored))
            return Outcome::failure("another isdnsim serves on " + path);
        ::unlink(path.c_str());
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    m_controlFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_controlFd < 0)
        return Outcome::failure(systemError("socket"));
    // The socket file gets mode 0600 from the start: only this user may connect.
    const mode_t previous = ::umask(0177);
    const int bound = ::bind(m_controlFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(previous);
    if (bound != 0 || ::listen(m_controlFd, 8) != 0) {
        const auto outcome = Outcome::failure(systemError("cannot create control socket " + path));
        ::close(m_controlFd);
        m_controlFd = -1;
        return outcome;
    }
    ::chmod(path.c_str(), 0600);
    // stop() unlinks only a socket created here, never one this instance found and refused.
    m_ownsControlPath = true;
    return {};
}

void Simulator::stop()
{
    // m_stopping is set before the wake so the loop sees it as soon as poll returns, and the
    // thread is joined before any descriptor it polls is closed.
    if (m_thread.joinable()) {
        m_stopping = true;
        wake();
        m_thread.join();
    }
    {
        std::lock_guard lock(m_mutex);
        // Closed under the lock, as the exchange's operations use m_peers through send().
        for (auto& [id, peer] : m_peers) {
            if (peer.fd >= 0)
                ::close(peer.fd);
            peer.fd = -1;
        }
        m_peers.clear();
    }
    for (auto& client : m_controlClients)
        ::close(client.fd);
    m_controlClients.clear();
    // Each descriptor is reset to -1, so a second stop(), as the destructor makes, closes nothing
    // twice.
    for (int* fd : { &m_listenFd, &m_controlFd, &m_wakeFd }) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    if (m_ownsControlPath) {
        ::unlink(m_options.controlPath.c_str());
        m_ownsControlPath = false;
    }
}

void Simulator::wake()
{
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        // Adds 1 to the eventfd counter; several wakes before the loop reads add up to a single
        // poll round.
        [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
    }
}

// ---------------------------------------------------------------------------------------------
// The exchange thread

void Simulator::run()
{
    std::vector<pollfd> fds;
    std::vector<ConnectionId> peerIds;
    while (!m_stopping) {
        fds.clear();
        peerIds.clear();
        // The first three slots are fixed: 0 is the wake descriptor, 1 the TCP listener and 2 the
        // control listener. Peers follow from 3 in the order of peerIds, then control clients from
        // controlStart.
        fds.push_back({ m_wakeFd, POLLIN, 0 });
        fds.push_back({ m_listenFd, POLLIN, 0 });
        fds.push_back({ m_controlFd, POLLIN, 0 }); // -1 is ignored by poll
        int timeout = -1;
        {
            std::lock_guard lock(m_mutex);
            for (auto& [id, peer] : m_peers) {
                // POLLOUT is requested only while output waits; otherwise poll would return at
                // once for every writable socket.
                const short events = static_cast<short>(POLLIN | (peer.output.empty() ? 0 : POLLOUT));
                fds.push_back({ peer.fd, events, 0 });
                peerIds.push_back(id);
            }
            if (auto deadline = m_exchange->nextDeadline()) {
                const int64_t wait = *deadline - monotonicMicroseconds();
                // Microseconds are rounded up to milliseconds so poll does not return just before
                // the deadline: 1500 us waits 2 ms. An overdue deadline polls without waiting, and
                // a long one is capped at 60 s.
                timeout = wait <= 0 ? 0 : static_cast<int>(std::min<int64_t>((wait + 999) / 1000, 60000));
            }
        }
        const size_t controlStart = fds.size();
        for (auto& client : m_controlClients) {
            // A control client is read until its request is answered, and from then on only
            // written.
            const short events = static_cast<short>(client.answered ? POLLOUT : POLLIN);
            fds.push_back({ client.fd, events, 0 });
        }

        const int ready = ::poll(fds.data(), fds.size(), timeout);
        if (ready < 0 && errno != EINTR)
            break;
        // stop() may have been called during the poll, and then nothing more is served.
        if (m_stopping)
            break;
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            // Reading empties the counter, so the wake descriptor stays quiet until the next
            // wake().
            [[maybe_unused]] const auto got = ::read(m_wakeFd, &count, sizeof count);
        }

        {
            std::lock_guard lock(m_mutex);
            if (fds[1].revents & POLLIN)
                acceptPeers();
            for (size_t i = 0; i < peerIds.size(); ++i) {
                const short revents = fds[3 + i].revents;
                // A peer erased since the poll set was built is skipped; peers accepted in this
                // round are not in peerIds and wait for the next round.
                auto found = m_peers.find(peerIds[i]);
                if (found == m_peers.end() || revents == 0)
                    continue;
                // POLLHUP and POLLERR go to readPeer as well, whose recv then reports the end or
                // the error and marks the peer closing.
                if (revents & (POLLIN | POLLHUP | POLLERR))
                    readPeer(peerIds[i], found->second);
                if ((revents & POLLOUT) && !found->second.closing)
                    flushPeer(found->second);
            }
            // The exchange advances in every round, whether woken by input, by wake() or by the
            // timeout; peers that it or the reads marked closing are closed after it.
            m_exchange->advance();
            closeRequestedPeers();
        }

        // Served after the lock is released: ControlCommand::run receives the simulator itself,
        // whose operations take m_mutex again.
        for (size_t i = 0; i < m_controlClients.size() && controlStart + i < fds.size(); ++i) {
            if (fds[controlStart + i].revents != 0)
                serveControlClient(m_controlClients[i], fds[controlStart + i].revents);
        }
        // Clients closed while being served carry fd -1 and are dropped here, after the indexed
        // loop is done with them.
        std::erase_if(m_controlClients, [](const ControlClient& client) { return client.fd < 0; });
        // Accepted after serving, so new clients get their first slot in the next poll set.
        if (fds[2].revents & POLLIN)
            acceptControlClients();
    }
}

void Simulator::acceptPeers()
{
    for (;;) {
        // Loops until the queue is empty, when accept4 on the non-blocking listener fails with
        // EAGAIN.
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        // Over the limit a connection is accepted only to be closed, which takes it out of the
        // listen queue.
        if (m_peers.size() >= MaximumPeers) {
            ::close(fd);
            continue;
        }
        // TCP_NODELAY sends each small frame at once instead of holding it back to fill a segment.
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        const ConnectionId id = m_nextConnection++;
        m_peers[id].fd = fd;
        // The peer entry exists before the exchange hears of the connection, so anything it sends
        // from connectionOpened finds the peer.
        m_exchange->connectionOpened(id);
    }
}

void Simulator::readPeer(ConnectionId id, Peer& peer)
{
    uint8_t buffer[16384];
    // At most 16 reads of 16 KiB per poll round, so one busy client cannot starve the others; what
    // remains makes poll report the peer again.
    for (int round = 0; round < 16 && !peer.closing; ++round) {
        const ssize_t got = ::recv(peer.fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            m_exchange->bytesReceived(id, std::span<const uint8_t>(buffer, static_cast<size_t>(got)));
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        // The client closed the connection (or it broke).
        peer.closing = true;
        return;
    }
}

void Simulator::flushPeer(Peer& peer)
{
    while (!peer.output.empty()) {
        // With MSG_NOSIGNAL a vanished peer yields EPIPE instead of a SIGPIPE that would end the
        // process.
        const ssize_t sent = ::send(peer.fd, peer.output.data(), peer.output.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            // A partial write drops only the sent prefix, and the rest waits for POLLOUT.
            peer.output.erase(peer.output.begin(), peer.output.begin() + sent);
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        // Any other failure gives up on the peer and drops its pending output.
        peer.closing = true;
        peer.output.clear();
        return;
    }
}

void Simulator::closeRequestedPeers()
{
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        if (!it->second.closing) {
            ++it;
            continue;
        }
        const ConnectionId id = it->first;
        ::close(it->second.fd);
        // Erased before connectionClosed, so anything the exchange sends to this id from there is
        // dropped by send().
        it = m_peers.erase(it);
        m_exchange->connectionClosed(id);
    }
}

void Simulator::send(ConnectionId connection, std::vector<uint8_t> bytes)
{
    auto found = m_peers.find(connection);
    // Output for an unknown or closing connection is discarded.
    if (found == m_peers.end() || found->second.closing)
        return;
    Peer& peer = found->second;
    const bool wasIdle = peer.output.empty();
    peer.output.insert(peer.output.end(), bytes.begin(), bytes.end());
    // Beyond 4 MiB of unsent output the client is cut off, and the wake lets the loop close it.
    if (peer.output.size() > MaximumPeerBacklog) {
        peer.closing = true;
        peer.output.clear();
        wake();
        return;
    }
    // Write at once: a call placed from another thread reaches the client without waiting for
    // the exchange thread to wake up.
    flushPeer(peer);
    // The loop's poll set reflects the old state: pending output needs POLLOUT, a close needs
    // closeRequestedPeers, and a buffer that has emptied no longer needs POLLOUT.
    if (!peer.output.empty() || peer.closing || wasIdle != peer.output.empty())
        wake();
}

void Simulator::close(ConnectionId connection)
{
    auto found = m_peers.find(connection);
    if (found == m_peers.end())
        return;
    // The peer is only marked here; the loop closes its socket and tells the exchange in
    // closeRequestedPeers.
    found->second.closing = true;
    wake();
}

void Simulator::acceptControlClients()
{
    for (;;) {
        const int fd = ::accept4(m_controlFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        // The socket's mode already keeps other users out; the peer's credentials are checked
        // as well, in case the file was made reachable by someone.
        ucred credentials {};
        socklen_t length = sizeof credentials;
        // A client of another user, or one beyond MaximumControlClients, is closed without a
        // reply.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
            || credentials.uid != ::getuid() || m_controlClients.size() >= MaximumControlClients) {
            ::close(fd);
            continue;
        }
        ControlClient client;
        client.fd = fd;
        m_controlClients.push_back(std::move(client));
    }
}

// Handles one request per connection. Bytes pile up in client.input until decodeRequest finds a
// whole request, which is then run once. The encoded reply is sent over as many rounds as it
// needs, and the socket is closed when the reply is out or sending fails.
void Simulator::serveControlClient(ControlClient& client, short events)
{
    if (!client.answered && (events & (POLLIN | POLLHUP | POLLERR))) {
        uint8_t buffer[8192];
        const ssize_t got = ::recv(client.fd, buffer, sizeof buffer, 0);
        // A connection closed (0) or failing before a whole request arrived ends the client
        // without a reply.
        if (got <= 0) {
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            ::close(client.fd);
            client.fd = -1;
            return;
        }
        client.input.insert(client.input.end(), buffer, buffer + got);
        std::vector<std::string> arguments;
        size_t consumed = 0;
        const auto decoded = ControlChannel::decodeRequest(client.input, arguments, consumed);
        // A partial request keeps what was read and waits for more bytes.
        if (decoded == ControlChannel::Decode::NeedMore)
            return;
        std::string output;
        bool ok = false;
        if (decoded == ControlChannel::Decode::Error) {
            output = "malformed control request";
        } else {
            const auto outcome = ControlCommand::run(*this, arguments, output);
            ok = outcome.ok();
            if (!ok)
                output = outcome.error;
        }
        client.output = ControlChannel::encodeReply(ok, output);
        client.answered = true;
    }
    // Also entered right after the request was run, so the reply is tried at once without waiting
    // for POLLOUT.
    if (client.answered) {
        const ssize_t sent = ::send(client.fd, client.output.data(), client.output.size(), MSG_NOSIGNAL);
        if (sent > 0)
            client.output.erase(client.output.begin(), client.output.begin() + sent);
        // The client is closed once the reply is fully sent, or on a send error other than EAGAIN
        // or EINTR.
        if (client.output.empty() || (sent < 0 && errno != EAGAIN && errno != EINTR)) {
            ::close(client.fd);
            client.fd = -1;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Operations

Outcome Simulator::placeCall(const IncomingCall& call, CallId& id)
{
    Outcome outcome;
    {
        std::lock_guard lock(m_mutex);
        outcome = m_exchange->placeCall(call, id);
    }
    // The wake comes after the lock is released, and the loop then recomputes its deadline and
    // poll set.
    wake();
    return outcome;
}

Outcome Simulator::placeDataCall(
    const std::string& from, const std::string& to, CallId& id, unsigned controller)
{
    IncomingCall call;
    call.from = from;
    call.to = to;
    // A data call is an ordinary incoming call with CIP 2, keeping the IncomingCall defaults for
    // every other field.
    call.cip = 2;
    call.controller = controller;
    return placeCall(call, id);
}

Outcome Simulator::withExchange(const std::function<Outcome(Exchange&)>& operation)
{
    Outcome outcome;
    {
        std::lock_guard lock(m_mutex);
        // The operation runs with m_mutex held, so it cannot call Simulator methods that lock it
        // again.
        outcome = operation(*m_exchange);
    }
    wake();
    return outcome;
}

Outcome Simulator::hangup(CallId id)
{
    // The lambdas capture by reference, which holds because withExchange runs them before it
    // returns.
    return withExchange([&](Exchange& exchange) { return exchange.hangup(id); });
}

Outcome Simulator::sendChargeUnits(CallId id, unsigned units)
{
    return withExchange([&](Exchange& exchange) { return exchange.sendChargeUnits(id, units); });
}

Outcome Simulator::sendCause(CallId id, uint8_t causeValue)
{
    return withExchange([&](Exchange& exchange) { return exchange.sendCause(id, causeValue); });
}

Outcome Simulator::sendDisplay(CallId id, const std::string& text)
{
    return withExchange([&](Exchange& exchange) { return exchange.sendDisplay(id, text); });
}

Outcome Simulator::sendDateTime(CallId id, const std::string& text)
{
    return withExchange([&](Exchange& exchange) { return exchange.sendDateTime(id, text); });
}

Outcome Simulator::sendInfo(CallId id, uint16_t infoNumber, std::vector<uint8_t> element)
{
    return withExchange(
        [&](Exchange& exchange) { return exchange.sendInfo(id, infoNumber, std::move(element)); });
}

Outcome Simulator::sendDtmf(CallId id, const std::string& digits)
{
    return withExchange([&](Exchange& exchange) { return exchange.sendDtmf(id, digits); });
}

Outcome Simulator::play(CallId id, const std::string& path)
{
    std::vector<uint8_t> file;
    std::string error;
    // Reads at most MaximumPlayFile bytes of a regular file; any error becomes the command's
    // failure.
    if (!readRegularFile(path, MaximumPlayFile, file, error))
        return Outcome::failure(error);
    auto samples = WaveFile::lineSamples(file, error);
    if (!samples)
        return Outcome::failure(path + ": " + error);
    // The file holds A-law as it is written down; the line carries it bit-reversed.
    std::transform(samples->begin(), samples->end(), samples->begin(), lineBitOrder);
    // sendData takes the lock itself, so reading and converting the file happen outside it.
    return sendData(id, std::move(*samples));
}

Outcome Simulator::sendData(CallId id, std::vector<uint8_t> bytes)
{
    return withExchange([&](Exchange& exchange) { return exchange.queueData(id, std::move(bytes)); });
}

Outcome Simulator::record(CallId id, const std::string& path)
{
    return withExchange([&](Exchange& exchange) { return exchange.record(id, path); });
}

Outcome Simulator::setFreeChannels(unsigned channels, unsigned controller)
{
    return withExchange([&](Exchange& exchange) { return exchange.setFreeChannels(channels, controller); });
}

std::optional<std::vector<uint8_t>> Simulator::receivedData(CallId id)
{
    std::lock_guard lock(m_mutex);
    return m_exchange->receivedData(id);
}

void Simulator::setFarEnd(const std::string& number, FarEnd behaviour, unsigned ringSeconds)
{
    std::lock_guard lock(m_mutex);
    m_exchange->setFarEnd(number, behaviour, ringSeconds);
}

void Simulator::setLineRate(unsigned bytesPerSecond)
{
    {
        std::lock_guard lock(m_mutex);
        m_exchange->setLineRate(bytesPerSecond);
    }
    wake();
}

void Simulator::reset()
{
    {
        std::lock_guard lock(m_mutex);
        m_exchange->reset();
    }
    wake();
}

ExchangeStatus Simulator::status()
{
    std::lock_guard lock(m_mutex);
    return m_exchange->status();
}

std::optional<CallSnapshot> Simulator::call(CallId id)
{
    std::lock_guard lock(m_mutex);
    return m_exchange->call(id);
}

bool Simulator::waitForCallState(CallId id, CallState state, std::chrono::milliseconds timeout)
{
    // The sequence is taken before the snapshot, so a state change between the check and the wait
    // is still in the log from `from` on and is not missed.
    const uint64_t from = m_log.nextSequence();
    if (auto snapshot = call(id); snapshot && snapshot->state == state)
        return true;
    const std::string name = callStateName(state);
    return m_log
        .waitFor(
            from,
            [&](const Event& event) {
                // Matches by the state's name, which is how state events record it.
                return event.kind == "state" && event.callId == id && event.state == name;
            },
            timeout)
        .has_value();
}

std::optional<Event> Simulator::waitForMessage(
    const std::string& command, uint64_t fromSequence, std::chrono::milliseconds timeout, CallId callId)
{
    return m_log.waitFor(
        fromSequence,
        [&](const Event& event) {
            // Frames in either direction match, and a callId of 0 accepts a message of any call.
            return (event.kind == "frame-in" || event.kind == "frame-out") && event.command == command
                && (callId == 0 || event.callId == callId);
        },
        timeout);
}

} // namespace isdnsim
