#pragma once

#include "platform/desktopnotifications.h"

#include <cstdint>

struct sd_bus_slot;

namespace platform {

class SdBusConnection;

// Pop-ups through the desktop's notification server (org.freedesktop.Notifications, Notify),
// called without waiting for its answer. Each new pop-up replaces the one before it, so a
// burst of calls leaves one bubble, the latest. The connection outlives this object; an answer
// still on its way when it ends is dropped.
class SdBusDesktopNotifications final : public DesktopNotifications {
public:
    explicit SdBusDesktopNotifications(SdBusConnection& connection);
    ~SdBusDesktopNotifications() override;
    SdBusDesktopNotifications(const SdBusDesktopNotifications&) = delete;
    SdBusDesktopNotifications& operator=(const SdBusDesktopNotifications&) = delete;
    void show(std::string_view summary, std::string_view body) override;

    // The C entry point of Notify's answer.
    struct Callbacks;

private:
    SdBusConnection& m_connection;
    // The server's id of our last pop-up, which the next one replaces; 0 before the first.
    std::uint32_t m_lastId = 0;
    // The Notify call waiting for its answer.
    sd_bus_slot* m_pending = nullptr;
};

} // namespace platform
