/*
 * CAPILink handles one call on one controller over a registered CAPIAccess. Requests and responses
 * are built into the access's message buffer and sent through PutMessage, which remembers which
 * confirmation is expected. Incoming messages pass ProcessMessage, which filters confirmations,
 * then dispatch, which routes them to Handle* methods. Those handlers update the call flags and
 * m_state, answer indications, and call hooks such as AnkommenderRuf and VerbindungAktiv, whose
 * base versions only trace or accept. Requests take a fresh message number; responses repeat the
 * number of the indication they answer.
 */
#include "capi/capilink.h"

#include "base/bytereader.h"
#include "capi/capiaccess.h"
#include "capi/linkchain.h"
#include "capi/tracelog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace capi {

CAPILink::CAPILink(CAPIAccess* access, int controller)
    : m_pCAPIAccess(access)
{
    // Without a registered access the link is inactive, and the request methods return without
    // sending.
    m_active = access && access->registered();
    // CAPI 2.0 numbers controllers from 1.
    m_controller = static_cast<uint8_t>(controller + 1);
    m_state = m_active ? LinkState::Listening : LinkState::Inactive;
    // The destructor takes the link out of the chain again.
    LinkChain::append(this);
}

CAPILink::~CAPILink()
{
    LinkChain::remove(this);
}

// Only the first call takes effect. Passing nullptr makes the link create its own TraceLog, owned
// through m_ownTrace.
void CAPILink::setTrace(TraceLog* trace)
{
    if (m_trace)
        return;
    if (!trace) {
        m_ownTrace = std::make_unique<TraceLog>();
        trace = m_ownTrace.get();
    }
    m_trace = trace;
}

bool CAPILink::isCapi20() const
{
    // With no access the link assumes CAPI 2.0; in this code that only affects command names in
    // the trace.
    return !m_pCAPIAccess || m_pCAPIAccess->isCapi20();
}

// --- message base ---

void CAPILink::Outgoing::setLengthFromParameters()
{
    // Replaces the length written by build with the real size, low byte first. Example: 12
    // parameter bytes give kHeaderLength + 12.
    const size_t total = kHeaderLength + parameters.offset();
    message[0] = static_cast<uint8_t>(total);
    message[1] = static_cast<uint8_t>(total >> 8);
}

CAPILink::Outgoing CAPILink::build(uint8_t command, uint8_t subcommand)
{
    // A negative result for an unknown pair is written into the header as 0.
    const int length = CalcMsgLength(command, subcommand);
    return build(command, subcommand, static_cast<uint16_t>(length < 0 ? 0 : length));
}

CAPILink::Outgoing CAPILink::build(uint8_t command, uint8_t subcommand, uint16_t length)
{
    const std::span<uint8_t> buffer = m_pCAPIAccess->messageBuffer();
    // A request draws a new number from the access. A response repeats m_IndicationNumber, which
    // callers set temporarily when they answer an older indication.
    const uint16_t number
        = subcommand == SubCommand::Request ? m_pCAPIAccess->nextMessageNumber() : m_IndicationNumber;
    // Fields in order: total length, application id, command, subcommand, number. PutMessage reads
    // command and subcommand back from offsets 4 and 5.
    base::ByteWriter header(buffer.first(kHeaderLength));
    header.u16(length)
        .u16(static_cast<uint16_t>(m_pCAPIAccess->applId()))
        .u8(command)
        .u8(subcommand)
        .u16(number);
    // The parameter writer starts right after the header, so parameters.offset() counts parameter
    // bytes only.
    return Outgoing { buffer, base::ByteWriter(buffer.subspan(kHeaderLength)) };
}

int CAPILink::CalcMsgLength(uint8_t command, uint8_t subcommand)
{
    const int length = fixedMessageLength(command, subcommand);
    if (length < 0 && m_trace)
        m_trace->write("CalcMsgLength( %0X, %0X ): invalid arguments", command, subcommand);
    return length;
}

int CAPILink::PutMessage(std::span<uint8_t> message)
{
    const uint8_t command = message[4];
    const uint8_t subcommand = message[5];
    // A request arms the confirmation filter in ProcessMessage. Sending anything else, a response
    // included, clears it.
    m_ExpectedConfirm = subcommand == SubCommand::Request ? command : NoConfirmPending;
    if (m_trace) {
        m_trace->write("\n<<-%ld PutMessage( %s, %s )", tracePLCI(),
            m_trace->CommandName(command, isCapi20()), m_trace->SubCommandName(subcommand));
    }
    toCapi20(message);
    // A driver error only reaches the trace; the caller always gets 1.
    const unsigned result = m_pCAPIAccess->putMessage(message.data());
    if (result != 0 && m_trace)
        m_trace->write("\n\n==> PutMessage( .. ): %s", m_trace->InfoText(static_cast<uint16_t>(result)));
    return 1;
}

