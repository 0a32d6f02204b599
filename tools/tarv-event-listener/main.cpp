// tarv-event-listener: hears of every call that Tarvolin announces and prints it as a line of
// JSON. It is what another program does to be told of calls: own a window with the receiver's
// title, wait for command 4711, then read the call from the shared memory block.

#include "calljson.h"
#include "notify/calldatablock.h"
#include "receiverwindow.h"
#include "sharedblock.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const help = R"(NAME
    tarv-event-listener - print every call that Tarvolin announces, as JSON lines

SYNOPSIS
    tarv-event-listener [--shm NAME] [--title TITLE] [--count N]
    tarv-event-listener --help

DESCRIPTION
    For every incoming call, tarvol32 fills the 512-byte POSIX shared memory block
    /TarvolinData with the call and then sends the top-level X11 window titled
    "TarvEventHandler" a ClientMessage of type TARVOLIN_WM_COMMAND (format 32) with the
    command 4711 in data.l[0]. tarv-event-listener owns such a window (never mapped) and,
    for each such command, reads the block and prints one line of JSON on standard output,
    flushed at once:

      {"callerNumber":"02011234","calledNumber":"5551","callerName":"M\u00fcller",
       "service":"1","reject":"0","previousCall":"1700000000","callCount":"3",
       "notes":"first line\r\nsecond line"}

    (one line; the name is shown here escaped, the program writes it in UTF-8). Every value
    is a string, exactly the text the block holds, converted from Windows-1252 to UTF-8:
    the caller number, the called number (MSN), the caller name, the service (1 telephony,
    7 data, 2 to 4 fax), the reject decision (1 when the call is rejected automatically) and,
    for a caller with an entry in the caller directory, the time of the previous call
    (seconds since 1970), the number of calls and the entry's notes; without an entry those
    three are empty. A field that the block does not hold whole (the block was cut short or
    is missing) is empty. Other commands to the window are ignored.

    The block is read, never written or created, and only when it belongs to the user who
    runs tarv-event-listener. The listener and tarvol32 must run on the same display.

OPTIONS
    --shm NAME      the shared memory block to read (default /TarvolinData)
    --title TITLE   the window's title (default TarvEventHandler); tarvol32 sends only to
                    TarvEventHandler, other titles are for trying things out
    --count N       end after N calls (default: run until ended by a signal)
    --help          show this text

    When the window exists, "tarv-event-listener: listening as window 0x..." is written to
    standard error.

EXIT STATUS
    0 after --count calls, 1 when there is no display or standard output fails, 2 for a
    wrong option.

EXAMPLE
    tarv-event-listener | while read -r call; do notify-send "Call" "$call"; done
)";

// Reports a wrong option on standard error and yields exit status 2, which main returns directly.
int usageError(const std::string& message)
{
    std::fprintf(stderr, "tarv-event-listener: %s\nTry 'tarv-event-listener --help'.\n", message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string shmName = "/TarvolinData";
    std::string title = notify::CallDataBlock::ReceiverTitle;
    // Zero means no limit; --count refuses 0, so zero only comes from leaving the option out.
    unsigned long count = 0;

    // Options are taken in order, so --help acts only if no earlier argument was refused.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view option = arguments[i];
        if (option == "--help") {
            std::fputs(help, stdout);
            return 0;
        }
        // Every option other than --help takes the next argument as its value, whatever it looks
        // like: --shm --help reads a block named --help.
        if (option != "--shm" && option != "--title" && option != "--count")
            return usageError("unknown option " + std::string(option));
        if (i + 1 >= arguments.size())
            return usageError(std::string(option) + " needs a value");
        const std::string_view value = arguments[++i];
        if (option == "--shm") {
            shmName = value;
        } else if (option == "--title") {
            if (value.empty())
                return usageError("the title must not be empty");
            title = value;
        } else {
            // from_chars accepts only digits here, so a sign, a trailing character as in 3x, an
            // empty value or a number too large for unsigned long fails; 0 is refused by the check
            // that follows.
            const auto result = std::from_chars(value.data(), value.data() + value.size(), count);
            if (result.ec != std::errc() || result.ptr != value.data() + value.size() || count == 0)
                return usageError(
                    "--count needs a number of calls above 0, not '" + std::string(value) + "'");
        }
    }

    std::string error;
    // Without a window no command can arrive, so a failure ends the program with status 1 and the
    // reason Create gave.
    const auto window = ReceiverWindow::Create(title, error);
    if (!window) {
        std::fprintf(stderr, "tarv-event-listener: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "tarv-event-listener: listening as window 0x%lx\n", window->id());

    // With count 0 the loop never ends by itself; otherwise it runs until count calls have been
    // printed.
    for (unsigned long calls = 0; count == 0 || calls < count;) {
        // Commands other than the receiver's neither read the block nor count toward --count.
        if (window->nextCommand().id != notify::CallDataBlock::ReceiverCommand)
            continue;
        // Each call is a line, even when the block cannot be read: its fields are then empty.
        const SharedBlock block = SharedBlock::Read(shmName);
        // A read problem is reported on standard error, while the line still goes to standard
        // output, keeping one line per announced call.
        if (!block.error.empty())
            std::fprintf(stderr, "tarv-event-listener: %s\n", block.error.c_str());
        // callJson adds no newline itself, so it is appended here to end the record.
        const std::string line = callJson(notify::CallDataBlock::Read(block.bytes)) + '\n';
        // Flushing each line lets a reader on a pipe act on the call at once; a failed write or
        // flush ends the program with status 1.
        if (std::fputs(line.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
            std::perror("tarv-event-listener: standard output");
            return 1;
        }
        // Only a call whose line was written counts.
        ++calls;
    }
    return 0;
}
