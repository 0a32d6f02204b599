#pragma once

#include "platform/desktopservices.h"
#include "support/fakedesktopproperties.h"
#include "support/fakekeyboardled.h"
#include "support/fakekeystate.h"
#include "support/fakewindowactivation.h"
#include "support/fakewindowcommandsender.h"

namespace testsupport {

// Puts test doubles into the process's desktop services for the lifetime of the object and
// restores the previous ones afterwards.
class ScopedDesktopServices {
public:
    ScopedDesktopServices()
        : m_saved(platform::desktopServices())
    {
        platform::desktopServices() = { &properties, &activation, &keys, &led, &commands };
    }
    ~ScopedDesktopServices() { platform::desktopServices() = m_saved; }
    ScopedDesktopServices(const ScopedDesktopServices&) = delete;
    ScopedDesktopServices& operator=(const ScopedDesktopServices&) = delete;

    FakeDesktopProperties properties;
    FakeWindowActivation activation;
    FakeKeyState keys;
    FakeKeyboardLed led;
    FakeWindowCommandSender commands;

private:
    platform::DesktopServices m_saved;
};

} // namespace testsupport
