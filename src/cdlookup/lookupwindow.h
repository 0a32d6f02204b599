#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dialogs {
class DialogHost;
class DialogProcedure;
} // namespace dialogs

namespace cdlookup {

// What the directory lookup needs of the main window: its settings dialog and file choice, its
// modeless windows (progress, result, selection), the refresh of the call list's names after a caller was
// stored, the clipboard, and the length of the ring animation (the result window may stay as long).
class LookupWindow {
public:
    virtual ~LookupWindow() = default;
    // Runs the dialog template `id` modally; returns the result it ended with.
    virtual int runDialog(int id, dialogs::DialogProcedure& procedure) = 0;
    // Asks for an existing program file; none when the user cancels. Filters as "Name (*.ext)".
    virtual std::optional<std::string> chooseProgram(const std::vector<std::string>& filters) = 0;
    // Opens the dialog template `id` without waiting; it closes when the host ends.
    virtual std::unique_ptr<dialogs::DialogHost> openDialog(int id, dialogs::DialogProcedure& procedure) = 0;
    // Shows the names of the directory in the call list again (command 1462).
    virtual void refreshNames() = 0;
    virtual void copyToClipboard(const std::string& text) = 0;
    // The ring animation's length in ticks of 150 ms.
    virtual int animationTicks() const = 0;
};

} // namespace cdlookup
