#pragma once

#include "callerdata/callrecord.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace callerdata {
class AreaLookup;
class Settings;
struct MsnEntry;
} // namespace callerdata

namespace capi {
class TraceLog;
}

namespace monitor {

class RejectMarkers;
struct MonitorState;

// Turns the numbers of an incoming call into its CallRecord: normalises the calling number,
// finds the caller in the directory (and counts the call there), names unknown callers after
// their area code, and decides whether the call is to be rejected automatically and with which
// announcement. Completing a record fills the texts a list line needs from the same sources.
//
// The texts and the time come from the platform services (string table, clock).
class CallBuilder {
public:
    // Texts of the string table.
    static constexpr int UnknownNumberTextId = 2412; // "<unknown>": no number was delivered
    static constexpr int SuppressedNumberTextId = 2413; // "<?? ISDN>": an ISDN caller withheld it
    static constexpr int UnknownCallerTextId = 2076; // "<unknown>": the name of an unknown caller

    // What the CAPI layer (or the test call) delivers for a call.
    struct Incoming {
        std::string_view callerNumber;
        std::string_view calledNumber;
        unsigned service = 0;
        unsigned addService = 0;
        const callerdata::MsnEntry* msn = nullptr; // the called own number's entry, if any
    };

    CallBuilder(callerdata::Settings& settings, const callerdata::AreaLookup& areas, RejectMarkers& markers);

    // The monitor's trace ("Tarvolin.trc"), or null while tracing is off.
    void setTrace(capi::TraceLog* trace) { m_trace = trace; }

    // Clears and fills `call` and returns the reject decision (0: none). `monitor` is the
    // monitor link's state, or null when there is no monitor: the announcement of a reject and
    // the note-call flag exist only with one.
    std::int32_t Build(const Incoming& incoming, MonitorState* monitor, callerdata::CallRecord& call);

    // Fills what a list line needs and is still missing: the display number, and for a number
    // without a name the directory entry (with its reject decision and name) or the place name.
    // Calls without a number show the configured text as their number.
    void Complete(callerdata::CallRecord& record);

    // The calling number after the ZeroPadding rule: values -2 and -3 remove that many leading
    // characters from numbers longer than 2 characters; a positive value N puts a "0" before a
    // number of at least N characters that begins with another digit; otherwise a leading "0"
    // goes with -1, or when the number had at most 5 characters. Only numbers that begin with
    // a digit change, and every rule looks at the length the number had at the start.
    static std::string NormaliseNumber(std::string_view number, int zeroPadding);

    // The texts the settings give for calls without a number, as number and as name (the
    // string table's texts while the settings have none).
    static std::string UnknownNumberText(const callerdata::Settings& settings);
    static std::string UnknownNameText(const callerdata::Settings& settings);

private:
    // The name of a caller without directory entry, and in the German version the display
    // number with the area code in parentheses.
    void nameUnknownCaller(callerdata::CallRecord& call) const;
    // Decision for calls without a number: the marker files and the reject settings.
    void rejectWithoutNumber(
        const callerdata::CallRecord& call, MonitorState* monitor, std::int32_t& decision) const;

    callerdata::Settings& m_settings;
    const callerdata::AreaLookup& m_areas;
    RejectMarkers& m_markers;
    capi::TraceLog* m_trace = nullptr;
};

} // namespace monitor
