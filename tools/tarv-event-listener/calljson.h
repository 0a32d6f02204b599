#pragma once

#include "notify/calldatablock.h"

#include <string>

// One call as a line of JSON (without the newline): an object with the fields of the block in
// its order, every value a string exactly as the block holds it, converted from Windows-1252 to
// UTF-8. Quotes, backslashes and control characters (a note's line breaks) are escaped, so a
// line never breaks and always parses.
//
//   {"callerNumber":"02011234","calledNumber":"5551","callerName":"Müller","service":"1",
//    "reject":"0","previousCall":"1700000000","callCount":"3","notes":"line 1\r\nline 2"}
std::string callJson(const notify::CallDataBlock::Fields& fields);
