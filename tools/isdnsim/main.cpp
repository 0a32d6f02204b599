// isdnsim: a simulated ISDN exchange that speaks the remote-CAPI protocol of a router, so that
// the real libcapi20 (and every program on top of it) can be tried without ISDN hardware.

#include "controlchannel.h"
#include "controlcommand.h"
#include "localfile.h"
#include "simulator.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Printed on stdout for an explicit help request, and on stderr after the message for each usage
// error.
const char* const usage = R"(usage:
  isdnsim serve [--port 5031] [--control PATH] [--controllers 1] [--log FILE] [--line-rate 8000]
  isdnsim call --from NUMBER --to NUMBER [--cip 1] [--type national|international|unknown]
               [--controller 1] [--ring-seconds 30] [--restricted]
  isdnsim datacall --from NUMBER --to MSN
  isdnsim hangup ID
  isdnsim info ID --units N | --cause 0xNN | --display TEXT | --datetime TEXT
  isdnsim dtmf ID DIGITS
  isdnsim play ID FILE        (A-law bytes or a WAVE file)
  isdnsim record ID FILE      (A-law; a WAVE file for a .wav name)
  isdnsim send ID HEX|@FILE
  isdnsim number NUMBER answer|busy|unknown|noanswer
  isdnsim channels N
  isdnsim status
  isdnsim reset

Every verb but serve talks to the running serve over its control socket: --control PATH,
or $ISDNSIM_CONTROL, or by default $XDG_RUNTIME_DIR/isdnsim.sock (/tmp/isdnsim-UID/isdnsim.sock).
--port 0 picks a free port. serve prints "isdnsim: port PORT control PATH" when it is ready.
)";

// Accepts only plain decimal digits that fill the whole text. from_chars refuses signs and spaces,
// "12a" stops at the a, and "70000" fails for a maximum of 65535. On failure `value` is left
// untouched.
bool parseUnsigned(const std::string& text, unsigned maximum, unsigned& value)
{
    unsigned parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty()
        || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

// Runs the exchange in the foreground until SIGINT or SIGTERM arrives. Options come as name-value
// pairs after the verb. A missing value or a bad pair ends with exit code 2 and the usage text,
// and a failed start ends with 1.
int serve(const std::vector<std::string>& arguments, std::string controlPath)
{
    isdnsim::SimulatorOptions options;
    options.port = 5031;
    options.controlPath = controlPath.empty() ? isdnsim::defaultControlPath() : controlPath;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (i + 1 >= arguments.size()) {
            std::fprintf(stderr, "isdnsim: %s needs a value\n", option.c_str());
            return 2;
        }
        const std::string& value = arguments[++i];
        unsigned number = 0;
        if (option == "--port" && parseUnsigned(value, 65535, number)) {
            options.port = static_cast<uint16_t>(number);
        } else if (option == "--controllers" && parseUnsigned(value, 2, number) && number >= 1) {
            options.controllers = number;
        } else if (option == "--line-rate" && parseUnsigned(value, 1000000, number)) {
            options.lineRate = number;
        } else if (option == "--log") {
            options.logFile = value;
        } else {
            std::fprintf(stderr, "isdnsim: bad option %s %s\n%s", option.c_str(), value.c_str(), usage);
            return 2;
        }
    }

    // The signals are taken by sigwait below, so every thread must have them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the Simulator starts its thread, since a new thread inherits the mask;
    // otherwise a signal could be delivered to that thread and its default action would end the
    // process instead of reaching sigwait.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    isdnsim::Simulator simulator(options);
    const auto started = simulator.start();
    if (!started.ok()) {
        std::fprintf(stderr, "isdnsim: %s\n", started.error.c_str());
        return 1;
    }
    // Printed only after start succeeded, so a script waiting for this line can connect at once;
    // with --port 0 this line is how it learns the port.
    std::printf("isdnsim: port %u control %s\n", simulator.port(), simulator.controlPath().c_str());
    // stdout is fully buffered when it is a pipe, so the line is flushed explicitly.
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    // stop joins the exchange thread and removes the control socket the simulator created.
    simulator.stop();
    return 0;
}

} // namespace

// Dispatches the command line: no arguments or a help word prints usage, serve runs the exchange
// in this process, and every other known verb is sent to a running serve, whose reply is printed.
// The exit code is 0 on success, 1 when the call or the command fails, and 2 for usage errors.
int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "help" || arguments[0] == "--help" || arguments[0] == "-h") {
        std::fputs(usage, arguments.empty() ? stderr : stdout);
        return arguments.empty() ? 2 : 0;
    }

    // --control PATH may stand anywhere; it is not part of the verb's own arguments.
    std::string controlPath;
    // The environment is read first, so a --control option overrides it.
    if (const char* fromEnvironment = std::getenv("ISDNSIM_CONTROL"))
        controlPath = fromEnvironment;
    // The bound i + 1 < size leaves a trailing --control with no value in place. Only the first
    // occurrence is removed, and its pair is erased, so "hangup --control P 3" reaches the server
    // as "hangup 3".
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--control") {
            controlPath = arguments[i + 1];
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            break;
        }
    }

    // serve gets an empty path when none was given and then uses the default itself.
    if (arguments[0] == "serve")
        return serve(arguments, controlPath);

    if (!isdnsim::ControlCommand::isVerb(arguments[0])) {
        std::fprintf(stderr, "isdnsim: unknown verb %s\n%s", arguments[0].c_str(), usage);
        return 2;
    }
    // The server does not share our working directory: file names travel as absolute paths.
    const std::string& verb = arguments[0];
    // Only the exact three-word forms are rewritten. play and record always name a file, while
    // send names one only when its argument starts with '@', which is kept in front of the
    // absolute name; a hex string passes unchanged.
    if ((verb == "play" || verb == "record" || verb == "send") && arguments.size() == 3) {
        std::string& file = arguments[2];
        const bool isReference = verb == "send";
        if (!isReference || (!file.empty() && file[0] == '@')) {
            const std::string name = isReference ? file.substr(1) : file;
            const std::string absolute = std::filesystem::absolute(name).string();
            file = isReference ? "@" + absolute : absolute;
        }
    }

    bool ok = false;
    std::string text;
    std::string error;
    const std::string path = controlPath.empty() ? isdnsim::defaultControlPath() : controlPath;
    // A false return means the server could not be reached or the exchange of messages failed,
    // with `error` explaining why. An ok of false means the server refused the verb, with its
    // message in `text`.
    if (!isdnsim::ControlChannel::call(path, arguments, ok, text, error)) {
        std::fprintf(stderr, "isdnsim: %s\n", error.c_str());
        return 1;
    }
    if (!ok) {
        std::fprintf(stderr, "isdnsim: %s\n", text.c_str());
        return 1;
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}
