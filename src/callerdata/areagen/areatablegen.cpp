// Builds the two area-code tables of the program from the lists in data/ at build time.
//
//   areatablegen MOBILE.csv AREA.csv COUNTRY.csv OUT.cpp
//
// Input: UTF-8 text, one "prefix;name" (mobile, country) or "prefix;name;active" (area) per line,
// lines beginning with '#' are comments. Output: a C++ source that defines AreaCodeTable() and
// CountryCodeTable() as arrays of 28-byte records (a zero-terminated prefix of at most five digits
// in bytes 0-5, a zero-terminated name of at most 21 Windows-1252 characters in bytes 6-27),
// each table sorted byte-wise by prefix.
//
// Place names are written without umlauts (ae, oe, ue, ss), as the call display has always shown
// them; country names keep theirs as Windows-1252 bytes. Any line that does not fit ends the
// build with a message that names the file and line, so a damaged list never becomes a table.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxPrefix = 5;
constexpr size_t kMaxName = 21;

enum class Umlauts { Transliterate, Keep };

struct Transliteration {
    char32_t from;
    const char* to;
};
constexpr Transliteration kUmlauts[] = {
    { U'\u00E4', "ae" },
    { U'\u00F6', "oe" },
    { U'\u00FC', "ue" },
    { U'\u00DF', "ss" },
    { U'\u00C4', "Ae" },
    { U'\u00D6', "Oe" },
    { U'\u00DC', "Ue" },
};

struct Row {
    std::string prefix;
    std::string name; // Windows-1252 bytes
};

struct Failure {
    std::string message;
};

// The Unicode characters of Windows-1252 that lie outside Latin-1 (bytes 0x80-0x9F).
const std::map<char32_t, unsigned char>& cp1252Specials()
{
    static const std::map<char32_t, unsigned char> table {
        { 0x20AC, 0x80 },
        { 0x201A, 0x82 },
        { 0x0192, 0x83 },
        { 0x201E, 0x84 },
        { 0x2026, 0x85 },
        { 0x2020, 0x86 },
        { 0x2021, 0x87 },
        { 0x02C6, 0x88 },
        { 0x2030, 0x89 },
        { 0x0160, 0x8A },
        { 0x2039, 0x8B },
        { 0x0152, 0x8C },
        { 0x017D, 0x8E },
        { 0x2018, 0x91 },
        { 0x2019, 0x92 },
        { 0x201C, 0x93 },
        { 0x201D, 0x94 },
        { 0x2022, 0x95 },
        { 0x2013, 0x96 },
        { 0x2014, 0x97 },
        { 0x02DC, 0x98 },
        { 0x2122, 0x99 },
        { 0x0161, 0x9A },
        { 0x203A, 0x9B },
        { 0x0153, 0x9C },
        { 0x017E, 0x9E },
        { 0x0178, 0x9F },
    };
    return table;
}

std::optional<std::vector<char32_t>> decodeUtf8(const std::string& text)
{
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07u;
        } else {
            return std::nullopt;
        }
        if (text.size() - i < length)
            return std::nullopt;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            value = (value << 6) | (next & 0x3Fu);
        }
        out.push_back(value);
        i += length;
    }
    return out;
}

std::string toWindows1252(const std::string& utf8, Umlauts umlauts)
{
    const auto chars = decodeUtf8(utf8);
    if (!chars)
        throw Failure { "not UTF-8" };
    std::string out;
    for (char32_t c : *chars) {
        if (umlauts == Umlauts::Transliterate) {
            const auto replacement = std::find_if(std::begin(kUmlauts), std::end(kUmlauts),
                [c](const Transliteration& t) { return t.from == c; });
            if (replacement != std::end(kUmlauts)) {
                out += replacement->to;
                continue;
            }
        }
        if (c < 0x20 || c == 0x7F)
            throw Failure { "control character in name" };
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        const auto special = cp1252Specials().find(c);
        if (special == cp1252Specials().end())
            throw Failure { "character outside Windows-1252" };
        out += static_cast<char>(special->second);
    }
    return out;
}

std::vector<std::string> split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, separator))
        fields.push_back(field);
    if (!line.empty() && line.back() == separator)
        fields.emplace_back();
    return fields;
}

