#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace platform {
class AutostartFile;
}

namespace mainwindow {

// The switches a desktop expects of a program, answered before any window is made, so that they
// work without a display: --help (-h), --version, and --autostart on|off (or --autostart=on),
// which writes or removes the entry that starts the program at login. Any other command line is
// the program's own (CommandLine) and starts the window.
class ProgramSwitches {
public:
    enum class Request {
        Run, // none of these switches: the program starts
        Help,
        Version,
        AutostartOn,
        AutostartOff,
        Invalid, // --autostart without on or off
    };

    // What the answer needs: where it writes and the facts of the running program.
    struct Answering {
        std::ostream& out;
        std::ostream& error;
        platform::AutostartFile& autostart;
        std::string_view version;
        std::filesystem::path executable;
    };

    // The arguments after the program name decide; --help wins over --version, and both over
    // --autostart.
    static ProgramSwitches parse(int argc, const char* const* argv);

    Request request() const { return m_request; }

    // Carries the request out; the exit code of the program (0 done, 1 failed, 2 misused).
    int answer(const Answering& answering) const;

private:
    Request m_request = Request::Run;
};

} // namespace mainwindow
