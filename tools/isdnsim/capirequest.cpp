/*
 * Decodes the parameter blocks of application messages with ByteReader. Each decoder reads every
 * field in order and checks the failure flag once at the end, so a block cut short anywhere yields
 * nothing. Structures whose values are not needed are still read, so their coding is checked. The
 * management decoder takes a whole CapiMessage and reads a nested parameter block with a second
 * reader; the other decoders take only the parameters.
 */
#include "capirequest.h"

#include "bytereader.h"
#include "capicommand.h"

namespace isdnsim {

std::optional<ManagementRequest> ManagementRequest::decode(const CapiMessage& message)
{
    if (message.command != command::RemoteManagement || message.subcommand != subcommand::Req)
        return std::nullopt;
    ByteReader reader(message.parameters);
    uint16_t marker = 0;
    uint8_t parameterLength = 0;
    uint16_t function = 0;
    // The two leading bytes are read only to reach the parameter-length byte. A short read here
    // also makes the bytes call below fail.
    reader.u16(marker);
    reader.u8(parameterLength);
    std::span<const uint8_t> body;
    if (!reader.bytes(parameterLength, body))
        return std::nullopt;
    ByteReader fields(body);
    // If the function word is cut short it stays 0 and selects Register, but fields.failed() below
    // then refuses the request.
    fields.u16(function);
    ManagementRequest request;
    switch (function) {
    case 0: {
        uint8_t length = 0;
        request.function = Function::Register;
        // The length byte of the register parameters is read only to step over it.
        fields.u8(length);
        fields.u16(request.maxLogicalConnections);
        fields.u16(request.maxB3Blocks);
        fields.u16(request.maxB3BlockSize);
        break;
    }
    case 1:
        request.function = Function::Release;
        break;
    case 2: {
        uint8_t length = 0;
        request.function = Function::Profile;
        fields.u8(length);
        fields.u16(request.controller);
        break;
    }
    default:
        return std::nullopt;
    }
    if (fields.failed())
        return std::nullopt;
    return request;
}

std::optional<ListenRequest> ListenRequest::decode(std::span<const uint8_t> parameters)
{
    ByteReader reader(parameters);
    ListenRequest request;
    reader.u32(request.controller);
    reader.u32(request.infoMask);
    reader.u32(request.cipMask);
    reader.u32(request.cipMask2);
    std::span<const uint8_t> callingNumber;
    std::span<const uint8_t> callingSubaddress;
    // Both structures are read so that a malformed coding is refused; their contents are not kept.
    reader.optionalStructure(callingNumber);
    reader.optionalStructure(callingSubaddress);
    if (reader.failed())
        return std::nullopt;
    return request;
}

std::optional<ConnectRequest> ConnectRequest::decode(std::span<const uint8_t> parameters)
{
    ByteReader reader(parameters);
    ConnectRequest request;
    std::span<const uint8_t> called;
    std::span<const uint8_t> calling;
    reader.u32(request.controller);
    reader.u16(request.cip);
    reader.optionalStructure(called);
    reader.optionalStructure(calling);
    // Called and calling subaddress, B protocol, BC, LLC, HLC, Additional Info: checked for
    // their coding, not used.
    for (int i = 0; i < 8; ++i) {
        std::span<const uint8_t> ignored;
        reader.optionalStructure(ignored);
    }
    if (reader.failed())
        return std::nullopt;
    // The numbers are decoded only after every structure has been read without failure.
    request.called = PartyNumber::decode(called, PartyNumber::Kind::Called);
    request.calling = PartyNumber::decode(calling, PartyNumber::Kind::Calling);
    return request;
}

std::optional<RejectResponse> RejectResponse::decode(std::span<const uint8_t> parameters)
{
    ByteReader reader(parameters);
    RejectResponse response;
    reader.u32(response.address);
    reader.u16(response.reject);
    if (reader.failed())
        return std::nullopt;
    return response;
}

std::optional<AddressedMessage> AddressedMessage::decode(std::span<const uint8_t> parameters)
{
    ByteReader reader(parameters);
    AddressedMessage message;
    // Only the leading address is required; anything after it is ignored.
    if (!reader.u32(message.address))
        return std::nullopt;
    return message;
}

std::optional<DataB3Request> DataB3Request::decode(std::span<const uint8_t> parameters)
{
    ByteReader reader(parameters);
    DataB3Request request;
    uint32_t pointer = 0;
    reader.u32(request.ncci);
    // The 32-bit data pointer is read only to reach the fields that follow it.
    reader.u32(pointer);
    reader.u16(request.length);
    reader.u16(request.handle);
    reader.u16(request.flags);
    if (reader.failed())
        return std::nullopt;
    return request;
}

std::optional<DataB3Response> DataB3Response::decode(std::span<const uint8_t> parameters)
{
    ByteReader reader(parameters);
    DataB3Response response;
    reader.u32(response.ncci);
    reader.u16(response.handle);
    if (reader.failed())
        return std::nullopt;
    return response;
}

std::optional<FacilityRequest> FacilityRequest::decode(std::span<const uint8_t> parameters)
{
    ByteReader reader(parameters);
    FacilityRequest request;
    std::span<const uint8_t> parameter;
    reader.u32(request.address);
    reader.u16(request.selector);
    reader.optionalStructure(parameter);
    if (reader.failed())
        return std::nullopt;
    // An empty or absent parameter leaves function unset and is not an error.
    if (parameter.empty())
        return request;
    ByteReader inner(parameter);
    uint16_t function = 0;
    if (!inner.u16(function))
        return std::nullopt;
    request.function = function;
    if (request.selector == SelectorDtmf) {
        // DTMF: tone duration, gap duration, the digits to send, DTMF characteristics.
        uint16_t toneDuration = 0;
        uint16_t gapDuration = 0;
        std::span<const uint8_t> digits;
        inner.u16(toneDuration);
        inner.u16(gapDuration);
        inner.optionalStructure(digits);
        // Short DTMF parameters cause a refusal only for a send request; other DTMF functions are
        // accepted without digits.
        if (inner.failed() && function == DtmfSend)
            return std::nullopt;
        if (!inner.failed())
            request.digits.assign(digits.begin(), digits.end());
    }
    return request;
}

} // namespace isdnsim
