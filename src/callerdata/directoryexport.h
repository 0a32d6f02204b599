#pragma once

#include "callerdata/callerdirectory.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace callerdata {

// Writes the whole caller directory as the text file Tarvolin.csv, for spreadsheets and other
// programs; DirectoryImport reads the same format back. One entry a line, in the directory's
// order, lines ending CR LF, the fields separated by ';':
//
//   number;name;Service;Reject;AddService;PreviousCall;LastCall;CallCount;Notes
//
// Numbers are decimal, the times seconds since 1970. A line break of the notes is written as
// the two characters '\' and 'n', so that every entry stays on one line.
class DirectoryExport {
public:
    static constexpr std::string_view FileName = "Tarvolin.csv";
    // Entries whose name begins with this many characters of the placeholder name for unknown
    // callers ("<unknown>") are not exported.
    static constexpr std::size_t PlaceholderPrefixLength = 6;

    // Writes every entry of `directory` to `path`, replacing the file whole, and leaves out the
    // entries named with the placeholder `unknownName`. Returns the number of entries of the
    // directory (those left out included), or nothing when the file could not be written.
    static std::optional<std::size_t> ExportCsv(
        const CallerDirectory& directory, const std::filesystem::path& path, std::string_view unknownName);

    // Appends the line of `entry`, CR LF included, to `out`.
    static void AppendLine(std::string& out, const CallerEntry& entry);
};

} // namespace callerdata
