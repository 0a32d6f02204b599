/*
 * Binds the CAPI library, registers one application with the driver and passes every message
 * through that registration. The constructor returns early with m_registered false when the
 * binding is invalid, CAPI is not installed or registration fails; the last two cases also show a
 * message box. Later calls check m_registered and give 0, kNotRegistered or empty text. The
 * destructor releases the ApplID only after a successful registration.
 */
#include "capi/capiaccess.h"

#include "capi/kestraassert.h"
#include "capi/tracelog.h"
#include "platform/messagebox.h"
#include "platform/services.h"

#include <algorithm>
#include <cstdio>

namespace capi {

// The first argument is ignored. The message buffer holds kMessageBufferSize bytes, one B3 block
// and kDriverSlack; a negative block length counts as 0.
CAPIAccess::CAPIAccess(int, int maxLogicalConnections, int nAnzahlB3Data, int nMaxLenB3Data,
    int versionPreference, TraceLog* trace)
    : m_trace(trace)
    , m_nAnzahlB3Data(nAnzahlB3Data)
    , m_nMaxLenB3Data(nMaxLenB3Data)
    , m_pWholeMsg(kMessageBufferSize + static_cast<size_t>(std::max(nMaxLenB3Data, 0)) + kDriverSlack)
{
    m_binding = std::make_unique<CAPIFunc>(versionPreference, LoadErrorReport::MessageBox, trace);
    if (!m_binding->valid())
        return;

    if (!m_binding->installed()) {
        if (m_trace)
            m_trace->write("CAPIAccess: not installed\n");
        platform::services().messageBox->show("Die ISDN-CAPI-Schnittstelle ist nicht installiert", "Fatal",
            platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
        return;
    }

    const auto connections = static_cast<unsigned>(std::max(maxLogicalConnections, 0));
    // Negative counts become 0, and the driver gets 1024 bytes per connection plus 1024; one
    // connection gives 2048.
    const unsigned messageBufferSize = 1024 * connections + 1024;
    uint32_t applId = 0;
    const unsigned result
        = m_binding->Reg(messageBufferSize, connections, static_cast<unsigned>(std::max(nAnzahlB3Data, 0)),
            static_cast<unsigned>(std::max(nMaxLenB3Data, 0)), applId);
    if (result != 0) {
        char text[64];
        std::snprintf(
            text, sizeof text, "CAPI-Registrierung ist gescheitert (%d)\n", static_cast<int>(result));
        if (m_trace)
            m_trace->write("%s", text);
        platform::services().messageBox->show(
            text, "Kestra: Fatal", platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
        return;
    }

    m_applId = applId;
    if (m_trace)
        m_trace->write("Register() - AppId = %d", static_cast<int>(m_applId));
    m_messageNumber = 0;
    m_registered = true;
}

CAPIAccess::~CAPIAccess()
{
    if (m_registered)
        m_binding->release(m_applId);
}

int32_t CAPIAccess::GetMaxLenB3Data() const
{
    if (!m_registered)
        return 0;
    KESTRA_ASSERT(m_nMaxLenB3Data > 0, "bsdepend");
    return m_nMaxLenB3Data;
}

int32_t CAPIAccess::GetMaxCountB3Blocks() const
{
    if (!m_registered)
        return 0;
    KESTRA_ASSERT(m_nAnzahlB3Data > 0, "bsdepend");
    return m_nAnzahlB3Data;
}

uint16_t CAPIAccess::nextMessageNumber()
{
    // The mask keeps numbers in 0..0x7FFF: counter value 0x8000 yields 0, and the counter's own
    // wrap at 0xFFFF lands on 0 as well.
    return static_cast<uint16_t>(m_messageNumber++ & 0x7FFF);
}

unsigned CAPIAccess::putMessage(uint8_t* message)
{
    if (!m_registered)
        return kNotRegistered;
    return m_binding->PutMsg(m_applId, message);
}

unsigned CAPIAccess::getMessage(std::span<const uint8_t>& message)
{
    message = {};
    if (!m_registered)
        return kNotRegistered;
    return m_binding->GetMsg(m_applId, message);
}

const char* CAPIAccess::manufacturer()
{
    // The shared buffer is zeroed first, so the text stays empty when not registered; the next of
    // these three calls overwrites it.
    m_textBuffer.fill(0);
    if (m_registered)
        m_binding->GetManufacturer(m_textBuffer);
    return m_textBuffer.data();
}

const char* CAPIAccess::version()
{
    m_textBuffer.fill(0);
    if (m_registered)
        m_binding->GetVersion(m_textBuffer);
    return m_textBuffer.data();
}

const char* CAPIAccess::serialNumber()
{
    m_textBuffer.fill(0);
    if (m_registered)
        m_binding->GetSerialNo(m_textBuffer);
    return m_textBuffer.data();
}

std::unique_ptr<uint8_t[]> CAPIAccess::newDataBuffer() const
{
    // While not registered the buffer has zero length.
    return std::make_unique<uint8_t[]>(static_cast<size_t>(std::max(GetMaxLenB3Data(), 0)));
}

std::span<uint8_t, kMessageBufferSize> CAPIAccess::messageBuffer()
{
    // Only the message part is zeroed; the B3 block area and the slack behind it keep their old
    // bytes.
    std::fill_n(m_pWholeMsg.begin(), kMessageBufferSize, uint8_t { 0 });
    return std::span<uint8_t, kMessageBufferSize>(m_pWholeMsg.data(), kMessageBufferSize);
}

} // namespace capi
