// The decoders of outside bytes: frames, CAPI messages and their parameters, control requests.

#include "isdnsim/bytereader.h"
#include "isdnsim/capimessage.h"
#include "isdnsim/capirequest.h"
#include "isdnsim/controlchannel.h"
#include "isdnsim/framedecoder.h"

#include <gtest/gtest.h>

using namespace isdnsim;

namespace {

// Two frames sent back to back are split into two appends at every possible point, from an empty
// first piece to an empty second one. This cuts headers and payloads at every byte.
TEST(FrameDecoderTest, ReassemblesFramesFromAnyCutOfTheStream)
{
    // Each payload starts with a CAPI header: a 16-bit little-endian total length (8, then 10),
    // ApplID 1, the command and subcommand bytes, and a message number. The second payload carries
    // two bytes past its 8-byte header.
    const std::vector<uint8_t> first { 8, 0, 1, 0, 0x05, 0x80, 1, 0 };
    const std::vector<uint8_t> second { 10, 0, 1, 0, 0x08, 0x83, 2, 0, 0xAA, 0xBB };
    std::vector<uint8_t> stream = FrameDecoder::frame(first);
    const auto tail = FrameDecoder::frame(second);
    stream.insert(stream.end(), tail.begin(), tail.end());

    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        FrameDecoder decoder(4096);
        std::vector<std::vector<uint8_t>> frames;
        std::vector<uint8_t> payload;
        for (auto piece :
            { std::span<const uint8_t>(stream).first(cut), std::span<const uint8_t>(stream).subspan(cut) }) {
            decoder.append(piece);
            // One append may complete both frames (cut 0 or the whole stream), so next() is
            // drained until it stops reporting a frame.
            while (decoder.next(payload) == FrameDecoder::Result::Frame)
                frames.push_back(payload);
        }
        ASSERT_EQ(frames.size(), 2u) << "cut at " << cut;
        EXPECT_EQ(frames[0], first);
        EXPECT_EQ(frames[1], second);
        // Nothing may stay buffered once both frames have been taken out.
        EXPECT_EQ(decoder.pending(), 0u);
    }
}

TEST(FrameDecoderTest, RefusesStreamsThatBreakTheFraming)
{
    // The refused cases show the frame layout: a type byte 0x80 followed by a 16-bit little-endian
    // length. 0x00 is not that type, and length 7 is below the 8-byte CAPI header. The bytes
    // 0x01,0x10 give 0x1001 = 4097, one past the 4096 limit given to the decoder.
    const std::vector<std::pair<std::vector<uint8_t>, const char*>> cases {
        { { 0x00, 0x08, 0x00 }, "type byte" },
        { { 0x80, 0x07, 0x00 }, "shorter than a CAPI header" },
        { { 0x80, 0x01, 0x10 }, "exceeds the limit" },
    };
    for (const auto& [stream, reason] : cases) {
        FrameDecoder decoder(4096);
        decoder.append(stream);
        std::vector<uint8_t> payload;
        EXPECT_EQ(decoder.next(payload), FrameDecoder::Result::Error) << reason;
        EXPECT_NE(decoder.error().find(reason), std::string::npos) << decoder.error();
        // An all-zero 8-byte frame would be well formed, yet after a failed next() the decoder
        // keeps returning Error.
        decoder.append(FrameDecoder::frame(std::vector<uint8_t>(8, 0)));
        EXPECT_EQ(decoder.next(payload), FrameDecoder::Result::Error) << "an error is final";
    }
}

TEST(CapiMessageTest, DataB3CarriesItsBlockAfterTheMessageOthersNothing)
{
    // 0: length 22, 2: ApplID 1, 4: DATA_B3 0x86, 5: REQ 0x80, 6: number 5,
    // 8: NCCI, 12: pointer, 16: length 3, 18: handle 9, 20: flags, 22: the data block
    const std::vector<uint8_t> frame { 22, 0, 1, 0, 0x86, 0x80, 5, 0, 1, 1, 1, 0, 0, 0, 0, 0, 3, 0, 9, 0, 0,
        0, 'a', 'b', 'c' };
    std::string error;
    // The header length 22 covers only the 8-byte header and 14 bytes of parameters. The 3 data
    // bytes lie after it, and encode() must put them back there to rebuild the same frame.
    auto message = CapiMessage::decode(frame, error);
    ASSERT_TRUE(message) << error;
    EXPECT_EQ(message->name(), "DATA_B3_REQ");
    EXPECT_EQ(message->parameters.size(), 14u);
    EXPECT_EQ(message->data, (std::vector<uint8_t> { 'a', 'b', 'c' }));
    EXPECT_EQ(message->encode(), frame);
    const auto request = DataB3Request::decode(message->parameters);
    ASSERT_TRUE(request);
    // The NCCI bytes 1,1,1,0, read little-endian, give 0x00010101.
    EXPECT_EQ(request->ncci, 0x00010101u);
    EXPECT_EQ(request->length, 3);
    EXPECT_EQ(request->handle, 9);

    // This is a 26-byte LISTEN_REQ plus one extra byte. Only DATA_B3 may carry bytes past the
    // message length, so the extra byte makes the frame invalid.
    std::vector<uint8_t> listen { 26, 0, 1, 0, 0x05, 0x80, 1, 0 };
    listen.resize(26, 0);
    listen.push_back(0);
    EXPECT_FALSE(CapiMessage::decode(listen, error)) << "a LISTEN_REQ with a byte too many";
    // Raised to 30, the header length claims more than the 27 bytes present.
    listen[0] = 30;
    EXPECT_FALSE(CapiMessage::decode(listen, error)) << "a length beyond the frame";
}

