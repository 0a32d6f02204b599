#pragma once

#include "platform/autostartfile.h"

namespace platform {

// tarvolin.desktop in the autostart directory of the XDG Base Directory and Desktop Application
// Autostart specifications: $XDG_CONFIG_HOME/autostart, by default ~/.config/autostart.
class XdgAutostartFile final : public AutostartFile {
public:
    XdgAutostartFile();

    bool write(std::string_view text, std::string& error) override;
    bool remove(std::string& error) override;
    std::filesystem::path path() const override { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace platform
