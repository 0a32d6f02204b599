#include "capi/tracelog.h"

#include "base/bytereader.h"
#include "capi/capimessage.h"
#include "capi/infotext.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/programdirectory.h"
#include "platform/services.h"
#include "platform/ticksource.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace capi {

namespace {

// The 24-character form of asctime(), always with English names whatever the locale.
std::string asciiTime(const std::tm& t)
{
    static constexpr const char* days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static constexpr const char* months[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const char* day = t.tm_wday >= 0 && t.tm_wday < 7 ? days[t.tm_wday] : "???";
    const char* month = t.tm_mon >= 0 && t.tm_mon < 12 ? months[t.tm_mon] : "???";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", day, month, t.tm_mday, t.tm_hour,
        t.tm_min, t.tm_sec, 1900 + t.tm_year);
    return buffer;
}

uint32_t diff16(uint32_t now, uint32_t then)
{
    return (now - then) & 0xFFFF;
}

} // namespace

TraceLog::TraceLog()
    : TraceLog(platform::programDirectory() / "isdnlog.txt")
{
}

TraceLog::TraceLog(std::filesystem::path fileName)
    : m_fileName(std::move(fileName))
{
    m_ticks.fill(platform::services().ticks->ticks());
}

void TraceLog::write(const char* format, ...)
{
    char buffer[kEntryCapacity];
    size_t used = 0;

    if (!m_raw) {
        const uint32_t now = platform::services().ticks->ticks();
        m_ticks[m_ringIndex] = now;
        auto previous
            = [&](size_t back) { return m_ticks[(m_ringIndex + m_ticks.size() - back) % m_ticks.size()]; };
        const auto& clock = *platform::services().clock;
        const std::string time = asciiTime(clock.localTime(clock.now()));
        const int written = std::snprintf(buffer, sizeof buffer,
            "\n-------------------------------------------------------------------------------\n"
            ">%s< Ticks: %u :: %u,  %u,  %u,  %u\n",
            time.c_str(), now & 0xFFFF, diff16(now, previous(1)), diff16(now, previous(2)),
            diff16(now, previous(3)), diff16(now, previous(4)));
        used = written < 0 ? 0 : std::min(static_cast<size_t>(written), sizeof buffer - 1);
        m_ringIndex = (m_ringIndex + 1) % m_ticks.size();
        // The header already ends a line.
        if (format[0] == '\n')
            ++format;
    }

    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer + used, sizeof buffer - used, format, args);
    va_end(args);
    if (written > 0)
        used = std::min(used + static_cast<size_t>(written), sizeof buffer - 1);
    append(buffer, used);
}

void TraceLog::dumpStruct(const char* label, std::span<const uint8_t> structure)
{
    const bool wasRaw = m_raw;
    m_raw = true;
    write("\n%s: ", label);
    writeHexLines(base::ByteReader(structure).structure());
    write("\n");
    m_raw = wasRaw;
}

void TraceLog::writeHexLines(std::span<const uint8_t> bytes)
{
    // Sixteen bytes to a line, each line one entry, so that long dumps are never cut by the
    // entry buffer; a line after the first starts with its line end.
    char line[2 + 16 * 3];
    size_t used = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && i % 16 == 0) {
            write("%.*s", static_cast<int>(used), line);
            used = 0;
            line[used++] = '\n';
        }
        std::snprintf(line + used, sizeof line - used, "%02X ", bytes[i]);
        used += 3;
    }
    if (used > 0)
        write("%.*s", static_cast<int>(used), line);
}

void TraceLog::append(const char* data, size_t length) const
{
    // Shared access: other programs may read the file meanwhile; a file that cannot be
    // opened or created makes the entry disappear silently, as a diagnostic trace should. A
    // link in the trace file's place is not followed: the trace goes where it is named, or
    // nowhere.
    const std::unique_ptr<platform::WritableFile> file = platform::fileSystem().openForAppend(m_fileName);
    if (file)
        file->write(std::as_bytes(std::span(data, length)));
}

const char* TraceLog::InfoText(uint16_t value)
{
    m_infoText = capi::InfoText(value);
    return m_infoText.c_str();
}

const char* TraceLog::CauseText(uint32_t cause)
{
    m_causeText = capi::CauseText(cause);
    return m_causeText.c_str();
}

const char* TraceLog::CommandName(uint8_t command, bool isCapi20)
{
    m_commandName = capi::CommandName(command, isCapi20);
    return m_commandName.c_str();
}

const char* TraceLog::SubCommandName(uint8_t subcommand)
{
    m_subCommandName = capi::SubCommandName(subcommand);
    return m_subCommandName.c_str();
}

} // namespace capi
