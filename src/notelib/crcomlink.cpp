#include "notelib/crcomlink.h"

#include "notelib/notetrace.h"

namespace notelib {

int32_t CRComLink::dummy()
{
    m_trace.line("++lpfnDummy\n");
    return 0;
}

int32_t CRComLink::DisconnectReq(int32_t waitCount)
{
    return m_callbacks.lpfnDisconnectReq != nullptr ? m_callbacks.lpfnDisconnectReq(waitCount) : dummy();
}

int32_t CRComLink::GetData(std::span<uint8_t> buffer, uint32_t& length)
{
    if (m_callbacks.lpfnGetData == nullptr)
        return dummy();
    length = static_cast<uint32_t>(buffer.size());
    const int32_t result = m_callbacks.lpfnGetData(buffer.data(), &length);
    // A host that reports more than the buffer holds broke its contract; nothing of it is used.
    if (length > buffer.size()) {
        length = 0;
        return 0;
    }
    return result;
}

int32_t CRComLink::SendData(std::span<const uint8_t> data)
{
    if (m_callbacks.lpfnSendData == nullptr)
        return dummy();
    return m_callbacks.lpfnSendData(data.data(), static_cast<uint32_t>(data.size()));
}

} // namespace notelib