TEST(CapiRequestTest, StructuresAreBoundedByTheMessage)
{
    // CONNECT_REQ: controller, CIP, called number struct of 4, calling number with a long
    // 0xFF-escaped length, the remaining structures left off at the end.
    const std::vector<uint8_t> parameters { 1, 0, 0, 0, 16, 0, 4, 0x80, '1', '2', '3', 0xFF, 3, 0, 0x01, 0x83,
        '9' };
    // The called struct has length 4: the byte 0x80 followed by the digits "123". The calling
    // struct uses the 0xFF escape and a 16-bit length of 3, holding 0x01, presentation 0x83 and
    // the digit "9".
    const auto request = ConnectRequest::decode(parameters);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->cip, 16);
    ASSERT_TRUE(request->called);
    EXPECT_EQ(request->called->digits, "123");
    ASSERT_TRUE(request->calling);
    EXPECT_EQ(request->calling->presentation, 0x83);
    EXPECT_EQ(request->calling->digits, "9");

    for (size_t cut = 0; cut < parameters.size(); ++cut) {
        const std::span<const uint8_t> truncated(parameters.data(), cut);
        // Cutting inside a field fails; cutting between two structures leaves the rest empty.
        const bool atBoundary = cut == 6 || cut == 11;
        // Boundary 6 falls after the 4-byte controller and the 2-byte CIP, and 11 after the called
        // struct (6 + 1 + 4). Any cut inside the calling struct must fail, including one right
        // after its 0xFF escape.
        EXPECT_EQ(ConnectRequest::decode(truncated).has_value(), atBoundary) << "cut at " << cut;
    }

    // The parameters are a controller dword, function word 1, then a 9-byte struct: a word 3, two
    // words of 40 and a digit struct of length 2. Cutting the last byte leaves 8 bytes under a
    // declared length of 9.
    const std::vector<uint8_t> facility { 1, 1, 0, 0, 1, 0, 9, 3, 0, 40, 0, 40, 0, 2, '4', '7' };
    const auto dtmf = FacilityRequest::decode(facility);
    ASSERT_TRUE(dtmf);
    EXPECT_EQ(dtmf->function, FacilityRequest::DtmfSend);
    EXPECT_EQ(dtmf->digits, (std::vector<uint8_t> { '4', '7' }));
    EXPECT_FALSE(FacilityRequest::decode(std::span<const uint8_t>(facility).first(15)));
}

TEST(ControlChannelTest, RequestsRoundTripAndDamagedOnesAreRefused)
{
    // The fourth argument holds a NUL byte, so arguments must be carried by their length rather
    // than ended by a terminator.
    const std::vector<std::string> arguments { "info", "3", "--display", std::string("a\0b", 3) };
    const auto request = ControlChannel::encodeRequest(arguments);
    std::vector<std::string> decoded;
    size_t consumed = 0;
    ASSERT_EQ(ControlChannel::decodeRequest(request, decoded, consumed), ControlChannel::Decode::Done);
    EXPECT_EQ(decoded, arguments);
    EXPECT_EQ(consumed, request.size());
    // A request one byte short asks for more data instead of failing.
    EXPECT_EQ(ControlChannel::decodeRequest(
                  std::span<const uint8_t>(request).first(request.size() - 1), decoded, consumed),
        ControlChannel::Decode::NeedMore);

    // body length 8: count 1, then an argument that claims 100 bytes
    const std::vector<uint8_t> overlong { 8, 0, 0, 0, 1, 0, 0, 0, 100, 0, 0, 0 };
    // The body is complete at 8 bytes, but the argument length of 100 reaches past it, so this is
    // an Error rather than NeedMore.
    EXPECT_EQ(ControlChannel::decodeRequest(overlong, decoded, consumed), ControlChannel::Decode::Error);
    // These four bytes read little-endian as a body length of 0x01000000. It is refused from them
    // alone rather than waited for.
    const std::vector<uint8_t> huge { 0, 0, 0, 1 };
    EXPECT_EQ(ControlChannel::decodeRequest(huge, decoded, consumed), ControlChannel::Decode::Error);
}

} // namespace
