#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace callerdata {
class Settings;
struct CallRecord;
} // namespace callerdata

namespace mainwindow {

// Tarvolin.txt in the program directory: the notes the user wrote about single calls, each
// appended as a header line and the note. Lines end in CR LF; texts are the program's bytes.
//
//   Tarvolin - notes to calls            (string 2203, written once, when the file is new,
//                                         followed by one empty line)
//   >>> 0201123456->Office       Meier                    10:00  03/11/24
//   the note as typed
//
// The header line is ">>> %-24s %-24s %s" of the number text, the caller's name and the call's
// time (string 2204). The number text is the caller number; when the list shows the called
// number it follows after "->", by the short name of its own-number entry where one exists,
// and when the list shows the service, " @" and the service.
class CallNotesFile {
public:
    static constexpr std::string_view FileName = "Tarvolin.txt";
    static constexpr int FileHeaderId = 2203; // "Tarvolin - notes to calls\r\n\r\n"
    static constexpr int TimeFormatId = 2204; // "%H:%M  %m/%d/%y"

    // The number text of a call's header line.
    static std::string NumberText(const callerdata::CallRecord& record, const callerdata::Settings& settings);

    // Appends `note` about `record` to the file of `directory`, creating it with its header.
    // An empty note writes nothing. False when the file could not be written.
    static bool Append(const std::filesystem::path& directory, const callerdata::CallRecord& record,
        const callerdata::Settings& settings, std::string_view note);
};

} // namespace mainwindow
