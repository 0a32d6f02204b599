#include "phonenumber.h"

namespace dircd {

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '(' || c == ')' || c == '/' || c == '-' || c == '.';
}

} // namespace

std::string PhoneNumber::Normalised(std::string_view written)
{
    // "tel:" URIs of vCard 4 carry the number behind the scheme.
    if (written.starts_with("tel:"))
        written.remove_prefix(4);
    bool international = false;
    std::size_t pos = 0;
    while (pos < written.size() && isSeparator(written[pos]))
        ++pos;
    if (pos < written.size() && written[pos] == '+') {
        international = true;
        ++pos;
    }
    std::string digits;
    for (; pos < written.size(); ++pos) {
        const char c = written[pos];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
            if (digits.size() > MaxDigits + 2)
                return {};
        } else if (c == '(' && written.substr(pos).starts_with("(0)")
            && (international || digits.starts_with("00"))) {
            pos += 2; // the trunk prefix "(0)" after a country code
        } else if (!isSeparator(c)) {
            break; // an extension or a comment after the number ends it
        }
    }
    if (international)
        digits.insert(0, "00");
    if (digits.size() < 4 || digits.front() != '0')
        return {};
    // The home country's numbers are national numbers.
    const std::string homePrefix = "00" + std::string(HomeCountry);
    if (digits.starts_with(homePrefix))
        digits = "0" + digits.substr(homePrefix.size());
    if (digits.size() < 4 || digits.size() > MaxDigits || digits.starts_with("000"))
        return {};
    return digits;
}

} // namespace dircd
