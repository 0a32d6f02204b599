/*
 * Walks the RIFF chunk list of a WAVE file through the caller's read function. It reads only the
 * 12-byte file header, each 8-byte chunk header and the first 16 bytes of the format chunk. The
 * format chunk must come before the data chunk, and the walk stops at the data chunk. The gathered
 * values are then checked against what can be played.
 */
#include "base/waveheader.h"

#include <algorithm>
#include <array>

namespace base {

namespace {

std::uint32_t u32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t u16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool tagIs(const std::uint8_t* p, const char (&tag)[5])
{
    return std::equal(p, p + 4, tag);
}

} // namespace

std::optional<WaveHeader> WaveHeader::Read(std::uint64_t fileSize, const ReadAt& read)
{
    std::array<std::uint8_t, 12> riff {};
    if (!read(0, riff) || !tagIs(riff.data(), "RIFF") || !tagIs(riff.data() + 8, "WAVE"))
        return std::nullopt;

    WaveHeader header;
    bool haveFormat = false;
    std::uint64_t at = riff.size();
    // The loop needs room for a whole chunk header; a file that ends before any data chunk is
    // refused after the loop.
    while (at + 8 <= fileSize) {
        std::array<std::uint8_t, 8> chunk {};
        if (!read(at, chunk))
            return std::nullopt;
        const std::uint64_t body = at + 8;
        // A declared size is cut to what remains of the file: a 1000-byte file whose data body
        // starts at 44 but claims 4000 bytes gives a data size of 956.
        const std::uint64_t size = std::min<std::uint64_t>(u32(chunk.data() + 4), fileSize - body);
        if (tagIs(chunk.data(), "fmt ")) {
            std::array<std::uint8_t, 16> format {};
            if (size < format.size() || !read(body, format))
                return std::nullopt;
            const std::uint16_t tag = u16(format.data());
            // Only the three values of the Encoding enum are accepted, which the cast below relies
            // on.
            if (tag != 1 && tag != 6 && tag != 7)
                return std::nullopt;
            header.encoding = static_cast<Encoding>(tag);
            header.channels = u16(format.data() + 2);
            header.sampleRate = u32(format.data() + 4);
            header.bitsPerSample = u16(format.data() + 14);
            haveFormat = true;
        } else if (tagIs(chunk.data(), "data")) {
            if (!haveFormat)
                return std::nullopt;
            header.dataOffset = body;
            header.dataSize = size;
            break;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
    }
    if (!haveFormat || header.dataOffset == 0)
        return std::nullopt;
    const bool pcm = header.encoding == Encoding::Pcm;
    const bool bitsFit = pcm ? header.bitsPerSample == 8 || header.bitsPerSample == 16 : header.bitsPerSample == 8;
    if (!bitsFit || header.channels < 1 || header.channels > 2 || header.sampleRate < 1
        || header.sampleRate > 192000)
        return std::nullopt;
    return header;
}

} // namespace base
