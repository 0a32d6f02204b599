#include "capi/linechecklink.h"

#include "capi/infotext.h"
#include "capi/tracelog.h"
#include "platform/services.h"
#include "platform/stringtable.h"

namespace capi {

namespace {

constexpr int kCauseFormatId = 2504;

// Puts `value` in place of the first "%s" of a text from the string table. The text is
// never used as a printf format: it comes from a file outside the program.
std::string substitute(std::string format, const std::string& value)
{
    const auto at = format.find("%s");
    if (at != std::string::npos)
        format.replace(at, 2, value);
    return format;
}

} // namespace

LineCheckLink::LineCheckLink(CAPIAccess* access)
    : CAPIStreamLink(access, 0)
{
}

void LineCheckLink::ConnectFailed(uint16_t info)
{
    // A controller that cannot place the call says nothing about the line.
    m_LineState = info == 0x3201 || info == 0x2003 ? kCannotCheck : kBusy;
}

void LineCheckLink::VerbindungWurdeBeendet(uint16_t reason)
{
    CAPIStreamLink::VerbindungWurdeBeendet(reason);
    if (reason == 0x34A2) // no circuit/channel available
        m_LineState = kBusy;
}

void LineCheckLink::InfoGrund(uint8_t cause)
{
    if (m_trace) {
        const std::string line
            = substitute(platform::services().strings->text(kCauseFormatId), CauseText(cause));
        // Written like a format of our own: its leading line end gives way to the header.
        if (!line.empty() && line[0] == '\n')
            m_trace->write("\n%s", line.c_str() + 1);
        else
            m_trace->write("%s", line.c_str());
    }
    if (cause == 0x8A || cause == 0xD9) // no channel free; network congestion
        m_LineState = kBusy;
}

} // namespace capi
