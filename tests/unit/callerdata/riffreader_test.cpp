/*
 * Tests RiffReader, which opens a WAVE file and streams its samples as 8000 Hz, 8-bit
 * single-channel bytes in the line coding of SoundTables::ToLine. Wave builds the file bytes from
 * a few fields so that a test can change one thing; the fixture's write stores them in a TempDir,
 * and readAll drains ReadConverted until it returns 0. Expected bytes are computed with the same
 * ToLine table. The tests therefore check header parsing, channel and bit-depth reduction and
 * resampling, not the table. Refused files must leave the reader closed, with every read giving 0
 * bytes.
 */
#include "callerdata/riffreader.h"
#include "callerdata/soundtables.h"
#include "support/tempdir.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using callerdata::RiffReader;
using callerdata::SoundTables;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian, as RIFF requires: low byte first.
void put16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& b, std::uint32_t v)
{
    // Two halves, low half first, so 0x12345678 is written as 78 56 34 12.
    put16(b, static_cast<std::uint16_t>(v));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

// A WAVE file, built chunk by chunk so that a test can break or add one thing.
struct Wave {
    // Format tag 1 is PCM in the WAVE format; RefusedFilesGiveAnEmptyStream sets 6 to get a
    // refused file.
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 8;
    bool extraSizeWord = false; // an 18-byte format chunk
    Bytes before; // whole chunks between "fmt " and "data"
    Bytes samples;
    // A nonzero value is written into the data chunk's size field in place of the real sample
    // count, so the header can claim more data than the file holds.
    std::uint32_t claimedData = 0; // 0: the true size

    Bytes bytes() const
    {
        Bytes b { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' };
        put32(b, extraSizeWord ? 18 : 16); // 16
        put16(b, tag); // 20
        put16(b, channels); // 22
        put32(b, rate); // 24
        // Byte rate and, on the next line, block align are derived from the other fields, so a
        // test changing rate, channels or bits gets a consistent header.
        put32(b, rate * channels * bits / 8); // 28
        put16(b, static_cast<std::uint16_t>(channels * bits / 8)); // 32
        put16(b, bits); // 34
        if (extraSizeWord)
            put16(b, 0); // 36
        b.insert(b.end(), before.begin(), before.end());
        b.insert(b.end(), { 'd', 'a', 't', 'a' });
        put32(b, claimedData != 0 ? claimedData : static_cast<std::uint32_t>(samples.size()));
        b.insert(b.end(), samples.begin(), samples.end());
        // The RIFF size counts everything after its own 8 bytes. With a 16-byte format and 1000
        // samples the file is 12 + 24 + 8 + 1000 = 1044 bytes, so 1036 is patched in at offset 4.
        const auto riffSize = static_cast<std::uint32_t>(b.size() - 8);
        for (std::size_t i = 0; i < 4; ++i)
            b[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
        return b;
    }
};

Bytes chunk(const char* tag, std::uint32_t size)
{
    Bytes b(tag, tag + 4);
    put32(b, size);
    // RIFF chunks start on even offsets, so an odd size gets one pad byte. chunk("LIST", 4097) is
    // 8 + 4097 + 1 = 4106 bytes, all filled with 0x5A.
    b.resize(b.size() + std::size_t { size } + (size & 1), 0x5A);
    return b;
}

class RiffReaderTest : public ::testing::Test {
protected:
    std::filesystem::path write(const Bytes& bytes, const std::string& name = "ansage.wav")
    {
        const auto path = dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Everything the reader gives, asked for `piece` bytes at a time.
    static Bytes readAll(RiffReader& reader, std::size_t piece = 16384)
    {
        Bytes all;
        Bytes buffer(piece);
        while (const std::size_t got = reader.ReadConverted(buffer))
            all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
        return all;
    }

    testsupport::TempDir dir;
    Bytes spareBuffer = Bytes(64);
    // A 64-byte target for the reads that are expected to return nothing.
    std::span<std::uint8_t> spare { spareBuffer };
};

Bytes toLine(const Bytes& samples)
{
    Bytes line;
    for (const std::uint8_t s : samples)
        line.push_back(SoundTables::ToLine(s));
    return line;
}

TEST_F(RiffReaderTest, EightBitMonoAt8000HzIsSentSampleForSample)
{
    Wave wave;
    for (int i = 0; i < 1000; ++i)
        wave.samples.push_back(static_cast<std::uint8_t>(i * 7));
    RiffReader reader;
    ASSERT_TRUE(reader.OpenWave(write(wave.bytes())));
    // At 8000 Hz, 8 bits and one channel, each input byte gives one output byte, so the count
    // stays 1000.
    EXPECT_EQ(reader.outputSamples(), 1000u);
    EXPECT_EQ(readAll(reader), toLine(wave.samples));
    EXPECT_EQ(reader.ReadConverted(spare), 0u);
}

// The header forms a WAVE file may take: the samples are the same in every one.
TEST_F(RiffReaderTest, HeaderFormsAllLeadToTheSamePiece)
{
    Bytes samples;
    for (int i = 0; i < 300; ++i)
        samples.push_back(static_cast<std::uint8_t>(128 + 100 * std::sin(i / 5.0)));
    struct Case {
        const char* name;
        bool extraSizeWord;
        Bytes before;
    };
    // The fact chunk followed by the odd LIST chunk puts 12 + 4106 bytes before "data". Any slip
    // in a chunk size or the pad byte would shift every sample read after it.
    Bytes two = chunk("fact", 4);
    const Bytes odd = chunk("LIST", 4097); // longer than a skip step, and padded
    two.insert(two.end(), odd.begin(), odd.end());
    const Case cases[] = {
        { "16-byte format", false, {} },
        { "18-byte format", true, {} },
        { "18-byte format and a fact chunk", true, chunk("fact", 4) },
        { "two chunks, one of odd length", false, two },
    };
    // Every case has the same samples behind a different run of header chunks, so only the header
    // parsing differs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wave wave;
        wave.samples = samples;
        wave.extraSizeWord = c.extraSizeWord;
        wave.before = c.before;
        RiffReader reader;
        ASSERT_TRUE(reader.OpenWave(write(wave.bytes())));
        EXPECT_EQ(readAll(reader), toLine(samples));
    }
}

TEST_F(RiffReaderTest, SixteenBitSamplesBecomeEightBitFromTheFirstChannel)
{
    Wave wave;
    wave.bits = 16;
    wave.channels = 2;
    // left: silence, the extremes and one step either side; right: noise that must not show
    const std::int16_t left[] = { 0, -32768, 32767, -1, 256, -257 };
    // Each entry is what the left sample beside it must become. -1 and 0 both give 127, while 256
    // rises to 128 and -257 falls to 126.
    const std::uint8_t expected[] = { 127, 0, 255, 127, 128, 126 };
    for (const std::int16_t sample : left) {
        put16(wave.samples, static_cast<std::uint16_t>(sample));
        // The right channel is 0x7FFF, the loudest 16-bit value, so any of it reaching the output
        // would move the expected bytes.
        put16(wave.samples, 0x7FFF);
    }
    RiffReader reader;
    ASSERT_TRUE(reader.OpenWave(write(wave.bytes())));
    // samples() counts frames: six frames of two channels of 16 bits are 24 data bytes.
    EXPECT_EQ(reader.samples(), 6u);
    EXPECT_EQ(readAll(reader), toLine(Bytes(std::begin(expected), std::end(expected))));
}

// A tone at another rate leaves as the same tone at 8000 Hz: as many line bytes as the file's
// duration takes, each the tone's value at its time within what 8 bits and the line's coding
// allow. Read in odd pieces, the stream carries on across every read.
TEST_F(RiffReaderTest, OtherRatesAreResampledTo8000Hz)
{
    struct Case {
        std::uint32_t rate;
        std::uint16_t channels;
        std::uint16_t bits;
    };
    // Rates both above and below 8000 Hz, each with one channel count and bit depth.
    const Case cases[] = { { 44100, 2, 16 }, { 11025, 1, 8 }, { 6000, 1, 16 }, { 22050, 2, 8 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels, "
            + std::to_string(c.bits) + " bits");
        Wave wave;
        wave.rate = c.rate;
        wave.channels = c.channels;
        wave.bits = c.bits;
        const std::uint32_t frames = c.rate / 2; // half a second
        const auto tone = [&](double seconds) { return std::sin(2 * M_PI * 300 * seconds); };
        for (std::uint32_t i = 0; i < frames; ++i) {
            const double value = tone(double(i) / c.rate);
            for (int channel = 0; channel < c.channels; ++channel) {
                // The second channel is held at full negative, so mixing it in would drag every
                // output value far from the tone.
                const double v = channel == 0 ? value : -1; // the second channel is not sent
                if (c.bits == 16)
                    put16(wave.samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 30000)));
                else
                    wave.samples.push_back(static_cast<std::uint8_t>(128 + v * 117));
            }
        }
        RiffReader reader;
        ASSERT_TRUE(reader.OpenWave(write(wave.bytes())));
        // 997 bytes per call, an odd size, so the resampler's position must carry across calls
        // that end mid-stream.
        const Bytes line = readAll(reader, 997);
        // Half a second of frames gives frames * 8000 / rate bytes in integer division. At 44100
        // Hz that is 22050 frames and 4000 bytes; at 11025 Hz it is 5512 frames and 3999 bytes.
        EXPECT_EQ(line.size(), std::size_t { frames } * 8000 / c.rate);
        double worst = 0;
        for (std::size_t k = 0; k < line.size(); ++k) {
            // Each line byte is mapped back through FromLine and onto the same ±117 scale as the
            // 8-bit input. It is then compared with the tone at that byte's time on the 8000 Hz
            // clock.
            const double heard = (SoundTables::FromLine(line[k]) - 127.5) / 117;
            worst = std::max(worst, std::abs(heard - tone(static_cast<double>(k) / 8000.0)));
        }
        EXPECT_LT(worst, 0.1);
    }
}

TEST_F(RiffReaderTest, RefusedFilesGiveAnEmptyStream)
{
    const auto good = [] {
        Wave wave;
        wave.samples = Bytes(100, 0x80);
        return wave;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({ "empty file", {} });
    // 40 bytes end inside the data chunk's header, just after the 36 bytes of "RIFF", "WAVE" and a
    // 16-byte format chunk.
    Bytes shortHeader = good().bytes();
    shortHeader.resize(40);
    cases.push_back({ "header cut short", shortHeader });
    Bytes notRiff = good().bytes();
    notRiff[0] = 'X';
    cases.push_back({ "no RIFF", notRiff });
    Bytes notWave = good().bytes();
    notWave[8] = 'A';
    cases.push_back({ "no WAVE", notWave });
    // Zero and three channels are both refused; the other tests read only one or two.
    for (const int channels : { 0, 3 }) {
        Wave wave = good();
        wave.channels = static_cast<std::uint16_t>(channels);
        cases.push_back({ channels == 0 ? "no channel" : "three channels", wave.bytes() });
    }
    Wave alaw = good();
    alaw.tag = 6;
    cases.push_back({ "A-law samples", alaw.bytes() });
    Bytes noData = good().bytes();
    // 44 - 8 keeps the RIFF header and the 16-byte format chunk, drops the data chunk's header and
    // samples, and puts a LIST chunk where the data chunk was.
    noData.resize(44 - 8);
    const Bytes list = chunk("LIST", 20);
    noData.insert(noData.end(), list.begin(), list.end());
    cases.push_back({ "no data chunk", noData });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RiffReader reader;
        EXPECT_FALSE(reader.OpenWave(write(c.bytes)));
        EXPECT_FALSE(reader.isOpen());
        EXPECT_EQ(reader.ReadConverted(spare), 0u);
    }
    RiffReader reader;
    EXPECT_FALSE(reader.OpenWave(dir / "missing.wav"));
    EXPECT_EQ(reader.ReadConverted(spare), 0u);
}

TEST_F(RiffReaderTest, DataSizeBeyondTheFileEndsWithTheFile)
{
    Wave wave;
    wave.samples = Bytes(500, 0x90);
    // The claimed size far exceeds what follows, so output must stop at the 500 samples the file
    // really holds.
    wave.claimedData = 0xFFFFFFF0;
    RiffReader reader;
    ASSERT_TRUE(reader.OpenWave(write(wave.bytes())));
    EXPECT_EQ(readAll(reader), toLine(wave.samples));
}

} // namespace
