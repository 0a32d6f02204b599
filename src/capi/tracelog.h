#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace capi {

// The diagnostic trace of the CAPI class library: every request, every handled message with
// a dump of its parameters, and the monitor's own lines go through here into a text file.
//
// Each entry is formatted into one buffer of kEntryCapacity bytes (an entry that does not
// fit is cut), gets a header with the local time and the tick differences to the previous
// four headers, and is appended by opening, writing and closing the file, so that nothing
// written before a crash is lost and several TraceLog objects may share one file.
class TraceLog {
public:
    // The entry buffer, its terminating zero included: an entry holds at most 599 bytes.
    static constexpr size_t kEntryCapacity = 600;

    // Without a name the trace goes to "isdnlog.txt" in the program directory.
    TraceLog();
    explicit TraceLog(std::filesystem::path fileName);

    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    // printf-style formatting; one entry per call.
    void write(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Hexadecimal dump of a length-prefixed CAPI structure (`structure` starts with the
    // length byte), written without headers.
    void dumpStruct(const char* label, std::span<const uint8_t> structure);

    // The bytes as "%02X " sixteen to a line, with a line end before every sixteenth byte
    // after the first; meant for raw mode.
    void writeHexLines(std::span<const uint8_t> bytes);

    // While raw is set, entries are written without a header (the message dump uses this).
    void setRaw(bool raw) { m_raw = raw; }
    bool raw() const { return m_raw; }

    const std::filesystem::path& fileName() const { return m_fileName; }

    // Texts of CAPI values held in this trace's own buffers: a returned text stays valid
    // until the next call of the same function on the same TraceLog.
    const char* InfoText(uint16_t value);
    const char* CauseText(uint32_t cause);
    const char* CommandName(uint8_t command, bool isCapi20);
    const char* SubCommandName(uint8_t subcommand);

private:
    void append(const char* data, size_t length) const;

    std::filesystem::path m_fileName;
    std::array<uint32_t, 5> m_ticks {};
    size_t m_ringIndex = 0;
    bool m_raw = false;
    std::string m_infoText;
    std::string m_causeText;
    std::string m_commandName;
    std::string m_subCommandName;
};

} // namespace capi
