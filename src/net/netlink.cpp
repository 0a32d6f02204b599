/*
 * Carries calls over UDP between one server copy and its clients, with NetHost as the window it
 * works for. start reads the settings, opens the socket and watches it on the event loop. receive
 * checks the sender, descrambles the datagram and validates its tag against MessageRules before
 * handleAtServer or handleAtClient acts on it. A client registers with '0' every minute, and again
 * on each tick while a reply is missing. The server answers with its clock ('8'), an optional
 * preload of its list ('3') and a '4'. m_missedReplies counts down unanswered registrations, and
 * below zero the connection is shown as lost until a message arrives. m_host may be null, so every
 * use of it is checked.
 */
#include "net/netlink.h"

#include "base/fixedtext.h"
#include "base/textformat.h"
#include "callerdata/callerentry.h"
#include "callerdata/callrecord.h"
#include "callerdata/msnentry.h"
#include "callerdata/settings.h"
#include "net/callimage.h"
#include "net/ipv4text.h"
#include "net/nethost.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace net {

namespace {

constexpr std::uint32_t LoopbackNetwork = 0x7F000000;

// Only spaces are trimmed. 0, values above 65535, a sign and any trailing character are refused.
std::optional<std::uint16_t> portNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0
        || value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Packs the local date as yyyymmdd. It is only compared for equality, to notice a change of date.
int dayOf(const std::tm& t)
{
    return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

// What a message needs to be acted on: the role that takes it and its least length.
struct MessageRule {
    char tag;
    NetworkRole takenBy;
    std::size_t minimumLength;
};

// Each tag that is acted on, the role that takes it and its least packet length. A tag not listed
// here, a message for the other role and a shorter packet are all dropped in receive.
constexpr MessageRule MessageRules[] = {
    { '0', NetworkRole::Server, NetLink::RegistrationLength },
    { '1', NetworkRole::Client, NetPacket::HeaderLength },
    { '2', NetworkRole::Server, NetPacket::HeaderLength },
    { '3', NetworkRole::Client, NetPacket::HeaderLength },
    { '4', NetworkRole::Client, NetPacket::HeaderLength },
    { '5', NetworkRole::Server, NetPacket::HeaderLength },
    { '6', NetworkRole::Server, NetLink::EntryLength },
    { '7', NetworkRole::Server, NetPacket::HeaderLength },
    { '8', NetworkRole::Client, NetLink::ClockLength },
    { '9', NetworkRole::Client, NetPacket::HeaderLength },
};

// Returns null for a tag without a rule.
const MessageRule* ruleFor(char tag)
{
    for (const MessageRule& rule : MessageRules) {
        if (rule.tag == tag)
            return &rule;
    }
    return nullptr;
}

} // namespace

// Only keeps references, which must outlive the link. Nothing is opened before start.
NetLink::NetLink(callerdata::Settings& settings, platform::DatagramNetwork& network,
    platform::EventLoop& loop, const platform::Clock& clock, NetTrace& trace)
    : m_settings(settings)
    , m_network(network)
    , m_loop(loop)
    , m_clock(clock)
    , m_trace(trace)
{
}

NetLink::~NetLink()
{
    // Closes the socket and takes the no-connection lines out of the list box.
    stop();
}

std::string NetLink::text(int id) const
{
    return platform::services().strings->text(id);
}

void NetLink::trace(std::string_view message)
{
    m_trace.write(message);
}

// Shows the two texts joined, the first text followed by the second, under the caption.
void NetLink::failed(int textId, int captionId, int secondTextId)
{
    platform::services().messageBox->show(text(textId) + text(secondTextId), text(captionId),
        platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
}

// --- start and stop ----------------------------------------------------------------------------

NetworkRole NetLink::start()
{
    // Any earlier connection is closed first, so start also restarts. An empty port switches the
    // network off without a message.
    stop();
    const std::string_view portText = base::fixedText(m_settings.NetPort);
    if (portText.empty())
        return NetworkRole::None;
    m_scrambler = NetScrambler(base::fixedText(m_settings.NetKey));
    m_clients.clear();
    // The countdown of unanswered registrations starts full at every start.
    m_missedReplies = RepliesToMiss;
    m_clockOffset = 0;
    m_serverRinging = false;
    // Today is noted now, so the server's midnight clearing fires only at the next change of date.
    m_checkedDay = dayOf(m_clock.localNow());
    m_role = m_settings.NetClient != 0 ? NetworkRole::Client : NetworkRole::Server;

    const auto port = portNumber(portText);
    if (!port) {
        trace(base::formatText("port: %s", { portText }));
        // An unreadable port shows the same message as a port that cannot be bound.
        failed(InvalidPortId, NetworkErrorCaptionId, PortInUseId);
        return NetworkRole::None;
    }
    m_port = *port;
    if (m_role == NetworkRole::Client) {
        const auto server = parseIpv4(base::fixedText(m_settings.NetServerAddress));
        if (!server) {
            trace(base::formatText("server: %s", { base::fixedText(m_settings.NetServerAddress) }));
            // An unreadable server address is only traced. No message box is shown.
            return NetworkRole::None;
        }
        m_server = { *server, m_port };
    }
    std::uint32_t bindAddress = 0;
    if (const std::string_view local = base::fixedText(m_settings.NetBindAddress); !local.empty()) {
        const auto address = parseIpv4(local);
        if (!address) {
            trace(base::formatText("bind address: %s", { local }));
            failed(InvalidPortId, NetworkErrorCaptionId, PortInUseId);
            return NetworkRole::None;
        }
        bindAddress = *address;
    }
    if (m_role == NetworkRole::Server) {
        const std::string_view allowed = base::fixedText(m_settings.NetAllowedClients);
        if (allowed.empty()) {
            // Without a list, the server serves the machine's own networks and the loopback
            // network.
            m_allowed = m_network.localNetworks();
            m_allowed.push_back({ LoopbackNetwork, 8 });
        } else if (auto networks = parseIpv4Networks(allowed)) {
            m_allowed = std::move(*networks);
        } else {
            // A list that cannot be read serves no one rather than everyone.
            trace(base::formatText("allowed clients: %s", { allowed }));
            return NetworkRole::None;
        }
    }

    // The socket is bound to the port on NetBindAddress, or on 0 when that setting is empty.
    platform::DatagramNetwork::Opened opened = m_network.open({ bindAddress, m_port });
    if (!opened.socket) {
        // Only a failed bind shows the message. Other socket failures are traced.
        if (opened.failure == platform::DatagramNetwork::Failure::Bind) {
            trace(base::formatText("bind(): %d", { opened.error }));
            failed(InvalidPortId, NetworkErrorCaptionId, PortInUseId);
        } else {
            trace(base::formatText("socket: %d", { opened.error }));
        }
        return NetworkRole::None;
    }
    m_socket = std::move(opened.socket);
    // Only a socket with a descriptor is watched. Without one, the event loop never calls receive.
    if (m_socket->descriptor() >= 0)
        m_watch = m_loop.watchReadable(m_socket->descriptor(), [this] { receive(); });
    m_active = true;

    if (m_role == NetworkRole::Client) {
        // With NetOption2, the client empties its list and its first registration asks for a
        // preload.
        if (m_settings.NetOption2 != 0 && m_host)
            m_host->clearCallList();
        showState();
        PingSenden(m_settings.NetOption2 != 0);
    }
    return m_role;
}

void NetLink::stop()
{
    // The no-connection lines go with the connection they were about.
    removeLostLines();
    // stop may run again: with m_active false it leaves the host's connection state alone.
    m_lostShown = false;
    m_watch.reset();
    m_socket.reset();
    m_clients.clear();
    if (m_active && m_role == NetworkRole::Client && m_host)
        m_host->showConnectionState({});
    m_active = false;
    m_role = NetworkRole::None;
    m_serverRinging = false;
    m_connectedSince.reset();
}

// --- the timer ---------------------------------------------------------------------------------

bool NetLink::hasPendingWork() const
{
    // True for a client from the first unanswered registration until a '4' refills the countdown.
    // tick then resends the registration.
    return m_active && m_role == NetworkRole::Client && m_missedReplies < RepliesToMiss;
}

void NetLink::tick()
{
    if (hasPendingWork())
        PingSenden(false);
}

void NetLink::minute()
{
    // Once a minute a client registers, keeping its entry on the server fresh, and a server runs
    // its midnight check.
    if (m_active)
        PingSenden(false);
}

void NetLink::PingSenden(bool preloadWanted)
{
    if (!m_active)
        return;
    // For a server, pinging means only the daily check. It registers nowhere.
    if (m_role == NetworkRole::Server) {
        dailyCheck();
        return;
    }
    trace(base::formatText(text(4521), { static_cast<std::int64_t>(preloadWanted) }));
    // A preload is always asked for one entry at a time: the server then sends the next '3' only
    // after each '5' from the client.
    SendToServer(NetPacket('0', preloadWanted ? PreloadFlag | OneAtATimeFlag : 0, RegistrationLength));
    // Each registration counts one reply as missing. Once the count falls below zero, every
    // further unanswered registration adds one more no-connection line.
    if (--m_missedReplies < 0)
        markLost();
}

void NetLink::dailyCheck()
{
    // A NetClearAtMidnight of 0 switches the clearing off. Otherwise the list is emptied once, at
    // the first check after the date changes.
    if (m_settings.NetClearAtMidnight == 0)
        return;
    const int today = dayOf(m_clock.localNow());
    if (today == m_checkedDay)
        return;
    m_checkedDay = today;
    if (m_host)
        m_host->clearCallList();
}

// --- sending -----------------------------------------------------------------------------------

void NetLink::send(const NetPacket& packet, const platform::Ipv4Endpoint& to, std::string_view what)
{
    // The scrambled buffer is cut to the packet's length. A send error is traced and otherwise
    // ignored.
    const auto bytes = packet.scrambled(m_scrambler);
    if (const int error = m_socket->sendTo(to, std::span(bytes).first(packet.length())); error != 0)
        trace(base::formatText("%s: %d", { what, error }));
}

void NetLink::SendToServer(const NetPacket& packet)
{
    if (!m_active || m_role != NetworkRole::Client)
        return;
    // The tag as a one-character string, for the trace.
    const char tag[2] = { packet.tag(), '\0' };
    send(packet, m_server, base::formatText("SendToServer('%s')", { std::string_view(tag) }));
}

void NetLink::SendToClients(const NetPacket& packet)
{
    if (!m_active || m_role != NetworkRole::Server)
        return;
    const std::int64_t now = m_clock.now();
    // i does not advance after a removal, because the next client has moved into slot i. Stale
    // clients are thus dropped while the packet goes out.
    for (std::size_t i = 0; i < m_clients.count();) {
        if (ClientTable::stale(m_clients.at(i), now)) {
            m_clients.removeAt(i);
            continue;
        }
        send(packet, m_clients.at(i).endpoint,
            base::formatText("SendToClients(x=%d)", { static_cast<std::int64_t>(i) }));
        ++i;
    }
}

void NetLink::sendToClient(const NetPacket& packet, const ClientTable::Client& client)
{
    send(packet, client.endpoint, "SendToClients(1)");
}

NetPacket NetLink::callPacket(
    char tag, std::uint32_t flags, const callerdata::CallRecord& call, const callerdata::MsnEntry* msn) const
{
    // A call packet always has the full length. The caller's entry is looked up in the server's
    // own directory.
    NetPacket packet(tag, flags, NetPacket::MaxLength);
    CallImage image;
    image.record = call;
    if (const callerdata::CallerEntry* entry = call.directoryEntry(m_settings.directory()))
        image.entry = *entry;
    if (msn)
        image.msn = *msn;
    image.write(packet);
    return packet;
}

void NetLink::passOn(const callerdata::CallRecord& call, const callerdata::MsnEntry* msn)
{
    if (!m_active || m_role != NetworkRole::Server)
        return;
    trace(base::formatText(text(4529), { call.callerNumber(), call.callerName() }));
    // A live call ('1') goes to every client that is not stale.
    SendToClients(callPacket('1', 0, call, msn));
}

void NetLink::resetRinging()
{
    if (!m_active || m_role != NetworkRole::Server)
        return;
    trace(text(4528));
    SendToClients(NetPacket('9', 0, NetPacket::HeaderLength));
}

void NetLink::rejectAtServer()
{
    if (!m_active || m_role != NetworkRole::Client)
        return;
    trace(text(4522));
    // The ringing mark is cleared at once, without waiting for the server's '9'.
    m_serverRinging = false;
    SendToServer(NetPacket('2', 0, NetPacket::HeaderLength));
}

void NetLink::sendEntryToServer(const callerdata::CallerEntry& entry)
{
    if (!m_active || m_role != NetworkRole::Client)
        return;
    trace(base::formatText(text(4523), { entry.number(), entry.name() }));
    NetPacket packet('6', 0, EntryLength);
    // The body is the entry's raw bytes, CallerEntry::Size of them.
    const auto target = packet.bytes(NetPacket::BodyOffset, callerdata::CallerEntry::Size);
    std::memcpy(target.data(), &entry, target.size());
    SendToServer(packet);
}

void NetLink::Anwahl(const std::string& number, const std::string& dialTemplate)
{
    if (!connected() || number.empty())
        return;
    trace(base::formatText(text(4524), { number, dialTemplate }));
    // The number is cut to NumberLength characters. Without a dial text, the packet ends right
    // after the number and its terminating zero.
    const std::string_view dialled = std::string_view(number).substr(0, NumberLength);
    NetPacket packet('7', 0, dialTemplate.empty() ? NumberOffset + dialled.size() + 1 : DialLength);
    packet.setText(NumberOffset, NumberLength + 1, dialled);
    packet.setText(DialTextOffset, DialTextLength + 1, dialTemplate);
    SendToServer(packet);
}

// --- receiving ---------------------------------------------------------------------------------

void NetLink::receive()
{
    // m_handling stops re-entry while a message is handled.
    if (!m_active || m_handling)
        return;
    std::array<std::uint8_t, NetPacket::MaxLength> buffer {};
    const auto received = m_socket->receive(buffer);
    if (!received)
        return;
    m_handling = true;
    // A message box opened by the handling runs the event loop: the socket stays unwatched
    // until the handling is over, and the datagrams that came meanwhile wait in it.
    if (m_watch)
        m_watch->setEnabled(false);
    // The destructor of leave re-enables the watch on every way out of receive, the early returns
    // included.
    struct Leave {
        NetLink& link;
        ~Leave()
        {
            link.m_handling = false;
            if (link.m_watch)
                link.m_watch->setEnabled(true);
        }
    } leave { *this };

    // A server accepts any port from an allowed network. A client accepts only the exact address
    // and port of its server.
    if (m_role == NetworkRole::Server ? !fromAllowedSender(received->from) : !(received->from == m_server)) {
        trace(base::formatText("dropped %s:%d",
            { formatIpv4(received->from.address), static_cast<std::int64_t>(received->from.port) }));
        return;
    }
    // A datagram that NetPacket::received refuses is dropped without a trace.
    const auto packet = NetPacket::received(std::span(buffer).first(received->length), m_scrambler);
    if (!packet)
        return;
    const MessageRule* rule = ruleFor(packet->tag());
    if (rule == nullptr || rule->takenBy != m_role || packet->length() < rule->minimumLength)
        return;
    if (m_role == NetworkRole::Server)
        handleAtServer(*packet, received->from);
    else
        handleAtClient(*packet);
}

bool NetLink::fromAllowedSender(const platform::Ipv4Endpoint& from) const
{
    for (const platform::Ipv4Network& network : m_allowed) {
        if (network.contains(from.address))
            return true;
    }
    return false;
}

void NetLink::handleAtServer(const NetPacket& packet, const platform::Ipv4Endpoint& from)
{
    const auto sender = static_cast<std::int64_t>(from.address);
    switch (packet.tag()) {
    case '0':
        registration(packet, from);
        break;
    case '2':
        trace(base::formatText("'2'> %lu", { sender }));
        // The reject is posted only when RejectHotkey is set.
        if (m_settings.RejectHotkey != 0 && m_host)
            m_host->postReject();
        break;
    case '5':
        trace(base::formatText("'5'> %lu", { sender }));
        // A '5' from an unregistered address is ignored. From a registered client it refreshes
        // lastSeen and sends the next preload entry.
        if (ClientTable::Client* client = m_clients.find(from.address)) {
            client->lastSeen = m_clock.now();
            preload(*client, true);
        }
        break;
    case '6':
        directoryEntry(packet, sender);
        break;
    case '7':
        trace(base::formatText("'7'> %lu, %s", { sender, packet.text(NumberOffset, NumberLength) }));
        dialRequest(packet);
        break;
    default:
        break;
    }
}

void NetLink::registration(const NetPacket& packet, const platform::Ipv4Endpoint& from)
{
    const std::int64_t now = m_clock.now();
    // The client gets the clock, the preload if asked for and then '4'. The sweep comes last
    // because erasing entries may move the vector's elements and leave `client` dangling.
    ClientTable::Client& client = m_clients.registerClient(from, now);
    trace(base::formatText(text(4527), { static_cast<std::int64_t>(from.address) }));

    NetPacket clock('8', 0, ClockLength);
    // The server's time is cut to 32 bits and sent with its local hour, from which the client
    // works out the hour offset.
    clock.setU32(ServerTimeOffset, static_cast<std::uint32_t>(now));
    clock.setU16(ServerHourOffset, static_cast<std::uint16_t>(m_clock.localTime(now).tm_hour));
    sendToClient(clock, client);
    if ((packet.flags() & PreloadFlag) != 0) {
        // A new preload request starts again from the first call.
        client.preloadPosition = 0;
        preload(client, (packet.flags() & OneAtATimeFlag) != 0);
    }
    sendToClient(NetPacket('4', 0, NetPacket::HeaderLength), client);
    m_clients.sweep(now);
}

void NetLink::preload(ClientTable::Client& client, bool oneAtATime)
{
    const std::size_t count = m_host ? m_host->callCount() : 0;
    trace(base::formatText("- NextPreLoad() %lu", { static_cast<std::int64_t>(client.endpoint.address) }));
    // An empty list still sends one '3', flagged first, last and without call, so the client
    // empties and shows its list.
    if (count == 0) {
        sendToClient(NetPacket('3', FirstFlag | LastFlag | NoCallFlag, NetPacket::MaxLength), client);
        return;
    }
    if (oneAtATime) {
        // Past the end nothing is sent.
        if (client.preloadPosition >= count)
            return;
        sendToClient(preloadEntry(client.preloadPosition, count), client);
        ++client.preloadPosition;
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        sendToClient(preloadEntry(i, count), client);
}

NetPacket NetLink::preloadEntry(std::size_t index, std::size_t count) const
{
    const callerdata::CallRecord& call = m_host->call(index);
    // With 3 calls, index 0 is First, index 1 has no flag and index 2 is Last. A single call is
    // First and Last.
    const std::uint32_t flags = (index == 0 ? FirstFlag : 0) | (index + 1 == count ? LastFlag : 0);
    // The own-number entry is the server's entry matching the call's called number and service.
    return callPacket('3', flags, call, m_settings.FindMsnEntry(call.calledNumber(), call.Service));
}

void NetLink::directoryEntry(const NetPacket& packet, std::int64_t sender)
{
    // The entry starts zeroed, so bytes missing from the packet stay zero.
    callerdata::CallerEntry entry {};
    const auto bytes = packet.bytes(NetPacket::BodyOffset, sizeof entry);
    std::memcpy(&entry, bytes.data(), bytes.size());
    trace(base::formatText("'6'> %lu, %s, %s", { sender, entry.number(), entry.name() }));
    // The directory refuses an entry without a name, with a marker name ("<...>") or without a
    // number; the wildcard flag follows the number as with every entry it stores.
    if (m_settings.directory().AddOrReplace(entry) < 0)
        return;
    // Written at once: the user on the other PC has seen the entry stored, and it must not wait
    // for the server's orderly end, which a crash or a power cut never brings.
    m_settings.directory().SaveDirectory();
    if (m_host)
        m_host->refreshNames();
}

void NetLink::dialRequest(const NetPacket& packet)
{
    const std::string number(packet.text(NumberOffset, NumberLength));
    // The server dials with its own dial-out and its own dial settings: a client names the
    // number, never what the server sends to its modem or card. The dial text is traced only.
    if (!number.empty() && m_host)
        m_host->dial(number);
}

void NetLink::handleAtClient(const NetPacket& packet)
{
    switch (packet.tag()) {
    case '1':
    case '3':
        callFromServer(packet);
        break;
    case '4':
        trace("'4'> server");
        // A '4' after the connection was marked lost, which had emptied the list, triggers a
        // registration that asks for a preload again.
        if (m_missedReplies < 0)
            PingSenden(true);
        m_missedReplies = RepliesToMiss;
        markPresent();
        break;
    case '8':
        serverClock(packet);
        break;
    case '9':
        trace("'9'> server");
        m_serverRinging = false;
        if (m_host)
            m_host->resetRinging();
        break;
    default:
        break;
    }
}

void NetLink::callFromServer(const NetPacket& packet)
{
    markPresent();
    CallImage image = CallImage::read(packet);
    callerdata::CallRecord& call = image.record;
    // The server's call time is moved by the offset in whole hours: an offset of 1 adds 3600
    // seconds.
    call.CallTime
        = static_cast<std::uint32_t>(static_cast<std::int64_t>(call.CallTime) + m_clockOffset * 3600);
    trace(base::formatText(text(4525),
        { std::int64_t { packet.tag() }, static_cast<std::int64_t>(m_server.address), call.calledNumber(),
            call.callerNumber(), static_cast<std::int64_t>(call.CallTime),
            static_cast<std::int64_t>(call.CallTime), std::string_view() }));

    callerdata::CallerDirectory& directory = m_settings.directory();
    if (image.entry) {
        // The server's entry for the caller, with its name, notes and reject choice, takes the
        // place of ours (the same number and services); the record refers to it here. A
        // pattern entry of the server stays a pattern, so the caller is found as there.
        directory.AddOrReplace(*image.entry);
        // The record is linked to whatever entry the client's directory now finds for the caller,
        // wildcard entries included.
        call.linkDirectoryEntry(directory.FindCaller(call.callerNumber(), call.Service, call.AddService,
            callerdata::CallerDirectory::Wildcards::Included));
    }
    const callerdata::MsnEntry* msn = m_settings.FindMsnEntry(call.calledNumber(), call.Service);
    // The server's own-number entry is added only when none matches locally and it carries a
    // number. markDirty gets the settings written.
    if (msn == nullptr && image.msn && !image.msn->number().empty()) {
        m_settings.msnEntries().Add(&*image.msn);
        m_settings.markDirty();
        msn = m_settings.FindMsnEntry(call.calledNumber(), call.Service);
    }
    // Calls to a number marked NotWatched are neither announced nor appended.
    const bool hidden = msn != nullptr && (msn->Attributes & callerdata::MsnEntry::NotWatched) != 0;

    if (m_host == nullptr)
        return;
    if (packet.tag() == '1') {
        if (!hidden) {
            m_serverRinging = true;
            m_host->announce(call);
        }
        return;
    }
    const std::uint32_t flags = packet.flags();
    // In a preload, First empties the list, NoCall carries no call, and Last shows the list. Any
    // other entry asks the server for the next one with '5'.
    if ((flags & FirstFlag) != 0)
        m_host->clearCallList();
    if ((flags & NoCallFlag) == 0 && !hidden)
        m_host->appendCall(call);
    if ((flags & LastFlag) != 0)
        m_host->showLastCall();
    else
        SendToServer(NetPacket('5', 0, NetPacket::HeaderLength));
}

void NetLink::serverClock(const NetPacket& packet)
{
    const std::uint32_t time = packet.u32(ServerTimeOffset);
    const int serverHour = packet.u16(ServerHourOffset);
    // A zero time or an hour above 23 is ignored, and the offset stays unchanged.
    if (time == 0 || serverHour > 23)
        return;
    // The local hour comes from converting the server's time on this machine.
    const int localHour = m_clock.localTime(time).tm_hour;
    m_clockOffset = ClockOffset(serverHour, localHour);
    trace(base::formatText("t: %d, %d => %d", { serverHour, localHour, m_clockOffset }));
}

// A server at hour 23 against a local hour of 0 gives 23, which becomes -1. A server at 1 against
// a local hour of 23 gives -22, which becomes 2.
int NetLink::ClockOffset(int serverHour, int localHour)
{
    int offset = serverHour - localHour;
    if (offset > 7)
        offset -= 24;
    else if (offset < -7)
        offset += 24;
    return offset;
}

// --- the connection as the user sees it --------------------------------------------------------

void NetLink::markLost()
{
    if (m_host == nullptr)
        return;
    // The first loss in a row empties the list and clears the connection time. Each call then adds
    // one more no-connection line.
    if (!m_lostShown) {
        m_lostShown = true;
        m_connectedSince.reset();
        m_host->clearCallList();
        trace("- connection lost: list cleared");
    }
    m_host->addLostLine(text(NoConnectionLineId));
    ++m_lostLines;
    trace(base::formatText("- lost line %d", { static_cast<std::int64_t>(m_lostLines) }));
    showState();
}

void NetLink::removeLostLines()
{
    // The line text is passed so the host can find the lines to remove.
    if (m_lostLines > 0 && m_host)
        m_host->removeLostLines(text(NoConnectionLineId));
    m_lostLines = 0;
}

void NetLink::markPresent()
{
    // Counts as a new connection when a loss was shown or no connection time has been set since
    // start.
    const bool wasLost = m_lostShown || !m_connectedSince;
    m_lostShown = false;
    removeLostLines();
    if (m_active && m_role == NetworkRole::Client && wasLost) {
        m_connectedSince = m_clock.now();
        trace("- connected");
        showState();
    }
}

void NetLink::showState()
{
    if (m_host == nullptr || !m_active || m_role != NetworkRole::Client)
        return;
    const std::string server = formatIpv4(m_server.address) + ':' + std::to_string(m_server.port);
    if (m_connectedSince) {
        const std::tm t = m_clock.localTime(*m_connectedSince);
        char since[64];
        // The connection time as day.month.year hour:minute, in local time.
        std::snprintf(since, sizeof since, "%02d.%02d.%04d %02d:%02d", t.tm_mday, t.tm_mon + 1,
            t.tm_year + 1900, t.tm_hour, t.tm_min);
        m_host->showConnectionState(
            base::formatText(text(ConnectedSinceId), { server, std::string_view(since) }));
    } else {
        m_host->showConnectionState(base::formatText(text(NotConnectedId), { server }));
    }
}

} // namespace net
