#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace notelib {

// The library's trace file: each line is the date and time, a colon and the message; data
// blocks are dumped as offset, hexadecimal bytes and the same bytes as characters. Off, it
// writes nothing. The host's thread and the link's worker thread both write, one line at a time.
class NoteTrace {
public:
    static constexpr const char* FileName = "Debug.txt";

    void enable(std::filesystem::path file);
    void disable();
    bool enabled() const;

    void line(std::string_view message);
    // "heading: (Laenge=n)" and the dump of `data`.
    void dump(std::string_view heading, std::span<const uint8_t> data);

    // The dump lines of `data`, as they go into the file.
    static std::string dumpText(std::span<const uint8_t> data);

private:
    void append(const std::string& text);

    mutable std::mutex m_mutex;
    std::filesystem::path m_file;
    bool m_enabled = false;
};

} // namespace notelib
