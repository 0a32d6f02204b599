/*
 * Checks that WaveWriter produces an 8-bit mono 8000 Hz WAV file from received line bytes. It
 * covers the fixed 44-byte header for a given data length and the conversion of each byte through
 * SoundTables::FromLine. It also requires a correct length in the header whether or not that
 * length was announced at opening, and a refusal when the file cannot be created.
 */
#include "callerdata/soundtables.h"
#include "callerdata/wavewriter.h"
#include "support/tempdir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

using callerdata::SoundTables;
using callerdata::WaveWriter;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; the empty braces build the default end-of-stream
    // iterator.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(WaveWriter, HeaderDescribesAn8BitMono8000HzFile)
{
    // The RIFF size at offset 4 is 0x12C = 300, that is 36 + 264, and the data size at offset 40
    // is 0x108 = 264.
    const Bytes expected {
        'R', 'I', 'F', 'F', 0x2C, 0x01, 0x00, 0x00, // 0 RIFF, 36 + 264
        'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', // 8
        16, 0, 0, 0, // 16 format chunk size
        1, 0, 1, 0, // 20 PCM, one channel
        0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, // 24 8000 samples and bytes per second
        1, 0, 8, 0, // 32 block align 1, 8 bits per sample
        'd', 'a', 't', 'a', 0x08, 0x01, 0x00, 0x00, // 36 data, 264 bytes
    };
    const auto header = WaveWriter::Header(264);
    EXPECT_EQ(Bytes(header.begin(), header.end()), expected);
}

TEST(WaveWriter, ConvertsWhatWasReceivedAndTellsTheTrueLength)
{
    testsupport::TempDir dir;
    Bytes line;
    // Because 31 is odd, i * 31 taken modulo 256 runs through all 256 byte values in every stretch
    // of 256 indices.
    for (int i = 0; i < 10000; ++i)
        line.push_back(static_cast<std::uint8_t>(i * 31));
    Bytes samples;
    for (const std::uint8_t b : line)
        samples.push_back(SoundTables::FromLine(b));

    struct Case {
        const char* name;
        std::uint32_t announced;
    };
    // Announcing 0 means the length is unknown. In both cases the finished file must carry the
    // header for the 10000 bytes actually written.
    for (const Case c : { Case { "length known ahead", 10000 }, Case { "recording of unknown length", 0 } }) {
        SCOPED_TRACE(c.name);
        // Both cases write to the same path, so the second file replaces the first.
        const auto path = dir / "aufnahme.wav";
        WaveWriter writer;
        ASSERT_TRUE(writer.WriteWave(path, c.announced));
        // Splitting the data after 3 bytes checks that separate writes are appended in order.
        EXPECT_TRUE(writer.write(std::span(line).first(3)));
        EXPECT_TRUE(writer.write(std::span(line).subspan(3)));
        EXPECT_TRUE(writer.close());
        const Bytes file = contents(path);
        const auto header = WaveWriter::Header(10000);
        ASSERT_EQ(file.size(), WaveWriter::HeaderSize + 10000);
        EXPECT_EQ(Bytes(file.begin(), file.begin() + WaveWriter::HeaderSize), Bytes(header.begin(), header.end()));
        EXPECT_EQ(Bytes(file.begin() + WaveWriter::HeaderSize, file.end()), samples);
    }
}

TEST(WaveWriter, FileThatCannotBeCreatedIsRefused)
{
    testsupport::TempDir dir;
    WaveWriter writer;
    // The parent folder does not exist, so opening fails, and the writer stays closed and refuses
    // data.
    EXPECT_FALSE(writer.WriteWave(dir / "no-such-folder" / "a.wav", 0));
    EXPECT_FALSE(writer.isOpen());
    EXPECT_FALSE(writer.write(Bytes(4)));
}

} // namespace
