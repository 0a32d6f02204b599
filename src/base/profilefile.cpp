/*
 * Implements the profile file by reading every line afresh on each call and classifying lines with
 * sectionOf (a bracketed header) and entryOf (a key=value pair). text tracks whether the current
 * section matches and returns the first matching key; integer builds on text. write edits the line
 * list in memory, writes it to the path with ".new" appended, then renames that over the original.
 */
#include "base/profilefile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <vector>

namespace base {

namespace {

// Lines longer than this are not profile lines; they are kept when writing but never read.
constexpr std::size_t MaxLine = 4096;

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // A trailing '\r' is stripped too, since lines are read in binary mode and a CRLF file leaves
    // it at the end of each line.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> readLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The section a line opens, if it opens one.
std::optional<std::string_view> sectionOf(std::string_view line)
{
    const std::string_view text = trimmed(line);
    if (!text.starts_with('['))
        return std::nullopt;
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    // The name is what stands between the '[' and the first ']', trimmed; anything after the ']'
    // is ignored.
    return trimmed(text.substr(1, close - 1));
}

// The key of a "key=value" line and where its value starts.
std::optional<std::pair<std::string_view, std::string_view>> entryOf(std::string_view line)
{
    if (line.size() > MaxLine)
        return std::nullopt;
    const std::string_view text = trimmed(line);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || text.starts_with(';'))
        return std::nullopt;
    return std::pair { trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1)) };
}

} // namespace

std::string ProfileFile::text(std::string_view section, std::string_view key, std::string_view fallback) const
{
    bool inSection = false;
    for (const std::string& line : readLines(m_path)) {
        if (const auto name = sectionOf(line)) {
            inSection = equalsNoCase(*name, section);
        } else if (inSection) {
            const auto entry = entryOf(line);
            if (!entry || !equalsNoCase(entry->first, key))
                continue;
            std::string_view value = entry->second;
            // One pair of matching quotes around the whole value is removed: 'a b' gives a b,
            // while 'a b" is kept as it is.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
    }
    return std::string(fallback);
}

long ProfileFile::integer(std::string_view section, std::string_view key, long fallback) const
{
    // A value cannot hold a NUL, so this marks a missing key.
    const std::string value = text(section, key, std::string_view("\0", 1));
    if (value == std::string_view("\0", 1))
        return fallback;
    std::size_t at = 0;
    const bool negative = !value.empty() && value[0] == '-';
    if (!value.empty() && (value[0] == '-' || value[0] == '+'))
        at = 1;
    long number = 0;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
        // Stops before a further digit could push the number past 2147483647, so a long digit
        // string yields only its leading digits: "99999999999" gives 999999999.
        if (number > (2147483647L - 9) / 10)
            break;
        number = number * 10 + (value[at] - '0');
    }
    return negative ? -number : number;
}

bool ProfileFile::write(std::string_view section, std::string_view key, std::string_view value) const
{
    std::string clean(value);
    std::ranges::replace_if(clean, [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    const std::string entry = std::string(key) + "=" + clean;

    std::vector<std::string> lines = readLines(m_path);
    std::optional<std::size_t> sectionEnd; // one past the last non-empty line of the section
    bool inSection = false;
    bool written = false;
    for (std::size_t i = 0; i < lines.size() && !written; ++i) {
        if (const auto name = sectionOf(lines[i])) {
            // The next section header ends the search, so a later section with the same name is
            // never looked at by write.
            if (inSection)
                break;
            inSection = equalsNoCase(*name, section);
            // sectionEnd starts just after the header, so a key added to a section with no entries
            // goes right below it.
            if (inSection)
                sectionEnd = i + 1;
        } else if (inSection) {
            const auto found = entryOf(lines[i]);
            if (found && equalsNoCase(found->first, key)) {
                lines[i] = entry;
                written = true;
            } else if (!trimmed(lines[i]).empty()) {
                // Blank lines after the last entry are not counted, so a new key goes before the
                // blank lines that separate sections.
                sectionEnd = i + 1;
            }
        }
    }
    if (!written) {
        if (sectionEnd) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), entry);
        } else {
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(entry);
        }
    }

    std::filesystem::path temporary = m_path;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            out << line << '\n';
        out.flush();
        // A failed write or flush returns false before the rename, so the original file stays as
        // it was.
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, m_path, error);
    return !error;
}

} // namespace base
