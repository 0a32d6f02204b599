#pragma once

#include "capi/ackqueue.h"
#include "capi/capib2link.h"

#include <memory>
#include <string>

namespace capi {

// A link with a B3 connection (transparent) on its call: CONNECT_B3 in both directions,
// DATA_B3 with the blocks in flight kept in the AckQueue until their confirmation, the
// clearing of the B3 connection (which always clears the call), and the facility messages
// the driver sends (DTMF digits, the supplementary-services confirmation).
//
// DATA_B3_REQ uses the 64-bit form of the message: 30 bytes, the 32-bit data pointer 0 and
// the block's address as a 64-bit value at offset 22.
class CAPIB3Link : public CAPIB2Link {
public:
    // Blocks in flight that see no DATA_B3_CONF for this many milliseconds hold the window for
    // good: the far side (or the driver) takes no more, and the call is released. A block of
    // 2048 bytes takes a quarter of a second on a B channel.
    static constexpr uint32_t kDataConfirmLimit = 10000;

    // `b3Protocol` 0xFF selects protocol 4.
    CAPIB3Link(CAPIAccess* access, int controller, uint8_t b3Protocol = 0);
    ~CAPIB3Link() override;

    // The number of B3 links in the process.
    static int count();

    bool b3Connected() const { return m_b3Connected; }
    bool b3Active() const { return m_b3Active; }
    bool disconnectingB3() const { return m_disconnectingB3; }
    uint32_t NCCI() const { return m_NCCI; }
    uint16_t dataHandle() const { return m_dataHandle; }
    size_t unconfirmedBlocks() const { return m_AckQueue.size(); }

    // CONNECT_B3_REQ for the own call; the result of PutMessage.
    int ConnectB3Request() override;
    // DISCONNECT_B3_REQ; 0 when no NCCI is held.
    int DisconnectB3Request();
    // DATA_B3_REQ of the first `length` bytes of `buffer`; the link keeps the buffer until
    // its confirmation. 0 (and the buffer freed) when no NCCI is held.
    int DataB3Request(std::unique_ptr<uint8_t[]> buffer, uint16_t length);

    bool HandleConnectB3Ind(const CapiMessage& message) override;
    bool HandleConnectB3Conf(const CapiMessage& message) override;
    bool HandleConnectB3ActiveInd(const CapiMessage& message) override;
    bool HandleDataB3Ind(const CapiMessage& message) override;
    bool HandleDataB3Conf(const CapiMessage& message) override;
    bool HandleDisconnectB3Ind(const CapiMessage& message) override;
    bool HandleDisconnectB3Conf(const CapiMessage& message) override;
    bool HandleResetB3Ind(const CapiMessage& message) override;
    bool HandleFacInd(const CapiMessage& message) override;
    bool HandleFacConf(const CapiMessage& message) override;
    // Releases the call when its blocks in flight have waited kDataConfirmLimit for a
    // confirmation, with a trace line; again after as long when that does not end it.
    void checkTimeouts() override;

    // --- hooks ---

    // The B3 connection is up: data may flow.
    virtual void VerbindungIstAufgebaut() { }
    // The B3 connection was cleared.
    virtual void B3Beendet() { }
    // Sends the next queued block; nonzero when one was sent. The B3 level keeps no queue.
    virtual int SendeNaechstenBlock() { return 0; }
    // Nothing is queued and every block is confirmed.
    virtual void DatenGesendet() { }
    // A received block; the B3 level keeps no queue.
    virtual void DatenEmpfangen(std::span<const uint8_t>) { }
    // After a DATA_B3_IND was answered.
    virtual void NachDatenEmpfang() { }
    // DTMF digits from the far end.
    virtual void VerarbeiteDTMF(const std::string& digits);

protected:
    bool m_b3Connected = false;
    uint32_t m_NCCI = 0;
    uint16_t m_disconnectReason = 0;
    bool m_b3Active = false;
    bool m_disconnectingB3 = false;
    AckQueue m_AckQueue;
    uint16_t m_dataHandle = 0;
    // The tick of the last sign of progress of the blocks in flight: the first of them sent,
    // or a confirmation.
    uint32_t m_dataProgress = 0;

    bool ownsNCCI(uint32_t ncci) const { return m_b3Connected && ncci == m_NCCI; }
};

} // namespace capi
