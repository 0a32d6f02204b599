/*
 * Splits a frame into the CAPI header, the parameters and any trailing data, and joins them back
 * together. The header length covers only the header and the parameters, so any bytes past it form
 * the data block.
 */
#include "capimessage.h"

#include "bytereader.h"
#include "bytewriter.h"
#include "capicommand.h"

namespace isdnsim {

std::optional<CapiMessage> CapiMessage::decode(std::span<const uint8_t> frame, std::string& error)
{
    ByteReader reader(frame);
    uint16_t length = 0;
    CapiMessage message;
    reader.u16(length);
    reader.u16(message.applId);
    reader.u8(message.command);
    reader.u8(message.subcommand);
    reader.u16(message.number);
    // The failure flag lets all five header fields be read before a single check.
    if (reader.failed()) {
        error = "frame shorter than a CAPI message header";
        return std::nullopt;
    }
    if (length < 8 || length > frame.size()) {
        error = "CAPI message length " + std::to_string(length) + " does not fit a frame of "
            + std::to_string(frame.size()) + " bytes";
        return std::nullopt;
    }
    const bool carriesData = message.command == command::DataB3
        && (message.subcommand == subcommand::Req || message.subcommand == subcommand::Ind);
    // Only DATA_B3_REQ and DATA_B3_IND may run past the header length; for every other message the
    // length must equal the frame size exactly.
    if (length != frame.size() && !carriesData) {
        error = "bytes after the end of a " + message.name() + " message";
        return std::nullopt;
    }
    // Example: a 30-byte frame with length 22 gives 14 parameter bytes (offsets 8 to 21) and 8
    // data bytes.
    auto parameters = frame.subspan(8, length - 8u);
    auto data = frame.subspan(length);
    message.parameters.assign(parameters.begin(), parameters.end());
    message.data.assign(data.begin(), data.end());
    return message;
}

std::vector<uint8_t> CapiMessage::encode() const
{
    ByteWriter writer;
    writer.u16(static_cast<uint16_t>(8 + parameters.size()));
    writer.u16(applId);
    writer.u8(command);
    writer.u8(subcommand);
    writer.u16(number);
    writer.bytes(parameters);
    writer.bytes(data);
    return writer.take();
}

std::string CapiMessage::name() const
{
    return commandName(command, subcommand);
}

} // namespace isdnsim
