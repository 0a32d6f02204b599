/*
 * Prints the failed condition and its unit to stderr, then aborts; control never returns to the
 * caller.
 */
#include "capi/kestraassert.h"

#include <cstdio>
#include <cstdlib>

namespace capi {

void kestraAssertFailed(const char* condition, const char* unit)
{
    std::fprintf(stderr, "Assertion failed: %s, unit %s\n", condition, unit);
    std::abort();
}

} // namespace capi
