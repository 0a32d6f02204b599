#pragma once

#include "notelib/crocallbacks.h"

#include <cstdint>
#include <span>

namespace notelib {

class NoteTrace;

// The host's transport callbacks, and the calls of the server's link that go to them (the
// requester's connect and server-start requests are not made here). A callback the host left
// empty refuses (0) with the trace line "++lpfnDummy".
class CRComLink {
public:
    explicit CRComLink(NoteTrace& trace)
        : m_trace(trace)
    {
    }

    void setCallbacks(const CROCallbacks& callbacks) { m_callbacks = callbacks; }
    const CROCallbacks& callbacks() const { return m_callbacks; }

    int32_t DisconnectReq(int32_t waitCount);
    // Fetches one block into `buffer`; `length` receives its length (0 when none waits).
    int32_t GetData(std::span<uint8_t> buffer, uint32_t& length);
    int32_t SendData(std::span<const uint8_t> data);

private:
    int32_t dummy();

    NoteTrace& m_trace;
    CROCallbacks m_callbacks {};
};

} // namespace notelib
