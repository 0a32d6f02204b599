#pragma once

namespace mainwindow {

// The keys of the main window's accelerator table (resource 199 of the executable).
enum class AcceleratorKey { F2, Enter, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Delete, Escape };

struct Accelerator {
    AcceleratorKey key;
    int command;
};

// Each key sends its command to the main window while the window has the keyboard focus.
inline constexpr Accelerator Accelerators[] = {
    { AcceleratorKey::F2, 120 },
    { AcceleratorKey::Enter, 120 },
    { AcceleratorKey::F3, 125 },
    { AcceleratorKey::F4, 450 },
    { AcceleratorKey::F5, 455 },
    { AcceleratorKey::F6, 952 },
    { AcceleratorKey::F7, 457 },
    { AcceleratorKey::F8, 127 },
    { AcceleratorKey::F9, 388 },
    { AcceleratorKey::F10, 900 },
    { AcceleratorKey::F11, 971 },
    { AcceleratorKey::F12, 129 },
    { AcceleratorKey::Delete, 122 },
    { AcceleratorKey::Escape, 972 },
};

} // namespace mainwindow
