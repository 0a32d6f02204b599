/*
 * Simulates an ISDN exchange with basic-rate controllers for applications that speak CAPI 2.0 over
 * framed byte streams. Transport bytes enter through bytesReceived and are cut into frames and
 * decoded. They then reach handleManagement for registration, or the request and response
 * handlers, which answer through sendMessage and move calls and their legs through their states.
 * Network-side operations such as placeCall, hangup, sendInfo and queueData act on the same calls
 * from the control side, while advance and nextDeadline fire ring timeouts and paced data against
 * the injected clock. The call, leg, PLCI and application maps are shared by every path, and each
 * step is written to the event log.
 */
#include "exchange.h"

#include "bytewriter.h"
#include "capicommand.h"
#include "jsonwriter.h"

#include <algorithm>

namespace isdnsim {

namespace {

// CAPI 2.0 Info values the controller answers with.
namespace info {
constexpr uint16_t Ok = 0x0000;
constexpr uint16_t AlertAlreadySent = 0x0003;
constexpr uint16_t TooManyApplications = 0x1001;
constexpr uint16_t BlockSizeTooSmall = 0x1002;
constexpr uint16_t WrongCommand = 0x1004;
constexpr uint16_t WrongState = 0x2001;
constexpr uint16_t WrongController = 0x2001;
constexpr uint16_t WrongPlci = 0x2002;
constexpr uint16_t WrongNcci = 0x2003;
constexpr uint16_t NoPlciAvailable = 0x2003;
constexpr uint16_t ParameterCoding = 0x2007;
constexpr uint16_t FacilityNotSupported = 0x300B;
constexpr uint16_t DataLengthNotSupported = 0x300C;
} // namespace info

// Info numbers of INFO_IND. Cause, date/time and display use the element numbers of the
// German national network (1TR6) that the monitor decodes; charging is CAPI's 0x4000.
namespace infonumber {
constexpr uint16_t DateTime = 0x0003;
constexpr uint16_t Cause = 0x0008;
constexpr uint16_t Display = 0x0024;
constexpr uint16_t ChargeUnits = 0x4000;
constexpr uint16_t Alerting = 0x8001; // the Q.931 message ALERTING
} // namespace infonumber

// These are the only Facility selectors facilityRequest serves; every other selector is confirmed
// with FacilityNotSupported.
constexpr uint16_t FacilityDtmf = 1;
constexpr uint16_t FacilitySupplementaryServices = 3;
// Caps each DATA_B3_IND block whatever block size the application registered, so a registration of
// 4096 still gets 2048-byte blocks.
constexpr size_t MaximumDataBlock = 2048;
// Only the in-memory copy of application data stops growing at 64 MiB; a recorder attached to the
// call still receives every block.
constexpr size_t MaximumRecordedBytes = 64u * 1024 * 1024;
// pruneEndedCalls keeps at least this many ended calls so that status and call queries can still
// report them.
constexpr size_t KeptEndedCalls = 200;

// The bit of the LISTEN Info mask that admits an Info number (CAPI 2.0 LISTEN_REQ), or -1
// when no bit governs it.
int infoMaskBit(uint16_t number)
{
    // Only the high byte matters for these ranges: 0x4000 through 0x40FF map to bit 6, and 0x8001
    // (ALERTING) maps to bit 4.
    if ((number & 0xFF00) == 0x4000)
        return 6; // charging
    if ((number & 0xFF00) == 0x8000)
        return 4; // call progression: Q.931 messages
    switch (number) {
    case 0x0008:
        return 0; // cause
    case 0x0003:
    case 0x0029:
        return 1; // date/time
    case 0x0024:
    case 0x0028:
        return 2; // display
    case 0x007E:
        return 3; // user-user
    case 0x001E:
        return 4; // progress indicator
    case 0x001C:
        return 5; // facility
    case 0x0070:
        return 7; // called party number
    case 0x0018:
        return 8; // channel identification
    default:
        return -1;
    }
}

// The cause the caller hears when an application rejects with CONNECT_RESP Reject 2..8.
uint8_t rejectCause(uint16_t reject)
{
    // Reject 0 (answer) and 1 (ignore) never reach this function because connectResponse handles
    // them first; any value above 8 falls to CallRejected.
    switch (reject) {
    case 2:
        return cause::NormalClearing;
    case 3:
        return cause::UserBusy;
    case 4:
        return cause::NoChannel;
    case 5:
        return cause::ServiceRejected;
    case 6:
        return cause::ChannelUnacceptable;
    case 7:
        return cause::InvalidDestination;
    case 8:
        return cause::OutOfOrder;
    default:
        return cause::CallRejected;
    }
}

// Bearer capability and high layer compatibility of a CIP value (Q.931 octet 3 on), so that
// CONNECT_IND carries what the network would deliver for that service.
struct ServiceElements {
    std::vector<uint8_t> bc;
    std::vector<uint8_t> hlc;
};

ServiceElements serviceElements(uint16_t cip)
{
    // CIP 16 repeats the bearer elements of CIP 1 and adds a high layer element, and any CIP not
    // listed is offered with the elements of CIP 1.
    switch (cip) {
    case 1:
        return { { 0x80, 0x90, 0xA3 }, {} };
    case 2:
        return { { 0x88, 0x90 }, {} };
    case 3:
        return { { 0x89, 0x90 }, {} };
    case 4:
        return { { 0x90, 0x90, 0xA3 }, {} };
    case 7:
        return { { 0x88, 0xC0, 0xC6, 0xE6 }, {} };
    case 16:
        return { { 0x80, 0x90, 0xA3 }, { 0x91, 0x81 } };
    case 17:
        return { { 0x90, 0x90, 0xA3 }, { 0x91, 0x84 } };
    default:
        return { { 0x80, 0x90, 0xA3 }, {} };
    }
}

const char* farEndName(FarEnd behaviour)
{
    switch (behaviour) {
    case FarEnd::Answer:
        return "answer";
    case FarEnd::Busy:
        return "busy";
    case FarEnd::Unknown:
        return "unknown";
    case FarEnd::NoAnswer:
        return "noanswer";
    }
    // Reached only for a value outside the enumeration.
    return "answer";
}

// Writes at most `limit` bytes as lowercase hex pairs; for example {0xAB, 0x01} gives "ab01", and
// a 100-byte block with limit 64 gives 128 characters.
std::string hexBytes(std::span<const uint8_t> bytes, size_t limit)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    const size_t count = std::min(bytes.size(), limit);
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

// Builds the six-byte parameter block that most confirmations carry: the 32-bit address, then the
// 16-bit Info.
std::vector<uint8_t> addressAndInfo(uint32_t address, uint16_t infoValue)
{
    ByteWriter writer;
    writer.u32(address).u16(infoValue);
    return writer.take();
}

} // namespace

// The controller count is clamped, so 0 becomes 1 and 200 becomes 127. Every controller starts
// with ChannelsPerLine free channels. Without an outside pool, application IDs come from the
// exchange's own pool.
Exchange::Exchange(
    ExchangeLink& link, EventLog& log, MonotonicClock clock, unsigned controllers, ApplIdPool* applIds)
    : m_link(link)
    , m_log(log)
    , m_applIds(applIds ? applIds : &m_localApplIds)
    , m_clock(std::move(clock))
    , m_controllers(std::clamp(controllers, 1u, 127u))
    , m_freeChannels(m_controllers, ChannelsPerLine)
{
}

Exchange::~Exchange() = default;

// ---------------------------------------------------------------------------------------------
// Transport

void Exchange::connectionOpened(ConnectionId connection)
{
    // handleFrame refuses every CAPI message on this connection until handleManagement has
    // registered an application on it.
    m_connections.emplace(connection, Connection(connection));
    logEvent("connection", 0, 0, 0, "\"connection\":" + std::to_string(connection) + ",\"what\":\"opened\"");
}

// The decoder keeps partial frames between calls. The loop stops when more bytes are needed, and
// also once the connection is closed, because handleFrame can close it through protocolError. Any
// frames still buffered after that are never handled.
void Exchange::bytesReceived(ConnectionId id, std::span<const uint8_t> bytes)
{
    auto found = m_connections.find(id);
    if (found == m_connections.end() || found->second.closed)
        return;
    Connection& connection = found->second;
    connection.decoder.append(bytes);
    std::vector<uint8_t> payload;
    while (!connection.closed) {
        const auto result = connection.decoder.next(payload);
        if (result == FrameDecoder::Result::NeedMore)
            break;
        if (result == FrameDecoder::Result::Error) {
            protocolError(connection, connection.decoder.error());
            break;
        }
        handleFrame(connection, payload);
    }
}

// The truncated-frame note appears only when the stream ends inside a frame on a connection that
// was not already refused. Releasing the application here clears or releases all of its legs
// before the entry is erased.
void Exchange::connectionClosed(ConnectionId id)
{
    auto found = m_connections.find(id);
    if (found == m_connections.end())
        return;
    Connection& connection = found->second;
    std::string members = "\"connection\":" + std::to_string(id) + ",\"what\":\"closed\"";
    if (!connection.closed && connection.decoder.pending() > 0)
        members += ",\"reason\":\"truncated frame at the end of the stream\"";
    logEvent("connection", 0, connection.applId, 0, members);
    if (connection.applId != 0)
        releaseApplication(connection.applId);
    m_connections.erase(found);
}

// The connection is marked closed before anything else, so bytesReceived stops its loop and
// ignores later bytes. The map entry stays until the transport reports connectionClosed.
void Exchange::protocolError(Connection& connection, const std::string& why)
{
    JsonWriter reason;
    reason.field("reason", why);
    logEvent("connection", 0, connection.applId, 0,
        "\"connection\":" + std::to_string(connection.id) + ",\"what\":\"refused\"," + reason.text());
    connection.closed = true;
    if (connection.applId != 0) {
        releaseApplication(connection.applId);
        connection.applId = 0;
    }
    m_link.close(connection.id);
}

// The order of checks matters. Remote management must come before the registration check, because
// REGISTER arrives while the connection has no application. Unknown commands are refused before
// the owner is looked up. Only Req and Resp subcommands are accepted from an application; a Conf
// or Ind closes the connection.
void Exchange::handleFrame(Connection& connection, std::span<const uint8_t> payload)
{
    std::string error;
    auto message = CapiMessage::decode(payload, error);
    if (!message) {
        protocolError(connection, error);
        return;
    }
    logFrame("frame-in", connection.id, *message);
    if (message->command == command::RemoteManagement) {
        handleManagement(connection, *message);
        return;
    }
    if (!isKnownCommand(message->command)) {
        protocolError(connection, "unknown CAPI command " + hexText(message->command, 2));
        return;
    }
    Application* owner = connection.applId != 0 ? application(connection.applId) : nullptr;
    if (!owner) {
        protocolError(connection, message->name() + " before the application registered");
        return;
    }
    switch (message->subcommand) {
    case subcommand::Req:
        handleRequest(*owner, *message);
        break;
    case subcommand::Resp:
        handleResponse(*owner, *message);
        break;
    default:
        protocolError(connection, "an application sent " + message->name());
        break;
    }
}

void Exchange::handleManagement(Connection& connection, const CapiMessage& message)
{
    auto request = ManagementRequest::decode(message);
    if (!request) {
        protocolError(connection, "malformed remote-CAPI management request");
        return;
    }
    // The reply travels as 0x80, ONE length byte n, and n bytes; in them the ApplID sits at
    // offset 2, the Info at 16 and a profile at 18 (that is what the client library reads).
    auto reply = [&](uint16_t applId, uint16_t infoValue, const std::vector<uint8_t>& profile,
                     const char* name) {
        // The body is a 16-bit length, the ApplID, the command and subcommand bytes, and the
        // request's message number, which makes 8 bytes. It is zero-padded to 16, then the Info
        // and the profile follow. REGISTER_CONF has size 18; GET_PROFILE_CONF, with its 64-byte
        // profile, has size 82, so the size always fits the single length byte.
        ByteWriter body;
        const size_t size = 18 + profile.size();
        body.u16(static_cast<uint16_t>(size)).u16(applId).u8(command::RemoteManagement).u8(subcommand::Conf);
        body.u16(message.number);
        while (body.size() < 16)
            body.u8(0);
        body.u16(infoValue).bytes(profile);
        std::vector<uint8_t> bytes { 0x80, static_cast<uint8_t>(size) };
        bytes.insert(bytes.end(), body.data().begin(), body.data().end());
        JsonWriter members;
        members.field("connection", unsigned { connection.id })
            .field("appl", unsigned { applId })
            .field("command", name)
            .field("info", hexText(infoValue));
        Event event;
        event.kind = "frame-out";
        event.command = name;
        event.applId = applId;
        event.value = infoValue;
        m_log.record(std::move(event), members.text());
        m_link.send(connection.id, std::move(bytes));
    };

    switch (request->function) {
    case ManagementRequest::Function::Register: {
        if (connection.applId != 0) {
            protocolError(connection, "second registration on one connection");
            return;
        }
        uint16_t infoValue = info::Ok;
        uint16_t id = 0;
        // The block size is checked before an ID is claimed, so a refused registration uses up no
        // ID and is answered with ApplID 0.
        if (request->maxB3BlockSize < 128) {
            infoValue = info::BlockSizeTooSmall;
        } else if (auto claimed = m_applIds->claim()) {
            id = *claimed;
        } else {
            infoValue = info::TooManyApplications;
        }
        if (infoValue == info::Ok) {
            Application& registered = m_applications[id];
            registered.id = id;
            registered.connection = connection.id;
            registered.maxLogicalConnections = request->maxLogicalConnections;
            // A registered window of 0 is raised to 1, so at least one DATA_B3 block can be in
            // flight in either direction.
            registered.maxB3Blocks = std::max<uint16_t>(1, request->maxB3Blocks);
            registered.maxB3BlockSize = request->maxB3BlockSize;
            connection.applId = id;
            logEvent("application", 0, id, 0,
                "\"what\":\"registered\",\"appl\":" + std::to_string(id)
                    + ",\"maxLogicalConnections\":" + std::to_string(request->maxLogicalConnections)
                    + ",\"maxB3Blocks\":" + std::to_string(request->maxB3Blocks)
                    + ",\"maxB3BlockSize\":" + std::to_string(request->maxB3BlockSize));
        }
        reply(id, infoValue, {}, "REGISTER_CONF");
        break;
    }
    case ManagementRequest::Function::Profile: {
        const unsigned controller = request->controller;
        // Any number from 0 up to the controller count is answered with the profile; only a higher
        // number gets WrongPlci.
        const bool exists = controller <= m_controllers;
        ByteWriter profile;
        if (exists) {
            profile.u16(static_cast<uint16_t>(m_controllers));
            profile.u16(ChannelsPerLine);
            profile.u32(0x00000009); // internal controller, DTMF
            profile.u32(0x00000003); // B1: 64 kbit/s with HDLC framing, 64 kbit/s bit-transparent
            profile.u32(0x00000003); // B2: ISO 7776 (X.75), transparent
            profile.u32(0x00000001); // B3: transparent
        }
        // The profile is always padded to 64 bytes, so a refused query carries 64 zero bytes.
        while (profile.size() < 64)
            profile.u8(0);
        reply(connection.applId, exists ? info::Ok : info::WrongPlci, profile.data(), "GET_PROFILE_CONF");
        break;
    }
    case ManagementRequest::Function::Release:
        // The client closes the connection right after this and reads no answer.
        if (connection.applId != 0) {
            // No reply is sent; later requests on this connection are refused as coming before
            // registration.
            releaseApplication(connection.applId);
            connection.applId = 0;
        }
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Requests and responses

void Exchange::handleRequest(Application& app, const CapiMessage& message)
{
    // A request that parses as addressed but is not handled here is confirmed with WrongCommand,
    // echoing its address; if it does not parse, the address is 0.
    switch (message.command) {
    case command::Listen:
        listenRequest(app, message);
        break;
    case command::Connect:
        connectRequest(app, message);
        break;
    case command::Alert:
        alertRequest(app, message);
        break;
    case command::Disconnect:
        disconnectRequest(app, message);
        break;
    case command::Info:
        infoRequest(app, message);
        break;
    case command::Facility:
        facilityRequest(app, message);
        break;
    case command::ConnectB3:
        connectB3Request(app, message);
        break;
    case command::DisconnectB3:
        disconnectB3Request(app, message);
        break;
    case command::DataB3:
        dataB3Request(app, message);
        break;
    default: {
        // A request the controller does not offer (or that CAPI does not define).
        const auto address = AddressedMessage::decode(message.parameters);
        confirmInfo(app, message, address ? address->address : 0, info::WrongCommand);
        break;
    }
    }
}

void Exchange::handleResponse(Application& app, const CapiMessage& message)
{
    // DISCONNECT_RESP frees the PLCI only once the leg is released, so a PLCI stays taken until
    // the application acknowledges the disconnect. DISCONNECT_B3_RESP returns the B3 state to
    // None, which lets CONNECT_B3_REQ succeed again on that leg.
    switch (message.command) {
    case command::Connect:
        connectResponse(app, message);
        break;
    case command::ConnectB3:
        connectB3Response(app, message);
        break;
    case command::DataB3:
        dataB3Response(app, message);
        break;
    case command::Disconnect: {
        const auto response = AddressedMessage::decode(message.parameters);
        if (!response)
            break;
        auto [call, leg] = findLeg(app.id, response->address);
        if (leg && leg->state == LegState::Released)
            m_plcis.erase(leg->plci);
        break;
    }
    case command::DisconnectB3: {
        const auto response = AddressedMessage::decode(message.parameters);
        if (!response)
            break;
        auto [call, leg] = findLeg(app.id, response->address);
        if (leg && leg->b3 == B3State::Releasing && leg->ncci() == response->address)
            leg->b3 = B3State::None;
        break;
    }
    default:
        // CONNECT_ACTIVE_RESP, CONNECT_B3_ACTIVE_RESP, INFO_RESP, FACILITY_RESP need nothing.
        break;
    }
}

// A LISTEN_REQ replaces any earlier listen of the same application on that controller. The
// confirmation echoes the controller address exactly as it was sent.
void Exchange::listenRequest(Application& app, const CapiMessage& message)
{
    const auto request = ListenRequest::decode(message.parameters);
    if (!request) {
        const auto address = AddressedMessage::decode(message.parameters);
        confirmInfo(app, message, address ? address->address : 0, info::ParameterCoding);
        return;
    }
    const unsigned controller = controllerOf(request->controller);
    if (controller < 1 || controller > m_controllers) {
        confirmInfo(app, message, request->controller, info::WrongController);
        return;
    }
    app.listens[controller] = *request;
    logEvent("listen", 0, app.id, request->cipMask,
        "\"appl\":" + std::to_string(app.id) + ",\"controller\":" + std::to_string(controller)
            + ",\"infoMask\":\"" + hexText(request->infoMask, 8) + "\",\"cipMask\":\""
            + hexText(request->cipMask, 8) + "\"");
    confirmInfo(app, message, request->controller, info::Ok);
}

// The PLCI is allocated before the call exists, so running out of PLCIs leaves no trace in the
// call map. The outgoing leg is Connected from the start while the call is Dialling.
void Exchange::connectRequest(Application& app, const CapiMessage& message)
{
    const auto request = ConnectRequest::decode(message.parameters);
    if (!request) {
        const auto address = AddressedMessage::decode(message.parameters);
        confirmInfo(app, message, address ? address->address : 0, info::ParameterCoding);
        return;
    }
    const unsigned controller = controllerOf(request->controller);
    if (controller < 1 || controller > m_controllers) {
        confirmInfo(app, message, request->controller, info::WrongPlci);
        return;
    }
    const auto plci = allocatePlci(controller);
    if (!plci) {
        confirmInfo(app, message, request->controller, info::NoPlciAvailable);
        return;
    }
    pruneEndedCalls();
    const CallId id = m_nextCallId++;
    Call& call = m_calls[id];
    call.id = id;
    call.incoming = false;
    call.controller = controller;
    call.cip = request->cip;
    call.from = request->calling ? request->calling->digits : std::string();
    call.to = request->called ? request->called->digits : std::string();
    call.state = CallState::Dialling;
    Leg leg;
    leg.applId = app.id;
    leg.plci = *plci;
    leg.state = LegState::Connected;
    call.legs.push_back(leg);
    m_plcis[*plci] = id;

    JsonWriter members;
    members.field("call", unsigned { id })
        .field("direction", "outgoing")
        .field("appl", unsigned { app.id })
        .field("controller", controller)
        .field("cip", unsigned { call.cip })
        .field("from", call.from)
        .field("to", call.to);
    logEvent("call", id, app.id, call.cip, members.text());
    // CONNECT_CONF with the new PLCI goes out before dialOut, so the application sees the
    // confirmation before any INFO_IND or DISCONNECT_IND that dialling produces.
    confirmInfo(app, message, *plci, info::Ok);
    dialOut(call, app);
}

// Only a leg still on offer accepts a response. Reject 0 answers, but only while the call rings.
// Reject 1 ignores the call, which keeps ringing at the other terminals. Reject 2 or more ends the
// call for everyone; for example, Reject 3 makes the caller hear UserBusy, while the rejecting leg
// gets Reason 0 because it is passed as the local leg.
void Exchange::connectResponse(Application& app, const CapiMessage& message)
{
    const auto response = RejectResponse::decode(message.parameters);
    if (!response)
        return;
    auto [call, leg] = findLeg(app.id, response->address);
    if (!call || !leg || leg->state != LegState::Offered)
        return;
    leg->reject = response->reject;
    if (response->reject == 0) {
        if (call->state != CallState::Ringing)
            return;
        // Only this leg is released, with NoChannelReason; the call keeps ringing at any other
        // terminals.
        if (freeChannels(call->controller) == 0) {
            // Both B channels are taken: the answer cannot be put through.
            releaseLeg(*call, *leg, cause::NoChannelReason);
            return;
        }
        connectIncoming(*call, *leg);
    } else if (response->reject == 1) {
        leg->state = LegState::Ignored;
        logEvent("offer", call->id, app.id, 1,
            "\"call\":" + std::to_string(call->id) + ",\"appl\":" + std::to_string(app.id)
                + ",\"response\":\"ignore\"");
    } else {
        const uint8_t heard = rejectCause(response->reject);
        logEvent("offer", call->id, app.id, response->reject,
            "\"call\":" + std::to_string(call->id) + ",\"appl\":" + std::to_string(app.id)
                + ",\"response\":\"reject\",\"reject\":" + std::to_string(response->reject));
        endCall(*call, heard, leg);
    }
}

// `call->alerted` belongs to the call, not the leg, so once one terminal has alerted, a second
// terminal's ALERT_REQ is confirmed with AlertAlreadySent.
void Exchange::alertRequest(Application& app, const CapiMessage& message)
{
    const auto request = AddressedMessage::decode(message.parameters);
    if (!request) {
        confirmInfo(app, message, 0, info::ParameterCoding);
        return;
    }
    auto [call, leg] = findLeg(app.id, request->address);
    if (!leg) {
        confirmInfo(app, message, request->address, info::WrongPlci);
        return;
    }
    // findLeg returns both pointers or neither, so `call` is valid whenever `leg` is.
    if (leg->state != LegState::Offered || call->state != CallState::Ringing) {
        confirmInfo(app, message, request->address, info::WrongState);
        return;
    }
    const uint16_t infoValue = call->alerted ? info::AlertAlreadySent : info::Ok;
    call->alerted = true;
    confirmInfo(app, message, leg->plci, infoValue);
}

void Exchange::disconnectRequest(Application& app, const CapiMessage& message)
{
    const auto request = AddressedMessage::decode(message.parameters);
    if (!request) {
        confirmInfo(app, message, 0, info::ParameterCoding);
        return;
    }
    auto [call, leg] = findLeg(app.id, request->address);
    if (!leg) {
        confirmInfo(app, message, request->address, info::WrongPlci);
        return;
    }
    if (leg->state == LegState::Released) {
        confirmInfo(app, message, request->address, info::WrongState);
        return;
    }
    confirmInfo(app, message, leg->plci, info::Ok);
    // A leg still on offer or ignored leaves quietly with Reason 0. A connected leg clears the
    // whole call with NormalClearing, and its own DISCONNECT_IND then carries Reason 0 because it
    // is the local leg.
    if (leg->state == LegState::Offered || leg->state == LegState::Ignored) {
        // This terminal leaves the call; it rings on at the others.
        releaseLeg(*call, *leg, 0);
        return;
    }
    endCall(*call, cause::NormalClearing, leg);
}

// Nothing goes towards the network: the request is only confirmed. An address whose bits 8 to 15
// are zero names a controller and is checked against the controller count; any other address must
// be a PLCI of this application.
void Exchange::infoRequest(Application& app, const CapiMessage& message)
{
    const auto request = AddressedMessage::decode(message.parameters);
    if (!request) {
        confirmInfo(app, message, 0, info::ParameterCoding);
        return;
    }
    if ((request->address & 0xFF00) == 0) {
        const unsigned controller = controllerOf(request->address);
        confirmInfo(app, message, request->address,
            controller >= 1 && controller <= m_controllers ? info::Ok : info::WrongController);
        return;
    }
    auto [call, leg] = findLeg(app.id, request->address);
    confirmInfo(app, message, request->address, leg ? info::Ok : info::WrongPlci);
}

void Exchange::facilityRequest(Application& app, const CapiMessage& message)
{
    const auto request = FacilityRequest::decode(message.parameters);
    auto reply = [&](uint32_t address, uint16_t infoValue, uint16_t selector,
                     const std::vector<uint8_t>& parameter) {
        ByteWriter writer;
        writer.u32(address).u16(infoValue).u16(selector).structure(parameter);
        confirmation(app, message, writer.take());
    };
    if (!request) {
        const auto address = AddressedMessage::decode(message.parameters);
        reply(address ? address->address : 0, info::ParameterCoding, 0, {});
        return;
    }
    // Supplementary services are handled per controller and before any leg lookup, so they need no
    // call.
    if (request->selector == FacilitySupplementaryServices) {
        const unsigned controller = controllerOf(request->address);
        if (controller < 1 || controller > m_controllers) {
            reply(request->address, info::WrongController, request->selector, {});
            return;
        }
        // A request with no function counts as function 0, Get Supported Services; every other
        // function is refused.
        if (request->function.value_or(0) != 0) {
            reply(request->address, info::FacilityNotSupported, request->selector, {});
            return;
        }
        // Get Supported Services: none of the supplementary services is offered.
        ByteWriter inner;
        // The confirmation parameter is function 0 followed by a structure of Info 0 and a 32-bit
        // service mask of 0.
        inner.u16(0).u32(0);
        ByteWriter parameter;
        parameter.u16(0).structure(inner.data());
        reply(request->address, info::Ok, request->selector, parameter.data());
        return;
    }
    if (request->selector != FacilityDtmf) {
        reply(request->address, info::FacilityNotSupported, request->selector, {});
        return;
    }
    auto [call, leg] = findLeg(app.id, request->address);
    if (!leg) {
        reply(request->address, info::WrongPlci, request->selector, {});
        return;
    }
    if (leg->state != LegState::Connected || call->state != CallState::Connected) {
        reply(request->address, info::WrongState, request->selector, {});
        return;
    }
    // Listen flags apply to this leg only and gate sendDtmf. Digits the application sends go
    // nowhere but the call's record and the log.
    switch (request->function.value_or(0)) {
    case FacilityRequest::DtmfStartListen:
        leg->dtmfListening = true;
        break;
    case FacilityRequest::DtmfStopListen:
        leg->dtmfListening = false;
        break;
    case FacilityRequest::DtmfSend: {
        std::string digits(request->digits.begin(), request->digits.end());
        call->dtmfFromApplication += digits;
        JsonWriter members;
        members.field("call", unsigned { call->id }).field("direction", "to-network").field("digits", digits);
        logEvent("dtmf", call->id, app.id, 0, members.text());
        break;
    }
    default:
        reply(request->address, info::FacilityNotSupported, request->selector, {});
        return;
    }
    ByteWriter parameter;
    parameter.u16(0); // DTMF information: done
    reply(request->address, info::Ok, request->selector, parameter.data());
}

// This path skips CONNECT_B3_IND and goes straight to Active with CONNECT_B3_ACTIVE_IND. Clearing
// the unanswered handles and resetting the send time lets data already queued by queueData flow at
// once.
void Exchange::connectB3Request(Application& app, const CapiMessage& message)
{
    const auto request = AddressedMessage::decode(message.parameters);
    if (!request) {
        confirmInfo(app, message, 0, info::ParameterCoding);
        return;
    }
    auto [call, leg] = findLeg(app.id, request->address);
    if (!leg) {
        confirmInfo(app, message, request->address, info::WrongPlci);
        return;
    }
    if (leg->state != LegState::Connected || call->state != CallState::Connected
        || leg->b3 != B3State::None) {
        confirmInfo(app, message, request->address, info::WrongState);
        return;
    }
    leg->b3 = B3State::Active;
    confirmInfo(app, message, leg->ncci(), info::Ok);
    ByteWriter active;
    active.u32(leg->ncci()).emptyStructure();
    indication(app, command::ConnectB3Active, active.take());
    call->unanswered.clear();
    call->nextSendUs = m_clock();
    pumpData(*call);
}

// This answers the CONNECT_B3_IND that connectIncoming sent, and it counts only while that offer
// is open and the NCCI matches. A reject moves to Releasing and sends DISCONNECT_B3_IND with
// Reason 0, so the leg needs a DISCONNECT_B3_RESP before B3 can start again.
void Exchange::connectB3Response(Application& app, const CapiMessage& message)
{
    const auto response = RejectResponse::decode(message.parameters);
    if (!response)
        return;
    auto [call, leg] = findLeg(app.id, response->address);
    if (!leg || leg->b3 != B3State::Offered || leg->ncci() != response->address)
        return;
    if (response->reject != 0) {
        leg->b3 = B3State::Releasing;
        ByteWriter writer;
        writer.u32(leg->ncci()).u16(0).emptyStructure();
        indication(app, command::DisconnectB3, writer.take());
        return;
    }
    leg->b3 = B3State::Active;
    ByteWriter active;
    active.u32(leg->ncci()).emptyStructure();
    indication(app, command::ConnectB3Active, active.take());
    call->unanswered.clear();
    call->nextSendUs = m_clock();
    pumpData(*call);
}

void Exchange::disconnectB3Request(Application& app, const CapiMessage& message)
{
    const auto request = AddressedMessage::decode(message.parameters);
    if (!request) {
        confirmInfo(app, message, 0, info::ParameterCoding);
        return;
    }
    auto [call, leg] = findLeg(app.id, request->address);
    // A PLCI, or an NCCI other than the leg's own, is refused as WrongNcci even when the leg
    // exists.
    if (!leg || leg->b3 == B3State::None || leg->ncci() != request->address) {
        confirmInfo(app, message, request->address, info::WrongNcci);
        return;
    }
    if (leg->b3 == B3State::Releasing) {
        confirmInfo(app, message, request->address, info::WrongState);
        return;
    }
    confirmInfo(app, message, leg->ncci(), info::Ok);
    disconnectB3(*call, *leg, 0);
}

// Checks run in this order: the NCCI must be known and match, B3 must be Active, the stated length
// must fit the data actually sent, the block must fit the registered block size, and there must be
// room in the window. Each refusal echoes the handle so the application can match it.
void Exchange::dataB3Request(Application& app, const CapiMessage& message)
{
    const auto request = DataB3Request::decode(message.parameters);
    auto reply = [&](uint32_t ncci, uint16_t handle, uint16_t infoValue) {
        ByteWriter writer;
        writer.u32(ncci).u16(handle).u16(infoValue);
        confirmation(app, message, writer.take());
    };
    if (!request) {
        const auto address = AddressedMessage::decode(message.parameters);
        reply(address ? address->address : 0, 0, info::ParameterCoding);
        return;
    }
    auto [call, leg] = findLeg(app.id, request->ncci);
    if (!leg || leg->b3 == B3State::None || leg->ncci() != request->ncci) {
        reply(request->ncci, request->handle, info::WrongNcci);
        return;
    }
    if (leg->b3 != B3State::Active) {
        reply(request->ncci, request->handle, info::WrongState);
        return;
    }
    if (request->length > message.data.size()) {
        reply(request->ncci, request->handle, info::ParameterCoding);
        return;
    }
    if (request->length > app.maxB3BlockSize) {
        reply(request->ncci, request->handle, info::DataLengthNotSupported);
        return;
    }
    // The window counts this call's requests that are not yet confirmed, which is the queue
    // advance and flushConfirmations drain.
    if (call->confirmations.size() >= app.maxB3Blocks) {
        // More blocks in flight than the application registered for.
        logEvent("data", call->id, app.id, request->length,
            "\"call\":" + std::to_string(call->id)
                + ",\"direction\":\"from-application\",\"refused\":\"window exceeded\"");
        reply(request->ncci, request->handle, info::WrongState);
        return;
    }
    // Only the first `length` bytes of the data part count. The in-memory copy stops growing at
    // the cap, but the recorder still gets every block.
    const auto block = std::span<const uint8_t>(message.data).first(request->length);
    if (call->fromApplication.size() + block.size() <= MaximumRecordedBytes)
        call->fromApplication.insert(call->fromApplication.end(), block.begin(), block.end());
    if (call->recorder)
        call->recorder->append(block);
    logEvent("data", call->id, app.id, request->length,
        "\"call\":" + std::to_string(call->id)
            + ",\"direction\":\"from-application\",\"bytes\":" + std::to_string(request->length));

    PendingConfirmation pending;
    pending.applId = app.id;
    pending.ncci = request->ncci;
    pending.handle = request->handle;
    pending.number = message.number;
    const int64_t now = m_clock();
    // With a line rate, confirmations are spaced as if the bytes crossed the line one after
    // another. At 8000 bytes/s, a 160-byte block arriving at now 1,000,000 while the line is busy
    // until 1,010,000 is due at 1,030,000, which becomes the new line-free time. With rate 0 it is
    // confirmed at once.
    if (m_lineRate == 0) {
        pending.dueUs = now;
    } else {
        const int64_t start = std::max(now, call->lineFreeUs);
        pending.dueUs = start + static_cast<int64_t>(request->length) * 1000000 / m_lineRate;
        call->lineFreeUs = pending.dueUs;
    }
    call->confirmations.push_back(pending);
    call->maxUnconfirmed = std::max(call->maxUnconfirmed, static_cast<unsigned>(call->confirmations.size()));
    if (m_lineRate == 0)
        flushConfirmations(*call);
}

// Each accepted response frees one window slot and lets pumpData send more. A handle that is not
// outstanding, including a duplicate answer, is only logged.
void Exchange::dataB3Response(Application& app, const CapiMessage& message)
{
    const auto response = DataB3Response::decode(message.parameters);
    if (!response)
        return;
    auto [call, leg] = findLeg(app.id, response->ncci);
    if (!leg || leg->ncci() != response->ncci)
        return;
    if (call->unanswered.erase(response->handle) == 0) {
        logEvent("data", call->id, app.id, response->handle,
            "\"call\":" + std::to_string(call->id)
                + ",\"unexpectedHandle\":" + std::to_string(response->handle));
        return;
    }
    pumpData(*call);
}

// ---------------------------------------------------------------------------------------------
// Outgoing messages

void Exchange::sendMessage(Application& app, CapiMessage message)
{
    // Messages for an application whose connection is gone or refused are dropped. The ApplID is
    // stamped here, so callers need not set it.
    auto found = m_connections.find(app.connection);
    if (found == m_connections.end() || found->second.closed)
        return;
    message.applId = app.id;
    logFrame("frame-out", app.connection, message);
    const auto payload = message.encode();
    m_link.send(app.connection, FrameDecoder::frame(payload));
}

// Indications are numbered from the application's own counter, which advances once per indication.
void Exchange::indication(
    Application& app, uint8_t commandCode, std::vector<uint8_t> parameters, std::vector<uint8_t> data)
{
    CapiMessage message;
    message.command = commandCode;
    message.subcommand = subcommand::Ind;
    message.number = app.nextNumber++;
    message.parameters = std::move(parameters);
    message.data = std::move(data);
    sendMessage(app, std::move(message));
}

// The confirmation reuses the request's command and message number so the application can pair it
// with its request.
void Exchange::confirmation(Application& app, const CapiMessage& request, std::vector<uint8_t> parameters)
{
    CapiMessage message;
    message.command = request.command;
    message.subcommand = subcommand::Conf;
    message.number = request.number;
    message.parameters = std::move(parameters);
    sendMessage(app, std::move(message));
}

void Exchange::confirmInfo(Application& app, const CapiMessage& request, uint32_t address, uint16_t infoValue)
{
    confirmation(app, request, addressAndInfo(address, infoValue));
}

// ---------------------------------------------------------------------------------------------
// Calls

Exchange::Call* Exchange::findCall(CallId id)
{
    auto found = m_calls.find(id);
    return found == m_calls.end() ? nullptr : &found->second;
}

const Exchange::Call* Exchange::findCall(CallId id) const
{
    auto found = m_calls.find(id);
    return found == m_calls.end() ? nullptr : &found->second;
}

// An NCCI resolves like its PLCI because only the PLCI part of the address is used. The leg must
// also belong to `applId`, so one application cannot act on another's leg. An address with zero in
// bits 8 to 15 is a controller and matches no leg.
std::pair<Exchange::Call*, Exchange::Leg*> Exchange::findLeg(uint16_t applId, uint32_t address)
{
    const uint32_t plci = plciOf(address);
    if ((plci & 0xFF00) == 0)
        return { nullptr, nullptr };
    auto found = m_plcis.find(plci);
    if (found == m_plcis.end())
        return { nullptr, nullptr };
    Call* call = findCall(found->second);
    if (!call)
        return { nullptr, nullptr };
    for (auto& leg : call->legs) {
        if (leg.plci == plci && leg.applId == applId)
            return { call, &leg };
    }
    return { nullptr, nullptr };
}

// Returns the lowest free PLCI of the controller: on controller 1 the first is 0x0101 and the next
// 0x0201. Released PLCIs are reused, and at most 255 can be taken per controller.
std::optional<uint32_t> Exchange::allocatePlci(unsigned controller)
{
    for (uint32_t n = 1; n <= 0xFF; ++n) {
        const uint32_t plci = (n << 8) | controller;
        if (!m_plcis.count(plci))
            return plci;
    }
    return std::nullopt;
}

// A call counts once while it holds a channel, however many legs it has. With a limit of 2 and one
// busy call the result is 1. If the limit was lowered below the busy count, the result is 0 rather
// than an unsigned wrap.
unsigned Exchange::freeChannels(unsigned controller) const
{
    if (controller < 1 || controller > m_controllers)
        return 0;
    unsigned busy = 0;
    for (const auto& [id, call] : m_calls) {
        if (call.controller == controller && call.holdsChannel)
            ++busy;
    }
    const unsigned available = m_freeChannels[controller - 1];
    return busy >= available ? 0 : available - busy;
}

// Validation happens before any state changes, so a refused call takes no ID. The ring deadline is
// in clock microseconds; for example, 30 ring seconds put it 30,000,000 after now, and advance
// ends the call with NoAnswer once that time is reached.
Outcome Exchange::placeCall(const IncomingCall& placed, CallId& id)
{
    if (placed.controller < 1 || placed.controller > m_controllers)
        return Outcome::failure("controller " + std::to_string(placed.controller) + " does not exist");
    if (!isDialString(placed.from) || !isDialString(placed.to))
        return Outcome::failure("numbers are at most 32 of the characters 0-9, * and #");
    if (placed.to.empty())
        return Outcome::failure("the called number is empty");
    if (placed.cip < 1 || placed.cip > 28)
        return Outcome::failure("CIP value " + std::to_string(placed.cip) + " is not between 1 and 28");
    pruneEndedCalls();
    id = m_nextCallId++;
    Call& call = m_calls[id];
    call.id = id;
    call.incoming = true;
    call.controller = placed.controller;
    call.cip = placed.cip;
    call.from = placed.from;
    call.to = placed.to;
    call.placed = placed;
    call.state = CallState::Ringing;
    call.ringDeadlineUs = m_clock() + static_cast<int64_t>(placed.ringSeconds) * 1000000;
    JsonWriter members;
    members.field("call", unsigned { id })
        .field("direction", "incoming")
        .field("controller", placed.controller)
        .field("cip", unsigned { placed.cip })
        .field("from", placed.from)
        .field("to", placed.to)
        .field("restricted", placed.restricted)
        .field("ringSeconds", placed.ringSeconds);
    logEvent("call", id, 0, placed.cip, members.text());
    offerCall(call);
    return {};
}

// The calling party element is left empty only when there is no number and presentation is
// allowed; a restricted call without digits still sends an element that marks the presentation.
// Each listening application on the controller whose CIP mask covers the service gets its own leg,
// PLCI and CONNECT_IND. An application is skipped when no PLCI is free, and a call offered to
// nobody still rings until its deadline.
void Exchange::offerCall(Call& call)
{
    const IncomingCall& placed = call.placed;
    PartyNumber called;
    called.typeAndPlan = PartyNumber::TypeUnknown | PartyNumber::PlanIsdn;
    called.digits = placed.to;
    std::vector<uint8_t> calling;
    if (!placed.from.empty() || placed.restricted) {
        PartyNumber number;
        switch (placed.type) {
        case NumberType::Unknown:
            number.typeAndPlan = PartyNumber::TypeUnknown;
            break;
        case NumberType::National:
            number.typeAndPlan = PartyNumber::TypeNational;
            break;
        case NumberType::International:
            number.typeAndPlan = PartyNumber::TypeInternational;
            break;
        }
        number.typeAndPlan |= PartyNumber::PlanIsdn;
        number.presentation
            = placed.restricted ? PartyNumber::PresentationRestricted : PartyNumber::PresentationAllowed;
        number.digits = placed.from;
        calling = number.encode();
    }
    const auto service = serviceElements(call.cip);

    for (auto& [applId, app] : m_applications) {
        const ListenRequest* listen = listenOf(app, call.controller);
        if (!listen)
            continue;
        // CIP mask bit 0 takes every service; CIP values 16 and up are bits of the first mask
        // as well in CAPI 2.0 (bits 16..28), the second mask is reserved.
        const bool covered
            = (listen->cipMask & 1u) != 0 || (call.cip < 32 && (listen->cipMask & (1u << call.cip)) != 0);
        // For example, CIP 16 is covered when the mask has bit 16 (0x00010000) or bit 0. The `cip
        // < 32` test keeps the shift within 32 bits.
        if (!covered)
            continue;
        const auto plci = allocatePlci(call.controller);
        if (!plci)
            continue;
        Leg leg;
        leg.applId = applId;
        leg.plci = *plci;
        leg.state = LegState::Offered;
        call.legs.push_back(leg);
        m_plcis[*plci] = call.id;

        ByteWriter writer;
        writer.u32(*plci).u16(call.cip);
        writer.structure(called.encode());
        writer.structure(calling);
        writer.emptyStructure(); // called party subaddress
        writer.emptyStructure(); // calling party subaddress
        writer.structure(service.bc);
        writer.emptyStructure(); // LLC
        writer.structure(service.hlc);
        writer.emptyStructure(); // Additional Info
        indication(app, command::Connect, writer.take());
    }
    logEvent("state", call.id, 0, static_cast<uint32_t>(call.legs.size()),
        "\"call\":" + std::to_string(call.id)
            + ",\"state\":\"ringing\",\"offeredTo\":" + std::to_string(call.legs.size()));
}

// Answering takes the channel and stops the ring timer. Every other leg on offer or ignored gets
// DISCONNECT_IND with the Reason made from NormalClearing. The answering application then receives
// CONNECT_ACTIVE_IND and, because the network side opens B3 here, CONNECT_B3_IND.
void Exchange::connectIncoming(Call& call, Leg& leg)
{
    leg.state = LegState::Connected;
    call.holdsChannel = true;
    call.ringDeadlineUs = 0;
    // The call is answered here: the other terminals stop ringing.
    for (auto& other : call.legs) {
        if (&other != &leg && (other.state == LegState::Offered || other.state == LegState::Ignored))
            releaseLeg(call, other, static_cast<uint16_t>(0x3400 | cause::NormalClearing));
    }
    setState(call, CallState::Connected);
    Application* app = application(leg.applId);
    if (!app)
        return;
    ByteWriter active;
    active.u32(leg.plci).emptyStructure().emptyStructure().emptyStructure();
    indication(*app, command::ConnectActive, active.take());
    // The calling side opens the B3 connection.
    leg.b3 = B3State::Offered;
    ByteWriter b3;
    b3.u32(leg.ncci()).emptyStructure();
    indication(*app, command::ConnectB3, b3.take());
}

// An outgoing call has exactly one leg, the dialling application's. A lack of channels ends the
// call before any number rule is consulted. With no rule for the dialled number, a
// default-constructed FarEndRule applies.
void Exchange::dialOut(Call& call, Application& app)
{
    Leg& leg = call.legs.front();
    if (freeChannels(call.controller) == 0) {
        sendInfoElement(call, leg, infonumber::Cause, { cause::NoChannel });
        endCall(call, cause::NoChannel, nullptr, cause::NoChannelReason);
        return;
    }
    FarEndRule rule;
    if (auto found = m_farEnds.find(call.to); found != m_farEnds.end())
        rule = found->second;
    logEvent("state", call.id, app.id, 0,
        "\"call\":" + std::to_string(call.id) + ",\"state\":\"dialling\",\"farEnd\":\""
            + farEndName(rule.behaviour) + "\"");
    switch (rule.behaviour) {
    // Busy and unknown numbers send the cause as INFO_IND, if the listen mask admits it, and then
    // clear the call; no channel was ever held.
    case FarEnd::Busy:
        sendInfoElement(call, leg, infonumber::Cause, { cause::UserBusy });
        endCall(call, cause::UserBusy, nullptr);
        return;
    case FarEnd::Unknown:
        sendInfoElement(call, leg, infonumber::Cause, { cause::DestinationNotObtainable });
        endCall(call, cause::DestinationNotObtainable, nullptr);
        return;
    case FarEnd::NoAnswer:
    case FarEnd::Answer:
        // The channel is taken before ringing. Answer connects at once; NoAnswer rings until
        // advance reaches the deadline set from the rule's ring seconds.
        call.holdsChannel = true;
        sendInfoElement(call, leg, infonumber::Alerting, {});
        setState(call, CallState::Ringing);
        if (rule.behaviour == FarEnd::Answer) {
            answerOutgoing(call);
        } else {
            call.ringDeadlineUs = m_clock() + static_cast<int64_t>(rule.ringSeconds) * 1000000;
        }
        return;
    }
}

// The connected number reported is the dialled number. No B3 is offered here, so the dialling
// application opens B3 itself with CONNECT_B3_REQ.
void Exchange::answerOutgoing(Call& call)
{
    Leg& leg = call.legs.front();
    setState(call, CallState::Connected);
    Application* app = application(leg.applId);
    if (!app)
        return;
    PartyNumber connected;
    connected.typeAndPlan = PartyNumber::TypeUnknown | PartyNumber::PlanIsdn;
    connected.digits = call.to;
    ByteWriter active;
    active.u32(leg.plci).structure(connected.encode()).emptyStructure().emptyStructure();
    indication(*app, command::ConnectActive, active.take());
}

// A second call on an ended call does nothing. The leg passed as `localLeg` gets Reason 0, and
// every other leg gets the override or 0x3400 combined with the cause; a cause of 0x11, for
// example, gives 0x3411. Because 0 means no override, Reason 0 cannot be forced on the others.
// Queued data, outstanding handles and pending confirmations are all discarded.
void Exchange::endCall(Call& call, uint8_t causeValue, const Leg* localLeg, uint16_t reasonOverride)
{
    if (call.state == CallState::Ended)
        return;
    const uint16_t reason = reasonOverride != 0 ? reasonOverride : static_cast<uint16_t>(0x3400 | causeValue);
    for (auto& leg : call.legs) {
        if (leg.state == LegState::Released)
            continue;
        releaseLeg(call, leg, &leg == localLeg ? uint16_t { 0 } : reason);
    }
    call.cause = causeValue;
    call.holdsChannel = false;
    call.ringDeadlineUs = 0;
    call.toApplication.clear();
    call.unanswered.clear();
    call.confirmations.clear();
    if (call.recorder)
        call.recorder->close();
    setState(call, CallState::Ended);
}

void Exchange::releaseLeg(Call& call, Leg& leg, uint16_t reason)
{
    // B3 is torn down first, so DISCONNECT_B3_IND always comes before DISCONNECT_IND. The PLCI
    // stays taken until DISCONNECT_RESP arrives, unless the application is gone, in which case it
    // is freed here.
    if (leg.b3 == B3State::Offered || leg.b3 == B3State::Active)
        disconnectB3(call, leg, 0);
    leg.state = LegState::Released;
    Application* app = application(leg.applId);
    if (!app) {
        m_plcis.erase(leg.plci);
        return;
    }
    ByteWriter writer;
    writer.u32(leg.plci).u16(reason);
    indication(*app, command::Disconnect, writer.take());
}

void Exchange::disconnectB3(Call& call, Leg& leg, uint16_t reason)
{
    // Pending confirmations of the whole call are sent first, regardless of their due times, so
    // every accepted DATA_B3_REQ is confirmed before DISCONNECT_B3_IND.
    flushConfirmations(call);
    leg.b3 = B3State::Releasing;
    call.unanswered.clear();
    Application* app = application(leg.applId);
    if (!app)
        return;
    ByteWriter writer;
    writer.u32(leg.ncci()).u16(reason).emptyStructure();
    indication(*app, command::DisconnectB3, writer.take());
}

// Each state change becomes a "state" event. The cause is written into the line only for Ended,
// although the event's value always carries it.
void Exchange::setState(Call& call, CallState state)
{
    call.state = state;
    std::string members
        = "\"call\":" + std::to_string(call.id) + ",\"state\":\"" + callStateName(state) + "\"";
    if (state == CallState::Ended)
        members += ",\"cause\":\"" + hexText(call.cause, 2) + "\"";
    Event event;
    event.kind = "state";
    event.callId = call.id;
    event.state = callStateName(state);
    event.value = call.cause;
    m_log.record(std::move(event), members);
}

// The element is filtered by the application's listen mask on the call's controller. A number with
// no governing bit, such as 0x8001 once bit 4 is clear, is blocked, while an unmapped number
// always passes. With no listen on the controller the mask is 0, so only unmapped numbers get
// through.
void Exchange::sendInfoElement(Call& call, Leg& leg, uint16_t infoNumber, const std::vector<uint8_t>& element)
{
    Application* app = application(leg.applId);
    if (!app)
        return;
    const ListenRequest* listen = listenOf(*app, call.controller);
    const uint32_t mask = listen ? listen->infoMask : 0;
    const int bit = infoMaskBit(infoNumber);
    if (bit >= 0 && (mask & (1u << bit)) == 0)
        return;
    ByteWriter writer;
    writer.u32(leg.plci).u16(infoNumber).structure(element);
    indication(*app, command::Info, writer.take());
}

// Returns the first connected leg, and only while the call itself is Connected, so an outgoing
// call that is still dialling or ringing has none.
Exchange::Leg* Exchange::connectedLeg(Call& call)
{
    if (call.state != CallState::Connected)
        return nullptr;
    for (auto& leg : call.legs) {
        if (leg.state == LegState::Connected)
            return &leg;
    }
    return nullptr;
}

// Blocks go out while data is queued and the window has room. The block size is clamped to
// 1..2048, so a registration of 4096 gives 2048. With a line rate, each block also pushes the next
// send time forward; at 8000 bytes/s a 2048-byte block adds 256,000 microseconds.
void Exchange::pumpData(Call& call)
{
    Leg* leg = connectedLeg(call);
    if (!leg || leg->b3 != B3State::Active)
        return;
    Application* app = application(leg->applId);
    if (!app)
        return;
    const size_t window = std::max<size_t>(1, app->maxB3Blocks);
    const size_t blockSize = std::clamp<size_t>(app->maxB3BlockSize, 1, MaximumDataBlock);
    const int64_t now = m_clock();
    while (!call.toApplication.empty() && call.unanswered.size() < window) {
        if (m_lineRate != 0 && now < call.nextSendUs)
            break;
        const size_t count = std::min(call.toApplication.size(), blockSize);
        std::vector<uint8_t> block(
            call.toApplication.begin(), call.toApplication.begin() + static_cast<std::ptrdiff_t>(count));
        call.toApplication.erase(
            call.toApplication.begin(), call.toApplication.begin() + static_cast<std::ptrdiff_t>(count));
        uint16_t handle = call.nextHandle++;
        // Handles wrap around at 16 bits, so any handle still awaiting its DATA_B3_RESP is
        // skipped.
        while (call.unanswered.count(handle))
            handle = call.nextHandle++;
        ByteWriter writer;
        writer.u32(leg->ncci()).u32(0).u16(static_cast<uint16_t>(count)).u16(handle).u16(0);
        indication(*app, command::DataB3, writer.take(), std::move(block));
        call.unanswered.insert(handle);
        call.maxUnanswered = std::max(call.maxUnanswered, static_cast<unsigned>(call.unanswered.size()));
        call.bytesToApplication += count;
        if (m_lineRate != 0)
            call.nextSendUs
                = std::max(now, call.nextSendUs) + static_cast<int64_t>(count) * 1000000 / m_lineRate;
    }
}

// Sends every pending confirmation now, in order, whatever its due time. Entries whose application
// is gone are dropped without a message.
void Exchange::flushConfirmations(Call& call)
{
    while (!call.confirmations.empty()) {
        const PendingConfirmation pending = call.confirmations.front();
        call.confirmations.pop_front();
        Application* app = application(pending.applId);
        if (!app)
            continue;
        CapiMessage message;
        message.command = command::DataB3;
        message.subcommand = subcommand::Conf;
        message.number = pending.number;
        ByteWriter writer;
        writer.u32(pending.ncci).u16(pending.handle).u16(info::Ok);
        message.parameters = writer.take();
        sendMessage(*app, std::move(message));
    }
}

// Ended calls are removed only while more than KeptEndedCalls of them remain, and only when none
// of their legs still holds a PLCI. An ended call still waiting for DISCONNECT_RESP therefore
// survives even past the limit.
void Exchange::pruneEndedCalls()
{
    size_t ended = 0;
    for (const auto& [id, call] : m_calls) {
        if (call.state == CallState::Ended)
            ++ended;
    }
    for (auto it = m_calls.begin(); it != m_calls.end() && ended > KeptEndedCalls;) {
        bool holdsPlci = false;
        for (const auto& leg : it->second.legs)
            holdsPlci = holdsPlci || m_plcis.count(leg.plci) != 0;
        if (it->second.state == CallState::Ended && !holdsPlci) {
            it = m_calls.erase(it);
            --ended;
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Time

void Exchange::advance()
{
    // Runs the clock-driven work of every live call in this order: an expired ring timer, then
    // confirmations that are due, then more data towards the application. The driver is expected
    // to call this at or after the time nextDeadline reports.
    const int64_t now = m_clock();
    for (auto& [id, call] : m_calls) {
        if (call.state == CallState::Ended)
            continue;
        // An expired call is ended and skipped, so its pending confirmations are discarded by
        // endCall rather than sent.
        if (call.ringDeadlineUs != 0 && now >= call.ringDeadlineUs) {
            call.ringDeadlineUs = 0;
            if (!call.incoming && !call.legs.empty())
                sendInfoElement(call, call.legs.front(), infonumber::Cause, { cause::NoAnswer });
            endCall(call, cause::NoAnswer, nullptr);
            continue;
        }
        while (!call.confirmations.empty() && call.confirmations.front().dueUs <= now) {
            const PendingConfirmation pending = call.confirmations.front();
            call.confirmations.pop_front();
            if (Application* app = application(pending.applId)) {
                CapiMessage message;
                message.command = command::DataB3;
                message.subcommand = subcommand::Conf;
                message.number = pending.number;
                ByteWriter writer;
                writer.u32(pending.ncci).u16(pending.handle).u16(info::Ok);
                message.parameters = writer.take();
                sendMessage(*app, std::move(message));
            }
        }
        pumpData(call);
    }
}

// Returns the earliest of all ring deadlines, first due confirmations and, when pacing is on, send
// times of connected calls with queued data. It is empty when nothing is pending, so the driver
// can wait without a timeout.
std::optional<int64_t> Exchange::nextDeadline() const
{
    std::optional<int64_t> next;
    auto consider = [&](int64_t at) {
        if (!next || at < *next)
            next = at;
    };
    for (const auto& [id, call] : m_calls) {
        if (call.state == CallState::Ended)
            continue;
        if (call.ringDeadlineUs != 0)
            consider(call.ringDeadlineUs);
        if (!call.confirmations.empty())
            consider(call.confirmations.front().dueUs);
        if (m_lineRate != 0 && !call.toApplication.empty() && call.state == CallState::Connected)
            consider(call.nextSendUs);
    }
    return next;
}

// ---------------------------------------------------------------------------------------------
// Network-side operations

Outcome Exchange::hangup(CallId id)
{
    // Clears from the network side: no leg is local, so every leg gets the Reason made from
    // NormalClearing.
    Call* call = findCall(id);
    if (!call)
        return Outcome::failure("no call " + std::to_string(id));
    if (call->state == CallState::Ended)
        return Outcome::failure("call " + std::to_string(id) + " has already ended");
    endCall(*call, cause::NormalClearing, nullptr);
    return {};
}

Outcome Exchange::sendInfo(CallId id, uint16_t infoNumber, std::vector<uint8_t> element)
{
    Call* call = findCall(id);
    if (!call)
        return Outcome::failure("no call " + std::to_string(id));
    if (call->state == CallState::Ended)
        return Outcome::failure("call " + std::to_string(id) + " has already ended");
    // The event is logged even when no leg receives the element. Only legs on offer or connected
    // are sent it, each filtered by its own listen mask.
    JsonWriter members;
    members.field("call", unsigned { id })
        .field("infoNumber", hexText(infoNumber))
        .field("element", hexBytes(element, 64));
    logEvent("info", id, 0, infoNumber, members.text());
    for (auto& leg : call->legs) {
        if (leg.state == LegState::Offered || leg.state == LegState::Connected)
            sendInfoElement(*call, leg, infoNumber, element);
    }
    return {};
}

Outcome Exchange::sendChargeUnits(CallId id, unsigned units)
{
    // One octet before the units in IA5 digits, as the German network's charging element has it.
    std::vector<uint8_t> element { 0x80 };
    for (char digit : std::to_string(units))
        element.push_back(static_cast<uint8_t>(digit));
    return sendInfo(id, infonumber::ChargeUnits, std::move(element));
}

Outcome Exchange::sendCause(CallId id, uint8_t causeValue)
{
    return sendInfo(id, infonumber::Cause, { causeValue });
}

Outcome Exchange::sendDisplay(CallId id, const std::string& text)
{
    // The limit counts bytes, so multi-byte characters count more than once.
    if (text.size() > 80)
        return Outcome::failure("a display text has at most 80 characters");
    return sendInfo(id, infonumber::Display, std::vector<uint8_t>(text.begin(), text.end()));
}

Outcome Exchange::sendDateTime(CallId id, const std::string& text)
{
    if (text.size() > 39)
        return Outcome::failure("a date/time text has at most 39 characters");
    return sendInfo(id, infonumber::DateTime, std::vector<uint8_t>(text.begin(), text.end()));
}

Outcome Exchange::sendDtmf(CallId id, const std::string& digits)
{
    // The digits are checked before the call lookup. The attempt is logged before the listen flag
    // is tested, so the log shows digits even when the application does not receive them. The
    // facility goes to the NCCI while B3 is Active and to the PLCI otherwise.
    if (digits.empty() || digits.size() > 32)
        return Outcome::failure("DTMF takes 1 to 32 digits");
    for (char c : digits) {
        if (!((c >= '0' && c <= '9') || c == '*' || c == '#' || (c >= 'A' && c <= 'D')))
            return Outcome::failure("DTMF digits are 0-9, *, # and A-D");
    }
    Call* call = findCall(id);
    if (!call)
        return Outcome::failure("no call " + std::to_string(id));
    Leg* leg = connectedLeg(*call);
    if (!leg)
        return Outcome::failure("call " + std::to_string(id) + " is not connected");
    JsonWriter members;
    members.field("call", unsigned { id }).field("direction", "to-application").field("digits", digits);
    logEvent("dtmf", id, leg->applId, 0, members.text());
    if (!leg->dtmfListening)
        return Outcome::failure("the application stopped listening for DTMF");
    Application* app = application(leg->applId);
    if (!app)
        return Outcome::failure("the application of call " + std::to_string(id) + " is gone");
    ByteWriter writer;
    writer.u32(leg->b3 == B3State::Active ? leg->ncci() : leg->plci).u16(FacilityDtmf);
    writer.structure(std::vector<uint8_t>(digits.begin(), digits.end()));
    indication(*app, command::Facility, writer.take());
    return {};
}

// Bytes are appended to the call's queue and sent only while a connected leg has B3 Active; until
// then they wait. endCall discards whatever is still queued.
Outcome Exchange::queueData(CallId id, std::vector<uint8_t> bytes)
{
    Call* call = findCall(id);
    if (!call)
        return Outcome::failure("no call " + std::to_string(id));
    if (call->state == CallState::Ended)
        return Outcome::failure("call " + std::to_string(id) + " has already ended");
    logEvent("data", id, 0, static_cast<uint32_t>(bytes.size()),
        "\"call\":" + std::to_string(id)
            + ",\"direction\":\"queued-for-application\",\"bytes\":" + std::to_string(bytes.size()));
    call->toApplication.insert(call->toApplication.end(), bytes.begin(), bytes.end());
    pumpData(*call);
    return {};
}

// A new recording replaces any recorder the call already had. A failed open leaves the old
// recorder in place.
Outcome Exchange::record(CallId id, const std::string& path)
{
    Call* call = findCall(id);
    if (!call)
        return Outcome::failure("no call " + std::to_string(id));
    if (call->state == CallState::Ended)
        return Outcome::failure("call " + std::to_string(id) + " has already ended");
    auto recorder = std::make_unique<Recorder>();
    std::string error;
    if (!recorder->open(path, error))
        return Outcome::failure(error);
    call->recorder = std::move(recorder);
    JsonWriter members;
    members.field("call", unsigned { id }).field("recording", path);
    logEvent("data", id, 0, 0, members.text());
    return {};
}

// A rule matches the dialled number as an exact string, replaces any earlier rule for it, and
// affects only later CONNECT_REQs.
void Exchange::setFarEnd(const std::string& number, FarEnd behaviour, unsigned ringSeconds)
{
    m_farEnds[number] = FarEndRule { behaviour, ringSeconds };
    JsonWriter members;
    members.field("number", number).field("farEnd", farEndName(behaviour));
    logEvent("control", 0, 0, 0, members.text());
}

// Controller 0 sets the limit on every controller. Lowering a limit ends no call; freeChannels
// then reports 0 until calls end.
Outcome Exchange::setFreeChannels(unsigned channels, unsigned controller)
{
    if (channels > ChannelsPerLine)
        return Outcome::failure("a basic-rate line has " + std::to_string(ChannelsPerLine) + " B channels");
    if (controller > m_controllers)
        return Outcome::failure("controller " + std::to_string(controller) + " does not exist");
    for (unsigned c = 1; c <= m_controllers; ++c) {
        if (controller == 0 || controller == c)
            m_freeChannels[c - 1] = channels;
    }
    logEvent("control", 0, 0, channels,
        "\"channels\":" + std::to_string(channels) + ",\"controller\":" + std::to_string(controller));
    return {};
}

void Exchange::setLineRate(unsigned bytesPerSecond)
{
    // 0 turns pacing off: DATA_B3 confirmations go out at once and indications are limited only by
    // the window.
    m_lineRate = bytesPerSecond;
}

ExchangeStatus Exchange::status() const
{
    // Each call goes through call(), so status and single-call queries report the same fields.
    ExchangeStatus status;
    status.controllers = m_controllers;
    for (unsigned c = 1; c <= m_controllers; ++c)
        status.freeChannels.push_back(freeChannels(c));
    status.lineRate = m_lineRate;
    for (const auto& [id, app] : m_applications) {
        ApplicationSnapshot snapshot;
        snapshot.id = id;
        snapshot.maxLogicalConnections = app.maxLogicalConnections;
        snapshot.maxB3Blocks = app.maxB3Blocks;
        snapshot.maxB3BlockSize = app.maxB3BlockSize;
        for (const auto& [controller, listen] : app.listens)
            snapshot.listens.push_back({ controller, listen.infoMask, listen.cipMask, listen.cipMask2 });
        status.applications.push_back(std::move(snapshot));
    }
    for (const auto& [id, call] : m_calls) {
        if (auto snapshot = this->call(id))
            status.calls.push_back(std::move(*snapshot));
    }
    return status;
}

std::optional<CallSnapshot> Exchange::call(CallId id) const
{
    const Call* found = findCall(id);
    if (!found)
        return std::nullopt;
    const Call& call = *found;
    CallSnapshot snapshot;
    snapshot.id = call.id;
    snapshot.incoming = call.incoming;
    snapshot.controller = call.controller;
    snapshot.cip = call.cip;
    snapshot.from = call.from;
    snapshot.to = call.to;
    snapshot.state = call.state;
    snapshot.cause = call.cause;
    snapshot.alerted = call.alerted;
    for (const auto& leg : call.legs) {
        LegSnapshot legSnapshot;
        legSnapshot.applId = leg.applId;
        legSnapshot.plci = leg.plci;
        switch (leg.state) {
        case LegState::Offered:
            legSnapshot.state = "offered";
            break;
        case LegState::Ignored:
            legSnapshot.state = "ignored";
            break;
        case LegState::Connected:
            // An outgoing leg reads "calling" until its call is connected.
            legSnapshot.state = call.state == CallState::Connected || call.incoming ? "connected" : "calling";
            break;
        case LegState::Released:
            legSnapshot.state = "released";
            break;
        }
        switch (leg.b3) {
        case B3State::None:
            legSnapshot.b3 = "none";
            break;
        case B3State::Offered:
            legSnapshot.b3 = "offered";
            break;
        case B3State::Active:
            legSnapshot.b3 = "active";
            break;
        case B3State::Releasing:
            legSnapshot.b3 = "releasing";
            break;
        }
        legSnapshot.ncci = leg.b3 == B3State::None ? 0 : leg.ncci();
        legSnapshot.reject = leg.reject;
        snapshot.legs.push_back(std::move(legSnapshot));
    }
    snapshot.bytesToApplication = call.bytesToApplication;
    snapshot.bytesFromApplication = call.fromApplication.size();
    snapshot.bytesQueued = call.toApplication.size();
    snapshot.maxUnansweredIndications = call.maxUnanswered;
    snapshot.maxUnconfirmedRequests = call.maxUnconfirmed;
    snapshot.dtmfFromApplication = call.dtmfFromApplication;
    snapshot.recording = call.recorder ? call.recorder->path() : std::string();
    return snapshot;
}

// Returns the capped in-memory copy of what the application sent, or nothing for an unknown call.
std::optional<std::vector<uint8_t>> Exchange::receivedData(CallId id) const
{
    const Call* call = findCall(id);
    if (!call)
        return std::nullopt;
    return call->fromApplication;
}

// Every call is first ended, which sends the usual disconnect indications, and then forgotten
// along with all PLCIs. A DISCONNECT_RESP arriving afterwards therefore finds no leg. Registered
// applications and their listens stay.
void Exchange::reset()
{
    for (auto& [id, call] : m_calls)
        endCall(call, cause::NormalClearing, nullptr);
    m_calls.clear();
    m_plcis.clear();
    m_farEnds.clear();
    std::fill(m_freeChannels.begin(), m_freeChannels.end(), ChannelsPerLine);
    logEvent("control", 0, 0, 0, "\"what\":\"reset\"");
}

// ---------------------------------------------------------------------------------------------
// Applications

Exchange::Application* Exchange::application(uint16_t applId)
{
    // Returns null for an unknown ID. Many senders rely on this: once an application is released,
    // its legs are cleared without any indication.
    auto found = m_applications.find(applId);
    return found == m_applications.end() ? nullptr : &found->second;
}

// Returns a pointer into the application's listen map, which stays valid until that application's
// listens change.
const ListenRequest* Exchange::listenOf(const Application& app, unsigned controller) const
{
    auto found = app.listens.find(controller);
    return found == app.listens.end() ? nullptr : &found->second;
}

void Exchange::releaseApplication(uint16_t applId)
{
    auto found = m_applications.find(applId);
    if (found == m_applications.end())
        return;
    // The application is erased before its calls are touched, so the DISCONNECT indications
    // endCall sends skip it, and only the other parties are told.
    m_applications.erase(found);
    m_applIds->release(applId);
    logEvent("application", 0, applId, 0, "\"what\":\"released\",\"appl\":" + std::to_string(applId));
    // Its calls: an answered or dialled call is cleared towards the network; on a call that is
    // still on offer the terminal simply stops ringing.
    for (auto& [id, call] : m_calls) {
        for (auto& leg : call.legs) {
            if (leg.applId != applId)
                continue;
            // Only a connected leg clears the whole call; a leg on offer or ignored is dropped
            // while the call rings on at other terminals.
            if (leg.state == LegState::Connected && call.state != CallState::Ended)
                endCall(call, cause::NormalClearing, nullptr);
            leg.state = LegState::Released;
            m_plcis.erase(leg.plci);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Event log

void Exchange::logFrame(const char* kind, ConnectionId connection, const CapiMessage& message)
{
    // Builds the frame event. Management frames are named by the function at parameter bytes 3 and
    // 4. The call ID is found from the first four parameter bytes when they hold a PLCI or NCCI in
    // use. The length adds the 8-byte message header to the parameters.
    Event event;
    event.kind = kind;
    event.applId = message.applId;
    std::string name = message.name();
    if (message.command == command::RemoteManagement && message.parameters.size() >= 5) {
        const auto function = static_cast<unsigned>(message.parameters[3] | (message.parameters[4] << 8));
        name = function == 0 ? "REGISTER_REQ"
            : function == 1  ? "RELEASE_REQ"
            : function == 2  ? "GET_PROFILE_REQ"
                             : name;
    }
    event.command = name;
    const auto& p = message.parameters;
    if (p.size() >= 4) {
        const uint32_t address = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
            | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        if (auto found = m_plcis.find(plciOf(address)); found != m_plcis.end() && (address & 0xFF00) != 0)
            event.callId = found->second;
    }
    // The value a reader of the log looks for first: the Info of a confirmation, the Reason
    // of a disconnect, the Reject of a response, the CIP of a CONNECT_IND.
    auto u16At = [&](size_t offset) -> uint32_t {
        return offset + 2 <= p.size() ? static_cast<uint32_t>(p[offset] | (p[offset + 1] << 8)) : 0;
    };
    // Confirmations carry Info at offset 4, and DATA_B3_CONF at 6, after the NCCI and handle.
    // Other messages give the Reason, Reject or CIP at 4. DATA_B3 requests and indications give
    // the data length at 8.
    if (message.subcommand == subcommand::Conf)
        event.value = u16At(message.command == command::DataB3 ? 6 : 4);
    else if (message.command != command::DataB3)
        event.value = u16At(4);
    else
        event.value = u16At(8);

    JsonWriter members;
    members.field("connection", unsigned { connection })
        .field("appl", unsigned { message.applId })
        .field("command", name)
        .field("number", unsigned { message.number })
        .field("length", static_cast<uint64_t>(8 + p.size()));
    if (event.callId != 0)
        members.field("call", unsigned { event.callId });
    if (!message.data.empty())
        members.field("data", static_cast<uint64_t>(message.data.size()));
    members.field("parameters", hexBytes(p, 64));
    m_log.record(std::move(event), members.text());
}

// Wraps the fields tests filter on into an Event; `members` must already be valid JSON members
// without braces.
void Exchange::logEvent(
    const std::string& kind, uint32_t callId, uint16_t applId, uint32_t value, const std::string& members)
{
    Event event;
    event.kind = kind;
    event.callId = callId;
    event.applId = applId;
    event.value = value;
    m_log.record(std::move(event), members);
}

} // namespace isdnsim
