/*
 * Appends timestamped lines and hex dumps to the trace file while tracing is on. Each write opens
 * the file, appends and closes it under the mutex, so text from the two threads never interleaves
 * within a line.
 */
#include "notelib/notetrace.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace notelib {

namespace {

// The local date and time as the C library's asctime gives it, without its line end.
std::string timeText()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local {};
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
    return text;
}

} // namespace

void NoteTrace::enable(std::filesystem::path file)
{
    const std::lock_guard lock(m_mutex);
    m_file = std::move(file);
    m_enabled = true;
}

void NoteTrace::disable()
{
    const std::lock_guard lock(m_mutex);
    m_enabled = false;
}

bool NoteTrace::enabled() const
{
    const std::lock_guard lock(m_mutex);
    return m_enabled;
}

void NoteTrace::line(std::string_view message)
{
    append(timeText() + ":" + std::string(message));
}

void NoteTrace::dump(std::string_view heading, std::span<const uint8_t> data)
{
    char head[64];
    // For a 20-byte block the heading ends in ": (Laenge=20)", and two dump rows follow.
    std::snprintf(head, sizeof head, ": (Laenge=%zu)\n", data.size());
    append(timeText() + ":" + std::string(heading) + head + dumpText(data));
}

std::string NoteTrace::dumpText(std::span<const uint8_t> data)
{
    std::string text;
    for (std::size_t offset = 0; offset < data.size(); offset += 16) {
        const std::span<const uint8_t> row = data.subspan(offset, std::min<std::size_t>(16, data.size() - offset));
        char field[32];
        // Each row starts with its offset as eight hexadecimal digits, so the second row of a
        // block reads 0x00000010.
        std::snprintf(field, sizeof field, "0x%08zX ", offset);
        text += field;
        for (const uint8_t byte : row) {
            std::snprintf(field, sizeof field, "%02X ", byte);
            text += field;
        }
        // Each missing byte in a short last row takes three blanks, so the character column lines
        // up; a 4-byte row gets 36 blanks.
        text.append(3 * (16 - row.size()), ' ');
        for (const uint8_t byte : row)
            text.push_back(byte <= 32 || byte > 126 ? '.' : static_cast<char>(byte));
        text.push_back('\n');
    }
    return text;
}

void NoteTrace::append(const std::string& text)
{
    const std::lock_guard lock(m_mutex);
    // The flag is checked under the same lock as the write, so text being appended when disable()
    // runs goes out whole or not at all.
    if (!m_enabled)
        return;
    std::ofstream out(m_file, std::ios::binary | std::ios::app);
    out << text;
}

} // namespace notelib
