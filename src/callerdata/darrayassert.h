#pragma once

namespace callerdata {

// Stops the program on a programming error in the containers. The report names the failed
// condition, the unit ("darray") and, where it has one, the line that the report has always
// carried, so that a report from the field can be matched with the code:
//   Assertion failed: pos <= nAnzahl, file darray, line 168
// A `line` of 0 leaves the line out.
[[noreturn]] void darrayAssertionFailed(const char* condition, int line);

} // namespace callerdata
