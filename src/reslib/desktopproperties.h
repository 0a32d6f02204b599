#pragma once

#include <optional>
#include <string_view>

namespace reslib {

// The desktop properties through which the keyboard hook finds its target in every process
// that runs it: named values on the desktop's root window, shared by all programs of the
// display.
inline constexpr char kHookHandleProperty[] = "TARVh32"; // the installed hook
inline constexpr char kHookWindowProperty[] = "TARVL32"; // the window that receives the commands

enum class PropertyKind { Window, Number };

class DesktopProperties {
public:
    virtual ~DesktopProperties() = default;
    // The kind only tells other readers (xprop, for one) how to show the value.
    virtual void set(std::string_view name, unsigned long value, PropertyKind kind) = 0;
    // Empty when the property is not set.
    virtual std::optional<unsigned long> get(std::string_view name) = 0;
};

} // namespace reslib
