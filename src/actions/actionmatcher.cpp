/*
 * Decides which rule of an action list a call runs. Matches checks one user rule against the
 * call's numbers and services, and match walks the list: user rules first, then the special rules.
 * Patterns are cleaned with cleanNumberPattern before any comparison, so numbers are compared as
 * cleaned patterns, not as typed.
 */
#include "actions/actionmatcher.h"

#include "base/cleannumberpattern.h"
#include "callerdata/callrecord.h"

namespace actions {

namespace {

constexpr std::string_view Arrow = "->";

// Up to two leading zeros go before numbers are compared, so that "0401*" and "401*" take the
// same calls, and national and international forms meet.
std::string_view withoutTrunkZeros(std::string_view number)
{
    // At most two zeros go, so "00401" and "0401" both become "401", while "000401" keeps one zero
    // as "0401".
    for (int i = 0; i < 2 && number.starts_with('0'); ++i)
        number.remove_prefix(1);
    return number;
}

bool callerMatches(std::string_view pattern, std::string_view number)
{
    pattern = withoutTrunkZeros(pattern);
    number = withoutTrunkZeros(number);
    // A trailing '*' makes the rest a prefix: "401*" takes "4015", and also "401" itself.
    if (pattern.ends_with('*'))
        return number.starts_with(pattern.substr(0, pattern.size() - 1));
    return number == pattern;
}

} // namespace

ActionMatcher::Call ActionMatcher::FromRecord(const callerdata::CallRecord& record)
{
    return { record.callerNumber(), record.calledNumber(), record.Service, record.AddService,
        record.AutoReject != 0 || (record.CallFlags & callerdata::CallRecord::RejectedFlag) != 0 };
}

bool ActionMatcher::Matches(const ActionRule& rule, const Call& call)
{
    const std::string_view pattern = rule.pattern();
    if (pattern.starts_with(Arrow)) {
        // "->5": every call to a called number that ends in 5.
        if (call.calledNumber.empty())
            return false;
        const std::string digits = base::cleanNumberPattern(pattern.substr(Arrow.size()));
        if (!call.calledNumber.ends_with(digits))
            return false;
        // With no service in the rule, any call to a matching called number is taken; AddService
        // is only looked at when Service is set.
        if (rule.Service == 0)
            return true;
        return rule.Service == call.service && (rule.AddService == 0 || rule.AddService == call.addService);
    }
    // For "caller->called", the caller part is matched like a plain pattern, and the called part
    // must equal the call's called number exactly, with no '*' or trunk-zero handling.
    const std::size_t arrow = pattern.find(Arrow);
    const std::string caller = base::cleanNumberPattern(pattern.substr(0, arrow));
    if (!callerMatches(caller, call.number))
        return false;
    // Only Service is checked here; AddService is ignored outside the "->" form.
    if (rule.Service != 0 && rule.Service != call.service)
        return false;
    if (arrow == std::string_view::npos)
        return true;
    return call.calledNumber == base::cleanNumberPattern(pattern.substr(arrow + Arrow.size()));
}

std::optional<std::size_t> ActionMatcher::match(const ActionList& list, const Call& call) const
{
    const auto& rules = list.rules;
    // Fewer than four rules means the special indices would be out of range.
    if (rules.size() < ActionList::SpecialCount)
        return std::nullopt;
    // User rules start after the four special ones. The first match wins, so list order decides
    // between overlapping patterns.
    for (std::size_t i = ActionList::SpecialCount; i < rules.size(); ++i) {
        if (Matches(rules[i], call))
            return i;
    }
    // A special rule with an empty command is passed over, so the next check, and finally
    // OtherCalls, gets the call.
    const auto hasCommand = [&](std::size_t i) { return !rules[i].command().empty(); };
    if (call.rejected && hasCommand(ActionList::Rejected))
        return ActionList::Rejected;
    if (call.number == m_suppressed && hasCommand(ActionList::SuppressedIsdn))
        return ActionList::SuppressedIsdn;
    if (call.number == m_unknown && hasCommand(ActionList::Unknown))
        return ActionList::Unknown;
    // OtherCalls is returned even when its command is empty. execute then does nothing.
    return ActionList::OtherCalls;
}

} // namespace actions
