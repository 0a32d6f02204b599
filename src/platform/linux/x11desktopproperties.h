#pragma once

#include "platform/desktopproperties.h"

#include <memory>

namespace platform {

class X11Connection;

// Desktop properties as properties of the X root window, one 32-bit item of type CARDINAL
// or WINDOW each, so that any X client (and `xprop -root`) reads and sets them. Without a
// connection every operation goes to the process's local store instead, and onDesktop()
// says so. Main thread only.
class X11DesktopProperties final : public DesktopProperties {
public:
    explicit X11DesktopProperties(std::shared_ptr<X11Connection> connection);
    ~X11DesktopProperties() override;

    bool onDesktop() const override { return m_connection != nullptr; }
    bool set(std::string_view name, uint32_t value, Type type) override;
    std::optional<uint32_t> value(std::string_view name) const override;
    bool remove(std::string_view name) override;

private:
    std::shared_ptr<X11Connection> m_connection;
};

} // namespace platform
