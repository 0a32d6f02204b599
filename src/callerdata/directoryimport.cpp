#include "callerdata/directoryimport.h"

#include "base/fixedtext.h"
#include "callerdata/linefile.h"

#include <algorithm>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace callerdata {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal field as atol reads it: blanks, a sign, then digits up to the first other
// character; no digits give 0. The value saturates far beyond 32 bits, and the caller keeps
// the low bits its field has, as a C assignment to a narrower integer does.
std::int64_t decimalField(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    constexpr std::int64_t Limit = std::int64_t { 1 } << 40;
    std::int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        if (value < Limit)
            value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

std::int16_t field16(std::string_view text)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(decimalField(text) & 0xFFFF));
}

std::uint32_t field32(std::string_view text)
{
    return static_cast<std::uint32_t>(decimalField(text) & 0xFFFFFFFF);
}

// The notes with each '\' 'n' made a CR LF, cut to what the field holds; a line break that
// would not fit whole is left out.
std::string notesText(std::string_view text)
{
    std::string notes;
    for (std::size_t i = 0; i < text.size() && notes.size() < DirectoryImport::NotesLength; ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            if (notes.size() + 2 > DirectoryImport::NotesLength)
                break;
            notes += "\r\n";
            ++i;
        } else {
            notes += text[i];
        }
    }
    return notes;
}

bool sortedByNumber(const CallerDirectory& directory)
{
    for (std::size_t i = 1; i < directory.count(); ++i) {
        if (directory.entry(i - 1).number() > directory.entry(i).number())
            return false;
    }
    return true;
}

// Splits the file's bytes into lines as they come, block by block: a line ends at LF, CR or
// CR LF. A line longer than MaxLineLength is handed on as overlong, without its bytes.
class LineSplitter {
public:
    // Takes the next block; `onLine(line, overlong)` returns false to end the reading. Returns
    // false once reading has ended.
    template <typename OnLine> bool feed(std::string_view block, OnLine&& onLine)
    {
        std::size_t start = 0;
        if (m_afterCr && !block.empty() && block[0] == '\n')
            start = 1;
        m_afterCr = false;
        while (start < block.size()) {
            std::size_t end = start;
            while (end < block.size() && block[end] != '\n' && block[end] != '\r')
                ++end;
            const std::string_view piece = block.substr(start, end - start);
            if (end == block.size()) {
                keep(piece);
                return true;
            }
            if (!lineEnds(piece, onLine))
                return false;
            start = end + 1;
            if (block[end] == '\r') {
                if (start < block.size() && block[start] == '\n')
                    ++start;
                else if (start == block.size())
                    m_afterCr = true;
            }
        }
        return true;
    }

    // The last line of a file that does not end with a line end.
    template <typename OnLine> void finish(OnLine&& onLine)
    {
        if (!m_pending.empty() || m_overlong)
            lineEnds({}, onLine);
    }

private:
    void keep(std::string_view piece)
    {
        if (m_overlong)
            return;
        if (m_pending.size() + piece.size() > DirectoryImport::MaxLineLength) {
            m_overlong = true;
            m_pending.clear();
        } else {
            m_pending.append(piece);
        }
    }

    template <typename OnLine> bool lineEnds(std::string_view piece, OnLine& onLine)
    {
        bool goOn;
        if (m_overlong || m_pending.size() + piece.size() > DirectoryImport::MaxLineLength) {
            goOn = onLine(std::string_view {}, true);
        } else if (m_pending.empty()) {
            goOn = onLine(piece, false);
        } else {
            m_pending.append(piece);
            goOn = onLine(std::string_view(m_pending), false);
        }
        m_pending.clear();
        m_overlong = false;
        return goOn;
    }

    std::string m_pending;
    bool m_overlong = false;
    bool m_afterCr = false;
};

} // namespace

std::optional<CallerEntry> DirectoryImport::ParseLine(std::string_view line)
{
    char separator = '|';
    std::size_t first = line.find(separator);
    if (first == std::string_view::npos) {
        separator = ';';
        first = line.find(separator);
    }
    if (first == std::string_view::npos)
        return std::nullopt;

    std::string number;
    std::size_t digits = 0;
    for (char c : line.substr(0, first)) {
        if (number.size() >= NumberLength)
            break;
        if (isDigit(c)) {
            number += c;
            ++digits;
        } else if (c == '*') {
            number += c;
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    // The limit holds for the number with its leading "0" too: a number one longer would be
    // cut to a different one when the exported file is imported again.
    if (digits > LocalNumberDigits && number[0] != '0') {
        number = "0" + number;
        number.resize(std::min(number.size(), NumberLength));
    }

    std::string_view rest = line.substr(first + 1);
    std::size_t next = rest.find(separator);
    const std::string_view name = rest.substr(0, std::min(next, NameLength));
    if (name.empty())
        return std::nullopt;

    CallerEntry entry {};
    base::setFixedText(entry.Number, number);
    base::setFixedText(entry.Name, name);
    if (number.find('*') != std::string::npos)
        entry.Flags = CallerEntry::WildcardFlag;

    // The fields after the name, each read only when the separator before it is there.
    using Setter = void (*)(CallerEntry&, std::string_view);
    static constexpr Setter Numbers[] = {
        [](CallerEntry& e, std::string_view t) { e.Service = field16(t); },
        [](CallerEntry& e, std::string_view t) { e.Reject = field16(t); },
        [](CallerEntry& e, std::string_view t) { e.AddService = field16(t); },
        [](CallerEntry& e, std::string_view t) { e.PreviousCall = field32(t); },
        [](CallerEntry& e, std::string_view t) { e.LastCall = field32(t); },
        [](CallerEntry& e, std::string_view t) { e.CallCount = field32(t); },
    };
    for (Setter set : Numbers) {
        if (next == std::string_view::npos)
            return entry;
        rest = rest.substr(next + 1);
        next = rest.find(separator);
        set(entry, rest.substr(0, next));
    }
    if (next != std::string_view::npos)
        base::setFixedText(entry.Notes, notesText(rest.substr(next + 1)));
    return entry;
}

DirectoryImport::Result DirectoryImport::ImportText(
    CallerDirectory& directory, const std::filesystem::path& path, const Progress& progress)
{
    Result result;
    LineFile file;
    if (!file.Open(path, LineFile::Mode::Read))
        return result;
    result.opened = true;

    std::error_code error;
    const std::uint64_t total = std::filesystem::file_size(path, error);
    std::uint64_t done = 0;

    auto onLine = [&](std::string_view line, bool overlong) {
        if (overlong) {
            ++result.skipped;
            return true;
        }
        // The first empty line ends the list.
        if (line.empty())
            return false;
        const std::optional<CallerEntry> entry = ParseLine(line);
        if (entry && directory.AddOrReplace(*entry) >= 0)
            ++result.taken;
        else
            ++result.skipped;
        return true;
    };

    LineSplitter lines;
    std::vector<char> block(BlockSize);
    for (;;) {
        const std::size_t got = file.Read(std::as_writable_bytes(std::span(block)));
        if (got == 0) {
            lines.finish(onLine);
            break;
        }
        done += got;
        const bool goOn = lines.feed(std::string_view(block.data(), got), onLine);
        if (progress)
            progress(goOn ? done : total, total);
        if (!goOn)
            break;
    }

    if (result.taken > 0) {
        // AddOrReplace keeps the list in order, so the sort has work only in a directory that
        // was out of order before; a sort of 100 000 sorted entries would take longer than
        // the whole import otherwise.
        if (!sortedByNumber(directory))
            directory.SortByNumber();
        directory.SaveDirectory();
    }
    return result;
}

} // namespace callerdata
