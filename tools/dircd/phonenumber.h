#pragma once

#include <string>
#include <string_view>

namespace dircd {

// Numbers as people write them, in the form the monitor gives a calling number: the digits of
// a national number with its leading "0" ("0201123456"), an international one with "00".
// "+49 201 123456", "0049201123456", "(0201) 12 34 56" and "0201/123456" are all
// "0201123456"; "+44 20 7946 0000" is "00442079460000". Spaces, parentheses, '/', '-' and '.'
// only separate digits. A number of the home country in international form loses its country
// code; "(0)" after a country code, as in "+49 (0)201 123456", is the trunk prefix written
// for national callers and is dropped.
class PhoneNumber {
public:
    static constexpr std::string_view HomeCountry = "49";
    // Longer numbers than E.164 allows (15 digits plus the prefix) are no numbers.
    static constexpr std::size_t MaxDigits = 17;

    // The monitor's form of `written`, empty when it is no telephone number we can match (a
    // letter, a local number without area code, too many digits).
    static std::string Normalised(std::string_view written);
};

} // namespace dircd
