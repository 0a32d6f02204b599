#pragma once

#include "callerdata/logfont.h"

#include <string>
#include <vector>

namespace mainwindow {

// Prints lines of text, a tab between columns, in a font of the settings: the desktop asks the
// user for the printer (or a PDF file) first.
class ListPrinter {
public:
    virtual ~ListPrinter() = default;
    // False when the user cancelled or nothing could be printed.
    virtual bool print(
        const std::string& title, const std::vector<std::string>& lines, const callerdata::LogFont& font)
        = 0;
};

} // namespace mainwindow
