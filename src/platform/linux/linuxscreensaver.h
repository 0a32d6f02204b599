#pragma once

#include "platform/screensaver.h"

#include <memory>

struct sd_bus_slot;

namespace platform {

class SdBusConnection;
class X11Connection;

// The screen saver of the session: the desktop's own (org.freedesktop.ScreenSaver on the
// session bus: GetActive, then SimulateUserActivity while it runs), and where the session
// has no such service, X11's built-in one (enabled when its timeout is above zero; then
// XForceScreenSaver with ScreenSaverReset ends it and restarts the idle time). Either may be
// missing; then nothing happens. Asking the bus does not wait: the X11 fallback is taken when
// the bus answers that there is no such service. The connections outlive this object.
class LinuxScreenSaver final : public ScreenSaver {
public:
    // `bus` and `display` may be null.
    LinuxScreenSaver(SdBusConnection* bus, std::shared_ptr<X11Connection> display);
    ~LinuxScreenSaver() override;
    LinuxScreenSaver(const LinuxScreenSaver&) = delete;
    LinuxScreenSaver& operator=(const LinuxScreenSaver&) = delete;

    void end() override;

    // The C entry point of GetActive's answer.
    struct Callbacks;

private:
    void endX11ScreenSaver();

    SdBusConnection* m_bus;
    std::shared_ptr<X11Connection> m_display;
    sd_bus_slot* m_pending = nullptr;
};

} // namespace platform
