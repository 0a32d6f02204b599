/*
 * Opens a PCM WAVE file and then converts it on demand. For each output byte at the line rate,
 * ReadConverted works out the input sample position and asks fill for the one or two frames it
 * needs. It interpolates between them and maps the result through SoundTables::ToLine. fill keeps
 * a sliding window of decoded 8-bit mono samples, reading at most 4096 frames per read and
 * dropping samples that are no longer needed. After a failed open, close has set every count to
 * zero, so ReadConverted returns 0.
 */
#include "callerdata/riffreader.h"

#include "callerdata/soundtables.h"

#include <algorithm>
#include <system_error>

namespace callerdata {

namespace {

// Frames read from the file at a time: 4096 frames are at most 16 KiB.
constexpr std::size_t FramesPerRead = 4096;

} // namespace

bool RiffReader::OpenWave(const std::filesystem::path& path)
{
    close();
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (error || !m_file.Open(path, LineFile::Mode::Read))
        return false;
    const auto header = base::WaveHeader::Read(fileSize, [this](std::uint64_t offset, std::span<std::uint8_t> bytes) {
        return m_file.Seek(static_cast<std::int64_t>(offset), LineFile::Origin::Begin)
            && m_file.Read(std::as_writable_bytes(bytes)) == bytes.size();
    });
    // Compressed data (A-law or mu-law WAVE files) would be sent as noise.
    if (!header || header->encoding != base::WaveHeader::Encoding::Pcm
        || !m_file.Seek(static_cast<std::int64_t>(header->dataOffset), LineFile::Origin::Begin)) {
        close();
        return false;
    }
    m_header = *header;
    // Bytes per frame: two channels of 16-bit samples give 4, yet only the first channel's sample
    // is decoded later.
    m_frameSize = static_cast<std::uint32_t>(m_header.channels) * (m_header.bitsPerSample == 16 ? 2 : 1);
    m_samples = m_header.dataSize / m_frameSize;
    // Line bytes for the whole file. For example, 44100 frames at 22050 Hz give 44100 * 8000 /
    // 22050 = 16000.
    m_outputSamples = m_samples * LineRate / m_header.sampleRate;
    m_framesLeft = m_samples;
    m_raw.resize(FramesPerRead * m_frameSize);
    return true;
}

void RiffReader::close()
{
    m_file.Close();
    m_header = {};
    m_frameSize = 0;
    m_samples = m_outputSamples = m_produced = m_framesLeft = 0;
    m_window.clear();
    m_windowStart = 0;
}

bool RiffReader::fill(std::uint64_t first, std::uint64_t last)
{
    while (last >= m_windowStart + m_window.size()) {
        if (m_framesLeft == 0)
            return false;
        // Keeps the samples from `first` on, but never past the window's end. Output positions
        // only increase, so the dropped samples are never asked for again.
        const std::uint64_t keepFrom = std::min<std::uint64_t>(first, m_windowStart + m_window.size());
        m_window.erase(m_window.begin(), m_window.begin() + static_cast<std::ptrdiff_t>(keepFrom - m_windowStart));
        m_windowStart = keepFrom;

        const std::size_t frames = static_cast<std::size_t>(std::min<std::uint64_t>(m_framesLeft, FramesPerRead));
        const std::size_t got = m_file.Read(std::span(m_raw).first(frames * m_frameSize)) / m_frameSize;
        if (got == 0) {
            // The file became shorter than its header said.
            m_framesLeft = 0;
            return false;
        }
        m_framesLeft -= got;
        const auto* raw = reinterpret_cast<const std::uint8_t*>(m_raw.data());
        for (std::size_t frame = 0; frame < got; ++frame) {
            const std::uint8_t* bytes = raw + frame * m_frameSize;
            if (m_header.bitsPerSample == 16) {
                // A signed 16-bit sample to 8-bit unsigned: 0 becomes 127, full scale 0 and 255.
                const auto sample = static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
                m_window.push_back(static_cast<std::uint8_t>((std::int32_t { sample } + 32768) * 255 / 65535));
            } else {
                m_window.push_back(bytes[0]);
            }
        }
    }
    return true;
}

std::size_t RiffReader::ReadConverted(std::span<std::uint8_t> buffer)
{
    std::size_t count = 0;
    const std::uint32_t rate = m_header.sampleRate;
    while (count < buffer.size() && m_produced < m_outputSamples) {
        // Output sample k lies at k * rate / 8000 input samples; exact in integers, so a long
        // file does not drift.
        const std::uint64_t position = m_produced * rate;
        const std::uint64_t index = position / LineRate;
        const std::uint32_t fraction = static_cast<std::uint32_t>(position % LineRate);
        // The last input sample has no neighbour to interpolate with, so only that sample is
        // requested.
        const bool last = index + 1 >= m_samples;
        if (!fill(index, last || fraction == 0 ? index : index + 1)) {
            // Cutting the total to what was produced makes every later call return 0 too.
            m_outputSamples = m_produced;
            break;
        }
        const std::uint32_t x0 = m_window[index - m_windowStart];
        std::uint32_t value = x0;
        if (!last && fraction != 0) {
            const std::uint32_t x1 = m_window[index + 1 - m_windowStart];
            // Linear interpolation. For example, at rate 11025 output sample 1 lies at position
            // 11025, which gives index 1 and fraction 3025, so value = (x0 * 4975 + x1 * 3025) /
            // 8000.
            value = (x0 * (LineRate - fraction) + x1 * fraction) / LineRate;
        }
        buffer[count++] = SoundTables::ToLine(static_cast<std::uint8_t>(value));
        ++m_produced;
    }
    return count;
}

} // namespace callerdata
