#pragma once

#include "platform/desktoptypes.h"

#include <optional>

namespace platform {

// Whether a key is held down at this moment, whichever window has the focus.
class KeyState {
public:
    virtual ~KeyState() = default;

    // True or false; empty when the keyboard cannot be asked (no display).
    virtual std::optional<bool> isDown(Key key) const = 0;
};

} // namespace platform
