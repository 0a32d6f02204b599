// Looks up arbitrary bytes as a calling number in the built-in tables, and uses the same bytes as
// a pair of tables of their own, so that both the lookup and the reading of damaged records are
// exercised. The results must stay inside the number and the 21-character names.

#include "callerdata/arealookup.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void lookUp(const callerdata::AreaLookup& lookup, std::string_view number)
{
    const auto match = lookup.Find(number);
    check(match.prefixLength() <= number.size());
    check(match.name().size() <= callerdata::AreaLookup::MaxNameLength);
    check(match.hasName() || match.prefixLength() == 0);

    using Parentheses = callerdata::AreaLookup::Parentheses;
    check(lookup.Parenthesised(number, Parentheses::Off) == number);
    const std::string shown = lookup.Parenthesised(number, Parentheses::On);
    if (match.prefixLength() == 0) {
        check(shown == number);
    } else {
        check(shown.size() == number.size() + 3);
        check(shown[0] == '(' && shown[match.prefixLength() + 1] == ')');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    lookUp(callerdata::AreaLookup::BuiltIn(), input);

    const std::span<const char> bytes(input.data(), input.size());
    const callerdata::AreaLookup own(bytes, bytes.subspan(bytes.size() / 2));
    lookUp(own, input);
    lookUp(own, input.substr(input.size() / 2));
    return 0;
}
