#pragma once

#include "callerdata/linefile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

namespace callerdata {

// Writes what was received on the B channel as an 8-bit mono 8000 Hz PCM WAVE file, each line
// byte converted to an 8-bit sample (SoundTables).
class WaveWriter {
public:
    static constexpr std::size_t HeaderSize = 44;

    // The header of such a file holding `dataLength` sample bytes.
    static std::array<std::uint8_t, HeaderSize> Header(std::uint32_t dataLength);

    WaveWriter() = default;
    ~WaveWriter();
    WaveWriter(const WaveWriter&) = delete;
    WaveWriter& operator=(const WaveWriter&) = delete;

    // Creates the file and writes the header for `dataLength` bytes. False when it cannot be
    // created.
    bool WriteWave(const std::filesystem::path& path, std::uint32_t dataLength);
    bool isOpen() const { return m_file.isOpen(); }

    // Converts the line bytes and appends them. False when they cannot be written.
    bool write(std::span<const std::uint8_t> lineBytes);
    std::uint64_t written() const { return m_written; }

    // Closes the file. A recording's length is not known when it starts, so when more or fewer
    // bytes were written than the header announced, the header is rewritten first to tell the
    // true length (at most what a WAVE file can describe). False when that or the close fails.
    bool close();

private:
    LineFile m_file;
    std::uint32_t m_announced = 0;
    std::uint64_t m_written = 0;
};

} // namespace callerdata