// For messages whose only parameter is one 32-bit address; the length comes from the fixed table
// through build.
void CAPILink::sendSimple(uint8_t command, uint8_t subcommand, uint32_t value)
{
    auto out = build(command, subcommand);
    out.parameters.u32(value);
    PutMessage(out.message);
}

// Answers indications that no link took, so the driver gets its response. Only indications are
// answered, and only for the commands listed below.
void CAPILink::AnswerUnclaimed(const CapiMessage& message)
{
    if (!m_active || message.subcommand != SubCommand::Indication)
        return;
    base::ByteReader reader(message.parameters);
    const uint32_t address = reader.u32();
    // Without a complete address nothing can be answered.
    if (reader.ranShort())
        return;
    // A data block is answered with its handle, by which the driver frees its buffer.
    uint16_t dataHandle = 0;
    if (message.command == Command::DataB3) {
        reader.skip(4 + 2); // data pointer, length
        // The handle follows the address (4), data pointer (4) and length (2), so it sits at
        // parameter offset 10.
        dataHandle = reader.u16();
        if (reader.ranShort())
            return;
    }
    switch (message.command) {
    case Command::Connect:
    case Command::ConnectActive:
    case Command::Disconnect:
    case Command::Info:
    case Command::ConnectB3Active:
    case Command::DisconnectB3:
    case Command::DataB3:
        break;
    default:
        return;
    }

    // The response must carry the indication's number. It is lent to build and restored at once,
    // so the link's own indication number is kept.
    const uint16_t saved = m_IndicationNumber;
    m_IndicationNumber = message.number;
    auto out = build(message.command, SubCommand::Response, 0);
    m_IndicationNumber = saved;
    out.parameters.u32(address);
    if (message.command == Command::Connect) {
        // Reject 1, "ignore": the call stays free for the telephones and other applications.
        // B protocol, connected number, connected subaddress, LLC, Additional Info.
        out.parameters.u16(kIgnore);
        out.parameters.emptyStructure().emptyStructure().emptyStructure().emptyStructure().emptyStructure();
    }
    if (message.command == Command::DataB3)
        out.parameters.u16(dataHandle);
    out.setLengthFromParameters();
    if (m_trace) {
        m_trace->write("\n<<-%ld AnswerUnclaimed( %s, %s )", static_cast<long>(address),
            m_trace->CommandName(message.command, isCapi20()), m_trace->SubCommandName(SubCommand::Response));
    }
    // Sent directly rather than through PutMessage, so this link's expected confirmation stays
    // armed.
    toCapi20(out.message);
    const unsigned result = m_pCAPIAccess->putMessage(out.message.data());
    if (result != 0 && m_trace)
        m_trace->write("\n\n==> PutMessage( .. ): %s", m_trace->InfoText(static_cast<uint16_t>(result)));
}

bool CAPILink::ProcessMessage(const CapiMessage& message)
{
    // Every indication stores its number here before any filtering, including indications other
    // links end up taking.
    if (message.subcommand == SubCommand::Indication)
        m_IndicationNumber = message.number;

    if (message.subcommand != SubCommand::Indication && !m_LinkConnected) {
        // Without a call only the confirmation of the own request gets through; a link that
        // holds a PLCI lets every confirmation pass to its handlers, which check the address.
        const bool isConfirm = message.subcommand == SubCommand::Confirm;
        if (isConfirm && m_ExpectedConfirm == NoConfirmPending) {
            if (m_trace) {
                m_trace->write("\n\n===> Confirm ohne Anfrage: %s, %s",
                    m_trace->CommandName(message.command, isCapi20()),
                    m_trace->SubCommandName(message.subcommand));
            }
            return false;
        }
        // Responses, and confirmations of a different command, are left alone.
        if (!isConfirm || message.command != m_ExpectedConfirm)
            return false;
    }

    bool handled = false;
    // `handled` tells whether a handler exists for the pair; the return value tells whether the
    // handler took the message.
    const bool taken = dispatch(message, handled);
    // A request has exactly one confirmation: once it is taken, a second one (for the same
    // command, sent by another link) goes on to that link.
    if (taken && message.subcommand == SubCommand::Confirm && !m_LinkConnected)
        m_ExpectedConfirm = NoConfirmPending;
    if (!handled) {
        if (m_trace) {
            m_trace->write("\n\n===> Fehler: unbekannte Message( %s, %s )",
                m_trace->CommandName(message.command, isCapi20()),
                m_trace->SubCommandName(message.subcommand));
        }
        // A pair with no handler is traced and reported as taken.
        return true;
    }
    if (taken && m_trace)
        dumpMessage(message);
    return taken;
}

