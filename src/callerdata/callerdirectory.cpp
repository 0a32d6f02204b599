#include "callerdata/callerdirectory.h"

#include "base/bytereader.h"
#include "callerdata/linefile.h"
#include "platform/messagebox.h"
#include "platform/programdirectory.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace callerdata {

namespace {

// Blocks in which the file is read: 50 records of versions 2 and 3, 200 of version 1.
constexpr std::size_t BlockSize = 16500;
constexpr std::size_t Version1BlockSize = 12400;

// The key of the directory's order: the number, byte-wise, inside its 24-byte field.
constexpr SortKey ByNumber { SortKey::Order::Ascending, 0, SortKey::Type::String,
    sizeof(CallerEntry::Number) };

// The strings of the write warning and its caption.
constexpr int WriteWarningFirstLine = 2430;
constexpr std::array<int, 3> WriteWarningRest = { 2401, 2402, 2403 };
constexpr int ErrorCaption = 107;

bool beginsWithDigit(std::string_view text)
{
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

std::string_view untilZero(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

template <std::size_t N> void terminate(char (&field)[N])
{
    field[N - 1] = '\0';
}

// A record as the directory keeps it: texts terminated inside their fields, and the
// wildcard flag set exactly when the number holds a '*'.
CallerEntry normalised(const CallerEntry& record)
{
    CallerEntry entry = record;
    terminate(entry.Number);
    terminate(entry.Name);
    terminate(entry.Notes);
    if (entry.number().find('*') != std::string_view::npos)
        entry.Flags = entry.Flags | CallerEntry::WildcardFlag;
    else
        entry.Flags = entry.Flags & ~CallerEntry::WildcardFlag;
    return entry;
}

// The file's bytes as the bounded reader takes them.
std::span<const std::uint8_t> asBytes(std::span<const std::byte> bytes)
{
    return { reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() };
}

const std::byte* asRecord(std::span<const std::uint8_t> bytes)
{
    return reinterpret_cast<const std::byte*>(bytes.data());
}

} // namespace

CallerDirectory::CallerDirectory()
    : CallerDirectory(platform::programDirectory())
{
}

CallerDirectory::CallerDirectory(std::filesystem::path directory)
    : m_directory(std::move(directory))
{
    load();
}

void CallerDirectory::load()
{
    LineFile file;
    std::filesystem::path path = m_directory / FileName;
    if (!file.Open(path, LineFile::Mode::Read)) {
        path = m_directory / OldFileName;
        if (!file.Open(path, LineFile::Mode::Read))
            return;
    }

    std::array<std::byte, 4> versionBytes {};
    if (file.Read(versionBytes) != versionBytes.size())
        return;
    const std::uint32_t version = base::ByteReader(asBytes(versionBytes)).u32();
    std::size_t recordSize = CallerEntry::Size;
    std::size_t blockSize = BlockSize;
    if (version == 1) {
        recordSize = CallerEntry::Version1Size;
        blockSize = Version1BlockSize;
    } else if (version != 2 && version != 3) {
        // Not a directory this program can read: it loads nothing, and the file is put aside
        // before it would first be overwritten, so that whatever it holds is not destroyed.
        m_unreadableFile = path;
        return;
    }

    // Whole records only; a partial record at the end of the file is dropped. A current file is
    // trusted to be flagged, so its patterns are indexed as the records come in (while they are
    // still in the cache); it is also expected to be sorted, which is checked on the way.
    std::vector<std::byte> block(blockSize);
    const CallerEntry* previous = nullptr;
    bool sorted = true;
    for (;;) {
        const std::size_t got = file.Read(block);
        base::ByteReader records(asBytes(std::span(block).first(got)));
        while (records.remaining() >= recordSize) {
            const CallerEntry& e = appendLoaded(asRecord(records.bytes(recordSize)), recordSize, version);
            if (version == 3) {
                if (previous && std::strncmp(previous->Number, e.Number, sizeof(e.Number)) > 0)
                    sorted = false;
                if (e.isWildcard())
                    addPattern(count() - 1);
                previous = &e;
            }
        }
        if (got < blockSize)
            break;
    }
    file.Close();

    if (version == 3) {
        // A file that is not sorted (written by some other tool) is sorted here, or the binary
        // search would miss entries that are there.
        if (!sorted)
            SortByNumber();
        return;
    }

    // An older file: sorted, flagged from the numbers, and written back in the current format
    // under the current name. The wildcard flag means "the number holds a '*'", so a stray flag
    // on a plain number (damaged version 1 data) is cleared: it would make the number a pattern.
    m_entries.Sort({ ByNumber });
    for (std::size_t i = 0; i < count(); ++i) {
        auto& e = m_entries.as<CallerEntry>(i);
        if (e.number().find('*') != std::string_view::npos)
            e.Flags = e.Flags | CallerEntry::WildcardFlag;
        else
            e.Flags = e.Flags & ~CallerEntry::WildcardFlag;
    }
    rebuildPatterns();
    SaveDirectory();
}

const CallerEntry& CallerDirectory::appendLoaded(
    const std::byte* record, std::size_t size, std::uint32_t version)
{
    if (size == CallerEntry::Size) {
        auto* e = static_cast<CallerEntry*>(m_entries.Add(record));
        // Version 2 used the flag bits differently; they are cleared and the wildcard flag is
        // set again from the numbers.
        if (version == 2)
            e->Flags = 0;
        return *e;
    }
    auto* e = static_cast<CallerEntry*>(m_entries.Add(nullptr));
    std::memcpy(e, record, std::min(size, CallerEntry::Size));
    return *e;
}

const CallerEntry* CallerDirectory::FindCaller(std::string_view number, int service, int, Wildcards wildcards)
{
    number = untilZero(number);
    if (!beginsWithDigit(number))
        return nullptr;

    // Binary search; the cursor follows the middle.
    const std::size_t n = count();
    std::ptrdiff_t low = 0;
    std::ptrdiff_t high = static_cast<std::ptrdiff_t>(n) - 1;
    std::size_t cursor = 0;
    int last = 0;
    bool equal = false;
    while (low <= high) {
        std::ptrdiff_t middle = (low + high) / 2;
        cursor = static_cast<std::size_t>(middle);
        last = number.compare(entry(cursor).number());
        if (last < 0) {
            high = middle - 1;
        } else if (last > 0) {
            low = middle + 1;
        } else {
            equal = true;
            break;
        }
    }

    if (equal) {
        // Of all entries with this number, the first (in list order) whose service fits.
        while (cursor > 0 && entry(cursor - 1).number() == number)
            --cursor;
        for (;;) {
            const CallerEntry& e = entry(cursor);
            if (e.Service == 0 || e.Service == service) {
                m_cursor = cursor;
                return &e;
            }
            if (cursor + 1 < n && entry(cursor + 1).number() == number)
                ++cursor;
            else
                break;
        }
    }

    const std::size_t insertion = n == 0 ? 0 : cursor + (last > 0 ? 1 : 0);
    const CallerEntry* pattern = nullptr;
    if (wildcards == Wildcards::Included && n > 0)
        pattern = findPattern(number, service, cursor);
    m_cursor = insertion;
    return pattern;
}

// The pattern that a walk from `from` down to the first entry would meet first: of the pattern
// entries at or before `from` whose prefix begins the number and whose service fits, the one
// with the highest index. Only prefixes of the number can match, so only those are looked up.
const CallerEntry* CallerDirectory::findPattern(std::string_view number, int service, std::size_t from) const
{
    constexpr std::size_t maxPrefix = sizeof(CallerEntry::Number);
    std::size_t best = 0;
    bool found = false;
    for (std::size_t length = 0; length <= std::min(number.size(), maxPrefix); ++length) {
        if ((m_prefixLengths & (1u << length)) == 0)
            continue;
        auto it = m_patterns.find(number.substr(0, length));
        if (it == m_patterns.end())
            continue;
        const auto& indices = it->second;
        for (auto i = std::upper_bound(indices.begin(), indices.end(), from); i != indices.begin();) {
            --i;
            const CallerEntry& e = entry(*i);
            if (e.Service == 0 || e.Service == service) {
                if (!found || *i > best)
                    best = *i;
                found = true;
                break;
            }
        }
    }
    return found ? &entry(best) : nullptr;
}

int CallerDirectory::AddOrReplace(const CallerEntry& record)
{
    CallerEntry e = normalised(record);
    if (e.name().empty() || e.name()[0] == '<' || !beginsWithDigit(e.number()))
        return -1;

    std::size_t index;
    if (FindCaller(e.number(), e.Service, e.AddService, Wildcards::Exact)) {
        index = m_cursor;
        removePattern(index);
        m_entries.as<CallerEntry>(index) = e;
        addPattern(index);
    } else {
        index = m_cursor;
        insertAt(e, index);
    }
    m_cursor = index;
    notifyChanged();
    return static_cast<int>(index);
}

const CallerEntry* CallerDirectory::AssignFromCall(const CallDetails& call, CallOrigin origin)
{
    std::string_view name = untilZero(call.name);
    // The number as the entry can hold it, so that the next call of this caller finds it.
    std::string_view number = untilZero(call.number).substr(0, sizeof(CallerEntry::Number) - 1);
    if (name.empty() || name[0] == '<' || !beginsWithDigit(number))
        return nullptr;

    const CallerEntry* found = FindCaller(number, call.service, call.addService, Wildcards::Included);
    const CallerEntry* result = found;
    if (!found || (found->isWildcard() && found->number() != number)) {
        // Naming a caller that only a pattern matched makes an exact entry beside the pattern.
        CallerEntry e {};
        base::setFixedText(e.Number, number);
        base::setFixedText(e.Name, name);
        if (number.find('*') != std::string_view::npos)
            e.Flags = CallerEntry::WildcardFlag;
        e.Service = call.service;
        e.AddService = call.addService;
        e.Reject = call.autoReject;
        if (origin == CallOrigin::Local) {
            e.CallCount = 1;
            e.PreviousCall = call.callTime;
            e.LastCall = call.callTime;
        }
        std::size_t index = insertAt(e, m_cursor);
        m_cursor = index;
        result = &entry(index);
    } else {
        // The directory owns the record; the const of the search result is for its callers.
        auto& e = const_cast<CallerEntry&>(*found);
        base::setFixedText(e.Name, name);
        e.Reject = call.autoReject;
    }
    notifyChanged();
    return result;
}

void CallerDirectory::RecordCall(const CallerEntry& entry, std::uint32_t callTime)
{
    auto& e = const_cast<CallerEntry&>(entry);
    e.CallCount = e.CallCount + 1;
    e.PreviousCall = e.LastCall;
    e.LastCall = callTime;
    notifyChanged();
}

void CallerDirectory::Append(const CallerEntry& record)
{
    CallerEntry e = normalised(record);
    m_entries.Add(&e);
    addPattern(count() - 1);
    notifyChanged();
}

void CallerDirectory::Remove(std::size_t index)
{
    if (index >= count())
        return;
    removePattern(index);
    m_entries.RemoveAt(index);
    shiftPatterns(index + 1, -1);
    m_cursor = std::min(m_cursor, count());
    notifyChanged();
}

void CallerDirectory::SortByNumber()
{
    m_entries.Sort({ ByNumber });
    rebuildPatterns();
    m_cursor = 0;
    ++m_revision;
}

std::size_t CallerDirectory::insertAt(const CallerEntry& record, std::size_t pos)
{
    pos = std::min(pos, count());
    m_entries.InsertAt(&record, pos);
    shiftPatterns(pos, 1);
    addPattern(pos);
    return pos;
}

bool CallerDirectory::SaveDirectory()
{
    if (empty())
        return true;

    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = LineFile::ResolveLink(filePath());
    // A file that could not be read is not overwritten unseen: it is kept beside the new one.
    if (!m_unreadableFile.empty() && fs::exists(target, ec) && ::access(target.c_str(), W_OK) == 0
        && fs::equivalent(m_unreadableFile, target, ec)) {
        fs::path aside = target;
        aside += ".bak";
        fs::rename(target, aside, ec);
        if (ec) {
            showWriteWarning();
            return false;
        }
        m_unreadableFile.clear();
    }

    std::vector<std::byte> contents;
    contents.reserve(4 + count() * sizeof(CallerEntry));
    const std::array<std::byte, 4> version { std::byte { FileVersion & 0xFF }, std::byte { 0 },
        std::byte { 0 }, std::byte { 0 } };
    contents.insert(contents.end(), version.begin(), version.end());
    for (std::size_t i = 0; i < count(); ++i) {
        const auto record = std::as_bytes(std::span<const CallerEntry, 1>(&entry(i), 1));
        contents.insert(contents.end(), record.begin(), record.end());
    }
    const bool ok = LineFile::ReplaceWhole(target, contents);
    if (!ok)
        showWriteWarning();
    return ok;
}

void CallerDirectory::showWriteWarning()
{
    auto& services = platform::services();
    std::string text = services.strings->text(WriteWarningFirstLine);
    for (int id : WriteWarningRest)
        text += services.strings->text(id);
    services.messageBox->show(text, services.strings->text(ErrorCaption), platform::MessageIcon::Exclamation,
        platform::MessageButtons::Ok);
}

void CallerDirectory::notifyChanged()
{
    ++m_revision;
    if (m_changed)
        m_changed();
}

void CallerDirectory::rebuildPatterns()
{
    m_patterns.clear();
    m_prefixLengths = 0;
    for (std::size_t i = 0; i < count(); ++i)
        addPattern(i);
}

void CallerDirectory::addPattern(std::size_t index)
{
    const CallerEntry& e = entry(index);
    if (!e.isWildcard())
        return;
    std::string_view prefix = e.wildcardPrefix();
    auto& indices = m_patterns[std::string(prefix)];
    indices.insert(std::upper_bound(indices.begin(), indices.end(), index), index);
    m_prefixLengths |= 1u << prefix.size();
}

void CallerDirectory::removePattern(std::size_t index)
{
    const CallerEntry& e = entry(index);
    if (!e.isWildcard())
        return;
    auto it = m_patterns.find(e.wildcardPrefix());
    if (it == m_patterns.end())
        return;
    auto& indices = it->second;
    auto pos = std::lower_bound(indices.begin(), indices.end(), index);
    if (pos != indices.end() && *pos == index)
        indices.erase(pos);
    if (indices.empty())
        m_patterns.erase(it);
}

void CallerDirectory::shiftPatterns(std::size_t from, std::ptrdiff_t delta)
{
    for (auto& [prefix, indices] : m_patterns) {
        for (auto& index : indices) {
            if (index >= from)
                index = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(index) + delta);
        }
    }
}

} // namespace callerdata
