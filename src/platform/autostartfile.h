#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The program's entry in the desktop session's autostart: while it is there, the session starts
// the program at login (the XDG autostart directory on Linux).
class AutostartFile {
public:
    virtual ~AutostartFile() = default;
    // Writes the entry with `text`, making its directory when missing. False, with the reason in
    // `error`, when it could not be written.
    virtual bool write(std::string_view text, std::string& error) = 0;
    // Removes the entry; an entry that is not there counts as removed. False, with the reason in
    // `error`, when it stays.
    virtual bool remove(std::string& error) = 0;
    // Where the entry is.
    virtual std::filesystem::path path() const = 0;
};

} // namespace platform
