#pragma once

#include <ctime>
#include <string_view>

namespace callerdata {
struct MsnEntry;
}

namespace monitor {

// The time-controlled reject of an own number: an MsnEntry with the attribute RejectInPeriod
// rejects its callers inside the window From..To (minutes of the day, both ends included; a
// window whose end lies before its start runs over midnight, and 0:00..0:00 is the whole day),
// on the days its PeriodKind names:
//
//   PeriodKind              Monday to Friday   Saturday, Sunday
//   0 every day             window decides     window decides
//   1 Monday to Friday      window decides     never
//   2 weekend all day       window decides     always
//   3 weekend only          never              window decides
class MsnRejectRule {
public:
    struct Decision {
        bool reject = false;
        // The entry's RejectFile is to be played: a rejection by the window of an entry with
        // RejectWithFile. The all-day weekend of kind 2 leaves the default announcement.
        bool withRejectFile = false;
    };

    // The decision for a call at the local time `now`.
    static Decision Evaluate(const callerdata::MsnEntry& entry, const std::tm& now);

    // Minutes of the day of an "H:MM" text: the hours up to the colon, then the minutes (which
    // may be missing). Digits are read as far as they go; a text without any is 0.
    static int MinutesOfDay(std::string_view text);
};

} // namespace monitor
