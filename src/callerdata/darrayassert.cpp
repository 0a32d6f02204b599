/*
 * Prints a container assertion report to stderr and aborts.
 */
#include "callerdata/darrayassert.h"

#include <cstdio>
#include <cstdlib>

namespace callerdata {

void darrayAssertionFailed(const char* condition, int line)
{
    if (line > 0)
        std::fprintf(stderr, "Assertion failed: %s, file darray, line %d\n", condition, line);
    else
        std::fprintf(stderr, "Assertion failed: %s, file darray\n", condition);
    // Flushed explicitly, since abort does not promise to empty stdio buffers.
    std::fflush(stderr);
    std::abort();
}

} // namespace callerdata
