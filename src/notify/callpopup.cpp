/*
 * Builds the title and body of a call's desktop pop-up from the call record and the area-code
 * table, and shows it only while DesktopNotification is not zero.
 */
#include "notify/callpopup.h"

#include "callerdata/arealookup.h"
#include "callerdata/callrecord.h"
#include "callerdata/settings.h"
#include "platform/desktopnotifications.h"

namespace notify {

namespace {

void addLine(std::string& body, std::string_view line)
{
    // Empty parts are skipped, so a missing part leaves no blank line in the body.
    if (line.empty())
        return;
    if (!body.empty())
        body += '\n';
    body += line;
}

} // namespace

CallPopup::CallPopup(const callerdata::Settings& settings, const callerdata::AreaLookup& areas,
    platform::DesktopNotifications& desktop)
    : m_settings(settings)
    , m_areas(areas)
    , m_desktop(desktop)
{
}

void CallPopup::show(const callerdata::CallRecord& call)
{
    if (m_settings.DesktopNotification == 0)
        return;
    const Texts popup = texts(call);
    m_desktop.show(popup.summary, popup.body);
}

CallPopup::Texts CallPopup::texts(const callerdata::CallRecord& call) const
{
    Texts popup;
    // Falls back to the plain caller number when the call has no display form.
    const std::string_view number = call.displayNumber().empty() ? call.callerNumber() : call.displayNumber();
    const std::string_view name = call.callerName();
    // Only an entry's name becomes the title; the number then moves to the first body line.
    if (call.hasDirectoryEntry() && !name.empty()) {
        popup.summary = std::string(name);
        addLine(popup.body, number);
    } else {
        popup.summary = std::string(number);
    }

    // The call line names the place of an unknown caller as "<place>"; a known caller's place
    // comes from the area-code table.
    if (name.size() > 2 && name.front() == '<' && name.back() == '>')
        addLine(popup.body, name.substr(1, name.size() - 2));
    else if (call.hasNumber())
        addLine(popup.body, m_areas.Find(call.callerNumber()).name());

    // A call without a called number gets no "-> " line.
    if (!call.calledNumber().empty())
        addLine(popup.body, "-> " + std::string(call.calledNumber()));
    return popup;
}

} // namespace notify
