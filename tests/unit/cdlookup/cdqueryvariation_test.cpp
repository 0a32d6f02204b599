#include "cdlookup/cdqueryvariation.h"

#include <gtest/gtest.h>

namespace cdlookup {
namespace {

struct Case {
    const char* number;
    int attempt;
    CdProduct::Kind product;
    const char* query;
    int next;
};

TEST(CdQueryVariation, EachAttemptDropsOneMoreDigit)
{
    using K = CdProduct::Kind;
    const Case cases[] = {
        { "0201123456", 1, K::DInfo97, "020112345*", 2 },
        { "0201123456", 2, K::KlickTel98, "02011234*", 3 },
        { "0201123456", 3, K::DInfo97, "0201123*", 4 },
        { "0201123456", 4, K::DInfo97, "020112*", 5 },
        // The oldest product knows no star: a "0" takes its place ...
        { "0201123456", 1, K::DInfo30, "0201123450", 2 },
        { "0201123456", 2, K::DInfo30, "020112340", 3 },
        // ... and a number ending in "0" would ask the same again: two digits go, one attempt
        // is skipped.
        { "0201123450", 1, K::DInfo30, "020112340", 3 },
        { "0201123450", 1, K::DInfo97, "020112345*", 2 },
        // The shortest numbers varied keep one digit.
        { "01234", 4, K::DInfo97, "0*", 5 },
    };
    for (const Case& c : cases) {
        const CdQueryVariation::Query query = CdQueryVariation::Next(c.number, c.attempt, c.product);
        EXPECT_EQ(query.text, c.query) << c.number << " attempt " << c.attempt;
        EXPECT_EQ(query.attempt, c.next) << c.number << " attempt " << c.attempt;
    }
}

} // namespace
} // namespace cdlookup
