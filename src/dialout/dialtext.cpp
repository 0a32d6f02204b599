#include "dialout/dialtext.h"

#include "callerdata/arealookup.h"

namespace dialout {

std::string DialText::WithCarrierPrefix(std::string_view number, const CarrierPrefixes& prefixes)
{
    if (!number.starts_with('0') || (prefixes.fixedNetwork.empty() && prefixes.mobile.empty())
        || number.starts_with(prefixes.ownAreaCode))
        return std::string(number);
    bool mobile = false;
    for (std::string_view prefix : MobilePrefixes)
        mobile = mobile || number.starts_with(prefix);
    return std::string(mobile ? prefixes.mobile : prefixes.fixedNetwork) + std::string(number);
}

std::string DialText::Expand(std::string_view dialTemplate, std::string_view number)
{
    std::string expanded(dialTemplate);
    if (const auto mark = expanded.find(NumberMark); mark != std::string::npos)
        expanded.replace(mark, NumberMark.size(), number);
    return expanded;
}

std::string DialText::TelephonyNumber(std::string_view number, const callerdata::AreaLookup& areas)
{
    // A carrier prefix "010xy" is five digits and no area code begins with "010": the area
    // code follows the carrier. (The tables name every national number's first digits, so the
    // carrier would otherwise be taken for an area code of its own.)
    constexpr std::size_t CarrierLength = 5;
    std::size_t prefixLength = 0;
    if (number.starts_with("010") && number.size() > CarrierLength) {
        if (const std::size_t behind = areas.Find(number.substr(CarrierLength)).prefixLength(); behind != 0)
            prefixLength = behind + CarrierLength;
    } else {
        prefixLength = areas.Find(number).prefixLength();
    }
    if (prefixLength == 0 || prefixLength > number.size() || !number.starts_with('0') || number.starts_with("00"))
        return std::string(number);
    return "+49(" + std::string(number.substr(1, prefixLength - 1)) + ")" + std::string(number.substr(prefixLength));
}

} // namespace dialout
