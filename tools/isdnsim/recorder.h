#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace isdnsim {

// Writes what an application sends on a B channel to a file: raw 8 kHz A-law bytes, or for a
// name ending in ".wav" an A-law WAVE file. The line's bytes come bit-reversed, as CAPI
// carries audio; the file gets them in A-law's usual order, so it holds what the caller hears.
// The WAVE sizes are brought up to date after every block, so the file can be played while the
// call still runs.
class Recorder {
public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    bool open(const std::string& path, std::string& error);
    void append(std::span<const uint8_t> samples);
    void close();

    bool isOpen() const { return m_file != nullptr; }
    const std::string& path() const { return m_path; }
    uint64_t bytes() const { return m_bytes; }

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_wave = false;
    uint64_t m_bytes = 0;
};

} // namespace isdnsim