// Chooses the handler by subcommand, then by command. Responses and unlisted pairs fall through
// with handled set to false.
bool CAPILink::dispatch(const CapiMessage& message, bool& handled)
{
    handled = true;
    const bool indication = message.subcommand == SubCommand::Indication;
    const bool confirm = message.subcommand == SubCommand::Confirm;
    if (indication) {
        switch (message.command) {
        case 0x01:
            return HandleResetB3Ind(message);
        case Command::Connect:
            return HandleConnectInd(message);
        case Command::ConnectActive:
            return HandleConnectActiveInd(message);
        case Command::Disconnect:
            return HandleDisconnectInd(message);
        case Command::Info:
            return HandleInfoInd(message);
        case Command::Facility:
            return HandleFacInd(message);
        case Command::ConnectB3:
            return HandleConnectB3Ind(message);
        case Command::ConnectB3Active:
            return HandleConnectB3ActiveInd(message);
        case Command::DisconnectB3:
            return HandleDisconnectB3Ind(message);
        case Command::DataB3:
            return HandleDataB3Ind(message);
        case Command::Manufacturer:
            return HandleManufacInd(message);
        default:
            break;
        }
    } else if (confirm) {
        switch (message.command) {
        case 0x01:
            return HandleAlertConf(message);
        case Command::Connect:
            return HandleConnectConf(message);
        case Command::Disconnect:
            return HandleDisconnectConf(message);
        case Command::Listen:
            return HandleListenConf(message);
        case Command::Info:
            return HandleInfoConf(message);
        case Command::SelectB2Protocol:
            return HandleSelectB2ProtocolConf(message);
        case Command::Facility:
            return HandleFacConf(message);
        case Command::ListenB3:
            return HandleListenB3Conf(message);
        case Command::ConnectB3:
            return HandleConnectB3Conf(message);
        case Command::DisconnectB3:
            return HandleDisconnectB3Conf(message);
        case Command::DataB3:
            return HandleDataB3Conf(message);
        case Command::Manufacturer:
            // A manufacturer confirmation whose first parameter byte is 18 answers a
            // "trash listen" request.
            if (!message.parameters.empty() && message.parameters[0] == 18)
                return HandleTrashListenConf(message);
            return HandleManufacConf(message);
        default:
            break;
        }
    }
    handled = false;
    return false;
}

// Dumps only the parameter bytes, under a ruler of 16 columns, then the summary line.
void CAPILink::dumpMessage(const CapiMessage& message)
{
    m_trace->setRaw(true);
    m_trace->write("\n\n-<Message Dump>--------------------------------\n");
    m_trace->write("00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15\n");
    m_trace->writeHexLines(message.parameters);
    m_trace->write("\n-----------------------------------------------\n");
    m_trace->setRaw(false);
    m_trace->write("\n%ld->> ProcessMessage( %s, %s )", tracePLCI(),
        m_trace->CommandName(message.command, isCapi20()), m_trace->SubCommandName(message.subcommand));
}

// --- requests ---

namespace {

// Digits of a party number as this library sends them: cut to kMaxNumberDigits.
std::string_view digitsOf(const char* number)
{
    if (!number)
        return {};
    return std::string_view(number, strnlen(number, CAPILink::kMaxNumberDigits));
}

// What a number field holds: digits, '*', '#' and '+'.
bool isNumberCharacter(uint8_t c)
{
    return (c >= '0' && c <= '9') || c == '*' || c == '#' || c == '+';
}

// Copies at most `limit` bytes of outside digits into a text.
std::string textOf(std::span<const uint8_t> bytes, size_t limit)
{
    // Drops bytes beyond `limit` but filters none, unlike partyNumber.
    bytes = bytes.first(std::min(bytes.size(), limit));
    return std::string(bytes.begin(), bytes.end());
}

// atoi: optional blanks and sign, then decimal digits; saturates instead of overflowing.
int32_t decimalValue(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t { INT32_MAX } + 1);
    // Examples: " -123x" gives -123 and "99999999999" gives INT32_MAX. "-99999999999" is capped at
    // INT32_MAX + 1 before negation, so it gives INT32_MIN.
    value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return static_cast<int32_t>(value);
}

} // namespace

// The leading 9 is the structure's length: three 16-bit protocol numbers (6 bytes) plus three
// empty configuration structures (1 byte each).
void CAPILink::writeBProtocol(base::ByteWriter& writer) const
{
    // B1 64 kbit/s with byte framing, B2 transparent, B3 transparent, default configurations.
    writer.u8(9).u16(1).u16(1).u16(0).emptyStructure().emptyStructure().emptyStructure();
}

