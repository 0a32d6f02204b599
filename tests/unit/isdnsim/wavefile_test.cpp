/*
 * Checks the G.711 A-law and µ-law conversions, the reading of WAV or raw files into A-law line
 * samples, and the recorder that writes received line bytes to disk. The helper wave() builds a
 * canonical RIFF file with one 16-byte format chunk and one data chunk, so each case varies only
 * the format code, channels, rate and sample width. Reading cases compare the A-law bytes
 * WaveFile::lineSamples returns. Refusal cases damage or vary the file and expect no result plus
 * an error text. The recorder test reads its own file back through the same reader.
 */
#include "isdnsim/bytewriter.h"
#include "isdnsim/g711.h"
#include "isdnsim/recorder.h"
#include "isdnsim/wavefile.h"
#include "support/tempdir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace isdnsim;

namespace {

// The RIFF size is 36 plus the data: "WAVE" (4), the format chunk header and body (8 + 16) and the
// data chunk header (8). The byte rate is rate * channels * bits / 8, for example 8000 * 1 * 16 /
// 8 = 16000.
std::vector<uint8_t> wave(
    uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, std::vector<uint8_t> data)
{
    ByteWriter writer;
    writer.text("RIFF").u32(static_cast<uint32_t>(36 + data.size())).text("WAVE");
    writer.text("fmt ")
        .u32(16)
        .u16(format)
        .u16(channels)
        .u32(rate)
        .u32(rate * channels * bits / 8)
        .u16(1)
        .u16(bits);
    writer.text("data").u32(static_cast<uint32_t>(data.size())).bytes(data);
    return writer.take();
}

TEST(G711Test, ALawMatchesTheStandardsCodes)
{
    // Reference points of G.711 A-law: silence, the segment edges, full scale.
    EXPECT_EQ(linearToALaw(0), 0xD5);
    // -8 encodes as 0x55 and 0 as 0xD5, which differ only in the top bit. 0xAA and 0x2A at the two
    // ends of the range likewise differ only in that bit.
    EXPECT_EQ(linearToALaw(-8), 0x55);
    EXPECT_EQ(linearToALaw(32767), 0xAA);
    EXPECT_EQ(linearToALaw(-32768), 0x2A);
    // Decoding and then re-encoding each of the 256 codes must give back the code itself.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(linearToALaw(aLawToLinear(static_cast<uint8_t>(code))), code) << code;
    EXPECT_EQ(muLawToLinear(0xFF), 0);
    EXPECT_EQ(muLawToLinear(0x00), -32124);
}

TEST(WaveFileTest, TurnsSupportedFilesIntoALawSamples)
{
    std::string error;
    const std::vector<uint8_t> raw { 0xD5, 0x55, 0x2A };
    EXPECT_EQ(WaveFile::lineSamples(raw, error), raw) << "anything but RIFF is raw A-law";
    // In WAV format codes, 6 is A-law, 1 is PCM and 7 is µ-law. A-law data passes through
    // unchanged.
    EXPECT_EQ(WaveFile::lineSamples(wave(6, 1, 8000, 8, raw), error), raw);
    // The 16-bit little-endian samples 0, 32767 and -32768 map to the reference codes checked
    // above.
    EXPECT_EQ(WaveFile::lineSamples(wave(1, 1, 8000, 16, { 0x00, 0x00, 0xFF, 0x7F, 0x00, 0x80 }), error),
        (std::vector<uint8_t> { 0xD5, 0xAA, 0x2A }));
    // 8-bit PCM is unsigned, so 0x80 is silence.
    EXPECT_EQ(WaveFile::lineSamples(wave(1, 1, 8000, 8, { 0x80 }), error), (std::vector<uint8_t> { 0xD5 }));
    EXPECT_EQ(WaveFile::lineSamples(wave(7, 1, 8000, 8, { 0xFF }), error), (std::vector<uint8_t> { 0xD5 }));
}

TEST(WaveFileTest, RefusesWhatIsNotEightKilohertzMonoOrIsDamaged)
{
    // Cut to 30 bytes, the file stops inside the format body (bytes 20 to 35). The noData file,
    // cut to 36, ends right after that body, before any data chunk header.
    auto cutShort = wave(6, 1, 8000, 8, { 1, 2 });
    cutShort.resize(30);
    auto noData = wave(6, 1, 8000, 8, {});
    noData.resize(36);
    const std::vector<std::pair<std::vector<uint8_t>, const char*>> cases {
        { wave(1, 2, 8000, 16, { 0, 0, 0, 0 }), "stereo" },
        { wave(1, 1, 44100, 16, { 0, 0 }), "44.1 kHz" },
        { wave(3, 1, 8000, 32, { 0, 0, 0, 0 }), "floating point" },
        { cutShort, "format chunk cut short" },
        { noData, "no data chunk" },
        { { 'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' ' }, "not WAVE" },
    };
    for (const auto& [file, what] : cases) {
        std::string error;
        EXPECT_FALSE(WaveFile::lineSamples(file, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

TEST(G711Test, LineBitOrderReversesEachByte)
{
    // 0x54 is 01010100, which reversed is 00101010, or 0x2A. 0xD5 is 11010101, which becomes
    // 10101011, or 0xAB.
    EXPECT_EQ(lineBitOrder(0x54), 0x2A); // A-law silence as the line carries it
    EXPECT_EQ(lineBitOrder(0x01), 0x80);
    EXPECT_EQ(lineBitOrder(0xD5), 0xAB);
    // Reversing twice restores every byte.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(lineBitOrder(lineBitOrder(static_cast<uint8_t>(code))), code);
}

// The line's bit-reversed bytes are kept as A-law in its usual order: what the caller hears.
TEST(RecorderTest, WaveRecordingIsPlayableAfterEveryBlock)
{
    testsupport::TempDir dir;
    Recorder recorder;
    std::string error;
    // The file is read before close(), so the header must already hold the size of every sample
    // appended so far.
    ASSERT_TRUE(recorder.open((dir / "call.wav").string(), error)) << error;
    recorder.append(std::vector<uint8_t> { 0x2A, 0xAB, 0x03 });
    recorder.append(std::vector<uint8_t> { 0x80 });
    std::ifstream in(dir / "call.wav", std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each line byte comes back reversed: 0x2A to 0x54, 0xAB to 0xD5, 0x03 to 0xC0 and 0x80 to
    // 0x01.
    EXPECT_EQ(WaveFile::lineSamples(file, error), (std::vector<uint8_t> { 0x54, 0xD5, 0xC0, 0x01 })) << error;
    EXPECT_EQ(file.size(), WaveFile::HeaderSize + 4);

    // The recorder is opened on a second path without closing the first. With the .alw name it
    // writes the reversed bytes raw, with no header.
    ASSERT_TRUE(recorder.open((dir / "call.alw").string(), error));
    recorder.append(std::vector<uint8_t> { 0x2A, 0x10 });
    recorder.close();
    std::ifstream raw(dir / "call.alw", std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>()),
        (std::vector<uint8_t> { 0x54, 0x08 }));
}

} // namespace
