/*
 * Appends timestamped lines to the trace file, opening it for append on every write. Nothing is
 * written while the mode is off. The first write of a run is preceded by the start text with the
 * date and time filled in.
 */
#include "net/nettrace.h"

#include "base/textformat.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/services.h"
#include "platform/stringtable.h"
#include "platform/writablefile.h"

#include <cstdio>

namespace net {

NetTrace::NetTrace(std::filesystem::path directory, Mode mode, const platform::Clock& clock)
    : m_file(std::move(directory) / FileName)
    , m_mode(mode)
    , m_clock(clock)
{
}

void NetTrace::write(std::string_view message)
{
    if (m_mode == Mode::Off)
        return;
    // The start line is written once per object, and only with its first message, so a run that
    // never traces leaves the file untouched.
    if (!m_started) {
        m_started = true;
        append(base::formatText(platform::services().strings->text(StartTextId), { dateTime() }));
    }
    std::string line = dateTime() + ": ";
    // A bare LF gains a CR in front, while an LF already preceded by CR is kept as it is; for
    // example "a\nb" becomes "a\r\nb", and "a\r\nb" stays unchanged.
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\n' && (i == 0 || message[i - 1] != '\r'))
            line += '\r';
        line += message[i];
    }
    line += "\r\n";
    append(line);
}

std::string NetTrace::dateTime() const
{
    const std::tm t = m_clock.localTime(m_clock.now());
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1,
        t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

void NetTrace::append(const std::string& text) const
{
    // A trace that cannot be written is lost silently, as a diagnostic trace should be.
    if (const auto file = platform::fileSystem().openForAppend(m_file))
        file->write(std::as_bytes(std::span(text.data(), text.size())));
}

} // namespace net
