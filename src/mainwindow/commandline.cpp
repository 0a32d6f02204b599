/*
 * Turns the program's arguments into three switches by joining them into one line and searching
 * the upper-cased line for each switch word as a substring.
 */
#include "mainwindow/commandline.h"

namespace mainwindow {

CommandLine CommandLine::parse(std::string_view line)
{
    std::string upper(line);
    // Only ASCII letters are changed; other bytes are compared as they are.
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    CommandLine result;
    result.debug = upper.find("DEBUG") != std::string::npos;
    result.service = upper.find("SERVICE") != std::string::npos;
    result.noLarge = upper.find("NOLARGE") != std::string::npos;
    return result;
}

CommandLine CommandLine::fromArguments(int argc, const char* const* argv)
{
    std::string line;
    // Starts at 1 to skip the program name. An argc of 1 or less gives an empty line, so all
    // switches stay off.
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return parse(line);
}

} // namespace mainwindow
