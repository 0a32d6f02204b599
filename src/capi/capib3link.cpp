#include "capi/capib3link.h"

#include "base/bytereader.h"
#include "capi/capiaccess.h"
#include "capi/tracelog.h"
#include "platform/services.h"
#include "platform/ticksource.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace capi {

namespace {

std::atomic<int> b3LinkCount { 0 };

// Length of the 64-bit form of DATA_B3_REQ and DATA_B3_IND.
constexpr uint16_t kDataB3Length64 = 30;

constexpr uint16_t kFacilityDtmf = 1;
constexpr uint16_t kFacilitySupplementaryServices = 3;
constexpr uint16_t kUnknownDataHandle = 0xEEFF;

uint32_t now()
{
    return platform::services().ticks->ticks();
}

} // namespace

CAPIB3Link::CAPIB3Link(CAPIAccess* access, int controller, uint8_t b3Protocol)
    : CAPIB2Link(access, controller)
{
    m_b3Protocol = b3Protocol == 0xFF ? 4 : b3Protocol;
    ++b3LinkCount;
}

CAPIB3Link::~CAPIB3Link()
{
    --b3LinkCount;
}

int CAPIB3Link::count()
{
    return b3LinkCount;
}

int CAPIB3Link::ConnectB3Request()
{
    if (m_trace)
        m_trace->write("\n=> ConnectB3Request()");
    auto out = build(Command::ConnectB3, SubCommand::Request);
    out.parameters.u32(m_PLCI).emptyStructure();
    return PutMessage(out.message);
}

int CAPIB3Link::DisconnectB3Request()
{
    if (!m_b3Connected)
        return 0;
    if (m_trace)
        m_trace->write("\n=> DisconnectB3Request()");
    auto out = build(Command::DisconnectB3, SubCommand::Request);
    out.parameters.u32(m_NCCI).emptyStructure();
    m_disconnectingB3 = true;
    PutMessage(out.message);
    return 1;
}

int CAPIB3Link::DataB3Request(std::unique_ptr<uint8_t[]> buffer, uint16_t length)
{
    if (!m_b3Connected)
        return 0;
    if (m_trace)
        m_trace->write("\n=> DataB3Request()");
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(buffer.get()));
    const uint16_t handle = m_dataHandle++;
    if (m_AckQueue.empty())
        m_dataProgress = now();
    m_AckQueue.add(handle, std::move(buffer));
    auto out = build(Command::DataB3, SubCommand::Request, kDataB3Length64);
    // The 32-bit data pointer cannot hold an address here; the 64-bit one follows the flags.
    out.parameters.u32(m_NCCI).u32(0).u16(length).u16(handle).u16(0).u64(address);
    PutMessage(out.message);
    return 1;
}

bool CAPIB3Link::HandleConnectB3Ind(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t ncci = reader.u32();
    if (reader.ranShort() || !m_LinkConnected || (ncci & 0xFFFF) != m_PLCI || !ownsPLCI(m_PLCI)
        || m_b3Connected)
        return false;
    m_NCCI = ncci;
    m_b3Connected = true;
    m_disconnectReason = 0;
    // Every B3 connection on the own call is accepted.
    auto out = build(Command::ConnectB3, SubCommand::Response);
    out.parameters.u32(m_NCCI).u16(0).emptyStructure();
    PutMessage(out.message);
    return true;
}

bool CAPIB3Link::HandleConnectB3Conf(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t ncci = reader.u32();
    const uint16_t info = reader.u16();
    if (reader.ranShort() || !m_LinkConnected || (ncci & 0xFFFF) != m_PLCI || !ownsPLCI(m_PLCI)
        || m_b3Connected)
        return false;
    m_LastInfo = info;
    if (info == 0) {
        m_NCCI = ncci;
        m_b3Connected = true;
        m_disconnectReason = 0;
    } else if (m_trace) {
        m_trace->write("\n\n=> HandleConnectB3Conf(): %s", m_trace->InfoText(info));
    }
    return true;
}

bool CAPIB3Link::HandleConnectB3ActiveInd(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t ncci = reader.u32();
    if (reader.ranShort() || !ownsNCCI(ncci))
        return false;
    sendSimple(Command::ConnectB3Active, SubCommand::Response, m_NCCI);
    m_dataHandle = 0;
    m_b3Active = true;
    VerbindungIstAufgebaut();
    return true;
}

bool CAPIB3Link::HandleDataB3Ind(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t ncci = reader.u32();
    reader.skip(4); // the 32-bit data pointer, meaningless in a 64-bit process
    const uint16_t length = reader.u16();
    const uint16_t handle = reader.u16();
    reader.skip(2); // flags
    if (reader.ranShort())
        return false;
    // With a single B3 link every block is its own, whatever NCCI it names.
    if (count() >= 2 && !ownsNCCI(ncci))
        return false;

    // The driver points at the block with the 64-bit pointer. It does so for what it knows as
    // DATA_B3_IND (subcommand 0x82 exactly, 30 bytes); any other message with these bytes
    // comes from the far side unchanged, and an address in it is nothing to read from. The
    // length, though, is the far side's: the Linux library passes it on as written and does not
    // say how many bytes of the block arrived. It keeps the block in a buffer of the block size
    // registered with it, so the length is held to that size, and nothing outside the driver's
    // buffer is read; bytes the frame did not bring read as whatever that buffer held.
    const bool driverBlock = message.wireSubcommand == 0x82 && message.length >= kDataB3Length64;
    const uint64_t address = driverBlock ? reader.u64() : 0;
    const size_t limit = static_cast<size_t>(std::max(m_pCAPIAccess->GetMaxLenB3Data(), 0));
    std::span<const uint8_t> data;
    if (address != 0 && !reader.ranShort())
        data = std::span(reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(address)),
            std::min<size_t>(length, limit));

    DatenEmpfangen(data);
    // The response names the block's own NCCI: the driver frees its buffer by it.
    auto out = build(Command::DataB3, SubCommand::Response);
    out.parameters.u32(ncci).u16(handle);
    PutMessage(out.message);
    NachDatenEmpfang();
    return true;
}

