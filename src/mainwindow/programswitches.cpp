/*
 * Recognises the desktop switches in argv and answers them without a window. parse() only records
 * which switches appeared and then picks one request by precedence. answer() carries that request
 * out using the streams, autostart file, version and executable given in Answering, and returns
 * the exit code. Unknown arguments are ignored here, so a command line with none of these switches
 * yields Run and the program starts as usual.
 */
#include "mainwindow/programswitches.h"

#include "mainwindow/autostartentry.h"
#include "platform/autostartfile.h"

#include <ostream>

namespace mainwindow {

namespace {

constexpr std::string_view kHelp = R"(Usage: tarvol32 [SWITCH]...
Tarvolin watches an ISDN line through CAPI 2.0 and shows who is calling.

Switches of the program, in any case and anywhere on the command line:
  debug                 write the trace file Tarvolin.trc into the data directory
  service               run even when another copy runs already
  nolarge               the small layout of the call list

Switches answered without opening the window:
  --autostart on|off    start Tarvolin at login, or no longer
  -h, --help            show this help
  --version             show the version

Tarvolin needs a CAPI 2.0 interface: a router with remote CAPI switched on, named in
~/.capi20rc by a line such as "REMOTE fritzbox HOST 5031", or an ISDN card with a local
CAPI driver. The simulated exchange isdnsim lets you try it without either.

The data files are in $TARVOLIN_DIR when it is set; otherwise beside the program, or
in ~/.local/share/tarvolin for an installed copy.
)";

} // namespace

ProgramSwitches ProgramSwitches::parse(int argc, const char* const* argv)
{
    bool help = false;
    bool version = false;
    bool autostart = false;
    std::string_view autostartValue;
    // Starts at 1 to skip the program name. A later autostart value overwrites an earlier one, so
    // "--autostart on --autostart off" ends with off.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--autostart") {
            autostart = true;
            // The next argument is taken as the value whatever it is: "--autostart --help"
            // consumes "--help", so the result is Invalid, not Help. When --autostart is last, the
            // value stays as it was, empty if nothing came before.
            if (i + 1 < argc)
                autostartValue = argv[++i];
        } else if (argument.starts_with("--autostart=")) {
            autostart = true;
            // Everything after the first '=' is the value: "--autostart=on" gives "on", and
            // "--autostart=" gives an empty value, which ends as Invalid.
            autostartValue = argument.substr(argument.find('=') + 1);
        }
    }

    ProgramSwitches switches;
    // Precedence is help, then version, then autostart. The value must be exactly "on" or "off",
    // in lower case.
    if (help)
        switches.m_request = Request::Help;
    else if (version)
        switches.m_request = Request::Version;
    else if (autostart && autostartValue == "on")
        switches.m_request = Request::AutostartOn;
    else if (autostart && autostartValue == "off")
        switches.m_request = Request::AutostartOff;
    else if (autostart)
        switches.m_request = Request::Invalid;
    return switches;
}

int ProgramSwitches::answer(const Answering& answering) const
{
    std::string error;
    switch (m_request) {
    case Request::Run:
        return 0;
    case Request::Help:
        answering.out << kHelp;
        return 0;
    case Request::Version:
        answering.out << "tarvol32 (Tarvolin) " << answering.version << '\n';
        return 0;
    case Request::AutostartOn:
        // The entry text is built for the executable's path; on failure, write fills `error` with
        // the reason, which is printed after the fixed prefix.
        if (!answering.autostart.write(AutostartEntry::text(answering.executable), error)) {
            answering.error << "tarvol32: the autostart entry could not be written: " << error << '\n';
            return 1;
        }
        answering.out << "Tarvolin starts at login: " << answering.autostart.path().string() << '\n';
        return 0;
    case Request::AutostartOff:
        if (!answering.autostart.remove(error)) {
            answering.error << "tarvol32: the autostart entry could not be removed: " << error << '\n';
            return 1;
        }
        answering.out << "Tarvolin no longer starts at login: " << answering.autostart.path().string()
                      << " is gone\n";
        return 0;
    case Request::Invalid:
        answering.error << "tarvol32: --autostart takes \"on\" or \"off\"\n"
                        << "Try 'tarvol32 --help' for more information.\n";
        return 2;
    }
    // Reached only if m_request holds a value outside the listed enumerators.
    return 0;
}

} // namespace mainwindow
