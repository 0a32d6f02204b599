#pragma once

#include "callerdata/callerentry.h"
#include "callerdata/objectarray.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace callerdata {

// The caller directory: the program's list of callers (CallerEntry records) sorted by number
// with a plain byte-wise comparison, kept in Tarvol01.nam in the program directory. One object
// lives for the whole run; the call handling looks up every incoming number here, the dialogs,
// the import and the network add and change entries.
//
// File Tarvol01.nam: a 32-bit little-endian version (written as 3), then the records back to
// back in list order, 330 bytes each in versions 2 and 3, 62 bytes (number, name, flags,
// service, additional service, reject) in version 1. No count, no trailer. Older files are
// converted when they are loaded and written back in version 3; the older name Tarvolin.nam
// is read when Tarvol01.nam is missing.
//
// Sort order: '*' (0x2A) sorts before every digit and a shorter text before its extensions, so
// the pattern 0401* stands after 0401 and before every longer number beginning with 0401.
class CallerDirectory {
public:
    static constexpr std::string_view FileName = "Tarvol01.nam";
    static constexpr std::string_view OldFileName = "Tarvolin.nam";
    static constexpr std::uint32_t FileVersion = 3;

    enum class Wildcards { Exact, Included };
    enum class CallOrigin { Local, Network };

    // What AssignFromCall takes from a call record: the caller's number and name, the services,
    // the call's reject decision and its time.
    struct CallDetails {
        std::string_view number;
        std::string_view name;
        std::int16_t service = 0;
        std::int16_t addService = 0;
        std::int16_t autoReject = 0;
        std::uint32_t callTime = 0;
    };

    // Loads the directory of the program directory, or of `directory`.
    CallerDirectory();
    explicit CallerDirectory(std::filesystem::path directory);
    CallerDirectory(const CallerDirectory&) = delete;
    CallerDirectory& operator=(const CallerDirectory&) = delete;

    // Called after every change of the directory's contents (the settings mark themselves
    // modified, so that the directory is written at program end). Loading does not call it.
    void setChangeNotifier(std::function<void()> notifier) { m_changed = std::move(notifier); }

    const std::filesystem::path& directory() const { return m_directory; }
    std::filesystem::path filePath() const { return m_directory / FileName; }

    std::size_t count() const { return m_entries.count(); }
    bool empty() const { return m_entries.empty(); }
    const CallerEntry& entry(std::size_t index) const { return m_entries.as<CallerEntry>(index); }
    // The whole list, for the directory window's working copy.
    const ObjectArray& entries() const { return m_entries; }
    // The index found by the last search: after a hit of the exact search the entry's index,
    // otherwise the point where that number would be inserted.
    std::size_t cursor() const { return m_cursor; }
    // Counts every change of the contents or the order, so that a view over the list can tell
    // whether it has to look again.
    std::uint64_t revision() const { return m_revision; }

    // The entry for a calling number, or null. Numbers that do not begin with a digit find
    // nothing. An entry matches when its number is equal and its Service is 0 or `service`;
    // with wildcards, a pattern entry matches a number that begins with the pattern's text
    // before the '*', the nearest pattern before the number's place in the list winning (so of
    // two nested patterns the longer one). The additional service takes no part.
    const CallerEntry* FindCaller(std::string_view number, int service, int addService, Wildcards wildcards);

    // Overwrites the entry with the same number and services, or inserts the record at its
    // place. A record whose name is empty or begins with '<', or whose number does not begin
    // with a digit, is refused (-1). Returns the entry's index.
    int AddOrReplace(const CallerEntry& record);

    // Names the caller of a call. A call whose number matched only a pattern gets an exact entry
    // of its own; an exact entry gets the call's name and reject decision. A new entry of a
    // local call starts its statistics with this call. Calls without a usable number, or whose
    // name is empty or begins with '<', are refused (null).
    const CallerEntry* AssignFromCall(const CallDetails& call, CallOrigin origin);

    // Counts a call of `entry` (an entry of this directory): CallCount + 1, PreviousCall takes
    // LastCall, LastCall takes `callTime`.
    void RecordCall(const CallerEntry& entry, std::uint32_t callTime);

    // Appends a record without searching (the migration of old settings lines); the caller
    // sorts afterwards with SortByNumber. The wildcard flag follows the number.
    void Append(const CallerEntry& record);
    void Remove(std::size_t index);
    void SortByNumber();

    // Writes Tarvol01.nam. An empty directory writes nothing (an existing file is kept). When the
    // file cannot be written a warning is shown and the list stays in memory; returns false then.
    bool SaveDirectory();

private:
    void load();
    const CallerEntry& appendLoaded(const std::byte* record, std::size_t size, std::uint32_t version);
    std::size_t insertAt(const CallerEntry& record, std::size_t pos);
    void notifyChanged();
    void showWriteWarning();

    // The patterns by their text before '*': the ascending indices of the pattern entries with
    // that prefix. The backward scan for a pattern looks only at the prefixes of the number
    // instead of walking the whole list.
    void rebuildPatterns();
    void addPattern(std::size_t index);
    void removePattern(std::size_t index);
    void shiftPatterns(std::size_t from, std::ptrdiff_t delta);
    const CallerEntry* findPattern(std::string_view number, int service, std::size_t from) const;

    std::filesystem::path m_directory;
    ObjectArray m_entries { CallerEntry::Size };
    std::size_t m_cursor = 0;
    std::uint64_t m_revision = 0;
    std::function<void()> m_changed;
    // A file whose version was not understood: kept aside before it is first overwritten.
    std::filesystem::path m_unreadableFile;

    struct PrefixHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    std::unordered_map<std::string, std::vector<std::size_t>, PrefixHash, std::equal_to<>> m_patterns;
    // Bit k set: some pattern has a prefix of k characters.
    std::uint32_t m_prefixLengths = 0;
};

} // namespace callerdata
