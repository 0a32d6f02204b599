// How fast the monitor answers an incoming call, end to end through the real libcapi20 and the
// simulated exchange: from isdnsim sending CONNECT_IND to it receiving the monitor's first
// response (ALERT_REQ: the fake exchange is an AVM card and the reject key is on), both taken
// from the simulator's event log, and from CONNECT_IND to the call's line being added to the
// list. The program's loop runs in one of two ways:
//
//   signal   the CAPI library's descriptor is watched, as the Qt window does, and a readable
//            descriptor dispatches at once; the 150 ms timer runs as well
//   polling  the 150 ms timer alone, which dispatches on every second tick
//
// Each run places 100 calls; the counters are the median and the worst of them in milliseconds.

#include "bench/monitor/latencysamples.h"
#include "callerdata/arealookup.h"
#include "callerdata/settings.h"
#include "isdnsim/simulator.h"
#include "mainwindow/callcore.h"
#include "mainwindow/mainwindow.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "support/capi20config.h"
#include "support/fakedesktopproperties.h"
#include "support/fakeglobalhotkey.h"
#include "support/fakekeyboardled.h"
#include "support/fakekeystate.h"
#include "support/fakestringtable.h"
#include "support/fakewindowactivation.h"
#include "support/manualeventloop.h"
#include "support/scriptedmessagebox.h"
#include "support/tempdir.h"
#include "unit/mainwindow/fakemainwindowview.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono;

namespace {

// One simulator for the process, configured before libcapi20 is first used.
struct Exchange {
    Exchange()
    {
        isdnsim::SimulatorOptions options;
        options.lineRate = 0;
        simulator = std::make_unique<isdnsim::Simulator>(options);
        if (!simulator->start().ok())
            return;
        testsupport::configureCapi20(home.path(), simulator->port());
        started = true;
    }
    static Exchange& instance()
    {
        static Exchange exchange;
        return exchange;
    }

    testsupport::TempDir home;
    std::unique_ptr<isdnsim::Simulator> simulator;
    bool started = false;
};

enum class Loop { Signal, Polling };

// The main window with the call core over a fake view, and the program's loop around it.
class Program {
public:
    explicit Program(Loop loop)
        : m_loop(loop)
        , m_saved(platform::services())
    {
        platform::services().messageBox = &m_messageBox;
        platform::services().strings = &m_strings;
        settings = std::make_unique<callerdata::Settings>(m_dir.path(), m_screen);
        settings->Language = 1;
        settings->NoteTarget[1] = '\0';
        mainwindow::MainWindow::Options options;
        options.programDirectory = m_dir.path();
        options.sharedMemoryName = "/TarvolinBench-" + std::to_string(::getpid());
        core = std::make_unique<mainwindow::CallCore>(
            *settings, view, m_dir.path(), mainwindow::ListLayout::Large, callerdata::AreaLookup::BuiltIn());
        window = std::make_unique<mainwindow::MainWindow>(view, m_eventLoop, *settings,
            mainwindow::MainWindow::Desktop { m_properties, m_activation, m_keys, m_led, &m_hotKey }, options,
            core->monitorFactory());
        core->attach(*window);
        window->create();
        m_nextTick = steady_clock::now();
    }
    ~Program()
    {
        window.reset();
        core.reset();
        platform::services() = m_saved;
    }

    bool listening() const { return window->control().monitor() != nullptr; }

    // Runs the loop until `done` holds or `timeout` passes; after every step that may have
    // added a list line, the time of the first new line is taken.
    bool runUntil(const std::function<bool()>& done, milliseconds timeout)
    {
        const auto end = steady_clock::now() + timeout;
        while (!done()) {
            if (steady_clock::now() > end)
                return false;
            step(end);
            if (view.lines.size() > m_linesSeen && m_lineTime == 0) {
                m_lineTime = latency::wallMicroseconds();
                m_linesSeen = view.lines.size();
            }
        }
        return true;
    }

    void expectLine()
    {
        m_linesSeen = view.lines.size();
        m_lineTime = 0;
    }
    int64_t lineTime() const { return m_lineTime; }

