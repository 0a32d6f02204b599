#pragma once

#include <string>

namespace notify {

// What the DDE server asks of the main window. The window does each by posting itself the
// command that its own keys and menus use.
class DdeServerHost {
public:
    virtual ~DdeServerHost() = default;
    // Rejects the current call, as the F12 key does (command 129 with lParam 1111).
    virtual void rejectCurrentCall() = 0;
    // Dials `number` (command 1159).
    virtual void dial(std::string number) = 0;
    // The caller directory has changed: the call list is filled anew, keeping the selection
    // (command 7799 with lParam 0).
    virtual void directoryChanged() = 0;
};

} // namespace notify
