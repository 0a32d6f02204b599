#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mainwindow {

// The desktop entry that has the session start the program at login (freedesktop Desktop Entry
// Specification 1.5, read by the Desktop Application Autostart Specification).
class AutostartEntry {
public:
    // The whole entry for the executable at `executable`.
    static std::string text(const std::filesystem::path& executable);

    // `argument` as it stands in an Exec key: in double quotes with ", `, $ and \ escaped when it
    // holds a reserved character, % doubled, and then escaped once more as a string value (\\,
    // \n, \t, \r), as the Desktop Entry Specification layers the two.
    static std::string execArgument(std::string_view argument);
};

} // namespace mainwindow
