// Feeds arbitrary texts to the DDE server's pokes and executes as another program on the bus
// would send them (UTF-8, converted and bounded as the transport does) and checks what the
// server promises: only "F12" and commands beginning with a digit are taken; a number to dial
// is at most 40 characters and, when written with separators only, digits and '*' alone; a
// taken "RufNrNameNeu" poke leaves the directory naming that number so; a refused poke changes
// nothing.
//
// Input: first byte selects the transaction (even: poke, odd: execute); for a poke the rest is
// "item\ndata", for an execute the command.

#include "base/windows1252.h"
#include "callerdata/callerdirectory.h"
#include "callerdata/settings.h"
#include "fuzz/fuzzworkdirectory.h"
#include "notify/ddeserver.h"
#include "notify/ddeserverhost.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "support/fakestringtable.h"
#include "support/scriptedmessagebox.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_ddetransactions: %s\n", what);
    std::abort();
}

class RecordingHost final : public notify::DdeServerHost {
public:
    void rejectCurrentCall() override { ++rejects; }
    void dial(std::string number) override { dialled.push_back(std::move(number)); }
    void directoryChanged() override { ++refills; }
    int rejects = 0;
    int refills = 0;
    std::vector<std::string> dialled;
};

// The transport's edge: well-formed UTF-8 within the bound, or no transaction at all.
std::optional<std::string> fromBus(std::string_view utf8, std::size_t limit)
{
    auto text = base::windows1252FromUtf8(utf8);
    if (text) {
        // Whatever is taken from the bus goes back to the bus unchanged (where it could be held).
        const auto back = base::windows1252FromUtf8(base::utf8FromWindows1252(*text));
        if (!back || *back != *text)
            fail("conversion does not round-trip");
    }
    if (!text || text->size() > limit)
        return std::nullopt;
    return text;
}

bool writtenNumber(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '*' || c == ' ' || c == '-' || c == '(' || c == ')' || c == '/'
            || c == '+';
    });
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static testsupport::ScriptedMessageBox messageBox;
    static testsupport::FakeStringTable strings;
    platform::services().messageBox = &messageBox;
    platform::services().strings = &strings;
    static const platform::FixedScreen screen;
    // Kept for the whole run and never destroyed: the settings would write their file at the
    // end, after the services they use are gone.
    static auto& settings = *new callerdata::Settings(fuzzsupport::workDirectory(), screen);
    static auto& host = *new RecordingHost;
    static auto& server = *new notify::DdeServer(settings, host, notify::DdeServer::DebugMessages::Off);
    messageBox.clear();
    host.dialled.clear();

    if (size == 0)
        return 0;
    const bool poke = (data[0] & 1) == 0;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    if (!poke) {
        const auto command = fromBus(input, platform::DdeService::MaxDataLength);
        if (!command)
            return 0;
        const int rejectsBefore = host.rejects;
        const std::uint32_t ack = server.execute(*command);
        std::string upperCommand(*command);
        std::transform(upperCommand.begin(), upperCommand.end(), upperCommand.begin(), upper);
        const bool digit = !command->empty() && (*command)[0] >= '0' && (*command)[0] <= '9';
        if ((ack != 0) != (upperCommand == "F12" || digit))
            fail("execute taken or refused wrongly");
        if ((host.rejects != rejectsBefore) != (upperCommand == "F12"))
            fail("reject without F12");
        if (digit) {
            if (host.dialled.size() != 1 || host.dialled.front().size() > 40)
                fail("dialled number not cut to 40");
            const std::string_view cut = std::string_view(upperCommand).substr(0, 40);
            if (writtenNumber(cut) && !writtenNumber(host.dialled.front()))
                fail("a written number kept a separator");
        } else if (!host.dialled.empty()) {
            fail("dialled without a number");
        }
        return 0;
    }

    const std::size_t newline = input.find('\n');
    const auto item = fromBus(input.substr(0, newline), platform::DdeService::MaxItemLength);
    const auto text
        = fromBus(newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1),
            platform::DdeService::MaxDataLength);
    if (!item || !text)
        return 0;
    callerdata::CallerDirectory& directory = settings.directory();
    const std::size_t countBefore = directory.count();
    const int refillsBefore = host.refills;
    const std::uint32_t ack = server.poke(*item, *text);
    std::string upperItem(*item);
    std::transform(upperItem.begin(), upperItem.end(), upperItem.begin(), upper);
    if (upperItem == "RUFNRNAMENEU") {
        if (ack == 0) {
            if (directory.count() != countBefore || host.refills != refillsBefore)
                fail("a refused poke changed the directory");
            return 0;
        }
        const std::size_t bar = text->find('|');
        if (bar == std::string::npos)
            fail("poke without '|' taken");
        const std::string number
            = text->substr(0, std::min<std::size_t>(bar, sizeof(callerdata::CallerEntry::Number) - 1));
        const callerdata::CallerEntry* entry
            = directory.FindCaller(number, 0, 0, callerdata::CallerDirectory::Wildcards::Exact);
        if (entry == nullptr || host.refills != refillsBefore + 1)
            fail("a taken poke left no entry");
        const std::string_view name = std::string_view(*text).substr(bar + 1);
        if (!name.substr(0, name.find('\0')).starts_with(entry->name()))
            fail("the entry does not carry the poked name");
    } else if ((ack != 0) != text->empty()) {
        fail("other poke taken or refused wrongly");
    }
    return 0;
}