// The first argument is ignored. Returns 0 when inactive, otherwise 1 whatever the driver answers.
int CAPILink::ListenRequest(uint32_t, uint32_t cipMask, uint32_t infoMask, const char* callingNumber)
{
    if (!m_active)
        return 0;
    if (m_trace)
        m_trace->write("\n===> ListenRequest()");

    // Without bit 31 the mask holds CAPI 1.1 service indicator bits.
    uint32_t mask = cipMask;
    // Example: 0x12 (bits 0x02 and 0x10) gives 0x80010012 | 0x80020010 = 0x80030012, which becomes
    // 0x00030012 once bit 31 is cleared below.
    if (!(cipMask & 0x80000000u)) {
        mask = 0;
        if (cipMask & 0x02)
            mask |= 0x80010012u; // telephony: speech, 3.1 kHz audio, telephony
        if (cipMask & 0xA0)
            mask |= 0x80000004u; // data: unrestricted digital information
        if (cipMask & 0x10)
            mask |= 0x80020010u; // fax: 3.1 kHz audio, fax group 2/3
    }
    // Bit 31 only marks the argument's CAPI 2.0 form and is never sent.
    mask &= ~0x80000000u;

    auto out = build(Command::Listen, SubCommand::Request, 0);
    // Controller, info mask and the converted mask, followed by a zero 32-bit value.
    out.parameters.u32(m_controller).u32(infoMask).u32(mask).u32(0);
    if (callingNumber) {
        const auto digits = digitsOf(callingNumber);
        // The length byte counts the two leading octets plus the digits; 5 digits give 7.
        out.parameters.u8(static_cast<uint8_t>(digits.size() + 2)).u8(0x00).u8(0x80).text(digits);
    } else {
        out.parameters.emptyStructure();
    }
    out.parameters.emptyStructure(); // calling subaddress
    out.setLengthFromParameters();
    // The charge count starts over, so Info20Meldung reports the first units of the next call.
    m_units = 0;
    // A link that is in a call keeps its current state.
    if (!m_LinkConnected)
        m_state = LinkState::Listening;
    PutMessage(out.message);
    return 1;
}

// Returns 1 even when inactive. Only the low byte of `code` is sent; kAccept accepts the call.
int CAPILink::ConnectResp(unsigned code)
{
    if (!m_active)
        return 1;
    // Only CIP 1, 4 and 16 get the B protocol; any other CIP sends an empty structure in its
    // place.
    const bool bProtocol = m_cip == 1 || m_cip == 4 || m_cip == 16;
    // The response repeats the number of the CONNECT_IND it answers, also when it is sent
    // late (PendingResponse) after other indications.
    const uint16_t saved = m_IndicationNumber;
    m_IndicationNumber = m_connectIndNumber;
    auto out = build(Command::Connect, SubCommand::Response, 0);
    m_IndicationNumber = saved;
    out.parameters.u32(m_PLCI).u16(static_cast<uint16_t>(code & 0xFF));
    if (bProtocol)
        writeBProtocol(out.parameters);
    else
        out.parameters.emptyStructure();
    // connected number, connected subaddress, LLC, Additional Info
    out.parameters.emptyStructure().emptyStructure().emptyStructure().emptyStructure();
    out.setLengthFromParameters();
    if (m_trace)
        m_trace->write("ConnectResp( %d ): CIP: %u\n", static_cast<int>(code), m_cip);
    // Once the response is out, AlertRequest sends nothing more for this call.
    m_LinkIdle = true;
    // Only a call still in Offered moves on: kAccept leads to Answering, any other value to
    // ReleasedPending.
    if (m_state == LinkState::Offered)
        m_state = (code & 0xFF) == kAccept ? LinkState::Answering : LinkState::ReleasedPending;
    PutMessage(out.message);
    return 1;
}

void CAPILink::AlertRequest()
{
    // m_LinkIdle is cleared only by HandleConnectInd, so an alert goes out only while an offered
    // call waits for its response.
    if (!m_active || m_LinkIdle)
        return;
    sendSimple(Command::Alert, SubCommand::Request, m_PLCI);
}

// `cause` reaches the trace only; the request carries just the PLCI. Without a call nothing is
// sent.
void CAPILink::DisconnectRequest(unsigned cause)
{
    if (!m_active || !m_LinkConnected)
        return;
    if (m_trace)
        m_trace->write("\n===> DisconnectRequest( %d )", static_cast<int>(cause));
    m_LinkIdle = true;
    m_state = LinkState::Disconnecting;
    sendSimple(Command::Disconnect, SubCommand::Request, m_PLCI);
}

