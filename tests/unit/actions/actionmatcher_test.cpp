#include "actions/actionmatcher.h"

#include <gtest/gtest.h>

using actions::ActionList;
using actions::ActionMatcher;

namespace {

ActionList listOf(std::initializer_list<std::tuple<const char*, const char*, std::uint32_t, std::uint32_t>> rules)
{
    ActionList list;
    const std::string_view specials[] = { "<other calls>", "<unknown>", "<?? ISDN>", "<rejected>" };
    list.ensureSpecialRules(specials);
    for (const auto& [pattern, command, service, addService] : rules) {
        actions::ActionRule rule;
        rule.setPattern(pattern);
        rule.setCommand(command);
        rule.Service = service;
        rule.AddService = addService;
        list.rules.push_back(rule);
    }
    return list;
}

TEST(ActionMatcherTest, TheFirstMatchingRuleRunsElseTheSpecialRules)
{
    const ActionList list = listOf({
        { "0401*", "A", 0, 0 }, // 4
        { "040123", "B", 0, 0 }, // 5: never reached, A takes its calls first
        { "->5", "C", 0, 0 }, // 6
        { "0301*->26", "D", 0, 0 }, // 7
        { "0711 / 23-45", "E", 7, 0 }, // 8: data calls only, written as people write numbers
        { "->33", "F", 1, 2 }, // 9: speech with additional service 2 only
    });
    ActionList withSpecials = list;
    withSpecials.rules[ActionList::Unknown].setCommand("unknown");
    withSpecials.rules[ActionList::Rejected].setCommand("rejected");

    const ActionMatcher matcher("<unknown>", "<?? ISDN>");
    struct Case {
        ActionMatcher::Call call;
        const ActionList& list;
        std::size_t rule;
    };
    const Case cases[] = {
        { { "040123", "", 1, 0, false }, list, 4 },
        { { "00401999", "", 1, 0, false }, list, 4 }, // up to two leading zeros go
        { { "0402", "", 1, 0, false }, list, 0 },
        { { "0999", "5", 1, 0, false }, list, 6 },
        { { "0999", "1235", 1, 0, false }, list, 6 },
        { { "0999", "5335", 1, 0, false }, list, 6 },
        { { "0999", "5353", 1, 0, false }, list, 0 },
        { { "0301777", "26", 1, 0, false }, list, 7 },
        { { "0301777", "126", 1, 0, false }, list, 0 }, // the called number must be 26 exactly
        { { "0302777", "26", 1, 0, false }, list, 0 },
        { { "0301777", "25", 1, 0, false }, list, 6 }, // "->5" comes first
        { { "07112345", "", 7, 0, false }, list, 8 },
        { { "07112345", "", 1, 0, false }, list, 0 }, // speech: the data rule falls through
        { { "0999", "33", 1, 2, false }, list, 9 },
        { { "0999", "33", 1, 3, false }, list, 0 },
        // Special rules with a command take calls no user rule took; without one, rule 0.
        { { "<unknown>", "", 1, 0, false }, list, 0 },
        { { "<unknown>", "", 1, 0, false }, withSpecials, 1 },
        { { "<?? ISDN>", "", 1, 0, false }, withSpecials, 0 },
        { { "0999", "", 1, 0, true }, withSpecials, 3 },
        { { "0401", "", 1, 0, true }, withSpecials, 4 }, // a user rule comes first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call.number) + " -> " + std::string(c.call.calledNumber));
        EXPECT_EQ(matcher.match(c.list, c.call), c.rule);
    }
}

TEST(ActionMatcherTest, AListWithoutItsSpecialRulesRunsNothing)
{
    ActionList list;
    list.rules.resize(3);
    EXPECT_EQ(ActionMatcher("<unknown>", "<?? ISDN>").match(list, { "0401", "", 1, 0, false }), std::nullopt);
}

} // namespace
