#include "capi/capilink.h"

#include "capi/capiaccess.h"
#include "capi/linkchain.h"
#include "capi/tracelog.h"

namespace capi {

CAPILink::CAPILink(CAPIAccess* access, int controller)
    : m_pCAPIAccess(access)
{
    m_active = access && access->registered();
    // CAPI 2.0 numbers controllers from 1.
    m_controller = static_cast<uint8_t>(controller + 1);
    LinkChain::append(this);
}

CAPILink::~CAPILink()
{
    LinkChain::remove(this);
}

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
    return !m_pCAPIAccess || m_pCAPIAccess->isCapi20();
}

// --- message base ---

void CAPILink::Outgoing::setLengthFromParameters()
{
    const size_t total = kHeaderLength + parameters.offset();
    message[0] = static_cast<uint8_t>(total);
    message[1] = static_cast<uint8_t>(total >> 8);
}

CAPILink::Outgoing CAPILink::build(uint8_t command, uint8_t subcommand)
{
    const int length = CalcMsgLength(command, subcommand);
    return build(command, subcommand, static_cast<uint16_t>(length < 0 ? 0 : length));
}

CAPILink::Outgoing CAPILink::build(uint8_t command, uint8_t subcommand, uint16_t length)
{
    const std::span<uint8_t> buffer = m_pCAPIAccess->messageBuffer();
    const uint16_t number
        = subcommand == SubCommand::Request ? m_pCAPIAccess->nextMessageNumber() : m_IndicationNumber;
    ByteWriter header(buffer.first(kHeaderLength));
    header.u16(length)
        .u16(static_cast<uint16_t>(m_pCAPIAccess->applId()))
        .u8(command)
        .u8(subcommand)
        .u16(number);
    return Outgoing { buffer, ByteWriter(buffer.subspan(kHeaderLength)) };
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
    m_ExpectedConfirm = subcommand == SubCommand::Request ? command : NoConfirmPending;
    if (m_trace) {
        m_trace->write("\n<<-%ld PutMessage( %s, %s )", tracePLCI(),
            m_trace->CommandName(command, isCapi20()), m_trace->SubCommandName(subcommand));
    }
    toCapi20(message);
    const unsigned result = m_pCAPIAccess->putMessage(message.data());
    if (result != 0 && m_trace)
        m_trace->write("\n\n==> PutMessage( .. ): %s", m_trace->InfoText(static_cast<uint16_t>(result)));
    return 1;
}

void CAPILink::sendSimple(uint8_t command, uint8_t subcommand, uint32_t value)
{
    auto out = build(command, subcommand);
    out.parameters.u32(value);
    PutMessage(out.message);
}

bool CAPILink::ProcessMessage(const CapiMessage& message)
{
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
        if (!isConfirm || message.command != m_ExpectedConfirm)
            return false;
    }

    bool handled = false;
    const bool taken = dispatch(message, handled);
    if (!handled) {
        if (m_trace) {
            m_trace->write("\n\n===> Fehler: unbekannte Message( %s, %s )",
                m_trace->CommandName(message.command, isCapi20()),
                m_trace->SubCommandName(message.subcommand));
        }
        return true;
    }
    if (taken && m_trace)
        dumpMessage(message);
    return taken;
}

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

// --- handlers: the signalling and B-channel classes give them their behaviour ---

bool CAPILink::HandleResetB3Ind(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleAlertConf(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleConnectInd(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleConnectConf(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleConnectActiveInd(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleDisconnectInd(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleDisconnectConf(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleListenConf(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleInfoInd(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleInfoConf(const CapiMessage&)
{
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
bool CAPILink::HandleManufacInd(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleManufacConf(const CapiMessage&)
{
    return false;
}
bool CAPILink::HandleTrashListenConf(const CapiMessage&)
{
    return false;
}

} // namespace capi