// The third and fifth arguments are ignored.
void CAPILink::ConnectRequest(
    const char* number, unsigned service, unsigned, const char* callingNumber, unsigned)
{
    if (!m_active)
        return;
    m_LinkIdle = true;
    m_OutgoingCall = true;
    m_units = 0;

    // Service 1 becomes 0x8001, gets the B protocol and is sent as CIP 1. Service 7 becomes 0x8002
    // and is sent as 2 without it. Any other value passes through with bit 15 cleared; only 0x8010
    // adds the B protocol.
    unsigned cip = service;
    if (service == 1)
        cip = 0x8001; // speech
    else if (service == 7)
        cip = 0x8002; // unrestricted digital information
    const bool bProtocol = cip == 0x8001 || cip == 0x8010;
    cip &= ~0x8000u;
    m_cip = static_cast<uint16_t>(cip);

    const auto called = digitsOf(number);
    auto out = build(Command::Connect, SubCommand::Request, 0);
    out.parameters.u32(m_controller).u16(static_cast<uint16_t>(cip));
    // The called number's length counts its type octet plus the digits; 8 digits give 9.
    out.parameters.u8(static_cast<uint8_t>(called.size() + 1)).u8(0x80).text(called);
    if (callingNumber) {
        const auto calling = digitsOf(callingNumber);
        // Presentation allowed, or restricted when there is no number to present.
        out.parameters.u8(static_cast<uint8_t>(calling.size() + 2))
            .u8(0x00)
            .u8(calling.empty() ? 0xA0 : 0x80)
            .text(calling);
    } else {
        out.parameters.emptyStructure();
    }
    out.parameters.emptyStructure().emptyStructure(); // subaddresses
    if (bProtocol)
        writeBProtocol(out.parameters);
    else
        out.parameters.emptyStructure();
    // BC, LLC, HLC, Additional Info
    out.parameters.emptyStructure().emptyStructure().emptyStructure().emptyStructure();
    out.setLengthFromParameters();
    if (m_trace)
        m_trace->write("\n***  Anwahl: %.*s, CIP: %u\n", static_cast<int>(called.size()), called.data(), cip);
    // HandleConnectConf later moves this to Calling, or back to Listening on failure.
    m_state = LinkState::Dialling;
    PutMessage(out.message);
}

// Keeps only number characters among the first `limit` bytes. If any byte was dropped, the cut
// bytes are traced in hex; for example '1', '2', 0x0A trace as "31 32 0A ".
std::string CAPILink::partyNumber(std::span<const uint8_t> digits, size_t limit)
{
    digits = digits.first(std::min(digits.size(), limit));
    std::string number;
    for (const uint8_t c : digits) {
        if (isNumberCharacter(c))
            number += static_cast<char>(c);
    }
    if (number.size() != digits.size() && m_trace) {
        // In hexadecimal, so that a line end among the bytes cannot forge a line of the trace.
        std::string bytes;
        for (const uint8_t c : digits) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X ", c);
            bytes += hex;
        }
        m_trace->write("--++--++ >> Rufnummer mit fremden Zeichen: %s", bytes.c_str());
    }
    return number;
}

// `content` is a type/plan octet followed by digits. Empty content keeps both default texts.
void CAPILink::AuswertungConnectAdr(std::span<const uint8_t> content, std::string& number, std::string& info)
{
    number = "<unbekannt>";
    info = " --";
    if (content.empty())
        return;
    size_t digits = content.size() - 1;
    // Example: 45 content bytes give 44 digit bytes. That count is traced and cut to
    // kMaxNumberDigits; fewer than 40 pass to partyNumber unchanged.
    if (digits >= 40) {
        if (m_trace)
            m_trace->write(
                "--++--++ >> AuswertungConnectAdr(), viel zu lang: %u", static_cast<unsigned>(digits));
        digits = kMaxNumberDigits;
    }
    const uint8_t typePlan = content[0];
    number = partyNumber(content.subspan(1), digits);
    if (m_trace)
        m_trace->write("AuswertungConnectAdr(), bInfo = 0x%02X", typePlan);

    // Bits 4 to 6 choose the type text and bits 0 to 3 the plan text appended to it. For example,
    // 0x11 gives " internat. Nr ISDN Nr".
    switch (typePlan & 0x70) {
    case 0x00:
        info = " unbek. Nr";
        break;
    case 0x10:
        info = " internat. Nr";
        if (number.empty())
            number = "<internat.Nr>";
        break;
    case 0x20:
        info = " nationale Nr";
        break;
    default:
        info = " ??";
        break;
    }
    switch (typePlan & 0x0F) {
    case 0:
        info += " unbek. Nr";
        break;
    case 1:
        info += " ISDN Nr";
        break;
    default:
        info += " (?"
                "?)";
        break;
    }
}

// --- handlers of the signalling ---

