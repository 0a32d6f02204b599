/*
 * Runs the two-link line check. It builds two LineCheckLinks, each with its own trace file when
 * the access traces, and dials both. It then loops on the view's message pump and
 * LinkChain::GetAndDisp, using a clock for the timeout and a tick source for progress marks. The
 * running flag blocks a second check, and endLineCheck clears the calls and frees each link before
 * its trace.
 */
#include "capi/linecheck.h"

#include "capi/capiaccess.h"
#include "capi/linechecklink.h"
#include "capi/linecheckview.h"
#include "capi/linkchain.h"
#include "capi/tracelog.h"
#include "platform/clock.h"
#include "platform/programdirectory.h"
#include "platform/services.h"
#include "platform/stringtable.h"
#include "platform/ticksource.h"

#include <array>
#include <memory>
#include <string>

namespace capi {

namespace {

constexpr const char* kDummyNumber = "1111111";
// Ticks between progress marks on each line still waiting for a result.
constexpr unsigned kProgressTicks = 130;
constexpr int64_t kCheckSeconds = 4;
constexpr int64_t kClearSeconds = 1;

constexpr int kCloseText = 2500;
constexpr int kBusyText = 2501;
constexpr int kFreeText = 2502;
constexpr int kCannotCheckText = 2503;
constexpr int kTraceFileText = 2507;

// The Reset object inside StartLineCheck clears this on every exit once it has been set.
bool running = false;

std::string text(int id)
{
    return platform::services().strings->text(id);
}

// The trace file of link `index`: the string table names the first ("Tarvolin.tr0"); the
// second differs in its last character.
std::filesystem::path traceFile(int index)
{
    std::string name = text(kTraceFileText);
    if (name.empty())
        name = "Tarvolin.tr0";
    // Index 0 keeps a final '0' and index 1 turns it into '1'; back() needs a non-empty name,
    // hence the default above.
    name.back() = static_cast<char>('0' + index);
    return platform::programDirectory() / name;
}

struct CheckLine {
    std::unique_ptr<TraceLog> trace;
    std::unique_ptr<LineCheckLink> link;
};

int64_t seconds()
{
    return platform::services().clock->now();
}

// Clears both calls, dispatching until a second has passed, and removes the links.
void endLineCheck(std::array<CheckLine, 2>& lines, LineCheckView& view)
{
    // The disconnect requests go out first, and the dispatch loop below lets their answers be
    // processed before the links are destroyed.
    for (auto& line : lines)
        line.link->DisconnectRequest(0);
    view.setMainWindowEnabled(false);
    const int64_t start = seconds();
    while (seconds() - start < kClearSeconds) {
        view.pumpMessages();
        LinkChain::GetAndDisp();
    }
    view.setMainWindowEnabled(true);
    for (auto& line : lines) {
        // Each link goes before its trace, since the link was given a raw pointer to that trace.
        line.link.reset();
        line.trace.reset();
    }
}

} // namespace

bool lineCheckRunning()
{
    return running;
}

int StartLineCheck(CAPIAccess* access, LineCheckView& view)
{
    if (running || !access || !access->isBound())
        return 0;
    // Checked before running is set, so a window that cannot open leaves no state behind and
    // nothing is dialled.
    if (!view.open(2))
        return 0;
    running = true;
    struct Reset {
        ~Reset() { running = false; }
    } reset;

    // Tracing is on when the access has a trace.
    const bool tracing = access->trace() != nullptr;
    std::array<CheckLine, 2> lines;
    for (int i = 0; i < 2; ++i) {
        auto& line = lines[static_cast<size_t>(i)];
        line.link = std::make_unique<LineCheckLink>(access);
        if (tracing) {
            line.trace = std::make_unique<TraceLog>(traceFile(i));
            line.link->setTrace(line.trace.get());
            line.trace->write("$$$$$$$$  StartLineCheck()  $$$$$$$$");
            line.trace->write("ISDN-Karte von: %s", access->manufacturer());
        }
        line.link->ConnectRequest(kDummyNumber, 1, 0, nullptr, 0);
    }

    view.setMainWindowEnabled(false);
    const int64_t start = seconds();
    // The loop subtracts unsigned ticks, so the interval stays correct when the counter wraps
    // around.
    uint32_t lastMark = platform::services().ticks->ticks();
    auto finished = [&] { return lines[0].link->hasResult() && lines[1].link->hasResult(); };
    // The clock is read each round, so a driver that never answers still ends the wait after
    // kCheckSeconds.
    while (!finished() && seconds() - start < kCheckSeconds && !view.closed()) {
        view.pumpMessages();
        LinkChain::GetAndDisp();
        const uint32_t now = platform::services().ticks->ticks();
        if (now - lastMark > kProgressTicks) {
            lastMark = now;
            for (int i = 0; i < 2; ++i) {
                if (!lines[static_cast<size_t>(i)].link->hasResult())
                    view.addProgressMark(i);
            }
        }
    }

    if (!view.closed()) {
        for (int i = 0; i < 2; ++i) {
            const int state = lines[static_cast<size_t>(i)].link->LineState();
            // kUnknown, a link that heard nothing, counts as free because the dummy call was not
            // refused.
            const int id = state == LineCheckLink::kBusy ? kBusyText
                : state == LineCheckLink::kCannotCheck   ? kCannotCheckText
                                                         : kFreeText;
            view.showResult(i, text(id));
        }
        view.setButtonText(text(kCloseText));
        for (auto& line : lines)
            line.link->DisconnectRequest(0);
        // Dispatching goes on, so the clearing and any late messages are handled while the results
        // stay on screen.
        while (!view.closed()) {
            view.pumpMessages();
            LinkChain::GetAndDisp();
        }
    }
    view.setMainWindowEnabled(true);
    // Runs also when the user closed the window early, so both calls are cleared and both links
    // freed on every path.
    endLineCheck(lines, view);
    view.close();
    return 1;
}

} // namespace capi
