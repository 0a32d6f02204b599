#pragma once

#include "actions/actionlist.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace callerdata {
struct CallRecord;
}

namespace actions {

// Which rule of the list a call runs: the first user rule that matches it, in list order (no
// preference for the more specific one); else the special rule for rejected calls, calls with a
// suppressed number or without one, when that rule has a command; else the rule for other calls.
class ActionMatcher {
public:
    struct Call {
        std::string_view number;
        std::string_view calledNumber;
        std::uint32_t service = 0;
        std::uint32_t addService = 0;
        bool rejected = false;
    };

    // `unknownText` and `suppressedText` are the markers a call without a number, or with a
    // suppressed one, has in place of its number.
    ActionMatcher(std::string_view unknownText, std::string_view suppressedText)
        : m_unknown(unknownText)
        , m_suppressed(suppressedText)
    {
    }

    static Call FromRecord(const callerdata::CallRecord& record);

    // The index of the rule the call runs; none when the list lacks its special rules.
    std::optional<std::size_t> match(const ActionList& list, const Call& call) const;

    // Whether one user rule's pattern and services take the call.
    static bool Matches(const ActionRule& rule, const Call& call);

private:
    std::string_view m_unknown;
    std::string_view m_suppressed;
};

} // namespace actions