bool CAPIB3Link::HandleDataB3Conf(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t ncci = reader.u32();
    const uint16_t handle = reader.u16();
    const uint16_t info = reader.u16();
    if (reader.ranShort() || !ownsNCCI(ncci))
        return false;
    m_LastInfo = info;
    m_dataProgress = now();
    if (!m_AckQueue.release(handle) && info == 0)
        m_LastInfo = kUnknownDataHandle;
    if (info == 0) {
        SendeNaechstenBlock();
    } else if (m_trace) {
        // Sending stops here until the owner queues more.
        m_trace->write("\n\n=> HandleDataB3Conf(): %s", m_trace->InfoText(info));
    }
    return true;
}

bool CAPIB3Link::HandleDisconnectB3Ind(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t ncci = reader.u32();
    const uint16_t reason = reader.u16();
    if (reader.ranShort() || !ownsNCCI(ncci))
        return false;
    m_LastInfo = reason;
    m_b3Connected = false;
    m_b3Active = false;
    if (reason != 0 && m_trace)
        m_trace->write("\n\n=> HandleDisconnectB3Ind(): %s", m_trace->InfoText(reason));
    sendSimple(Command::DisconnectB3, SubCommand::Response, ncci);
    // No confirmation follows for blocks still in flight; their buffers are free now, and a
    // later B3 connection starts with an empty window.
    m_AckQueue.clear();
    // The end of the B3 connection always clears the call.
    DisconnectRequest(m_disconnectReason);
    m_disconnectingB3 = false;
    B3Beendet();
    return true;
}

bool CAPIB3Link::HandleDisconnectB3Conf(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t ncci = reader.u32();
    const uint16_t info = reader.u16();
    if (reader.ranShort() || !ownsNCCI(ncci))
        return false;
    m_LastInfo = info;
    if (info != 0 && m_trace)
        m_trace->write("\n\n=> HandleDisconnectB3Conf(): %s", m_trace->InfoText(info));
    return true;
}

bool CAPIB3Link::HandleResetB3Ind(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t ncci = reader.u32();
    if (reader.ranShort() || !ownsNCCI(ncci))
        return false;
    sendSimple(message.command, SubCommand::Response, m_NCCI);
    return true;
}

bool CAPIB3Link::HandleFacInd(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    const uint32_t address = reader.u32();
    const uint16_t selector = reader.u16();
    if (reader.ranShort())
        return false;
    const auto parameter = reader.structure();
    if (m_trace)
        m_trace->write(
            "HandleFacInd(): Selector: %u, len: %u\n", selector, static_cast<unsigned>(parameter.size()));
    auto out = build(Command::Facility, SubCommand::Response);
    out.parameters.u32(address).u16(selector).emptyStructure();
    PutMessage(out.message);
    if (selector == kFacilityDtmf)
        VerarbeiteDTMF(std::string(parameter.begin(), parameter.end()));
    return true;
}

bool CAPIB3Link::HandleFacConf(const CapiMessage& message)
{
    base::ByteReader reader(message.parameters);
    reader.u32(); // address
    const uint16_t info = reader.u16();
    const uint16_t selector = reader.u16();
    if (reader.ranShort())
        return false;
    const auto parameter = reader.structure();
    if (!m_trace)
        return true;
    char services[96] = "";
    if (selector == kFacilitySupplementaryServices && info == 0 && !parameter.empty()) {
        base::ByteReader confirmation(parameter);
        const uint16_t function = confirmation.u16();
        // Get Supported Services: the Supplementary Service Info and the 32-bit set.
        if (function == 0) {
            base::ByteReader specific(confirmation.structure());
            const uint16_t serviceInfo = specific.u16();
            const uint32_t supported = specific.u32();
            std::snprintf(services, sizeof services,
                "SuppSrvInfo: 0x%04X, SuppServices (lower word): 0x%04x%04x", serviceInfo, supported >> 16,
                supported & 0xFFFF);
        }
    }
    m_trace->write("HandleFacConf(): Info: 0x%04X, Selector: %u, len: %u\n%s\n", info, selector,
        static_cast<unsigned>(parameter.size()), services);
    return true;
}

void CAPIB3Link::checkTimeouts()
{
    if (m_AckQueue.empty() || !m_LinkConnected || now() - m_dataProgress < kDataConfirmLimit)
        return;
    if (m_trace)
        m_trace->write("\n\n=> Datenfenster: %u Bloecke seit %u ms ohne DATA_B3_CONF, Ruf wird abgebaut",
            static_cast<unsigned>(m_AckQueue.size()), static_cast<unsigned>(now() - m_dataProgress));
    // The blocks stay in the queue: the driver may still read them until the B3 connection ends.
    m_dataProgress = now();
    DisconnectRequest(0);
}

void CAPIB3Link::VerarbeiteDTMF(const std::string& digits)
{
    if (m_trace)
        m_trace->write("VerarbeiteDTMF: %s\n", digits.c_str());
}

} // namespace capi
