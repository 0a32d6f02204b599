#include "cdlookup/cdqueryvariation.h"

#include <algorithm>

namespace cdlookup {

CdQueryVariation::Query CdQueryVariation::Next(std::string_view number, int attempt, CdProduct::Kind product)
{
    const bool zero = product == CdProduct::Kind::DInfo30;
    // The result follows from the arguments alone. For example, D-Info 3.0 with "02011230" at
    // attempt 1 drops two digits, giving "0201120" and attempt 3; KlickTel with "0201123456" at
    // attempt 2 gives "02011234*" and attempt 3.
    int dropped = std::clamp(attempt, 1, MaxAttempts - 1);
    if (zero && attempt == 1 && number.ends_with('0'))
        dropped = 2;
    // At least one character of the number is always kept.
    dropped = std::min<int>(dropped, static_cast<int>(number.size()) - 1);
    std::string text(number.substr(0, number.size() - static_cast<std::size_t>(dropped)));
    text += zero ? '0' : '*';
    return { std::move(text), std::max(attempt, dropped) + 1 };
}

} // namespace cdlookup
