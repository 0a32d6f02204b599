#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace callerdata {
class Settings;
}

namespace notify {

// The history files: the list line of every call appended to Tarvolin.tel in the program
// directory, and, when the user wants one file per own number, to "<called number>.tel" there
// as well. Plain text, lines ending CR LF; a file that is new starts with a heading line
// (calling number, name, time). The user reads them in a text editor.
//
// The call handling appends for every call on the window's thread, so an append is one write
// to the end of the file, without waiting for the disk. A file that cannot be written loses
// the line silently: the history is a convenience, never a reason to hold up a call.
class CallHistory {
public:
    static constexpr std::string_view FileName = "Tarvolin.tel";
    static constexpr std::string_view Extension = ".tel";
    // Its presence in the program directory asks for the per-number files as TelPerMsn does.
    static constexpr std::string_view PerNumberMarker = "ISDNsepl.000";

    // The marker file is looked for here, once for the run.
    CallHistory(std::filesystem::path directory, const callerdata::Settings& settings);

    // Appends `line` to the history, and to the file of `calledNumber` when per-number files are
    // on and the number is given.
    void AppendHistory(std::string_view line, std::string_view calledNumber) const;

    // Whether `number` may name a history file: a called number is outside input, and only a
    // name of its characters (digits, '*', '#', '+') cannot point out of the program directory
    // or at one of its other files.
    static bool usableAsFileName(std::string_view number);

private:
    void append(const std::filesystem::path& path, std::string_view line) const;

    std::filesystem::path m_directory;
    const callerdata::Settings& m_settings;
    bool m_marker;
};

} // namespace notify
