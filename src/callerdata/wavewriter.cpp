/*
 * Records bytes received on the B channel as an 8 kHz, 8-bit mono PCM WAVE file. WriteWave opens
 * the file and writes a header for the expected length. write converts each line byte through
 * SoundTables::FromLine, in chunks of up to 4096, and appends it while counting. close rewrites
 * the header with that count when it differs from the announced length. write fails until
 * WriteWave has opened a file.
 */
#include "callerdata/wavewriter.h"

#include "base/bytewriter.h"
#include "callerdata/soundtables.h"

#include <algorithm>

namespace callerdata {

namespace {

// Line bytes converted per write call.
constexpr std::size_t ConvertBlock = 4096;

// The most sample bytes a WAVE file can describe: the RIFF size (data + 36) is 32 bits.
constexpr std::uint64_t MaximumDataLength = 0xFFFFFFFFu - 36;

} // namespace

std::array<std::uint8_t, WaveWriter::HeaderSize> WaveWriter::Header(std::uint32_t dataLength)
{
    // Clamping keeps length + 36 from wrapping: 0xFFFFFFFF becomes 0xFFFFFFDB, which makes the
    // RIFF size exactly 0xFFFFFFFF.
    const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataLength, MaximumDataLength));
    std::array<std::uint8_t, HeaderSize> header {};
    base::ByteWriter(header)
        .text("RIFF")
        .u32(length + 36)
        .text("WAVE")
        .text("fmt ")
        .u32(16)
        .u16(1) // PCM
        .u16(1) // channels
        .u32(8000) // samples per second
        .u32(8000) // bytes per second
        .u16(1) // block align
        .u16(8) // bits per sample
        .text("data")
        .u32(length);
    return header;
}

WaveWriter::~WaveWriter()
{
    close();
}

bool WaveWriter::WriteWave(const std::filesystem::path& path, std::uint32_t dataLength)
{
    // A recording still open is finished first, with its header patched, so one writer can record
    // several files in turn.
    close();
    if (!m_file.Open(path, LineFile::Mode::Create))
        return false;
    m_announced = dataLength;
    m_written = 0;
    const auto header = Header(dataLength);
    if (!m_file.Write(std::as_bytes(std::span(header)))) {
        m_file.Close();
        return false;
    }
    return true;
}

bool WaveWriter::write(std::span<const std::uint8_t> lineBytes)
{
    if (!isOpen())
        return false;
    std::array<std::uint8_t, ConvertBlock> samples;
    while (!lineBytes.empty()) {
        const std::size_t count = std::min(lineBytes.size(), samples.size());
        std::transform(lineBytes.begin(), lineBytes.begin() + static_cast<std::ptrdiff_t>(count), samples.begin(),
            SoundTables::FromLine);
        // A failed write returns before counting, so m_written counts only chunks the file
        // accepted.
        if (!m_file.Write(std::as_bytes(std::span(samples).first(count))))
            return false;
        m_written += count;
        lineBytes = lineBytes.subspan(count);
    }
    return true;
}

bool WaveWriter::close()
{
    if (!isOpen())
        return true;
    bool ok = true;
    // With 5000 bytes written against 0 announced, offset 0 is rewritten with data size 5000 and
    // RIFF size 5036.
    if (m_written != m_announced) {
        const auto header = Header(static_cast<std::uint32_t>(std::min(m_written, MaximumDataLength)));
        ok = m_file.Seek(0, LineFile::Origin::Begin) && m_file.Write(std::as_bytes(std::span(header)));
    }
    // Close runs even when the header rewrite failed, so the file is always closed; the result is
    // false when either step failed.
    return m_file.Close() && ok;
}

} // namespace callerdata
