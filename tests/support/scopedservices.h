#pragma once

#include "platform/services.h"
#include "support/fakeclock.h"
#include "support/fakestringtable.h"
#include "support/faketicksource.h"
#include "support/scriptedmessagebox.h"

namespace testsupport {

// Puts test doubles into the process's platform services for the lifetime of the object
// and restores the previous ones afterwards. Declare it first in a fixture.
class ScopedServices {
public:
    ScopedServices()
        : m_saved(platform::services())
    {
        platform::services() = { &messageBox, &clock, &ticks, &strings };
    }
    ~ScopedServices() { platform::services() = m_saved; }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

    ScriptedMessageBox messageBox;
    FakeClock clock;
    FakeTickSource ticks;
    FakeStringTable strings;

private:
    platform::Services m_saved;
};

} // namespace testsupport