bool CAPILink::HandleConnectInd(const CapiMessage& message)
{
    // A link already in a call takes no further offer.
    if (m_LinkConnected)
        return false;
    base::ByteReader reader(message.parameters);
    const uint32_t plci = reader.u32();
    const uint16_t cip = reader.u16();
    if (reader.ranShort())
        return false;
    // Called and calling come as plain contents. The other four keep the form that dumpStruct and
    // the emptiness check below read.
    const auto called = reader.structure();
    const auto calling = reader.structure();
    reader.structure(); // called subaddress
    reader.structure(); // calling subaddress
    const auto bc = reader.structureWithLength();
    const auto llc = reader.structureWithLength();
    const auto hlc = reader.structureWithLength();
    const auto additional = reader.structureWithLength();

    m_PLCI = plci;
    m_cip = cip;
    m_plciHeld = true;
    // Kept for ConnectResp, which may answer after m_IndicationNumber has moved on to later
    // indications.
    m_connectIndNumber = message.number;
    std::string calledText = "<unbekannt>";
    std::string numberInfo = " --";
    if (!called.empty())
        AuswertungConnectAdr(called, calledText, numberInfo);

    // CIP 2, 3 or 7 give service 7, CIP 17 gives 2, and every other CIP gives 1.
    unsigned service = 1;
    if (cip == 2 || cip == 3 || cip == 7)
        service = 7;
    else if (cip == 17)
        service = 2;
    const unsigned addService = 0;

    // Two octets precede the digits, hence subspan(2); two bytes or fewer mean there are no
    // digits.
    std::string callingText = calling.size() > 2 ? partyNumber(calling.subspan(2), kMaxCallingDigits) : "";
    if (callingText.empty()) {
        // No digits: a call from the analogue network (3.1 kHz audio) or a suppressed number.
        callingText = cip == 4 ? "<unbekannt>" : "<unbek.ISDN>";
    } else {
        // An international number gets the international prefix the user would dial.
        if ((calling[0] & 0x70) == 0x10 && callingText.size() > 2) {
            // Examples: 4930123 becomes 004930123, 04930123 becomes 004930123, and 0049301 stays
            // as it is.
            if (callingText[0] != '0')
                callingText.insert(0, "00");
            else if (callingText[1] != '0')
                callingText.insert(0, "0");
        }
        if (m_trace)
            m_trace->write("CAPI2.0, Tel: %s\n", callingText.c_str());
    }

    if (m_trace) {
        const std::pair<const char*, std::span<const uint8_t>> structures[]
            = { { "BC", bc }, { "LLC", llc }, { "HLC", hlc }, { "Add. Inf", additional } };
        for (const auto& [label, structure] : structures) {
            // Empty structures are not dumped.
            if (!base::ByteReader(structure).structure().empty())
                m_trace->dumpStruct(label, structure);
        }
    }

    // Set before the hook runs, so an AlertRequest made from inside the hook is sent.
    m_LinkIdle = false;
    m_LinkConnected = true;
    m_state = LinkState::Offered;
    const unsigned result = AnkommenderRuf(service, addService, calledText, callingText, numberInfo);
    if (m_trace)
        m_trace->write("HandleConnectInd, ret = %d, PLCI: %lu\n", static_cast<int>(result),
            static_cast<unsigned long>(m_PLCI));

    // kAccept answers at once. PendingResponse leaves the answer to a later ConnectResp. Any other
    // value rejects the call with it.
    if (result == kAccept) {
        m_OutgoingCall = false;
        ConnectResp(kAccept);
    } else if (result != PendingResponse) {
        ConnectResp(result);
    }
    return true;
}

bool CAPILink::HandleConnectConf(const CapiMessage& message)
{
    // A link already in a call does not take a connect confirmation.
    if (m_LinkConnected)
        return false;
    base::ByteReader reader(message.parameters);
    const uint32_t plci = reader.u32();
    const uint16_t info = reader.u16();
    if (reader.ranShort())
        return false;
    m_LastInfo = info;
    if (info != 0) {
        if (m_trace)
            m_trace->write("\n\n==> HandleConnectConf(): %s", m_trace->InfoText(info));
        m_state = LinkState::Listening;
        // The link goes back to Listening before the hook runs.
        ConnectFailed(info);
    } else {
        // From here on ownsPLCI matches the call's later messages against this PLCI.
        m_PLCI = plci;
        m_plciHeld = true;
        m_LinkConnected = true;
        m_state = LinkState::Calling;
        if (m_trace)
            m_trace->write("\n\n==> HandleConnectConf(): OK");
    }
    return true;
}

