#pragma once

#include "monitor/calllist.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace callerdata {
class CallerDirectory;
class Settings;
} // namespace callerdata

namespace platform {
class Clock;
}

namespace monitor {

// The call list across a restart: the file Tarvolin.lis in the program directory, a plain image
// of the CallList, written completely when the program ends and read at start-up, filtered by
// the user's choice of old calls.
//
//   offset       size field
//        0          4 count of the records that follow (signed 32-bit, little-endian)
//        4 + 146×i  146 CallRecord i, oldest first, byte for byte
//
// No header beyond the count and no version. The reader takes every complete record after the
// count, whatever the count says; a partial record at the end is ignored. DirectoryEntry and
// the reserved field after it mean nothing in the file and are cleared when a record is read.
class CallListFile {
public:
    static constexpr std::string_view FileName = "Tarvolin.lis";
    static constexpr std::size_t CountSize = 4;
    // The file is read in blocks of this many records.
    static constexpr std::size_t RecordsPerChunk = 50;
    static constexpr std::size_t ChunkSize = RecordsPerChunk * callerdata::CallRecord::Size;

    // Which of the stored calls a load takes: none, the last N, or those whose arrival falls on
    // today's local date (and yesterday's).
    class Selection {
    public:
        enum class Kind { Nothing, LastCalls, Today, TodayAndYesterday };

        static Selection Nothing() { return Selection(Kind::Nothing); }
        static Selection LastCalls(std::int64_t count);
        // Today is the local date of the clock's now, yesterday the local date 86400 seconds
        // earlier.
        static Selection Days(Kind kind, const platform::Clock& clock);
        // The choice of the general options: LoadCallsByChoice picks LoadCallsChoice (0 nothing,
        // 1 today, 2 today and yesterday) over the last LoadCallsCount calls.
        static Selection FromSettings(const callerdata::Settings& settings, const platform::Clock& clock);

        Kind kind() const { return m_kind; }
        bool takesNothing() const { return m_kind == Kind::Nothing; }
        // The index of the first record that can be taken, given the count stored in the file.
        std::int64_t firstIndex(std::int32_t storedCount) const;
        // Whether the record at `index` (from 0) is taken.
        bool takes(std::int64_t index, std::int32_t storedCount, const callerdata::CallRecord& record) const;

    private:
        explicit Selection(Kind kind)
            : m_kind(kind)
        {
        }
        bool onSelectedDay(std::uint32_t callTime) const;

        Kind m_kind;
        std::int64_t m_count = 0;
        const platform::Clock* m_clock = nullptr;
        std::tm m_today {};
        std::tm m_yesterday {};
    };

    // Writes the count and every record of `list` in list order. The new file takes the place of
    // the old one only once it is complete, so a failed write keeps the previous file. False
    // (and nothing changed) when the file cannot be written.
    static bool Save(const std::filesystem::path& file, const CallList& list);
    // The bytes Save writes.
    static std::vector<std::byte> Encode(const CallList& list);

    // Empties `list`, then appends the records of `file` that `selection` takes, with their
    // directory references cleared. A missing or short file leaves the list empty or holding the
    // complete records read so far. Returns the number of records appended.
    static std::size_t Load(const std::filesystem::path& file, const Selection& selection, CallList& list);

    // The same over the bytes of a whole file.
    static std::size_t Decode(std::span<const std::byte> bytes, const Selection& selection, CallList& list);

    // Asks the directory again for the entry of every element (by number and services,
    // patterns included) and links it, or unlinks the element when there is none.
    static void LinkDirectory(CallList& list, callerdata::CallerDirectory& directory);
};

} // namespace monitor
