#pragma once

#include "actions/actionrule.h"
#include "actions/ringsettings.h"

#include <string_view>
#include <vector>

namespace actions {

// The rules in file order with the ringing settings: what Tarvolin.Act holds. Indices 0 to 3
// hold the special rules; user rules start at 4.
struct ActionList {
    enum Special : std::size_t { OtherCalls = 0, Unknown = 1, SuppressedIsdn = 2, Rejected = 3 };
    static constexpr std::size_t SpecialCount = 4;
    // The string ids whose texts are the special rules' patterns.
    static constexpr int SpecialTextIds[SpecialCount] = { 1001, 2412, 2413, 1031 };

    std::vector<ActionRule> rules;
    RingSettings ring;

    // Makes rule i the special rule with the pattern specialTexts[i] wherever it has another
    // pattern: a special rule of another language is replaced by one without a command; before
    // a user rule, or at the end, one is inserted. So the four always lead.
    void ensureSpecialRules(const std::string_view (&specialTexts)[SpecialCount]);

    bool operator==(const ActionList&) const = default;
};

} // namespace actions
