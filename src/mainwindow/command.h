#pragma once

#include "callerdata/callrecord.h"

#include <cstdint>
#include <string>
#include <variant>

namespace mainwindow {

// A command for the main window as it is posted: its id, the number lParam of the window
// message, and the value it carries. A value is copied when the command is posted, never
// referenced: between the post and its handler the user may delete the line or clear the list,
// and the next call replaces the current one.
struct Command {
    int id = 0;
    std::intptr_t lParam = 0;
    // The number to dial (1159) or the call to look up (5373).
    std::variant<std::monostate, std::string, callerdata::CallRecord> value;

    const std::string* number() const { return std::get_if<std::string>(&value); }
    const callerdata::CallRecord* call() const { return std::get_if<callerdata::CallRecord>(&value); }
};

} // namespace mainwindow
