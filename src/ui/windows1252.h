#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace ui {

// Every text inside the program is Windows-1252, as in its files and in the resource library;
// Qt speaks Unicode. The conversion happens here, at the edge, and nowhere else.
QString fromWindows1252(std::string_view text);
// Characters that Windows-1252 cannot hold become '?'.
std::string toWindows1252(const QString& text);

} // namespace ui
