#pragma once

#include <cstdint>

namespace platform {

// A top-level window of the desktop, as other programs name it: on X11 the window's id.
// 0 names no window.
using WindowId = uint32_t;

// The keys the program watches, presses or binds on the desktop.
enum class Key : uint8_t {
    F11,
    F12,
    Escape,
    ScrollLock,
};

// Modifier keys that must be held together with a hot key; combine them with `|`.
enum class Modifiers : uint8_t {
    None = 0,
    Control = 1,
    Shift = 2,
    Alt = 4,
};

constexpr Modifiers operator|(Modifiers a, Modifiers b)
{
    return static_cast<Modifiers>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}

constexpr bool has(Modifiers set, Modifiers one)
{
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(one)) != 0;
}

} // namespace platform
