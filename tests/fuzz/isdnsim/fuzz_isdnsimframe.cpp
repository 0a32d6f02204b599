// Feeds arbitrary bytes to the simulator's parsers: as the stream of a remote-CAPI client into
// a running exchange (with an application registered and a call on offer, so that the request
// handlers have something to work on), and to each decoder on its own. Whatever decodes must
// encode back to the same bytes.

#include "isdnsim/bytewriter.h"
#include "isdnsim/capimessage.h"
#include "isdnsim/capirequest.h"
#include "isdnsim/controlchannel.h"
#include "isdnsim/eventlog.h"
#include "isdnsim/exchange.h"
#include "isdnsim/framedecoder.h"
#include "isdnsim/wavefile.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

class DiscardingLink final : public isdnsim::ExchangeLink {
public:
    void send(isdnsim::ConnectionId, std::vector<uint8_t> bytes) override { sent += bytes.size(); }
    void close(isdnsim::ConnectionId connection) override { closed = connection; }
    size_t sent = 0;
    isdnsim::ConnectionId closed = 0;
};

std::vector<uint8_t> registerAndListen()
{
    using isdnsim::ByteWriter;
    ByteWriter registration;
    registration.u16(20).u16(0).u8(0x20).u8(0x80).u16(1);
    registration.u8(0x02).u8(0x00).u8(0x09).u16(0).u8(6).u16(2).u16(3).u16(2048);
    ByteWriter listen;
    listen.u16(26).u16(1).u8(0x05).u8(0x80).u16(2).u32(1).u32(0x7F).u32(1).u32(0).u8(0).u8(0);
    auto stream = isdnsim::FrameDecoder::frame(registration.data());
    const auto second = isdnsim::FrameDecoder::frame(listen.data());
    stream.insert(stream.end(), second.begin(), second.end());
    return stream;
}

void decodeAlone(std::span<const uint8_t> input)
{
    std::string error;
    if (auto message = isdnsim::CapiMessage::decode(input, error)) {
        const auto encoded = message->encode();
        if (encoded.size() != input.size() || !std::equal(encoded.begin(), encoded.end(), input.begin()))
            std::abort();
        (void)isdnsim::ManagementRequest::decode(*message);
    }
    (void)isdnsim::ListenRequest::decode(input);
    (void)isdnsim::ConnectRequest::decode(input);
    (void)isdnsim::RejectResponse::decode(input);
    (void)isdnsim::DataB3Request::decode(input);
    (void)isdnsim::DataB3Response::decode(input);
    (void)isdnsim::FacilityRequest::decode(input);
    if (auto number = isdnsim::PartyNumber::decode(input, isdnsim::PartyNumber::Kind::Calling))
        (void)number->encode();
    (void)isdnsim::WaveFile::lineSamples(input, error);
    std::vector<std::string> arguments;
    size_t consumed = 0;
    if (isdnsim::ControlChannel::decodeRequest(input, arguments, consumed)
        == isdnsim::ControlChannel::Decode::Done) {
        const auto encoded = isdnsim::ControlChannel::encodeRequest(arguments);
        if (encoded.size() != consumed || !std::equal(encoded.begin(), encoded.end(), input.begin()))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> input(data, size);
    decodeAlone(input);

    isdnsim::EventLog log(64);
    DiscardingLink link;
    int64_t now = 0;
    isdnsim::Exchange exchange(
        link, log, [&now] { return now; }, 2);
    exchange.connectionOpened(1);
    exchange.bytesReceived(1, registerAndListen());
    isdnsim::CallId id = 0;
    isdnsim::IncomingCall call;
    call.from = "301234567";
    call.to = "5551";
    (void)exchange.placeCall(call, id);

    // The first byte chooses how the rest is cut into reads, so that frames also arrive split.
    const size_t step = size > 0 ? 1 + data[0] % 64 : 1;
    for (size_t offset = size > 0 ? 1 : 0; offset < size && link.closed == 0; offset += step) {
        exchange.bytesReceived(1, input.subspan(offset, std::min(step, size - offset)));
        now += 10000;
        exchange.advance();
    }
    (void)exchange.queueData(id, std::vector<uint8_t>(input.begin(), input.end()));
    now += 60'000'000;
    exchange.advance();
    (void)exchange.status().toJson();
    exchange.connectionClosed(1);
    return 0;
}
