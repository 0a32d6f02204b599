#pragma once

#include <string>
#include <string_view>

namespace mainwindow {

// The switches of the program's command line. The whole line is upper-cased and searched for
// the words anywhere, so "debug", "/Debug" and "xDEBUGx" all count: the program has always been
// started from shortcuts and scripts that wrote the switches in every possible way.
struct CommandLine {
    bool debug = false; // "DEBUG": the trace file Tarvolin.trc is written
    bool service = false; // "SERVICE": run even when another copy runs already
    bool noLarge = false; // "NOLARGE": the small layout

    static CommandLine parse(std::string_view line);
    // The arguments after the program name, joined with blanks as the system hands over a
    // command line.
    static CommandLine fromArguments(int argc, const char* const* argv);
};

} // namespace mainwindow
