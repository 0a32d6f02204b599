/*
 * Tests WaveHeader::Read, which walks the RIFF chunks of a WAVE file through a read callback and
 * returns the sample format together with where the samples lie. The helpers build files byte by
 * byte in little-endian order. chunk() writes a tag, a size and a body, with the pad byte RIFF
 * adds after an odd-length body. format() fills in the fields of a format chunk, and wave() places
 * chunks after a RIFF/WAVE header whose length field is left at 0. read() serves the bytes from
 * memory and returns false for any range that reaches past the end, as a short file read would.
 */
#include "base/waveheader.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void chunk(Bytes& b, const char* tag, const Bytes& body, std::uint32_t claimed = 0)
{
    b.insert(b.end(), tag, tag + 4);
    // A nonzero claimed size is written in place of the real one, and no pad byte follows it, so
    // the header can state a length the file does not have.
    put32(b, claimed != 0 ? claimed : static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2 == 1 && claimed == 0)
        b.push_back(0);
}

Bytes format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::size_t size = 16)
{
    Bytes f;
    put16(f, tag);
    put16(f, channels);
    put32(f, rate);
    // Byte rate and block align are derived from the other fields; for example, 22050 Hz, 2
    // channels and 16 bits give 88200 and 4.
    put32(f, rate * channels * bits / 8);
    put16(f, static_cast<std::uint16_t>(channels * bits / 8));
    put16(f, bits);
    // Pads with zeros or cuts the chunk, so a size of 14 drops the two bytes of the bits field.
    f.resize(size);
    return f;
}

Bytes wave(const std::vector<std::pair<const char*, Bytes>>& chunks, std::uint32_t lastClaimed = 0)
{
    Bytes b = { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E' };
    for (std::size_t i = 0; i < chunks.size(); ++i)
        chunk(b, chunks[i].first, chunks[i].second, i + 1 == chunks.size() ? lastClaimed : 0);
    return b;
}

std::optional<base::WaveHeader> read(const Bytes& file)
{
    return base::WaveHeader::Read(file.size(), [&](std::uint64_t offset, std::span<std::uint8_t> bytes) {
        // Compares the size with what remains after the offset, so offset plus size is never
        // computed and cannot wrap.
        if (offset > file.size() || bytes.size() > file.size() - offset)
            return false;
        std::memcpy(bytes.data(), file.data() + offset, bytes.size());
        return true;
    });
}

TEST(WaveHeaderTest, FindsTheFormatAndTheSamplesPastOtherChunks)
{
    const Bytes samples(101, 0x80);
    // An 18-byte format chunk, a list chunk of odd length before the samples.
    const auto header = read(wave({ { "fmt ", format(1, 2, 22050, 16, 18) }, { "LIST", Bytes(7, 'x') },
        { "data", samples } }));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->channels, 2);
    EXPECT_EQ(header->sampleRate, 22050u);
    EXPECT_EQ(header->bitsPerSample, 16);
    // 12 bytes of RIFF header, 8 + 18 for the format chunk, 8 + 7 + 1 pad byte (written here as 8
    // + 8) for the list chunk, and the data chunk's 8-byte header: 62 in all.
    EXPECT_EQ(header->dataOffset, 12u + 8 + 18 + 8 + 8 + 8);
    EXPECT_EQ(header->dataSize, samples.size());

    const auto alaw = read(wave({ { "fmt ", format(6, 1, 8000, 8) }, { "data", Bytes(10, 0x55) } }));
    ASSERT_TRUE(alaw);
    EXPECT_EQ(alaw->encoding, base::WaveHeader::Encoding::ALaw);
}

TEST(WaveHeaderTest, ASizeBeyondTheFileEndsAtTheFileAndWhatCannotBePlayedIsRefused)
{
    // The data chunk claims 0x7FFFFFF0 bytes but holds 10, and dataSize is cut to what the file
    // holds.
    const auto claimed = read(wave({ { "fmt ", format(1, 1, 8000, 8) }, { "data", Bytes(10, 1) } }, 0x7FFFFFF0));
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->dataSize, 10u);

    const Bytes refused[] = {
        Bytes { 'R', 'I', 'F', 'F' },
        wave({ { "data", Bytes(4, 0) } }), // samples before any format
        wave({ { "fmt ", format(1, 1, 8000, 8, 14) }, { "data", Bytes(4, 0) } }), // format cut short
        wave({ { "fmt ", format(85, 2, 44100, 16) }, { "data", Bytes(4, 0) } }), // MP3 inside
        wave({ { "fmt ", format(1, 6, 48000, 16) }, { "data", Bytes(4, 0) } }), // six channels
        wave({ { "fmt ", format(1, 1, 8000, 24) }, { "data", Bytes(6, 0) } }),
        wave({ { "fmt ", format(1, 1, 8000, 8) } }), // no samples at all
        wave({ { "fmt ", format(1, 1, 8000, 8) }, { "LIST", Bytes(4, 0) } }, 0xFFFFFFFF),
    };
    for (const Bytes& file : refused)
        EXPECT_FALSE(read(file)) << file.size();
}

} // namespace
