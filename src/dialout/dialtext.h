#pragma once

#include <string>
#include <string_view>

namespace callerdata {
class AreaLookup;
}

namespace dialout {

// The texts a dial is made of, each step on its own so that it can be checked alone: the
// carrier prefix in front of a cleaned number, the dial-string template filled with it, and
// the international form that the desktop's telephony handler is given.
class DialText {
public:
    // The call-by-call carrier prefixes of the settings.
    struct CarrierPrefixes {
        std::string_view fixedNetwork; // LcrPrefix1
        std::string_view mobile; // LcrPrefix2
        std::string_view ownAreaCode; // LcrLocalPrefix, with its leading "0"
    };

    // Mobile numbers begin so; they get the mobile carrier's prefix.
    static constexpr std::string_view MobilePrefixes[] = { "0161", "017" };
    // The mark of the dial string where the number goes.
    static constexpr std::string_view NumberMark = "$R";
    // The prefix an ISDN card's own dial sends ahead of the dial string (the exchange's
    // dialling feature for a telephone on the internal bus).
    static constexpr std::string_view CardDialPrefix = "9998";

    // A national number (leading "0") outside the own area gets a carrier prefix when one is
    // set: the mobile one for mobile numbers, the fixed-network one for the rest. An empty own
    // area code counts as the start of every number, so nothing is added then.
    static std::string WithCarrierPrefix(std::string_view number, const CarrierPrefixes& prefixes);

    // The first "$R" of the template replaced by the number; a template without it unchanged.
    static std::string Expand(std::string_view dialTemplate, std::string_view number);

    // The number as the telephony handler gets it: a national number whose area code the
    // tables know becomes "+49(area)rest" (also behind a five-digit "010xy" carrier prefix,
    // which then stays in the part in parentheses); anything else stays as it is.
    static std::string TelephonyNumber(std::string_view number, const callerdata::AreaLookup& areas);
};

} // namespace dialout
