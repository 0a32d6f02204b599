#pragma once

#include "capi/capifunc.h"
#include "capi/capimessage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace capi {

class TraceLog;

// The one CAPI application of the program: owns the binding, registers with the driver,
// and keeps what every link object shares: the ApplID, the B3 data limits, the single
// outgoing message buffer and the message-number counter.
class CAPIAccess {
public:
    // The values the monitor registers with.
    static constexpr int kMessageBuffers = 10;
    static constexpr size_t kDriverSlack = 4096;
    static constexpr int kMaxLogicalConnections = 1;
    static constexpr int kB3Blocks = 3;
    static constexpr int kB3BlockLength = 2048;

    // Result of putMessage/getMessage while not registered.
    static constexpr unsigned kNotRegistered = 4711;

    CAPIAccess(int messageBuffers, int maxLogicalConnections, int nAnzahlB3Data, int nMaxLenB3Data,
        int versionPreference, TraceLog* trace);
    ~CAPIAccess();
    CAPIAccess(const CAPIAccess&) = delete;
    CAPIAccess& operator=(const CAPIAccess&) = delete;

    bool isBound() const { return m_binding && m_binding->valid(); }
    bool registered() const { return m_registered; }
    bool isCapi20() const { return m_binding && m_binding->isCapi20(); }
    uint32_t applId() const { return m_applId; }
    TraceLog* trace() const { return m_trace; }

    // The B3 limits announced at registration; 0 while not registered.
    int32_t GetMaxLenB3Data() const;
    int32_t GetMaxCountB3Blocks() const;

    // Numbers for requests: 0, 1, ... 0x7FFF, then 0 again.
    uint16_t nextMessageNumber();

    unsigned putMessage(uint8_t* message);
    // The message stays in the driver's buffer and is valid until the next call.
    unsigned getMessage(std::span<const uint8_t>& message);

    // Texts of the card; empty while not registered. Valid until the next of these calls.
    const char* manufacturer();
    const char* version();
    const char* serialNumber();

    // A fresh B3 data buffer of GetMaxLenB3Data() bytes.
    std::unique_ptr<uint8_t[]> newDataBuffer() const;

    // The single outgoing message buffer, cleared to zeros. Behind its 180 bytes it keeps
    // room for one B3 data block: libcapi20 copies the block of a DATA_B3_REQ right behind
    // the message in the caller's buffer before it sends both in one frame. Its remote-CAPI
    // module also reads well past short messages (seen up to about 2 KB), so a further
    // kDriverSlack bytes follow that nobody writes.
    std::span<uint8_t, kMessageBufferSize> messageBuffer();

private:
    TraceLog* m_trace;
    std::unique_ptr<CAPIFunc> m_binding;
    bool m_registered = false;
    int32_t m_nAnzahlB3Data;
    int32_t m_nMaxLenB3Data;
    uint32_t m_applId = 0;
    uint16_t m_messageNumber = 0;
    std::array<char, 180> m_textBuffer {};
    std::vector<uint8_t> m_pWholeMsg;
};

} // namespace capi
