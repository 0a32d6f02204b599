#pragma once

namespace platform {

class DesktopProperties;
class KeyState;
class KeyboardLed;
class WindowActivation;
class WindowCommandSender;

// The desktop services the program reaches from its logic: one set for the process, on
// one X connection of their own, opened at the first use (or the no-display fallbacks when
// there is no display). Tests put their doubles in. The global hot key is not here: it needs
// a connection of its own, owned by the window that watches it.
struct DesktopServices {
    DesktopProperties* properties;
    WindowActivation* activation;
    KeyState* keys;
    KeyboardLed* led;
    WindowCommandSender* commands;
};

DesktopServices& desktopServices();

} // namespace platform
