/*
 * Implements the streaming B3 link. queueSend appends to the send queue and pushes blocks out
 * through SendeNaechstenBlock until m_AckQueue holds m_window unconfirmed blocks. DatenEmpfangen
 * stores incoming data for the owner. setDataParameters rebuilds both queues and is refused while
 * connected.
 */
#include "capi/capistreamlink.h"

#include "capi/capiaccess.h"
#include "capi/kestraassert.h"

#include <cstring>

namespace capi {

// The base constructor runs first, so m_blockLength is already set when both queues take it as
// their block size.
CAPIStreamLink::CAPIStreamLink(CAPIAccess* access, int controller, uint8_t b3Protocol)
    : CAPIB3Link(access, controller, b3Protocol)
    , m_ReceiveQueue(m_blockLength)
    , m_SendQueue(m_blockLength)
{
}

int CAPIStreamLink::queueSend(std::span<const uint8_t> data)
{
    m_SendQueue.append(data);
    // Stops at the window limit or as soon as no block went out, for instance without a B3
    // connection; the rest stays queued.
    while (m_AckQueue.size() < m_window && SendeNaechstenBlock()) { }
    return 1;
}

int CAPIStreamLink::queueSend(const char* text)
{
    // Adding one to strlen sends the terminating zero too; text must not be null, since strlen
    // needs a string.
    return queueSend(std::span(reinterpret_cast<const uint8_t*>(text), std::strlen(text) + 1));
}

int CAPIStreamLink::setDataParameters(uint16_t wDataLengthP, uint8_t cWindowSizeP)
{
    if (m_LinkConnected)
        return 0;
    KESTRA_ASSERT_TEXT(wDataLengthP * cWindowSizeP
            <= m_pCAPIAccess->GetMaxLenB3Data() * m_pCAPIAccess->GetMaxCountB3Blocks(),
        "( (wDataLengthP * cWindowSizeP) <= (pCAPIAccess->GetMaxLenB3Data() * "
        "pCAPIAccess->GetMaxCountB3Blocks()))",
        "isdnlink");
    m_blockLength = wDataLengthP;
    m_window = cWindowSizeP;
    // Rebuilding the queues drops any bytes still waiting in them.
    QueuesNeuAnlegen();
    return 1;
}

void CAPIStreamLink::QueuesNeuAnlegen()
{
    m_ReceiveQueue = DataQueue(m_blockLength);
    m_SendQueue = DataQueue(m_blockLength);
}

int CAPIStreamLink::SendeNaechstenBlock()
{
    if (!m_SendQueue.empty()) {
        // Without a B3 connection the data waits in the queue instead of being lost.
        if (!m_b3Connected)
            return 0;
        auto buffer = m_pCAPIAccess->newDataBuffer();
        KESTRA_ASSERT_TEXT(buffer != nullptr, "pDataBuffer != 0", "isdnlink");
        const size_t capacity = static_cast<size_t>(m_pCAPIAccess->GetMaxLenB3Data());
        // A queued block longer than the driver's maximum goes out in parts, its remainder staying
        // at the front.
        const size_t length = m_SendQueue.pop(std::span(buffer.get(), capacity));
        if (length == 0)
            return 0;
        return DataB3Request(std::move(buffer), static_cast<uint16_t>(length));
    }
    // Completion is reported only when nothing is queued and every sent block has been confirmed.
    if (m_AckQueue.empty())
        DatenGesendet();
    return 0;
}

void CAPIStreamLink::DatenEmpfangen(std::span<const uint8_t> data)
{
    m_ReceiveQueue.append(data);
}

} // namespace capi
