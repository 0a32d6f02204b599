#pragma once

#include "base/fixedtext.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace actions {

// One rule of the action list: a fixed record of 356 bytes.
//
//   offset size field
//        0   48 Pattern     which calls: "0401*", "0401*->25" or "->5" (at most 21 characters);
//                           the four special rules hold their texts instead
//       48    4 Service     service indicator the call must have, 0 for all
//       52    4 AddService  additional service indicator (only the "->" form), 0 for all
//       56  300 Command     what to do (at most 298 characters): "*" nothing, "?number" dial,
//                           a .wav file played, else a program started
struct ActionRule {
    static constexpr std::size_t Size = 356;
    static constexpr std::size_t MaxPattern = 21;
    static constexpr std::size_t MaxCommand = 298;

    char Pattern[48] {};
    std::uint32_t Service = 0;
    std::uint32_t AddService = 0;
    char Command[300] {};

    std::string_view pattern() const { return base::fixedText(Pattern); }
    std::string_view command() const { return base::fixedText(Command); }
    void setPattern(std::string_view text) { base::setFixedText(Pattern, text.substr(0, MaxPattern)); }
    void setCommand(std::string_view text) { base::setFixedText(Command, text.substr(0, MaxCommand)); }

    friend bool operator==(const ActionRule& a, const ActionRule& b)
    {
        return a.pattern() == b.pattern() && a.command() == b.command() && a.Service == b.Service
            && a.AddService == b.AddService;
    }
};

static_assert(sizeof(ActionRule) == ActionRule::Size);
static_assert(offsetof(ActionRule, Pattern) == 0);
static_assert(offsetof(ActionRule, Service) == 48);
static_assert(offsetof(ActionRule, AddService) == 52);
static_assert(offsetof(ActionRule, Command) == 56);

} // namespace actions
