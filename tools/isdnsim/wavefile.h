#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace isdnsim {

// The B-channel audio files the simulator plays and records: raw 8 kHz A-law bytes, or a
// RIFF WAVE file. Recorded WAVE files are 8 kHz mono A-law (format tag 6).
class WaveFile {
public:
    static constexpr uint32_t SampleRate = 8000;
    static constexpr size_t HeaderSize = 44;

    // The line samples of a file. A file that starts with "RIFF" must be a WAVE file of
    // 8 kHz mono A-law, mu-law or 8/16-bit PCM (converted to A-law); anything else is taken
    // as raw A-law bytes. A damaged or unsupported WAVE file is refused with a reason.
    static std::optional<std::vector<uint8_t>> lineSamples(std::span<const uint8_t> file, std::string& error);

    // The 44-byte header of an A-law WAVE file holding `dataBytes` samples.
    static std::vector<uint8_t> header(uint32_t dataBytes);
};

} // namespace isdnsim
