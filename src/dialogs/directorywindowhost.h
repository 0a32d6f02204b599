#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace callerdata {
struct CallerEntry;
}

namespace dialogs {

class DialogProcedure;

// What the caller directory window and its entry editor need of the program around them: the
// dialogs they open, the file choice, dialling, the network server and the action list.
class DirectoryWindowHost {
public:
    virtual ~DirectoryWindowHost() = default;

    // Runs the dialog template `id` modally; the result it ended with.
    virtual int runDialog(int id, DialogProcedure& procedure) = 0;
    // Asks for an existing file; none when the user cancels. Filters as "Name (*.ext)".
    virtual std::optional<std::string> chooseFile(
        const std::string& title, const std::vector<std::string>& filters)
        = 0;
    // Dials the number (the main window's command 1159).
    virtual void dial(const std::string& number) = 0;
    // The copy works as a client of a server on the network.
    virtual bool networkClient() const = 0;
    // Stores the entry in the server's directory as well.
    virtual void sendEntryToServer(const callerdata::CallerEntry& entry) = 0;
    // The CAPI in use is CAPI 2.0, which knows no additional service.
    virtual bool capi20() const = 0;
    // A time of a call (seconds since 1970) as the call statistics show it.
    virtual std::string callTimeText(std::uint32_t time) const = 0;
    // Opens the action rule for calls of this number and service (a new rule when none takes
    // them) and writes the action list when the user confirms it.
    virtual void editActionFor(std::string_view number, int service) = 0;
};

} // namespace dialogs
