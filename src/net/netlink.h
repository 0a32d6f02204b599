#pragma once

#include "dialout/dialserver.h"
#include "net/clienttable.h"
#include "net/netpacket.h"
#include "net/netscrambler.h"
#include "net/nettrace.h"
#include "net/networkpeer.h"
#include "platform/datagramnetwork.h"
#include "platform/eventloop.h"
#include "platform/ipv4network.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace callerdata {
class Settings;
}

namespace platform {
class Clock;
}

namespace net {

class NetHost;

// One line for several PCs: the copy with the ISDN line runs as the server and passes every
// call to the copies that registered with it (its clients); a client shows the server's calls
// and has the server reject, dial and store directory entries for it. All traffic is UDP
// datagrams on one port that every copy uses, scrambled (NetScrambler), sent by address.
//
// Messages (tag, direction, length on the wire; the body starts at offset 12):
//   '0' client to server, 200   registration and keep-alive; flags 9: send me your calls, one
//                               at a time (1 = the preload, 8 = one at a time)
//   '1' server to clients, 1012 a new call (CallImage)
//   '2' client to server, 12    reject the ringing call
//   '3' server to client, 1012  one call of the preload (CallImage); flags 1 first, 2 last,
//                               4 no call at all (the server's list is empty: flags 7)
//   '4' server to client, 12    registration reply
//   '5' client to server, 12    the next call of the preload, please
//   '6' client to server, 342   a caller-directory entry (330 bytes at offset 12)
//   '7' client to server, 13 + length of the number, or 113 with a dial text: dial the number
//                               at offset 12 (at most 29 characters); the dial text at 42
//   '8' server to client, 18    the server's clock: seconds since 1970 at 12, its local hour
//                               (0..23) at 16, 16 bits
//   '9' server to clients, 12   the ringing has stopped
//
// A client registers about once a minute, and every 30 timer ticks while a reply is missing;
// after the third unanswered registration it shows the connection as lost, and the first reply
// afterwards makes it register again with the preload. The server forgets a client that has not
// registered for 600 seconds.
//
// Trust: the scrambling is no protection. The server acts only on datagrams from the networks
// it is told to serve (by default those of its own interfaces and loopback); a client takes
// datagrams only from its server's address and port; every datagram is checked for the length
// its message needs before a field of it is used.
class NetLink final : public NetworkPeer, public dialout::DialServer {
public:
    // Message tags and lengths.
    static constexpr std::size_t RegistrationLength = 200;
    static constexpr std::size_t EntryLength = 342;
    static constexpr std::size_t ClockLength = 18;
    static constexpr std::size_t DialLength = 113;
    static constexpr std::size_t NumberOffset = 12;
    static constexpr std::size_t NumberLength = 29;
    static constexpr std::size_t DialTextOffset = 42;
    static constexpr std::size_t DialTextLength = 69;
    static constexpr std::size_t ServerTimeOffset = 12;
    static constexpr std::size_t ServerHourOffset = 16;

    // Flags of '0' and '3'.
    static constexpr std::uint32_t PreloadFlag = 1;
    static constexpr std::uint32_t FirstFlag = 1;
    static constexpr std::uint32_t LastFlag = 2;
    static constexpr std::uint32_t NoCallFlag = 4;
    static constexpr std::uint32_t OneAtATimeFlag = 8;

    // The missed-reply counter starts here; below 0 the connection is lost.
    static constexpr int RepliesToMiss = 2;

    // Strings of the resource library.
    static constexpr int NoConnectionLineId = 4511;
    static constexpr int InvalidPortId = 4504;
    static constexpr int PortInUseId = 4514;
    static constexpr int NetworkErrorCaptionId = 4513;
    static constexpr int ConnectedSinceId = 4543;
    static constexpr int NotConnectedId = 4544;

    NetLink(callerdata::Settings& settings, platform::DatagramNetwork& network, platform::EventLoop& loop,
        const platform::Clock& clock, NetTrace& trace);
    ~NetLink() override;
    NetLink(const NetLink&) = delete;
    NetLink& operator=(const NetLink&) = delete;