bool CAPILink::HandleConnectActiveInd(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t plci = reader.u32();
    if (reader.ranShort() || !m_LinkConnected || !ownsPLCI(plci))
        return false;
    const auto connected = reader.structure();
    // Every call of this link is answered. Only outgoing calls go on to evaluate the connected
    // number and call the hook.
    sendSimple(Command::ConnectActive, SubCommand::Response, m_PLCI);
    m_state = LinkState::Active;
    if (!m_OutgoingCall)
        return true;

    std::string number;
    std::string info;
    AuswertungConnectAdr(connected, number, info);
    // Non-zero low 16 bits from the hook hang up; zero goes on to the B3 connection.
    if (VerbindungAktiv(number, info) & 0xFFFF)
        DisconnectRequest(0);
    else
        ConnectB3Request();
    return true;
}

bool CAPILink::HandleAlertConf(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t plci = reader.u32();
    const uint16_t info = reader.u16();
    if (reader.ranShort() || !m_LinkConnected || !ownsPLCI(plci))
        return false;
    m_LastInfo = info;
    if (info != 0 && m_trace)
        m_trace->write("\n\n==> HandleAlertConf(): %s", m_trace->InfoText(info));
    return true;
}

bool CAPILink::HandleDisconnectConf(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t plci = reader.u32();
    const uint16_t info = reader.u16();
    // Unlike the alert, this does not require m_LinkConnected.
    if (reader.ranShort() || !ownsPLCI(plci))
        return false;
    m_LastInfo = info;
    if (info != 0 && m_trace)
        m_trace->write("\n\n==> HandleDisconnectConf(): %s", m_trace->InfoText(info));
    m_LinkConnected = false;
    return true;
}

bool CAPILink::HandleDisconnectInd(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t plci = reader.u32();
    const uint16_t reason = reader.u16();
    if (reader.ranShort() || !ownsPLCI(plci))
        return false;
    // The indication is answered first. The call state is then reset before the hook runs, so the
    // hook sees the link as free.
    sendSimple(Command::Disconnect, SubCommand::Response, m_PLCI);
    m_LinkConnected = false;
    m_LinkIdle = true;
    m_plciHeld = false;
    m_state = LinkState::Listening;
    VerbindungWurdeBeendet(reason);
    return true;
}

bool CAPILink::HandleListenConf(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t controller = reader.u32();
    const uint16_t info = reader.u16();
    if (reader.ranShort())
        return false;
    // Only the low seven bits are compared with the controller. While in a call, the link takes no
    // listen confirmation.
    if ((controller & 0x7F) != m_controller || m_LinkConnected) {
        if (m_trace) {
            m_trace->write("\n\n==> HandleListenConf(): Contr: %lu, wInfo: (%04X) %s",
                static_cast<unsigned long>(controller), info, m_trace->InfoText(info));
        }
        return false;
    }
    m_LastInfo = info;
    // The hook runs for every confirmation taken, also when info is 0.
    ListenFehler(info);
    if (info != 0 && m_trace)
        m_trace->write("\n\n==> HandleListenConf(): %s", m_trace->InfoText(info));
    return true;
}

bool CAPILink::HandleInfoInd(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t address = reader.u32();
    const uint16_t number = reader.u16();
    if (reader.ranShort())
        return false;
    // Any link takes address 0. Any other address must be this link's PLCI during a call.
    if (address != 0 && !(m_LinkConnected && ownsPLCI(address)))
        return false;
    const auto element = reader.structure();
    // The response carries the address of the indication it answers.
    sendSimple(Command::Info, SubCommand::Response, address);
    Info20Meldung(number, element);
    return true;
}

bool CAPILink::HandleInfoConf(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t address = reader.u32();
    const uint16_t info = reader.u16();
    if (reader.ranShort())
        return false;
    if (address != 0 && !(m_LinkConnected && ownsPLCI(address)))
        return false;
    m_LastInfo = info;
    if (info != 0 && m_trace)
        m_trace->write("\n\n==> HandleInfoConf(): %s", m_trace->InfoText(info));
    return true;
}

bool CAPILink::HandleManufacInd(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const auto head = reader.bytes(3);
    // The first of the three head bytes must be 19. A length byte and that many data bytes follow.
    if (head.size() < 3 || head[0] != 19)
        return false;
    const uint8_t length = reader.u8();
    const auto data = reader.bytes(length);
    // The response carries the fixed length 12 and echoes the three head bytes.
    auto out = build(Command::Manufacturer, SubCommand::Response, 12);
    out.parameters.bytes(head);
    PutMessage(out.message);
    ManufacturerDaten(data);
    return true;
}

bool CAPILink::HandleManufacConf(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    reader.skip(4);
    m_LastInfo = reader.u16();
    if (m_LastInfo != 0 && m_trace)
        m_trace->write("\n\n==> HandleManufacConf(): %s", m_trace->InfoText(m_LastInfo));
    return true;
}