// Reads one list. `withActiveColumn` lists have a third column; only rows marked 1 are taken.
void readList(const std::string& path, bool withActiveColumn, Umlauts umlauts, std::vector<Row>& rows)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Failure { path + ": cannot be read" };
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        try {
            const auto fields = split(line, ';');
            if (fields.size() != (withActiveColumn ? 3u : 2u))
                throw Failure { "wrong number of columns" };
            const std::string& prefix = fields[0];
            if (prefix.empty() || prefix.size() > kMaxPrefix
                || !std::all_of(prefix.begin(), prefix.end(), [](char c) { return c >= '0' && c <= '9'; }))
                throw Failure { "prefix is not one to five digits" };
            if (withActiveColumn && fields[2] != "1" && fields[2] != "0")
                throw Failure { "active column is neither 0 nor 1" };
            std::string name = toWindows1252(fields[1], umlauts);
            if (name.empty())
                throw Failure { "empty name" };
            if (withActiveColumn && fields[2] == "0")
                continue;
            // The record has room for 21 characters; longer names are cut, as they always were.
            if (name.size() > kMaxName)
                name.resize(kMaxName);
            rows.push_back({ prefix, name });
        } catch (const Failure& failure) {
            throw Failure { path + ":" + std::to_string(lineNumber) + ": " + failure.message };
        }
    }
}

void sortAndCheck(std::vector<Row>& rows, const std::string& what)
{
    std::stable_sort(
        rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.prefix < b.prefix; });
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].prefix == rows[i - 1].prefix)
            throw Failure { what + ": prefix " + rows[i].prefix + " is listed twice" };
    }
}

// One record as a string literal of its first 27 bytes; the literal's terminator is the 28th,
// which is always zero because a name has at most 21 characters. Printable ASCII stands as it
// is, every other byte as a three-digit octal escape, which can never run into the character
// after it.
void writeRecord(std::ostream& out, const Row& row)
{
    std::string bytes(27, '\0');
    std::copy(row.prefix.begin(), row.prefix.end(), bytes.begin());
    std::copy(row.name.begin(), row.name.end(), bytes.begin() + 6);
    out << "    { \"";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '?') {
            out << c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            out << escape;
        }
    }
    out << "\" }, // " << row.prefix << "\n";
}

// A table as an array of records (one literal each, as no compiler has to take a single literal
// of this size), and the function that hands out its bytes.
void writeTable(std::ostream& out, const std::string& name, const std::vector<Row>& rows)
{
    out << "const Record k" << name << "[] = {\n";
    for (const Row& row : rows)
        writeRecord(out, row);
    if (rows.empty())
        out << "    {},\n";
    out << "};\n\n"
        << "} // namespace\n\n"
        << "std::span<const char> " << name << "()\n"
        << "{\n"
        << "    return { reinterpret_cast<const char*>(k" << name << "), " << rows.size()
        << " * sizeof(Record) };\n"
        << "}\n\n"
        << "namespace {\n\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: areatablegen MOBILE.csv AREA.csv COUNTRY.csv OUT.cpp\n";
        return 2;
    }
    try {
        std::vector<Row> area;
        readList(argv[1], false, Umlauts::Transliterate, area);
        readList(argv[2], true, Umlauts::Transliterate, area);
        sortAndCheck(area, "area codes");
        std::vector<Row> country;
        readList(argv[3], false, Umlauts::Keep, country);
        sortAndCheck(country, "country codes");

        std::ostringstream out;
        out << "// Generated by areatablegen from the lists in data/; do not edit.\n"
               "// "
            << area.size() << " area codes, " << country.size()
            << " country codes, 28 bytes a record.\n\n"
               "#include \"callerdata/arealookup.h\"\n\n"
               "namespace callerdata {\n\nnamespace {\n\n"
               "struct Record {\n    char bytes[28];\n};\n"
               "static_assert(sizeof(Record) == 28);\n\n";
        writeTable(out, "AreaCodeTable", area);
        writeTable(out, "CountryCodeTable", country);
        out << "} // namespace\n\n} // namespace callerdata\n";

        const std::string text = out.str();
        std::ofstream file(argv[4], std::ios::binary | std::ios::trunc);
        file << text;
        if (!file)
            throw Failure { std::string(argv[4]) + ": cannot be written" };
    } catch (const Failure& failure) {
        std::cerr << "areatablegen: " << failure.message << "\n";
        return 1;
    }
    return 0;
}
