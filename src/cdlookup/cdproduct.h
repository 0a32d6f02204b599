#pragma once

#include <string_view>

namespace cdlookup {

// The telephone-directory programs the monitor looks callers up with, and what it needs to
// know of each: the DDE service and topic of its conversation (on the session bus as
// platform::DdeAddress names them), the data file that shows its CD is there, the result file
// it writes into its own directory, and the string with its product name.
struct CdProduct {
    enum class Kind { DInfo30, DInfo97, KlickTel98 };

    Kind kind;
    std::string_view service;
    std::string_view topic;
    std::string_view dataFile;
    std::string_view resultFile;
    int nameString;

    static const CdProduct& of(Kind kind);
};

} // namespace cdlookup
