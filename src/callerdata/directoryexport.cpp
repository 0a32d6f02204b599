#include "callerdata/directoryexport.h"

#include "callerdata/linefile.h"

#include <charconv>
#include <cstdint>
#include <span>

namespace callerdata {

namespace {

template <typename Integer> void appendNumber(std::string& out, Integer value)
{
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, end);
}

// The notes on one line: each line break as '\' 'n'. A CR LF is one break; a CR or LF alone
// (notes that came from another program) counts as one as well, because written as it stands
// it would end the line and turn the rest of the notes into a line of its own on import.
void appendNotes(std::string& out, std::string_view notes)
{
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const char c = notes[i];
        if (c == '\r' || c == '\n') {
            out += "\\n";
            if (c == '\r' && i + 1 < notes.size() && notes[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
}

} // namespace

void DirectoryExport::AppendLine(std::string& out, const CallerEntry& entry)
{
    // The same text as printf's "%s;%s;%d;%d;%d;" and "%ld;%ld;%ld;%s\r\n" would give, made
    // without a format string: a large directory is written in a fraction of the time.
    out += entry.number();
    out += ';';
    out += entry.name();
    out += ';';
    appendNumber(out, static_cast<std::int16_t>(entry.Service));
    out += ';';
    appendNumber(out, static_cast<std::int16_t>(entry.Reject));
    out += ';';
    appendNumber(out, static_cast<std::int16_t>(entry.AddService));
    out += ';';
    appendNumber(out, static_cast<std::uint32_t>(entry.PreviousCall));
    out += ';';
    appendNumber(out, static_cast<std::uint32_t>(entry.LastCall));
    out += ';';
    appendNumber(out, static_cast<std::uint32_t>(entry.CallCount));
    out += ';';
    appendNotes(out, entry.notes());
    out += "\r\n";
}

std::optional<std::size_t> DirectoryExport::ExportCsv(
    const CallerDirectory& directory, const std::filesystem::path& path, std::string_view unknownName)
{
    const std::string_view placeholder = unknownName.substr(0, PlaceholderPrefixLength);
    std::string text;
    // About 60 bytes for an entry without notes.
    text.reserve(directory.count() * 64);
    for (std::size_t i = 0; i < directory.count(); ++i) {
        const CallerEntry& entry = directory.entry(i);
        if (!placeholder.empty() && entry.name().starts_with(placeholder))
            continue;
        AppendLine(text, entry);
    }
    if (!LineFile::ReplaceWhole(path, std::as_bytes(std::span(text.data(), text.size()))))
        return std::nullopt;
    return directory.count();
}

} // namespace callerdata
