#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace isdnsim {

using CallId = uint32_t;
using ConnectionId = uint32_t;

// The result of a control operation: empty `error` means it was done.
struct Outcome {
    std::string error;
    bool ok() const { return error.empty(); }
    static Outcome failure(std::string why) { return Outcome { std::move(why) }; }
};

// Type of the calling number as the network delivers it (Q.931 type of number).
enum class NumberType { Unknown, National, International };

// An incoming call from the network to the line.
struct IncomingCall {
    std::string from; // calling number digits; empty delivers no calling number
    std::string to; // the called MSN
    uint16_t cip = 1; // CAPI 2.0 CIP value: 1 speech, 2 unrestricted digital, 16 telephony, ...
    NumberType type = NumberType::National;
    bool restricted = false; // presentation restricted (CLIR)
    unsigned controller = 1;
    unsigned ringSeconds = 30; // the caller gives up after this long
};

// How the far end of an outgoing call behaves.
enum class FarEnd { Answer, Busy, Unknown, NoAnswer };

// The state of a call at the network.
enum class CallState { Dialling, Ringing, Connected, Ended };

const char* callStateName(CallState state);

// Causes as the network reports them: the cause octet of an INFO_IND (with the high bit set),
// and 0x3400 | cause as the Reason of DISCONNECT_IND. The values are those of the German
// network that the monitor's texts know.
namespace cause {
inline constexpr uint8_t NormalClearing = 0x80;
inline constexpr uint8_t NoChannel = 0x8A;
inline constexpr uint8_t ServiceRejected = 0x91;
inline constexpr uint8_t DestinationNotObtainable = 0xB5;
inline constexpr uint8_t OutOfOrder = 0xB9;
inline constexpr uint8_t NoAnswer = 0xBA;
inline constexpr uint8_t UserBusy = 0xBB;
inline constexpr uint8_t CallRejected = 0xBE;
inline constexpr uint8_t InvalidDestination = 0xD8;
inline constexpr uint8_t ChannelUnacceptable = 0x89;
// "No circuit/channel available": the Reason a controller gives when it finds no free
// B channel for an outgoing call.
inline constexpr uint16_t NoChannelReason = 0x34A2;
} // namespace cause

struct ListenSnapshot {
    unsigned controller = 0;
    uint32_t infoMask = 0;
    uint32_t cipMask = 0;
    uint32_t cipMask2 = 0;
};

struct ApplicationSnapshot {
    uint16_t id = 0;
    uint16_t maxLogicalConnections = 0;
    uint16_t maxB3Blocks = 0;
    uint16_t maxB3BlockSize = 0;
    std::vector<ListenSnapshot> listens;
};

// One application's part in a call: the PLCI it knows the call by.
struct LegSnapshot {
    uint16_t applId = 0;
    uint32_t plci = 0;
    std::string state; // "offered", "ignored", "connected", "released"
    uint32_t ncci = 0;
    std::string b3; // "none", "offered", "active", "releasing"
    uint16_t reject = 0xFFFF; // the Reject of its CONNECT_RESP, 0xFFFF before one came
};

struct CallSnapshot {
    CallId id = 0;
    bool incoming = true;
    unsigned controller = 1;
    uint16_t cip = 0;
    std::string from;
    std::string to;
    CallState state = CallState::Ringing;
    uint8_t cause = 0; // the cause the call ended with (the caller's view), 0 while it runs
    bool alerted = false;
    std::vector<LegSnapshot> legs;
    uint64_t bytesToApplication = 0; // B-channel bytes delivered in DATA_B3_IND
    uint64_t bytesFromApplication = 0; // B-channel bytes taken from DATA_B3_REQ
    uint64_t bytesQueued = 0; // waiting to be sent to the application
    unsigned maxUnansweredIndications = 0; // highest number of DATA_B3_IND without DATA_B3_RESP
    unsigned maxUnconfirmedRequests = 0; // highest number of DATA_B3_REQ without DATA_B3_CONF
    std::string dtmfFromApplication; // digits the application sent with FACILITY_REQ
    std::string recording; // the file the B channel is recorded to
};

struct ExchangeStatus {
    unsigned controllers = 1;
    std::vector<unsigned> freeChannels; // per controller
    unsigned lineRate = 0; // B-channel bytes per second, 0 = as fast as the application takes them
    std::vector<ApplicationSnapshot> applications;
    std::vector<CallSnapshot> calls;

    std::string toJson() const;
};

} // namespace isdnsim
