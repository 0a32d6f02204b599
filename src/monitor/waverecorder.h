#pragma once

#include "callerdata/wavewriter.h"
#include "monitor/announcementrecorder.h"

#include <filesystem>
#include <functional>

namespace monitor {

// Records an announcement into a WAVE file (8 kHz, 8-bit mono): the file is created when the
// connection starts, under the name the user has chosen by then, every received block is
// converted and appended, and the header gets the true length when the connection ends. A file
// that cannot be created leaves the recorder closed, and the connection's data is dropped.
class WaveRecorder final : public AnnouncementRecorder {
public:
    // `file` names the file when a recording starts.
    explicit WaveRecorder(std::function<std::filesystem::path()> file)
        : m_file(std::move(file))
    {
    }

    void start() override
    {
        m_path = m_file();
        m_writer.WriteWave(m_path, 0);
    }
    void stop() override { m_writer.close(); }
    bool isOpen() const override { return m_writer.isOpen(); }
    void store(std::span<const std::uint8_t> data) override { m_writer.write(data); }

    // The file of the last recording; empty before one started.
    const std::filesystem::path& path() const { return m_path; }

private:
    std::function<std::filesystem::path()> m_file;
    std::filesystem::path m_path;
    callerdata::WaveWriter m_writer;
};

} // namespace monitor
