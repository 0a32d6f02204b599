#include "platform/linux/sdbusdesktopnotifications.h"

#include "base/windows1252.h"
#include "platform/linux/sdbusconnection.h"

#include <systemd/sd-bus.h>

namespace platform {

namespace {

// How long the server shows a pop-up, in milliseconds: about as long as a call rings.
constexpr std::int32_t ShowMilliseconds = 20000;

} // namespace

struct SdBusDesktopNotifications::Callbacks {
    static int notified(sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        std::uint32_t id = 0;
        if (!sd_bus_message_is_method_error(reply, nullptr) && sd_bus_message_read(reply, "u", &id) >= 0)
            static_cast<SdBusDesktopNotifications*>(userdata)->m_lastId = id;
        return 0;
    }
};

SdBusDesktopNotifications::SdBusDesktopNotifications(SdBusConnection& connection)
    : m_connection(connection)
{
}

SdBusDesktopNotifications::~SdBusDesktopNotifications()
{
    sd_bus_slot_unref(m_pending);
}

void SdBusDesktopNotifications::show(std::string_view summary, std::string_view body)
{
    if (!m_connection.open())
        return;
    // Notify(s app_name, u replaces_id, s app_icon, s summary, s body, as actions,
    //        a{sv} hints, i expire_timeout) -> u id
    // A pop-up sent before the answer to the last one came replaces nothing; so be it.
    m_pending = sd_bus_slot_unref(m_pending);
    sd_bus_call_method_async(m_connection.bus(), &m_pending, "org.freedesktop.Notifications",
        "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "Notify", Callbacks::notified,
        this, "susssasa{sv}i", "Tarvolin", m_lastId, "call-start", base::utf8FromWindows1252(summary).c_str(),
        base::utf8FromWindows1252(body).c_str(), 0, 1, "category", "s", "im.received", ShowMilliseconds);
    m_connection.flushSoon();
}

} // namespace platform