    // The window the link works for; null detaches it (nothing is then shown or asked).
    void attach(NetHost* host) { m_host = host; }

    // --- NetworkPeer ---
    NetworkRole start() override;
    void stop() override;
    bool hasPendingWork() const override;
    void tick() override;
    void minute() override;
    void passOn(const callerdata::CallRecord& call, const callerdata::MsnEntry* msn) override;
    void resetRinging() override;
    bool callPending() const override { return m_serverRinging; }
    void rejectAtServer() override;
    void sendEntryToServer(const callerdata::CallerEntry& entry) override;

    // --- DialServer ---
    bool connected() const override { return m_active && m_role == NetworkRole::Client; }
    void Anwahl(const std::string& number, const std::string& dialTemplate) override;

    // The receive handler: takes one waiting datagram and acts on it. The event loop calls it
    // when the socket is readable.
    void receive();

    // The hours between the server's local clock and ours, from the server's hour and ours at
    // the same instant: within -7..7 (23 hours apart is -1).
    static int ClockOffset(int serverHour, int localHour);

    // --- state, for the user and for tests ---
    NetworkRole role() const { return m_active ? m_role : NetworkRole::None; }
    bool connectionLost() const { return m_missedReplies < 0; }
    int clockOffset() const { return m_clockOffset; }
    const ClientTable& clients() const { return m_clients; }
    const std::vector<platform::Ipv4Network>& allowedNetworks() const { return m_allowed; }

private:
    void PingSenden(bool preloadWanted);
    void send(const NetPacket& packet, const platform::Ipv4Endpoint& to, std::string_view what);
    void SendToServer(const NetPacket& packet);
    // To every client (none: all), dropping stale ones on the way.
    void SendToClients(const NetPacket& packet);
    void sendToClient(const NetPacket& packet, const ClientTable::Client& client);
    bool fromAllowedSender(const platform::Ipv4Endpoint& from) const;

    void handleAtServer(const NetPacket& packet, const platform::Ipv4Endpoint& from);
    void handleAtClient(const NetPacket& packet);
    void registration(const NetPacket& packet, const platform::Ipv4Endpoint& from);
    void preload(ClientTable::Client& client, bool oneAtATime);
    NetPacket preloadEntry(std::size_t index, std::size_t count) const;
    NetPacket callPacket(char tag, std::uint32_t flags, const callerdata::CallRecord& call,
        const callerdata::MsnEntry* msn) const;
    void directoryEntry(const NetPacket& packet, std::int64_t sender);
    void dialRequest(const NetPacket& packet);
    void callFromServer(const NetPacket& packet);
    void serverClock(const NetPacket& packet);
    void dailyCheck();

    void markPresent();
    void removeLostLines();
    void markLost();
    void showState();
    std::string text(int id) const;
    void trace(std::string_view message);
    void failed(int textId, int captionId, int secondTextId);

    callerdata::Settings& m_settings;
    platform::DatagramNetwork& m_network;
    platform::EventLoop& m_loop;
    const platform::Clock& m_clock;
    NetTrace& m_trace;
    NetHost* m_host = nullptr;

    NetScrambler m_scrambler;
    std::unique_ptr<platform::DatagramSocket> m_socket;
    std::unique_ptr<platform::EventLoop::Watch> m_watch;
    bool m_active = false;
    NetworkRole m_role = NetworkRole::None;
    platform::Ipv4Endpoint m_server;
    std::uint16_t m_port = 0;
    std::vector<platform::Ipv4Network> m_allowed;
    int m_missedReplies = RepliesToMiss;
    int m_clockOffset = 0;
    bool m_serverRinging = false;
    int m_lostLines = 0;
    bool m_lostShown = false;
    std::optional<std::int64_t> m_connectedSince;
    ClientTable m_clients;
    // The day of the last daily check (year * 10000 + month * 100 + day).
    int m_checkedDay = 0;
    // Set while a datagram is handled: a datagram that arrives meanwhile (through a message
    // box's loop) waits in the socket until the handling is over.
    bool m_handling = false;
};

} // namespace net
