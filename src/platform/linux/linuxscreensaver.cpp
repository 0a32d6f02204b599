/*
 * Ends a running screen saver: end() asks the session bus's ScreenSaver service whether it is
 * active without waiting, and the answer, handled in Callbacks::active, either simulates user
 * activity or, when the service is missing, falls back to the X11 screen saver. Without a bus, or
 * when the call cannot be sent, the X11 path runs at once.
 */
#include "platform/linux/linuxscreensaver.h"

#include "platform/linux/sdbusconnection.h"
#include "platform/linux/x11connection.h"

#include <X11/Xlib.h>
#include <systemd/sd-bus.h>

namespace platform {

namespace {

constexpr const char* ScreenSaverName = "org.freedesktop.ScreenSaver";
constexpr const char* ScreenSaverPath = "/org/freedesktop/ScreenSaver";

} // namespace

struct LinuxScreenSaver::Callbacks {
    static int active(sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        auto* self = static_cast<LinuxScreenSaver*>(userdata);
        if (sd_bus_message_is_method_error(reply, nullptr)) {
            // No screen saver service in this session: X11's own is the one there is.
            self->endX11ScreenSaver();
            return 0;
        }
        int running = 0;
        if (sd_bus_message_read(reply, "b", &running) < 0 || running == 0)
            return 0;
        // Sent without a reply slot or handler, so its answer is ignored.
        sd_bus_call_method_async(self->m_bus->bus(), nullptr, ScreenSaverName, ScreenSaverPath,
            ScreenSaverName, "SimulateUserActivity", nullptr, nullptr, "");
        self->m_bus->flushSoon();
        return 0;
    }
};

LinuxScreenSaver::LinuxScreenSaver(SdBusConnection* bus, std::shared_ptr<X11Connection> display)
    : m_bus(bus)
    , m_display(std::move(display))
{
}

LinuxScreenSaver::~LinuxScreenSaver()
{
    sd_bus_slot_unref(m_pending);
}

void LinuxScreenSaver::end()
{
    if (m_bus == nullptr || !m_bus->open()) {
        endX11ScreenSaver();
        return;
    }
    // Unreferencing the slot of an earlier GetActive that is still waiting cancels it, so only the
    // latest call is answered; the destructor does the same, so the callback never reaches a
    // destroyed object.
    m_pending = sd_bus_slot_unref(m_pending);
    if (sd_bus_call_method_async(m_bus->bus(), &m_pending, ScreenSaverName, ScreenSaverPath, ScreenSaverName,
            "GetActive", Callbacks::active, this, "")
        < 0) {
        endX11ScreenSaver();
        return;
    }
    m_bus->flushSoon();
}

void LinuxScreenSaver::endX11ScreenSaver()
{
    if (!m_display)
        return;
    Display* display = m_display->display();
    int timeout = 0;
    int interval = 0;
    int preferBlanking = 0;
    int allowExposures = 0;
    XGetScreenSaver(display, &timeout, &interval, &preferBlanking, &allowExposures);
    // A timeout of zero means X11's screen saver is off, so it is left alone.
    if (timeout <= 0)
        return;
    XForceScreenSaver(display, ScreenSaverReset);
    XFlush(display);
}

} // namespace platform
