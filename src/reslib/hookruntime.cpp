#include "reslib/hookruntime.h"

#include "reslib/hookinstaller.h"
#include "reslib/hookprocedure.h"
#include "reslib/localdesktopproperties.h"
#include "reslib/xcbdesktop.h"
#include "reslib/xrecordhook.h"

namespace reslib {

namespace {

// Without a display there is no window to post to.
class NoCommandPoster final : public CommandPoster {
public:
    bool post(unsigned long, uint32_t, uint32_t) override { return false; }
};

// Without a display there are no key events to hook.
class NoHook final : public HookBackend {
public:
    unsigned long install() override { return 0; }
    void remove() override { }
};

} // namespace

HookRuntime& HookRuntime::instance()
{
    static HookRuntime runtime;
    return runtime;
}

HookRuntime::HookRuntime()
{
    if (std::unique_ptr<XcbDesktop> desktop = XcbDesktop::connect()) {
        // The raw poster pointer is taken before the move, because moving empties `desktop`; the
        // same object then serves as both the property store and the poster.
        m_poster = desktop.get();
        m_properties = std::move(desktop);
        m_backend = std::make_unique<XRecordHook>(
            m_keys, [this](uint8_t keycode, long lParam) { keyboardHook(kHookAction, keycode, lParam); });
    } else {
        m_properties = std::make_unique<LocalDesktopProperties>();
        m_noPoster = std::make_unique<NoCommandPoster>();
        m_poster = m_noPoster.get();
        m_backend = std::make_unique<NoHook>();
    }
    // These two are built last because they take references to the properties, backend and poster
    // set above.
    m_installer = std::make_unique<HookInstaller>(*m_properties, *m_backend);
    m_procedure = std::make_unique<HookProcedure>(m_keys, *m_properties, *m_poster);
}

HookRuntime::~HookRuntime()
{
    std::lock_guard lock(m_mutex);
    // Removing under the lock keeps a concurrent setKeyboardHook from racing the final removal;
    // set(0, …) does nothing when no hook is installed.
    m_installer->set(0, 0);
}

void HookRuntime::setKeyboardHook(uint32_t install, unsigned long window)
{
    std::lock_guard lock(m_mutex);
    m_installer->set(install, window);
}

// The keycode and lParam are ignored; the procedure reads them from m_keys, which the X Record
// backend updates.
int32_t HookRuntime::keyboardHook(int code, int, long)
{
    // The key state, not the event, decides; see HookProcedure.
    return m_procedure->run(code);
}

} // namespace reslib
