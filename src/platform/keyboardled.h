#pragma once

#include <optional>

namespace platform {

// The Scroll-Lock LED of the keyboard, flashed to signal a call: the program toggles Scroll
// Lock with a synthetic press and release of the key, as if the user had pressed it.
class KeyboardLed {
public:
    virtual ~KeyboardLed() = default;

    // Presses and releases Scroll Lock once, and makes sure that its LED changes. False when
    // no key press can be made (no display, no synthetic input on this display, or no
    // Scroll-Lock key in the map).
    virtual bool toggleScrollLock() = 0;

    // Whether the Scroll-Lock LED is lit now; empty when that cannot be told. Lets a
    // flasher leave the LED as it found it.
    virtual std::optional<bool> scrollLockLit() const = 0;
};

} // namespace platform
