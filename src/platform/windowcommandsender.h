#pragma once

#include "platform/desktoptypes.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Sends a command (on Windows a posted WM_COMMAND with wParam and lParam) to a top-level
// window of any program on the desktop: how the program notifies the receiver window
// captioned "TarvEventHandler" of each call (command 4711), and how the keyboard hook
// reaches the main window.
//
// On X11 a command is a ClientMessage event sent to the window:
//   message_type  the atom "TARVOLIN_WM_COMMAND"
//   format        32
//   data.l[0]     the command id (wParam)
//   data.l[1]     lParam
//   data.l[2..4]  0
// sent with an empty event mask, so that it goes to the client that created the window.
// Values travel as 32-bit items; a receiver reads them as unsigned.
class WindowCommandSender {
public:
    virtual ~WindowCommandSender() = default;

    // The top-level window whose title is exactly `title`: the topmost one when there are
    // several, hidden ones included. Empty when there is none (or the title is empty).
    virtual std::optional<WindowId> findWindow(std::string_view title) const = 0;

    // Sends the command to `window`. False when the window does not exist or nothing can be
    // sent (no display).
    virtual bool send(WindowId window, uint32_t command, uint32_t lParam) = 0;

    // Finds the window titled `title` and sends it the command; false when there is no such
    // window, in which case the command goes nowhere.
    bool sendToTitle(std::string_view title, uint32_t command, uint32_t lParam)
    {
        auto window = findWindow(title);
        return window && send(*window, command, lParam);
    }
};

// The name of the client-message type of a command, for receivers.
inline constexpr std::string_view WindowCommandAtom = "TARVOLIN_WM_COMMAND";

} // namespace platform