    std::unique_ptr<callerdata::Settings> settings;
    monitortest::FakeMainWindowView view;
    std::unique_ptr<mainwindow::CallCore> core;
    std::unique_ptr<mainwindow::MainWindow> window;

private:
    // One turn of the loop, waiting no longer than `until`.
    void step(steady_clock::time_point until)
    {
        const auto now = steady_clock::now();
        const auto wakeUp = std::min(m_nextTick, until);
        if (now >= m_nextTick) {
            window->OnTimer();
            m_nextTick += milliseconds(mainwindow::MainWindow::TimerPeriod);
        } else if (m_loop == Loop::Signal && m_eventLoop.watchedDescriptor() >= 0) {
            pollfd fd { m_eventLoop.watchedDescriptor(), POLLIN, 0 };
            const auto wait = duration_cast<milliseconds>(wakeUp - now).count() + 1;
            if (::poll(&fd, 1, static_cast<int>(wait)) > 0)
                window->onCapiReadable();
        } else {
            std::this_thread::sleep_until(wakeUp);
        }
        m_eventLoop.runPosted();
    }

    Loop m_loop;
    testsupport::ManualEventLoop m_eventLoop;
    platform::Services m_saved;
    testsupport::ScriptedMessageBox m_messageBox;
    testsupport::FakeStringTable m_strings;
    testsupport::TempDir m_dir;
    platform::FixedScreen m_screen;
    testsupport::FakeDesktopProperties m_properties;
    testsupport::FakeWindowActivation m_activation;
    testsupport::FakeKeyState m_keys;
    testsupport::FakeKeyboardLed m_led;
    testsupport::FakeGlobalHotKey m_hotKey;
    steady_clock::time_point m_nextTick;
    size_t m_linesSeen = 0;
    int64_t m_lineTime = 0;
};

void BM_FirstResponse(benchmark::State& state)
{
    Exchange& exchange = Exchange::instance();
    if (!exchange.started) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    isdnsim::Simulator& sim = *exchange.simulator;
    sim.reset();
    Program program(state.range(0) == 0 ? Loop::Signal : Loop::Polling);
    // The LISTEN_CONF and what else the start-up left for the dispatcher are taken first.
    program.runUntil([] { return false; }, 1500ms);
    if (!program.listening()) {
        state.SkipWithError("the monitor did not come up");
        return;
    }

    std::vector<double> response;
    std::vector<double> line;
    for (auto _ : state) {
        for (int i = 0; i < latency::Calls; ++i) {
            // Calls come at any moment of the timer's cycle.
            program.runUntil([] { return false; }, latency::phase(i));
            const uint64_t from = sim.events().nextSequence();
            isdnsim::CallId id = 0;
            program.expectLine();
            if (!sim.placeCall(latency::call(i), id).ok()) {
                state.SkipWithError("the call could not be placed");
                return;
            }
            const auto indication = sim.waitForMessage("CONNECT_IND", from, 2s, id);
            bool answered = false;
            program.runUntil(
                [&] {
                    answered = sim.call(id) && sim.call(id)->alerted && program.lineTime() != 0;
                    return answered;
                },
                2s);
            const auto alert = sim.waitForMessage("ALERT_REQ", from, 1s, id);
            if (!indication || !alert || !answered) {
                state.SkipWithError("a call was not answered");
                return;
            }
            response.push_back(latency::millisecondsSince(*indication, alert->timeUs));
            line.push_back(latency::millisecondsSince(*indication, program.lineTime()));

            (void)sim.hangup(id);
            program.runUntil([&] { return !program.window->ring().ringing; }, 2s);
            // The timer's polling takes one message per second tick; the rest of the call's
            // messages are taken before the next call comes.
            if (state.range(0) != 0)
                program.runUntil([] { return false; }, 1500ms);
        }
    }
    latency::report(state, "response", response);
    latency::report(state, "line", line);
}

BENCHMARK(BM_FirstResponse)->ArgName("polling")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
