/*
 * Reduces a typed number to its digits and '*' and sorts the outcome into a Verdict. messageId
 * maps each verdict to a message text id.
 */
#include "dialout/dialnumbercheck.h"

namespace dialout {

int DialNumberCheck::Result::messageId() const
{
    switch (verdict) {
    case Verdict::Empty:
        return EmptyNumberId;
    case Verdict::MisplacedWildcard:
        return MisplacedWildcardId;
    case Verdict::Ok:
    case Verdict::Refused:
        break;
    }
    // Ok and Refused give 0.
    return 0;
}

DialNumberCheck::Result DialNumberCheck::Check(std::string_view number)
{
    Result result;
    // Spaces, '-', '(', ')', '/' and '+' are dropped, and any other character refuses the number.
    // "+1 (23) 45-6" becomes "123456".
    for (char c : number) {
        if ((c >= '0' && c <= '9') || c == '*')
            result.number += c;
        else if (c != ' ' && c != '-' && c != '(' && c != ')' && c != '/' && c != '+')
            return { Verdict::Refused, {} };
    }
    if (result.number.empty())
        return { Verdict::Empty, {} };
    const auto star = result.number.find('*');
    // A '*' is allowed only as the last character: "12*" is Ok, while "1*2" and "1**" are
    // misplaced.
    if (star != std::string::npos && star + 1 != result.number.size())
        return { Verdict::MisplacedWildcard, {} };
    result.verdict = Verdict::Ok;
    return result;
}

} // namespace dialout
