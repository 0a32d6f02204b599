#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace mainwindow {

// strftime-style formatting of a local time with a format that may come from the string table.
// Only the conversions the program's texts use are understood: %d, %m, %y, %Y, %H, %M, %S and
// %%; anything else after a '%' is copied as it stands, so no text can ask the C library for a
// conversion it was not meant to have.
std::string formatTime(std::string_view format, const std::tm& time);

} // namespace mainwindow
