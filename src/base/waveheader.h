#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace base {

// What a RIFF WAVE file holds: the sample format of its "fmt " chunk and where its "data" chunk
// lies. Only the chunk headers are read: the samples are not, and no size in the file decides
// what is allocated. A chunk that claims more than the file holds ends at the file's end.
struct WaveHeader {
    enum class Encoding { Pcm = 1, ALaw = 6, MuLaw = 7 };

    Encoding encoding = Encoding::Pcm;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    // Where the samples start in the file, and how many bytes of them there are.
    std::uint64_t dataOffset = 0;
    std::uint64_t dataSize = 0;

    // Reads `bytes.size()` bytes at `offset` into `bytes`; false when the file has fewer.
    using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> bytes)>;

    // The header of a file of `fileSize` bytes; none for a file that is not a WAVE file this
    // program can play: 8- or 16-bit PCM, A-law or mu-law, 1 or 2 channels, 1 to 192000 Hz.
    static std::optional<WaveHeader> Read(std::uint64_t fileSize, const ReadAt& read);
};

} // namespace base
