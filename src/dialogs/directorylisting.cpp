/*
 * Presents a CallerDirectory as list rows, in the directory's own order or sorted by folded name,
 * without copying entries. The name order is a vector of directory indices that sync rebuilds
 * whenever the directory's revision differs from the recorded one. Row-based methods reach entries
 * through directoryIndex, which calls sync first. Lines are formatted on demand, and search folds
 * the typed text once before comparing it with folded numbers and names.
 */
#include "dialogs/directorylisting.h"

#include "base/foldcase.h"
#include "base/textformat.h"
#include "callerdata/arealookup.h"
#include "callerdata/callerdirectory.h"

#include <algorithm>

namespace dialogs {

namespace {

// Notes show at most this many characters of their first part.
constexpr std::size_t NotesShown = 79;

// Only the first argument is folded here, so the second must already be folded, as search's text
// is. Lengths must match for a true result.
bool sameFolded(std::string_view text, std::string_view folded)
{
    return std::equal(text.begin(), text.end(), folded.begin(), folded.end(), [](char a, char b) {
        return base::foldCase(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
    });
}

bool beginsFolded(std::string_view text, std::string_view folded)
{
    return text.size() >= folded.size() && sameFolded(text.substr(0, folded.size()), folded);
}

// Tries every start position in turn; an empty folded text matches at position 0.
bool containsFolded(std::string_view text, std::string_view folded)
{
    if (folded.size() > text.size())
        return false;
    for (std::size_t at = 0; at + folded.size() <= text.size(); ++at) {
        if (sameFolded(text.substr(at, folded.size()), folded))
            return true;
    }
    return false;
}

bool lessByName(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return base::foldCase(static_cast<unsigned char>(x)) < base::foldCase(static_cast<unsigned char>(y));
    });
}

// Widths for the number, reject mark, name and notes columns. For example, the large layout on a
// wide screen pads the number to 27 and the name to 24 characters.
const char* lineFormat(const DirectoryListing::Layout& layout)
{
    if (layout.largeLayout)
        return layout.wideScreen ? "%-27s%s %-24s %s" : "%-23s%s %-24s %s";
    return layout.wideScreen ? "%-20s%s %-20s %s" : "%-16s%s %-20s %s";
}

} // namespace

DirectoryListing::DirectoryListing(callerdata::CallerDirectory& directory,
    const callerdata::AreaLookup& areas, Layout layout, SortKey sortKey)
    : m_directory(directory)
    , m_areas(areas)
    , m_layout(layout)
    , m_sortKey(sortKey)
    , m_revision(directory.revision() + 1)
{
    // m_revision was set one past the directory's revision, so this sync sees a mismatch and
    // builds the order.
    sync();
}

void DirectoryListing::sort(SortKey key)
{
    m_sortKey = key;
    m_revision = m_directory.revision() + 1;
    sync();
}

void DirectoryListing::sync() const
{
    if (m_revision == m_directory.revision())
        return;
    m_revision = m_directory.revision();
    m_order.clear();
    if (m_sortKey == SortKey::Number)
        return;
    // The first eight folded bytes of every name, packed so that comparing two keys compares
    // those bytes: most comparisons of the sort end there, without touching the records.
    struct Key {
        std::uint64_t prefix;
        std::uint32_t index;
    };
    std::vector<Key> keys(m_directory.count());
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        const std::string_view name = m_directory.entry(i).name();
        std::uint64_t prefix = 0;
        // Byte 0 lands in the top bits and names shorter than eight bytes pad with zeros. So "Al"
        // already sorts before "Alb" by prefix alone.
        for (std::size_t at = 0; at < 8; ++at)
            prefix = (prefix << 8)
                | (at < name.size() ? base::foldCase(static_cast<unsigned char>(name[at])) : 0u);
        keys[i] = { prefix, i };
    }
    // Entries of the same name stay in number order.
    std::sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
        // Only when the first eight folded bytes tie does the comparator fall back to the full
        // folded names and then to the index, which keeps the order strict and weak.
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const std::string_view nameA = m_directory.entry(a.index).name();
        const std::string_view nameB = m_directory.entry(b.index).name();
        if (lessByName(nameA, nameB))
            return true;
        if (lessByName(nameB, nameA))
            return false;
        return a.index < b.index;
    });
    m_order.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        m_order[i] = keys[i].index;
}

