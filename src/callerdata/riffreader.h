#pragma once

#include "base/waveheader.h"
#include "callerdata/linefile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace callerdata {

// Reads a WAVE file as the bytes of a B-channel announcement: 8 kHz, one channel, each sample
// converted to the line's byte format (SoundTables). The file is read as the bytes are asked
// for, a few kilobytes at a time, so a long announcement never sits in memory whole.
//
// Accepted are PCM files of 8-bit unsigned or 16-bit signed samples, one or two channels, at
// any rate the wave header allows; chunks before and between "fmt " and "data" are skipped,
// and a format chunk of any length (16 or 18 bytes, or longer) is read. Of a two-channel file
// the first channel is sent. Other rates are resampled to 8000 Hz by linear interpolation
// between neighbouring samples, upwards as well as downwards, so the announcement keeps its
// pitch and length.
class RiffReader {
public:
    static constexpr std::uint32_t LineRate = 8000;

    // Opens `path` and reads its header. False, and a reader whose reads return nothing, for a
    // file that cannot be opened or is no WAVE file of the kind above.
    bool OpenWave(const std::filesystem::path& path);
    bool isOpen() const { return m_file.isOpen(); }

    // Fills `buffer` with the next line bytes; the count, 0 at the end.
    std::size_t ReadConverted(std::span<std::uint8_t> buffer);

    const base::WaveHeader& header() const { return m_header; }
    // Samples (frames) in the file, and line bytes the whole file gives.
    std::uint64_t samples() const { return m_samples; }
    std::uint64_t outputSamples() const { return m_outputSamples; }

private:
    // Makes the samples from `first` to `last` available in m_window, dropping those before
    // `first`; false when the file ends first.
    bool fill(std::uint64_t first, std::uint64_t last);
    void close();

    LineFile m_file;
    base::WaveHeader m_header;
    std::uint32_t m_frameSize = 0;
    std::uint64_t m_samples = 0;
    std::uint64_t m_outputSamples = 0;
    std::uint64_t m_produced = 0;
    // Frames not yet read from the file.
    std::uint64_t m_framesLeft = 0;
    // Decoded 8-bit mono samples from the frame m_windowStart on.
    std::vector<std::uint8_t> m_window;
    std::uint64_t m_windowStart = 0;
    std::vector<std::byte> m_raw;
};

} // namespace callerdata
