#pragma once

#include <string>

namespace callerdata {
class AreaLookup;
class Settings;
struct CallRecord;
} // namespace callerdata

namespace platform {
class DesktopNotifications;
}

namespace notify {

// The desktop pop-up of a call, while DesktopNotification is on. Its title names the caller:
// the directory's name when the call has an entry, otherwise the number as the list shows it.
// Its body has a line each for the number (when the title is the name), the place of the
// number (the "<place>" the call already carries, or the area-code table's name for it) and
// the called number ("-> 4711").
class CallPopup {
public:
    struct Texts {
        std::string summary;
        std::string body;
    };

    CallPopup(const callerdata::Settings& settings, const callerdata::AreaLookup& areas,
        platform::DesktopNotifications& desktop);

    void show(const callerdata::CallRecord& call);
    Texts texts(const callerdata::CallRecord& call) const;

private:
    const callerdata::Settings& m_settings;
    const callerdata::AreaLookup& m_areas;
    platform::DesktopNotifications& m_desktop;
};

} // namespace notify