int DirectoryListing::lineCount() const
{
    return static_cast<int>(m_directory.count());
}

std::size_t DirectoryListing::directoryIndex(int row) const
{
    sync();
    const auto index = static_cast<std::size_t>(row);
    return m_order.empty() ? index : m_order[index];
}

int DirectoryListing::rowOf(std::size_t directoryIndex) const
{
    sync();
    if (directoryIndex >= m_directory.count())
        return -1;
    if (m_order.empty())
        return static_cast<int>(directoryIndex);
    const auto it = std::find(m_order.begin(), m_order.end(), directoryIndex);
    return static_cast<int>(it - m_order.begin());
}

const callerdata::CallerEntry& DirectoryListing::entry(int row) const
{
    return m_directory.entry(directoryIndex(row));
}

std::string DirectoryListing::numberColumn(std::string_view number) const
{
    if (!m_layout.areaCodeInParentheses)
        return std::string(number);
    // The prefix is capped at the number's length so the substr calls stay in range. With no known
    // prefix the number is shown as it is.
    const std::size_t prefix = std::min(m_areas.Find(number).prefixLength(), number.size());
    if (prefix == 0)
        return std::string(number);
    // Pads short prefixes so the rest lines up. For example, a 3-character prefix in 030123 gives
    // "(030)  123", and five or more characters get no blank.
    const std::size_t blanks = prefix <= 3 ? 2 : (prefix == 4 ? 1 : 0);
    std::string column = "(";
    column += number.substr(0, prefix);
    column += ')';
    column.append(blanks, ' ');
    column += number.substr(prefix);
    return column;
}

std::string DirectoryListing::line(int row) const
{
    if (row < 0 || row >= lineCount())
        return {};
    const callerdata::CallerEntry& e = entry(row);
    std::string notes(e.notes().substr(0, NotesShown));
    // Notes are cut to 79 characters first, then each CRLF becomes two blanks. The text keeps its
    // length and stays on one row.
    for (std::size_t at = notes.find("\r\n"); at != std::string::npos; at = notes.find("\r\n", at + 2))
        notes.replace(at, 2, "  ");
    const std::string number = numberColumn(e.number());
    return base::formatText(lineFormat(m_layout),
        { std::string_view(number), std::string_view(e.Reject != 0 ? "X" : " "), e.name(),
            std::string_view(notes) });
}

int DirectoryListing::find(std::string_view number, std::string_view name) const
{
    for (int row = 0; row < lineCount(); ++row) {
        const callerdata::CallerEntry& e = entry(row);
        if (e.number() == number && e.name() == name)
            return row;
    }
    return -1;
}

int DirectoryListing::lastWithNumber(std::string_view number) const
{
    // Scans from the end, so the last matching row in the current order wins.
    for (int row = lineCount() - 1; row >= 0; --row) {
        if (entry(row).number() == number)
            return row;
    }
    return -1;
}

std::optional<DirectoryListing::Hit> DirectoryListing::search(std::string_view text, int from) const
{
    if (text.empty() || text == "*")
        return std::nullopt;
    const bool anywhere = text.front() == '*';
    std::string folded(anywhere ? text.substr(1) : text);
    for (char& c : folded)
        c = static_cast<char>(base::foldCase(static_cast<unsigned char>(c)));
    // A negative start begins at row 0. Each row is tested by number before name, so a text
    // matching both reports By::Number.
    for (int row = std::max(from, 0); row < lineCount(); ++row) {
        const callerdata::CallerEntry& e = entry(row);
        const bool byNumber
            = anywhere ? containsFolded(e.number(), folded) : beginsFolded(e.number(), folded);
        if (byNumber)
            return Hit { row, Hit::By::Number };
        const bool byName = anywhere ? containsFolded(e.name(), folded) : beginsFolded(e.name(), folded);
        if (byName)
            return Hit { row, Hit::By::Name };
    }
    return std::nullopt;
}

} // namespace dialogs
