#pragma once

#include "reslib/commandposter.h"
#include "reslib/desktopproperties.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

struct xcb_connection_t;

namespace reslib {

// The X11 desktop: properties on the root window of the default screen, and commands posted
// as ClientMessage events. It talks XCB, whose checked requests return their errors to the
// caller: a target window that has gone away must not end the process, as Xlib's default
// error handler would, and a library may not replace the error handler of the program it
// is loaded into. One connection, used by any thread under a lock.
class XcbDesktop final : public DesktopProperties, public CommandPoster {
public:
    // Connects to $DISPLAY; empty when there is no display.
    static std::unique_ptr<XcbDesktop> connect();
    ~XcbDesktop() override;
    XcbDesktop(const XcbDesktop&) = delete;
    XcbDesktop& operator=(const XcbDesktop&) = delete;

    void set(std::string_view name, unsigned long value, PropertyKind kind) override;
    std::optional<unsigned long> get(std::string_view name) override;
    bool post(unsigned long window, uint32_t wParam, uint32_t lParam) override;

private:
    XcbDesktop(xcb_connection_t* connection, uint32_t root);
    // 0 when the server refuses; call with the lock held.
    uint32_t atom(std::string_view name);

    std::mutex m_mutex;
    xcb_connection_t* m_connection;
    uint32_t m_root;
    std::map<std::string, uint32_t, std::less<>> m_atoms;
};

} // namespace reslib
