#pragma once

#include <cstdint>

namespace reslib {

class DesktopProperties;
class HookBackend;

// SetKeyboardHook: installs the hook at most once per process and removes it again.
// Installing stores the hook handle in TARVh32 and the target window in TARVL32; removing
// leaves both properties as they are, and the next installation overwrites them. Not
// thread-safe: the caller serialises.
class HookInstaller {
public:
    HookInstaller(DesktopProperties& properties, HookBackend& backend);

    void set(uint32_t install, unsigned long window);
    bool installed() const { return m_installed; }

private:
    DesktopProperties& m_properties;
    HookBackend& m_backend;
    bool m_installed = false;
};

} // namespace reslib
