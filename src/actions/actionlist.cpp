#include "actions/actionlist.h"

namespace actions {

void ActionList::ensureSpecialRules(const std::string_view (&specialTexts)[SpecialCount])
{
    for (std::size_t i = 0; i < SpecialCount; ++i) {
        ActionRule special;
        special.setPattern(specialTexts[i]);
        if (rules.size() > i && rules[i].pattern() == special.pattern())
            continue;
        // A rule of the user's own (its pattern is a number, never a text in '<'>') keeps its
        // place behind the special rule; a special rule of another language is replaced.
        if (rules.size() > i && rules[i].pattern().starts_with('<'))
            rules[i] = special;
        else
            rules.insert(rules.begin() + static_cast<std::ptrdiff_t>(i), special);
    }
}

} // namespace actions
