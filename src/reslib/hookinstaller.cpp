#include "reslib/hookinstaller.h"

#include "reslib/desktopproperties.h"
#include "reslib/hookbackend.h"

namespace reslib {

HookInstaller::HookInstaller(DesktopProperties& properties, HookBackend& backend)
    : m_properties(properties)
    , m_backend(backend)
{
}

void HookInstaller::set(uint32_t install, unsigned long window)
{
    if (install != 0 && !m_installed) {
        // The window goes out first, so that the very first event the new hook sees
        // already finds its target.
        m_properties.set(kHookWindowProperty, window, PropertyKind::Window);
        const unsigned long handle = m_backend.install();
        m_properties.set(kHookHandleProperty, handle, PropertyKind::Number);
        // A hook that could not be installed still counts as installed, so that the
        // program's later calls pair up; the next installation after a removal tries again.
        m_installed = true;
    } else if (install == 0 && m_installed) {
        m_backend.remove();
        m_installed = false;
    }
}

} // namespace reslib
