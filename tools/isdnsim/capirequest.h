#pragma once

#include "capimessage.h"
#include "partynumber.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace isdnsim {

// Decoders of the parameters of what an application sends (CAPI 2.0 Part I, chapter 5).
// Each returns nothing when the parameters are cut short; structures that an application
// leaves off at the very end of a message count as empty. Bytes after the last parameter
// are ignored, as a controller ignores them.

// The remote-CAPI management requests that are not CAPI messages (command 0x20): after the
// header come 0x02 0x00, a parameter-length byte, and a 16-bit function (0 register,
// 1 release, 2 profile) with its parameters.
struct ManagementRequest {
    enum class Function { Register, Release, Profile };
    Function function = Function::Register;
    uint16_t maxLogicalConnections = 0;
    uint16_t maxB3Blocks = 0;
    uint16_t maxB3BlockSize = 0;
    uint16_t controller = 0;

    static std::optional<ManagementRequest> decode(const CapiMessage& message);
};

struct ListenRequest {
    uint32_t controller = 0;
    uint32_t infoMask = 0;
    uint32_t cipMask = 0;
    uint32_t cipMask2 = 0;

    static std::optional<ListenRequest> decode(std::span<const uint8_t> parameters);
};

struct ConnectRequest {
    uint32_t controller = 0;
    uint16_t cip = 0;
    std::optional<PartyNumber> called;
    std::optional<PartyNumber> calling;

    static std::optional<ConnectRequest> decode(std::span<const uint8_t> parameters);
};

// CONNECT_RESP and CONNECT_B3_RESP: an address and a Reject value.
struct RejectResponse {
    uint32_t address = 0;
    uint16_t reject = 0;

    static std::optional<RejectResponse> decode(std::span<const uint8_t> parameters);
};

// Every message whose first parameter is a controller, PLCI or NCCI.
struct AddressedMessage {
    uint32_t address = 0;

    static std::optional<AddressedMessage> decode(std::span<const uint8_t> parameters);
};

struct DataB3Request {
    uint32_t ncci = 0;
    uint16_t length = 0;
    uint16_t handle = 0;
    uint16_t flags = 0;

    static std::optional<DataB3Request> decode(std::span<const uint8_t> parameters);
};

struct DataB3Response {
    uint32_t ncci = 0;
    uint16_t handle = 0;

    static std::optional<DataB3Response> decode(std::span<const uint8_t> parameters);
};

struct FacilityRequest {
    static constexpr uint16_t SelectorDtmf = 1;
    static constexpr uint16_t SelectorSupplementaryServices = 3;
    static constexpr uint16_t DtmfStartListen = 1;
    static constexpr uint16_t DtmfStopListen = 2;
    static constexpr uint16_t DtmfSend = 3;

    uint32_t address = 0;
    uint16_t selector = 0;
    // The function word of the selector's parameter, when the parameter has one.
    std::optional<uint16_t> function;
    // For DTMF: the digits to send.
    std::vector<uint8_t> digits;

    static std::optional<FacilityRequest> decode(std::span<const uint8_t> parameters);
};

// CAPI addressing: controller in bits 0..6, PLCI in bits 8..15, NCCI in bits 16..31.
inline unsigned controllerOf(uint32_t address)
{
    return address & 0x7F;
}
inline uint32_t plciOf(uint32_t address)
{
    return address & 0xFFFF;
}
inline bool isPlciAddress(uint32_t address)
{
    return (address & 0xFF00) != 0 && (address >> 16) == 0;
}
inline bool isNcciAddress(uint32_t address)
{
    return (address & 0xFF00) != 0 && (address >> 16) != 0;
}

} // namespace isdnsim
