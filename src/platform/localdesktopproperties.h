#pragma once

#include "platform/desktopproperties.h"

#include <map>
#include <mutex>
#include <string>

namespace platform {

// Desktop properties kept in this process only: what the program uses when there is no
// display, so that its own parts still agree on the values. Safe to use from any thread,
// because the keyboard-hook thread of the resource library reads its target window here.
class LocalDesktopProperties final : public DesktopProperties {
public:
    // The one store of the process that every fallback shares.
    static LocalDesktopProperties& process();

    bool onDesktop() const override { return false; }
    bool set(std::string_view name, uint32_t value, Type type) override;
    std::optional<uint32_t> value(std::string_view name) const override;
    bool remove(std::string_view name) override;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, uint32_t, std::less<>> m_values;
};

} // namespace platform