bool CAPILink::HandleTrashListenConf(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    reader.skip(2);
    m_LastInfo = reader.u16();
    if (m_LastInfo != 0 && m_trace)
        m_trace->write("\n\n==> HandleTrashListenConf(): %s", m_trace->InfoText(m_LastInfo));
    return true;
}

// The B-channel handlers belong to the B3 link; a plain signalling link takes none of them.
bool CAPILink::HandleResetB3Ind(const CapiMessage&)
{
    // The base link takes no B-channel message, so dispatch reports these as handled but not
    // taken.
    return false;
}
bool CAPILink::HandleSelectB2ProtocolConf(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleFacInd(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleFacConf(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleListenB3Conf(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleConnectB3Ind(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleConnectB3Conf(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleConnectB3ActiveInd(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleDisconnectB3Ind(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleDisconnectB3Conf(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleDataB3Ind(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleDataB3Conf(const CapiMessage&)
{
    return false;
}

// --- hooks ---

void CAPILink::ConnectFailed(uint16_t) { }

void CAPILink::ListenFehler(uint16_t) { }

void CAPILink::Info20Meldung(uint16_t number, std::span<const uint8_t> element)
{
    if (element.empty()) {
        if (m_trace)
            m_trace->write("\n\n==> Info20Meldung: Leer!");
        return;
    }
    if (m_trace)
        m_trace->write(
            "\n\n==> Info20Meldung: InfoCode: %X, len: %d", number, static_cast<int>(element.size()));

    // Example: element 0x02 '1' '5' gives 15. InfoEinheiten runs only when the count differs from
    // the last one.
    if (number & 0x4000) {
        // Charge information: the units as decimal digits after the first octet.
        const int32_t value = decimalValue(textOf(element.subspan(1), 19));
        if (value != m_units)
            InfoEinheiten(value);
        m_units = value;
        return;
    }
    switch (number & 0xFF) {
    case 0x03:
        InfoDatumUhrzeit(textOf(element, 39));
        return;
    case 0x08:
        // The element is known to be non-empty here, checked above.
        InfoGrund(element[0]);
        return;
    case 0x07:
        InfoCaller(element[0]);
        return;
    default:
        break;
    }
    // Any other element is only traced, in hex.
    if (!m_trace)
        return;
    std::string line;
    char piece[32];
    switch (number & 0xFF) {
    case 0x18:
        line = "\n***  Info: CallState = ";
        break;
    case 0x24:
        line = "\n***  Info: Display = ";
        break;
    case 0x7E:
        line = "\n***  Info: UserUser = ";
        break;
    default:
        std::snprintf(piece, sizeof piece, "\n***  Info: Unknown %0X = ", number & 0xFF);
        line = piece;
        break;
    }
    for (const uint8_t octet : element) {
        std::snprintf(piece, sizeof piece, "%0X ", octet);
        line += piece;
    }
    line += "\n";
    m_trace->write("%s", line.c_str());
}

unsigned CAPILink::AnkommenderRuf(unsigned service, unsigned addService, const std::string& called,
    const std::string& calling, const std::string& numberInfo)
{
    if (m_trace) {
        m_trace->write("\n***  Ankommender Ruf: SI: %0X, Add-SI: %0X, Source-EAZ/Gerufen: %s\n", service,
            addService, called.c_str());
        m_trace->write("     Tel-Nr: %s, Info: %s\n", calling.c_str(), numberInfo.c_str());
    }
    // The base hook accepts every call.
    return kAccept;
}

uint32_t CAPILink::VerbindungAktiv(const std::string&, const std::string&)
{
    // Returning 0 lets an outgoing call go on to B3.
    return 0;
}

void CAPILink::VerbindungWurdeBeendet(uint16_t reason)
{
    if (m_trace) {
        m_trace->write("\n\n*%ld* VerbindungWurdeBeendet( %0X ): %s", static_cast<long>(m_PLCI), reason,
            m_trace->InfoText(reason));
    }
}

void CAPILink::InfoEinheiten(int32_t units)
{
    if (m_trace)
        m_trace->write("\n***  Info: Einheiten: %d\n", units);
}

void CAPILink::InfoGrund(uint8_t cause)
{
    if (m_trace)
        m_trace->write("\n***  Info: Grund: %s\n", m_trace->CauseText(cause));
}

void CAPILink::InfoDatumUhrzeit(const std::string& text)
{
    if (m_trace)
        m_trace->write("\n***  Info: Datum/Uhrzeit = %s\n", text.c_str());
}

void CAPILink::InfoCaller(uint8_t value)
{
    if (m_trace)
        m_trace->write("\n***  Info: Caller = %0X\n", value);
}

// The base hook ignores manufacturer data.
void CAPILink::ManufacturerDaten(std::span<const uint8_t>) { }

} // namespace capi
