/*
 * Parses a directory program's result file into entries. Read splits the file into lines, skips
 * the header and rejects damaged input as a whole. fields cuts a line at ';' and strips each
 * field's fixed-width tag, and joined merges the two halves of the street and the place.
 */
#include "cdlookup/cdresultreader.h"

#include "base/textformat.h"
#include "base/windows1252.h"

namespace cdlookup {

namespace {

// Either part may be empty: "Hauptstr." and "12" give "Hauptstr. 12", and "" with "12" gives "12".
std::string joined(std::string_view a, std::string_view b)
{
    if (a.empty() || b.empty())
        return std::string(a.empty() ? b : a);
    return std::string(a) + " " + std::string(b);
}

// The ten fields of a line without their tags; none when the line has fewer.
std::optional<std::array<std::string_view, 10>> fields(std::string_view line)
{
    std::array<std::string_view, 10> values;
    std::size_t start = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A start past the end means the previous field had no ';' after it. With "a;b", the third
        // field finds start 4 beyond size 3, so the line has too few fields; fields beyond the
        // tenth are ignored.
        if (start > line.size())
            return std::nullopt;
        const std::size_t semicolon = line.find(';', start);
        std::string_view field
            = line.substr(start, semicolon == std::string_view::npos ? line.npos : semicolon - start);
        // A field shorter than its tag has no value.
        field.remove_prefix(std::min(field.size(), CdResultReader::TagWidths[i]));
        values[i] = field;
        // size + 1 marks that no separator is left, whereas a trailing ';' leaves start at size,
        // so the next field is empty rather than missing.
        start = semicolon == std::string_view::npos ? line.size() + 1 : semicolon + 1;
    }
    return values;
}

} // namespace

std::optional<std::vector<CdResultEntry>> CdResultReader::Read(
    std::string_view file, const PhoneFormats& formats, Charset charset)
{
    // The size and zero-byte checks run on the whole file before any line is looked at.
    if (file.size() > MaxFileSize || file.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::vector<CdResultEntry> entries;
    bool header = true;
    std::size_t pos = 0;
    while (pos < file.size()) {
        std::size_t end = file.find('\n', pos);
        if (end == std::string_view::npos)
            end = file.size();
        std::string_view line = file.substr(pos, end - pos);
        pos = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // The length is checked on the raw bytes and before the header is skipped, so an overlong
        // header also damages the file.
        if (line.size() > MaxLineLength)
            return std::nullopt;
        if (header) {
            header = false;
            continue;
        }
        // An "ERROR" line ends reading but keeps the entries gathered so far; right after the
        // header it gives an empty list, not none.
        if (line.starts_with("ERROR"))
            break;
        std::string converted;
        // The code page 850 conversion happens after the length check, which therefore counts the
        // bytes as the program wrote them.
        if (charset == Charset::Oem) {
            converted = base::windows1252FromCp850(line);
            line = converted;
        }
        const auto values = fields(line);
        if (!values)
            continue;
        const auto& v = *values;
        CdResultEntry entry;
        entry.field1 = v[0];
        entry.field2 = v[1];
        entry.field3 = v[2];
        entry.street = joined(v[3], v[4]);
        entry.place = joined(v[5], v[6]);
        // Field 8 picks the form: empty gives "0201-123456", the fax kind gives "Fax:
        // 0201-123457", and any other kind, such as "Mobil", gives "(Mobil)0171-1234567".
        if (v[7].empty())
            entry.phone = base::formatText(formats.plain, { v[8], v[9] });
        else if (v[7] == formats.faxKind)
            entry.phone = base::formatText(formats.fax, { v[8], v[9] });
        else
            entry.phone = base::formatText(formats.withKind, { v[7], v[8], v[9] });
        entries.push_back(std::move(entry));
    }
    // Still at the header only when the file held no line at all (an empty file); a lone line end
    // already counts as the header.
    if (header)
        return std::nullopt;
    return entries;
}

} // namespace cdlookup
