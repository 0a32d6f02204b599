#pragma once

#include <cstdint>

namespace reslib {

// The ClientMessage type that carries a WM_COMMAND to a window of the program: data word 0
// is wParam (the command id), word 1 is lParam.
inline constexpr char kCommandMessageType[] = "TARVOLIN_WM_COMMAND";

// Posts a command to a window, possibly of another process.
class CommandPoster {
public:
    virtual ~CommandPoster() = default;
    // False when the window does not exist (any more) or the message could not be sent.
    virtual bool post(unsigned long window, uint32_t wParam, uint32_t lParam) = 0;
};

} // namespace reslib
