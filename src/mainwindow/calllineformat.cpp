/*
 * Builds the text and colour of one call line from the settings, the layout and the record. Line
 * joins the padded number column, the name and the local time; NumberWidth gives the shared width
 * that CallDisplay passes back in; ColourOf and Colour pick the drawing colour. Padding only
 * appends blanks, so a column text longer than its width is never cut and pushes the later columns
 * to the right.
 */
#include "mainwindow/calllineformat.h"

#include "callerdata/msnentry.h"
#include "callerdata/settings.h"
#include "mainwindow/timeformat.h"
#include "monitor/callbuilder.h"
#include "monitor/calllist.h"
#include "platform/clock.h"
#include "platform/services.h"

#include <algorithm>
#include <array>

namespace mainwindow {

namespace {

// Service indicators (CIP values of CAPI 2.0 reduced to the 1TR6/EAZ service numbers the CAPI
// layer hands on) and their marks in the list.
struct ServiceName {
    std::uint16_t service;
    std::string_view mark;
};
constexpr std::array<ServiceName, 5> ServiceMarks { {
    { 1, " TEL" },
    { 2, " FAX" },
    { 3, " FAX3" },
    { 4, " DFAX" },
    { 7, " DATA" },
} };

constexpr std::uint16_t DataService = 7;
constexpr std::uint16_t PhoneService = 1;

// "%-*s": the text, filled with blanks on the right up to `width`.
std::string padded(std::string_view text, std::size_t width)
{
    // padded("0201", 9) gives "0201" followed by five blanks; a text that is already 9 or more
    // long comes back unchanged.
    std::string result(text);
    if (result.size() < width)
        result.append(width - result.size(), ' ');
    return result;
}

} // namespace

CallLineFormat::CallLineFormat(const callerdata::Settings& settings, ListLayout layout)
    : m_settings(settings)
    , m_layout(layout)
{
}

std::string CallLineFormat::ServiceMark(const callerdata::CallRecord& record, bool asText)
{
    const std::uint16_t service = record.Service;
    // The note check comes before the style choice, so a note call reads " NOTE" whether marks are
    // shown as text or by number.
    if (service == DataService && record.isNoteCall())
        return " NOTE";
    if (!asText)
        return " #" + std::to_string(service);
    for (const ServiceName& name : ServiceMarks) {
        if (name.service == service)
            return std::string(name.mark);
    }
    // A service missing from the table, such as 5, reads " @5" as text and " #5" by number.
    return " @" + std::to_string(service);
}

std::string CallLineFormat::TimeText(std::uint32_t callTime) const
{
    const std::tm local = platform::services().clock->localTime(callTime);
    return formatTime(m_layout == ListLayout::Large ? "%H:%M %d.%m." : "%H:%M  %d.%m.%y", local);
}

std::string CallLineFormat::NumberColumn(const callerdata::CallRecord& record, std::size_t numberWidth) const
{
    std::string column = m_settings.ColumnAlignment != 0 ? padded(record.displayNumber(), numberWidth)
                                                         : std::string(record.displayNumber());
    const std::string_view called = record.calledNumber();
    if (m_settings.ShowCalledNumber != 0 && !called.empty()) {
        const callerdata::MsnEntry* msn = m_settings.FindMsnEntry(called, record.Service);
        column += "->";
        // The called number goes out raw when no own-number entry matches it for this service.
        column += msn != nullptr ? msn->shortName() : called;
    }
    if (m_settings.ShowServiceIndicator != 0)
        column += ServiceMark(record, m_settings.ServiceAsText != 0);
    if (record.isRejectedByCommand())
        column += " X";
    return column;
}

std::string CallLineFormat::Line(const callerdata::CallRecord& record, std::size_t numberWidth) const
{
    const std::string name = record.hasNumber() ? std::string(record.callerName())
                                                : monitor::CallBuilder::UnknownNameText(m_settings);
    // The number and name columns are 19 characters wide in the large layout and 24 in the small
    // one.
    const std::size_t width = m_layout == ListLayout::Large ? 19 : 24;
    const char separator = m_settings.ThreeColumns != 0 ? '\t' : ' ';
    std::string line = padded(NumberColumn(record, numberWidth), width);
    line += separator;
    line += padded(name, width);
    line += separator;
    line += TimeText(record.CallTime);
    return line;
}

std::size_t CallLineFormat::NumberWidth(const monitor::CallList& list)
{
    if (list.empty())
        return EmptyListNumberWidth;
    std::size_t width = 0;
    for (std::size_t i = 0; i < list.count(); ++i)
        width = std::max(width, list.at(i).displayNumber().size());
    // Numbers of 3 and 12 characters give 12; numbers of 3 and 20 characters give 16, the cap.
    return std::min(width, MaxNumberWidth);
}

CallLineFormat::ColourKind CallLineFormat::ColourOf(const callerdata::CallRecord& record)
{
    if (record.AutoReject != 0u)
        return ColourKind::Rejected;
    if (record.Service == PhoneService)
        return ColourKind::Phone;
    if (record.Service == DataService)
        return ColourKind::Data;
    return ColourKind::Other;
}

std::optional<std::uint32_t> CallLineFormat::Colour(const callerdata::CallRecord& record) const
{
    // The enum values are the indices into ListColours; a stored colour with the top bit set
    // stands for the system's standard colour.
    const std::uint32_t colour = m_settings.ListColours[static_cast<std::size_t>(ColourOf(record))];
    if ((colour & 0x80000000u) != 0)
        return std::nullopt;
    return colour;
}

int CallLineFormat::TimeColumnX(int listWidth, bool fillsClientWidth, int scrollBarWidth)
{
    // A list 400 pixels wide with a 17-pixel scroll bar gives 254 when it fills the window, and
    // 270 otherwise.
    return listWidth - 130 - (fillsClientWidth ? scrollBarWidth - 1 : 0);
}

} // namespace mainwindow
