// Feeds arbitrary bytes to the WAVE reader as an announcement file and checks what it must
// guarantee: a header it accepts describes 8- or 16-bit PCM of one or two channels; the stream
// gives exactly the line bytes it announced, no more than the file's own bytes can make, and
// the same bytes whatever piece size they are read in. No size in the file may decide an
// allocation: a size field claims up to 4 GiB, which libFuzzer's malloc limit reports (run
// with -malloc_limit_mb=2 to hold every single allocation under two megabytes).

#include "callerdata/riffreader.h"
#include "fuzz/fuzzworkdirectory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_riffreader: %s\n", what);
    std::abort();
}

// A file at a very low rate is long: a few thousand samples at 1 Hz make hours of line
// bytes. Only the first part is compared, so a run stays fast.
constexpr std::size_t MostCompared = 1 << 18;

// The first MostCompared line bytes, read `piece` bytes at a time.
std::vector<std::uint8_t> readStart(const std::filesystem::path& path, std::size_t piece)
{
    callerdata::RiffReader reader;
    std::vector<std::uint8_t> all;
    if (!reader.OpenWave(path))
        return all;
    std::vector<std::uint8_t> buffer(piece);
    while (all.size() < MostCompared) {
        const std::size_t got = reader.ReadConverted(buffer);
        if (got == 0)
            break;
        all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto path = fuzzsupport::workDirectory() / "ansage.wav";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    callerdata::RiffReader reader;
    if (!reader.OpenWave(path)) {
        std::vector<std::uint8_t> buffer(16);
        if (reader.ReadConverted(buffer) != 0)
            fail("a refused file gave bytes");
        return 0;
    }
    const base::WaveHeader& header = reader.header();
    if (header.encoding != base::WaveHeader::Encoding::Pcm || header.channels < 1 || header.channels > 2
        || (header.bitsPerSample != 8 && header.bitsPerSample != 16))
        fail("accepted a format it cannot convert");
    if (header.dataOffset + header.dataSize > size)
        fail("the data chunk reaches past the file");
    const std::uint64_t frameSize = std::uint64_t { header.channels } * (header.bitsPerSample / 8);
    const std::uint64_t mostOutput = header.dataSize / frameSize * callerdata::RiffReader::LineRate / header.sampleRate;
    if (reader.outputSamples() > mostOutput)
        fail("more line bytes than the file's samples make");

    const std::vector<std::uint8_t> start = readStart(path, 16384);
    if (reader.outputSamples() < MostCompared && start.size() != reader.outputSamples())
        fail("the stream's length differs from what it announced");
    std::vector<std::uint8_t> other = readStart(path, 1 + size % 977);
    if (other.size() < std::min<std::size_t>(start.size(), MostCompared))
        fail("the stream ends early when read in other pieces");
    other.resize(start.size());
    if (other != start)
        fail("the bytes depend on the piece size");
    return 0;
}
