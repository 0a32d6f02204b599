#pragma once

#include "cdlookup/cdproduct.h"

#include <string>
#include <string_view>

namespace cdlookup {

// The next, wider query for a number that was not found. A subscriber with extensions is
// listed under the base number, so the query drops digits from the end: after the exact
// number (attempt 1) the last digit, then the last two, three and four, each replaced by one
// "*" (D-Info 3.0 knows no star and takes a "0" in its place). For D-Info 3.0 a number that
// already ends in "0" would ask the same again, so its first variation drops two digits and
// skips one attempt.
class CdQueryVariation {
public:
    // At most five queries are made for one call.
    static constexpr int MaxAttempts = 5;

    struct Query {
        std::string text;
        int attempt; // the attempt the query is; the counter after it is sent
    };

    // The query after attempt `attempt` (1 to 4) of `number` found nothing. The number has at
    // least five characters: shorter ones are not varied.
    static Query Next(std::string_view number, int attempt, CdProduct::Kind product);
};

} // namespace cdlookup
