#pragma once

#include "platform/desktoptypes.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Named 32-bit values on the desktop that every program of the session can read and write:
// the way copies of the program find each other and the way other programs signal it.
// On X11 they are properties of the root window, so `xprop -root NAME` shows them.
class DesktopProperties {
public:
    // How other programs should read the value: a window id (X11 type WINDOW) or a plain
    // number or flag (X11 type CARDINAL).
    enum class Type { Cardinal, Window };

    virtual ~DesktopProperties() = default;

    // True when the values are shared with the whole desktop session; false when they live
    // only in this process (no display to put them on).
    virtual bool onDesktop() const = 0;

    // Stores `value` under `name`, replacing what was there. False when the name is empty or
    // contains a zero byte, or the desktop refused the value.
    virtual bool set(std::string_view name, uint32_t value, Type type) = 0;

    // The value stored under `name`; empty when there is none or it is not made of 32-bit
    // items (another program may have put text there). Of a list, the first item counts.
    virtual std::optional<uint32_t> value(std::string_view name) const = 0;

    // Removes `name`. True when it is gone afterwards, whether or not it existed.
    virtual bool remove(std::string_view name) = 0;
};

// The names used on the desktop. They are read by other programs and by other copies of
// this one, so they never change.
namespace property {
// The running copy's main window; its presence is the single-instance test.
inline constexpr std::string_view MainWindow = "hTarvolinWnd32";
// The main window once more, for older programs that look for this name.
inline constexpr std::string_view MainWindowOld = "TarvolinWnd";
// Set (non-zero) by a dialler program while it dials; calls are then not shown.
inline constexpr std::string_view DialerActive = "DialerActivFlag";
// Written by the resource library's keyboard hook: the hook and the window it posts to.
inline constexpr std::string_view KeyboardHook = "TARVh32";
inline constexpr std::string_view KeyboardHookWindow = "TARVL32";
} // namespace property

} // namespace platform
