#pragma once

#include "capi/capib3link.h"
#include "capi/dataqueue.h"

#include <span>

namespace capi {

// A B3 link that streams bytes: what the owner queues is cut into blocks and sent with at
// most `window` blocks unconfirmed, each confirmation sending the next; what arrives is kept
// in the receive queue for the owner.
class CAPIStreamLink : public CAPIB3Link {
public:
    CAPIStreamLink(CAPIAccess* access, int controller, uint8_t b3Protocol = 0);

    // Queues the bytes and sends as many blocks as the window allows. Always 1.
    int queueSend(std::span<const uint8_t> data);
    // The same for a text, its terminating zero included.
    int queueSend(const char* text);

    // The received bytes; the owner reads and clears them.
    DataQueue& receiveQueue() { return m_ReceiveQueue; }
    const DataQueue& sendQueue() const { return m_SendQueue; }

    // Block length and window for the next call; 0 while a call is held. Their product may
    // not exceed what was registered with the driver.
    int setDataParameters(uint16_t wDataLengthP, uint8_t cWindowSizeP);

    // Empties both queues and sets them up with the current block length.
    virtual void QueuesNeuAnlegen();

    int SendeNaechstenBlock() override;
    void DatenEmpfangen(std::span<const uint8_t> data) override;

protected:
    DataQueue m_ReceiveQueue;
    DataQueue m_SendQueue;
};

} // namespace capi
