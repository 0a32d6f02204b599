#include "mainwindow/autostartentry.h"

namespace mainwindow {

namespace {

// The characters that make an argument of an Exec key need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

bool needsQuotes(std::string_view argument)
{
    return argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
}

// The value as a desktop entry string: a backslash and the control characters escaped.
std::string asStringValue(std::string_view value)
{
    std::string escaped;
    for (char c : value) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

std::string AutostartEntry::execArgument(std::string_view argument)
{
    std::string quoted;
    const bool quotes = needsQuotes(argument);
    if (quotes)
        quoted += '"';
    for (char c : argument) {
        if (quotes && (c == '"' || c == '`' || c == '$' || c == '\\'))
            quoted += '\\';
        // A field code starts with %; a literal one is written twice.
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    if (quotes)
        quoted += '"';
    return asStringValue(quoted);
}

std::string AutostartEntry::text(const std::filesystem::path& executable)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tarvolin\n"
           "GenericName=ISDN Caller ID\n"
           "Comment=Shows who is calling on the ISDN line\n"
           "Exec="
        + execArgument(executable.string())
        + "\n"
          "Icon=org.tarvolin.Tarvolin\n"
          "Terminal=false\n"
          "X-GNOME-Autostart-enabled=true\n";
}

} // namespace mainwindow
