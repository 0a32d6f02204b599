#pragma once

#include "base/bytewriter.h"
#include "capi/capimessage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace capi {

class CAPIAccess;
class TraceLog;

// The states of one link while it follows a call.
enum class LinkState {
    Inactive, // created on an unregistered access; it never leaves this state
    Listening, // free for the next call
    Offered, // CONNECT_IND taken, no response sent yet
    Answering, // accepted with ConnectResp(0), waiting for CONNECT_ACTIVE_IND
    ReleasedPending, // ignored or rejected, waiting for DISCONNECT_IND
    Dialling, // CONNECT_REQ sent
    Calling, // CONNECT_CONF ok, waiting for the far end
    Active, // CONNECT_ACTIVE_IND answered
    Disconnecting, // DISCONNECT_REQ sent
};

// One CAPI connection object: a listen on a controller and at most one call (one PLCI) at a
// time. Every link lives in the LinkChain and shares the program's single CAPIAccess.
//
// This class is also the message base of the library: it builds and puts outgoing messages
// (build, PutMessage, sendSimple) and decides, for every fetched message that the dispatcher
// offers it, whether to take it and which handler gets it (ProcessMessage). Handlers return
// false for a message that is not theirs (another controller, PLCI or NCCI, the wrong state,
// or fixed parameters cut short); the dispatcher then offers it to the next link.
//
// Every event of the call ends in a virtual hook; the monitor derives from the B-channel
// subclasses and overrides them. The base behaviour of the hooks is to trace.
class CAPILink {
public:
    // Response codes of AnkommenderRuf: the Reject values of CONNECT_RESP (0 accept, 1 ignore,
    // 2..8 reject with a cause) and one of our own that leaves the call offered.
    static constexpr unsigned kAccept = 0;
    static constexpr unsigned kIgnore = 1;
    static constexpr unsigned PendingResponse = 0xEFFE;

    // Longest party number this library sends or keeps (longer ones are cut).
    static constexpr size_t kMaxNumberDigits = 38;
    static constexpr size_t kMaxCallingDigits = 30;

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
    LinkState state() const { return m_state; }
    uint8_t controller() const { return m_controller; }
    uint32_t PLCI() const { return m_PLCI; }
    uint16_t cip() const { return m_cip; }
    int32_t units() const { return m_units; }
    bool LinkIdle() const { return m_LinkIdle; }
    bool LinkConnected() const { return m_LinkConnected; }
    bool OutgoingCall() const { return m_OutgoingCall; }
    uint16_t LastInfo() const { return m_LastInfo; }
    uint16_t IndicationNumber() const { return m_IndicationNumber; }
    uint8_t ExpectedConfirm() const { return m_ExpectedConfirm; }

    // --- requests ---

    // LISTEN_REQ on the link's controller. A cipMask without bit 31 holds CAPI 1.1 service
    // bits and is turned into a CIP mask; eazMask has no meaning on CAPI 2.0. 0 on an
    // inactive link, else 1.
    int ListenRequest(
        uint32_t eazMask, uint32_t cipMask, uint32_t infoMask, const char* callingNumber = nullptr);
    // CONNECT_RESP for the offered call with the Reject value `code` (0 accepts).
    int ConnectResp(unsigned code);
    // ALERT_REQ for a call that still waits for its response.
    void AlertRequest();
    // DISCONNECT_REQ for the held call; the cause is not carried on CAPI 2.0.
    void DisconnectRequest(unsigned cause);
    // CONNECT_REQ: `service` 1 (speech) or 7 (data) of CAPI 1.1, or a CIP value with bit 15
    // set. addService and eaz have no meaning on CAPI 2.0.
    void ConnectRequest(
        const char* number, unsigned service, unsigned addService, const char* callingNumber, unsigned eaz);

    // Decodes a called or connected party number (the structure's content: the type/plan
    // octet and the digits) into the number and a text that describes its type and plan.
    void AuswertungConnectAdr(std::span<const uint8_t> content, std::string& number, std::string& info);
    // A party number from the line as the program keeps it: of its first `limit` bytes, those a
    // number field holds (digits, '*', '#', '+'). Any other byte (a line end, a separator of the
    // program's files, a control byte, a '-' that a started program would read as an option)
    // is dropped here, before the number is stored or passed on; the trace shows the bytes as
    // they came.
    std::string partyNumber(std::span<const uint8_t> digits, size_t limit);

    // --- message base ---

    // An outgoing message in the access's message buffer: the whole message and a writer
    // positioned at its parameters.
    struct Outgoing {
        std::span<uint8_t> message;
        base::ByteWriter parameters;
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
    // Answers an indication that no link took (a second call while this one holds its call,
    // or what follows for it) with the response the controller waits for, so that it can
    // free what it keeps for the indication: a call is ignored, the others are acknowledged (a
    // data block with its handle).
    // Indications that need more than their address in the response are left alone. The
    // link's own state (its expected confirmation, its indication number) does not change.
    void AnswerUnclaimed(const CapiMessage& message);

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

    // The own outgoing call is active: open the B3 connection. Nothing without a B channel.
    virtual int ConnectB3Request() { return 0; }
    // CONNECT_CONF with an error Info.
    virtual void ConnectFailed(uint16_t info);
    // Every LISTEN_CONF for this link's controller.
    virtual void ListenFehler(uint16_t info);
    // An INFO_IND: number and the content of the Info element.
    virtual void Info20Meldung(uint16_t number, std::span<const uint8_t> element);
    // An incoming call; returns its response code (kAccept, kIgnore, 2..8, PendingResponse).
    virtual unsigned AnkommenderRuf(unsigned service, unsigned addService, const std::string& called,
        const std::string& calling, const std::string& numberInfo);
    // The own outgoing call is active; a result whose low 16 bits are not 0 hangs up.
    virtual uint32_t VerbindungAktiv(const std::string& number, const std::string& numberInfo);
    // DISCONNECT_IND with its reason.
    virtual void VerbindungWurdeBeendet(uint16_t reason);
    virtual void InfoEinheiten(int32_t units);
    virtual void InfoGrund(uint8_t cause);
    virtual void InfoDatumUhrzeit(const std::string& text);
    virtual void InfoCaller(uint8_t value);
    virtual void ManufacturerDaten(std::span<const uint8_t> data);
    // Called after every message this link took.
    virtual void MessageVerarbeitet() { }
    // Called by the dispatcher on each of its rounds, before it fetches: a link looks after
    // what it is waiting for from the far side, which may never come. Nothing in the base.
    virtual void checkTimeouts() { }

protected:
    bool m_active = false;
    bool m_LinkIdle = true;
    int32_t m_units = 0;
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
    LinkState m_state = LinkState::Inactive;

    // The PLCI as the trace shows it: 0 while no call is held.
    long tracePLCI() const { return m_LinkConnected ? static_cast<long>(m_PLCI) : 0L; }
    // True while the PLCI belongs to this link: from CONNECT_IND or CONNECT_CONF until the
    // DISCONNECT_IND that ends the call.
    bool ownsPLCI(uint32_t plci) const { return m_plciHeld && plci == m_PLCI; }
    bool isCapi20() const;

private:
    friend class LinkChain;
    bool dispatch(const CapiMessage& message, bool& handled);
    void dumpMessage(const CapiMessage& message);
    void writeBProtocol(base::ByteWriter& writer) const;

    CAPILink* m_next = nullptr;
    std::unique_ptr<TraceLog> m_ownTrace;
    bool m_plciHeld = false;
    uint16_t m_connectIndNumber = 0;
};

} // namespace capi
