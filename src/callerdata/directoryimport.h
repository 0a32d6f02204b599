#pragma once

#include "callerdata/callerdirectory.h"
#include "callerdata/callerentry.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace callerdata {

// Reads a text file of caller entries into the caller directory: the format DirectoryExport
// writes, or a list of numbers and names from another program. One entry a line:
//
//   number;name[;Service;Reject;AddService;PreviousCall;LastCall;CallCount;Notes]
//
// The separator is '|' when the line holds one, otherwise ';'. Of the number only its digits
// count (blanks, slashes and dashes of a written number fall away); a '*' ends it as a
// pattern. A number of more than 5 digits without its leading "0" gets one, so that numbers
// written without it meet the directory's national numbers. A field is read only when the
// separator before it is there; the notes, the rest of the line, turn each '\' 'n' into a line
// break. Texts are cut to the record's fields. The first empty line ends the file.
class DirectoryImport {
public:
    // Lines are at most this long; a longer one is no entry of this format and is skipped whole.
    static constexpr std::size_t MaxLineLength = 1000;
    static constexpr std::size_t NumberLength = 22; // digits and '*', a leading "0" included
    static constexpr std::size_t NameLength = 26;
    // The notes field with its terminator.
    static constexpr std::size_t NotesLength = sizeof(CallerEntry::Notes) - 1;
    // Numbers of more digits than this get a leading "0" when they have none.
    static constexpr std::size_t LocalNumberDigits = 5;
    // The file is read in blocks of this size; the progress is told after each.
    static constexpr std::size_t BlockSize = 64 * 1024;

    struct Result {
        bool opened = false;
        // Entries put into the directory (new or overwriting one with the same number and
        // services).
        std::size_t taken = 0;
        // Lines that held no entry: no separator, no digits in the number, no name, longer than
        // a line may be, or a name the directory refuses (one that begins with '<').
        std::size_t skipped = 0;
    };

    // Told after each block: the bytes read so far and the file's size.
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

    // The entry of one line (without its line end), or nothing for a line that holds none.
    static std::optional<CallerEntry> ParseLine(std::string_view line);

    // Reads `path` and hands every entry to the directory's AddOrReplace. When at least one was
    // taken, the directory is sorted and written.
    static Result ImportText(
        CallerDirectory& directory, const std::filesystem::path& path, const Progress& progress = {});
};

} // namespace callerdata
