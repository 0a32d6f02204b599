#pragma once

#include "capi/bytewriter.h"
#include "capi/capimessage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace capi {

class CAPIAccess;
class TraceLog;

// One CAPI connection object: a listen on a controller and at most one call (one PLCI) at a
// time. Every link lives in the LinkChain and shares the program's single CAPIAccess.
//
// This class is also the message base of the library: it builds and puts outgoing messages
// (build, PutMessage, sendSimple) and decides, for every fetched message that the dispatcher
// offers it, whether to take it and which handler gets it (ProcessMessage). Handlers return
// false for a message that is not theirs (another controller, PLCI or NCCI, or the wrong
// state); the dispatcher then offers it to the next link.
class CAPILink {
public:
    // Response codes of AnkommenderRuf: the Reject values of CONNECT_RESP (0 accept, 1 ignore,
    // 2..8 reject with a cause) and one of our own that leaves the call offered.
    static constexpr unsigned kAccept = 0;
    static constexpr unsigned kIgnore = 1;
    static constexpr unsigned PendingResponse = 0xEFFE;

    CAPILink(CAPIAccess* access, int controller);
    virtual ~CAPILink();
    CAPILink(const CAPILink&) = delete;
    CAPILink& operator=(const CAPILink&) = delete;

    // Keeps `trace` (owned by the caller); without one the link creates its own on the
    // default file. A link that already has a trace keeps it.
    void setTrace(TraceLog* trace);
    TraceLog* trace() const { return m_trace; }

    CAPIAccess* access() const { return m_pCAPIAccess; }
    CAPILink* next() const { return m_next; }
    bool active() const { return m_active; }
    uint8_t controller() const { return m_controller; }
    uint32_t PLCI() const { return m_PLCI; }
    uint16_t cip() const { return m_cip; }
    uint32_t units() const { return m_units; }
    bool LinkIdle() const { return m_LinkIdle; }
    bool LinkConnected() const { return m_LinkConnected; }
    bool OutgoingCall() const { return m_OutgoingCall; }
    uint16_t LastInfo() const { return m_LastInfo; }
    uint16_t IndicationNumber() const { return m_IndicationNumber; }
    uint8_t ExpectedConfirm() const { return m_ExpectedConfirm; }

    // --- message base ---

    // An outgoing message in the access's message buffer: the whole message and a writer
    // positioned at its parameters.
    struct Outgoing {
        std::span<uint8_t> message;
        ByteWriter parameters;
        // Sets the header's total length to what has been written so far.
        void setLengthFromParameters();
    };

    // Clears the message buffer and writes the header: total length from CalcMsgLength, the
    // ApplID, command and subcommand in internal numbering, and the message number (the next
    // one of the access for a request, the last indication's for anything else).
    Outgoing build(uint8_t command, uint8_t subcommand);
    // The same with a total length that the caller knows (or sets later) instead.
    Outgoing build(uint8_t command, uint8_t subcommand, uint16_t length);

    // Total length of a fixed-size request or response; -1 (with a trace line) otherwise.
    int CalcMsgLength(uint8_t command, uint8_t subcommand);

    // Converts to CAPI 2.0 numbering in place and hands the message to the driver. Always 1:
    // a refusal is traced and nothing else changes.
    int PutMessage(std::span<uint8_t> message);

    // A request or response whose only parameter is an address (controller, PLCI or NCCI).
    void sendSimple(uint8_t command, uint8_t subcommand, uint32_t value);

    // Offers a fetched message to this link; true when the link took it.
    bool ProcessMessage(const CapiMessage& message);

    // --- handlers of the dispatch table ---

    virtual bool HandleResetB3Ind(const CapiMessage& message);
    virtual bool HandleAlertConf(const CapiMessage& message);
    virtual bool HandleConnectInd(const CapiMessage& message);
    virtual bool HandleConnectConf(const CapiMessage& message);
    virtual bool HandleConnectActiveInd(const CapiMessage& message);
    virtual bool HandleDisconnectInd(const CapiMessage& message);
    virtual bool HandleDisconnectConf(const CapiMessage& message);
    virtual bool HandleListenConf(const CapiMessage& message);
    virtual bool HandleInfoInd(const CapiMessage& message);
    virtual bool HandleInfoConf(const CapiMessage& message);
    virtual bool HandleSelectB2ProtocolConf(const CapiMessage& message);
    virtual bool HandleFacInd(const CapiMessage& message);
    virtual bool HandleFacConf(const CapiMessage& message);
    virtual bool HandleListenB3Conf(const CapiMessage& message);
    virtual bool HandleConnectB3Ind(const CapiMessage& message);
    virtual bool HandleConnectB3Conf(const CapiMessage& message);
    virtual bool HandleConnectB3ActiveInd(const CapiMessage& message);
    virtual bool HandleDisconnectB3Ind(const CapiMessage& message);
    virtual bool HandleDisconnectB3Conf(const CapiMessage& message);
    virtual bool HandleDataB3Ind(const CapiMessage& message);
    virtual bool HandleDataB3Conf(const CapiMessage& message);
    virtual bool HandleManufacInd(const CapiMessage& message);
    virtual bool HandleManufacConf(const CapiMessage& message);
    virtual bool HandleTrashListenConf(const CapiMessage& message);

    // --- hooks ---

    // Called after every message this link took.
    virtual void MessageVerarbeitet() { }

protected:
    bool m_active = false;
    bool m_LinkIdle = true;
    uint32_t m_units = 0;
    uint8_t m_controller = 0;
    uint8_t m_b2Protocol = 0;
    uint8_t m_b3Protocol = 0;
    uint16_t m_cip = 0;
    uint32_t m_PLCI = 0;
    bool m_LinkConnected = false;
    uint16_t m_LastInfo = 0;
    CAPIAccess* m_pCAPIAccess = nullptr;
    uint16_t m_IndicationNumber = 0;
    uint8_t m_ExpectedConfirm = NoConfirmPending;
    bool m_OutgoingCall = false;
    TraceLog* m_trace = nullptr;

    // The PLCI as the trace shows it: 0 while no call is held.
    long tracePLCI() const { return m_LinkConnected ? static_cast<long>(m_PLCI) : 0L; }
    bool isCapi20() const;

private:
    friend class LinkChain;
    bool dispatch(const CapiMessage& message, bool& handled);
    void dumpMessage(const CapiMessage& message);

    CAPILink* m_next = nullptr;
    std::unique_ptr<TraceLog> m_ownTrace;
};

} // namespace capi
