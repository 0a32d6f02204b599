#pragma once

#include "reslib/keystate.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace reslib {

class CommandPoster;
class DesktopProperties;
class HookBackend;
class HookInstaller;
class HookProcedure;

// The keyboard hook of the loaded library, one per process: on a desktop with an X display
// the root-window properties and an X Record hook; without a display a process-local
// property store and no hook. Created at the first use of SetKeyboardHook or KeyboardHook;
// destroyed when the library is unloaded, which stops a hook the program left installed
// before its code goes away.
class HookRuntime {
public:
    static HookRuntime& instance();
    ~HookRuntime();
    HookRuntime(const HookRuntime&) = delete;
    HookRuntime& operator=(const HookRuntime&) = delete;

    void setKeyboardHook(uint32_t install, unsigned long window);
    int32_t keyboardHook(int code, int wParam, long lParam);

private:
    HookRuntime();

    std::mutex m_mutex; // serialises installing and removing
    KeyState m_keys;
    std::unique_ptr<DesktopProperties> m_properties;
    CommandPoster* m_poster = nullptr;
    std::unique_ptr<CommandPoster> m_noPoster;
    std::unique_ptr<HookBackend> m_backend;
    std::unique_ptr<HookInstaller> m_installer;
    std::unique_ptr<HookProcedure> m_procedure;
};

} // namespace reslib
