// The monitor's answer to an incoming call in the real Qt main window, with Qt's own event loop
// driving it as in the program (its 150 ms timer and its watch of the CAPI library's
// descriptor), on a private X display, through libcapi20 and isdnsim:
//
//   response  from isdnsim sending CONNECT_IND to it receiving the first answer (ALERT_REQ)
//   drawn     from CONNECT_IND to the list box painting the call's new line
//
// for the program as it runs (descriptor watched) and for the 150 ms timer's polling alone.
// Each run places 100 calls; the counters are the median and the worst in milliseconds.

#include "bench/monitor/latencysamples.h"
#include "callerdata/arealookup.h"
#include "callerdata/settings.h"
#include "isdnsim/simulator.h"
#include "mainwindow/callcore.h"
#include "mainwindow/mainwindow.h"
#include "platform/desktopservices.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "reslib/resourcelibrary.h"
#include "support/capi20config.h"
#include "support/fakeglobalhotkey.h"
#include "support/scriptedmessagebox.h"
#include "support/tempdir.h"
#include "support/xvfbserver.h"
#include "ui/qteventloop.h"
#include "ui/qtmainwindow.h"

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono;

namespace {

// The program's loop without its descriptor watches: what the timer's polling alone achieves.
class PollingOnlyLoop final : public platform::EventLoop {
public:
    explicit PollingOnlyLoop(platform::EventLoop& loop)
        : m_loop(loop)
    {
    }
    std::unique_ptr<Watch> watchReadable(int, std::function<void()>) override
    {
        struct Ignored final : Watch {
            void setEnabled(bool) override { }
        };
        return std::make_unique<Ignored>();
    }
    std::unique_ptr<Timer> timer(std::function<void()> onTimeout) override
    {
        return m_loop.timer(std::move(onTimeout));
    }
    std::unique_ptr<Queue> queue(std::function<void()> onPosted) override
    {
        return m_loop.queue(std::move(onPosted));
    }
    void processEvents() override { m_loop.processEvents(); }

private:
    platform::EventLoop& m_loop;
};

// The display, the Qt application and the exchange for the process, made before the desktop
// services and libcapi20 are first used, and kept until the process ends.
struct Stage {
    Stage()
    {
        isdnsim::SimulatorOptions options;
        options.lineRate = 0;
        simulator = std::make_unique<isdnsim::Simulator>(options);
        if (!simulator->start().ok())
            return;
        testsupport::configureCapi20(home.path(), simulator->port());
        english = reslib::ResourceLibrary::load(reslib::Language::English, TARVOLIN_BIN_DIR).library;
        started = english != nullptr;
    }
    static Stage& instance()
    {
        static testsupport::XvfbServer server;
        static int argc = 1;
        static char name[] = "bench_calllatency_qt";
        static char* argv[] = { name, nullptr };
        static QApplication application(argc, argv);
        static Stage stage;
        return stage;
    }

    testsupport::TempDir home;
    std::unique_ptr<isdnsim::Simulator> simulator;
    std::unique_ptr<reslib::ResourceLibrary> english;
    bool started = false;
};

// Takes the time of the first paint of the list after a new line was added.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QListWidget& list)
        : m_list(list)
    {
        m_list.viewport()->installEventFilter(this);
    }
    void expect()
    {
        m_count = m_list.count();
        m_time = 0;
    }
    int64_t time() const { return m_time; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_time == 0 && m_list.count() > m_count)
            m_time = latency::wallMicroseconds();
        return false;
    }

private:
    QListWidget& m_list;
    int m_count = 0;
    int64_t m_time = 0;
};

// Runs Qt's event loop until `done` holds or `timeout` passes. The loop sleeps while nothing
// happens (a busy loop would take the processor from the exchange and the timer); a single-shot
// timer wakes it at the end.
bool runUntil(const std::function<bool()>& done, milliseconds timeout)
{
    const auto end = steady_clock::now() + timeout;
    QTimer wakeUp;
    wakeUp.setSingleShot(true);
    wakeUp.start(timeout);
    while (!done()) {
        if (steady_clock::now() >= end)
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void BM_QtWindowAnswer(benchmark::State& state)
{
    Stage& stage = Stage::instance();
    if (!stage.started) {
        state.SkipWithError("the simulator or the resource library is missing");
        return;
    }
    isdnsim::Simulator& sim = *stage.simulator;
    sim.reset();
    const bool pollingAlone = state.range(0) != 0;

    platform::Services saved = platform::services();
    testsupport::ScriptedMessageBox messageBox;
    platform::services().messageBox = &messageBox;
    platform::services().strings = stage.english.get();
    testsupport::TempDir dir;
    platform::FixedScreen screen;
    testsupport::FakeGlobalHotKey hotKey;
    callerdata::Settings settings(dir.path(), screen);
    settings.Language = 1;
    settings.NoteTarget[1] = '\0';

    {
        ui::QtMainWindow view;
        view.setResources(stage.english.get());
        mainwindow::MainWindow::Options options;
        options.programDirectory = dir.path();
        options.menu = stage.english->menu(reslib::kMainMenuId);
        options.sharedMemoryName = "/TarvolinBenchQt-" + std::to_string(::getpid());
        platform::DesktopServices& desktop = platform::desktopServices();
        mainwindow::CallCore core(
            settings, view, dir.path(), mainwindow::ListLayout::Large, callerdata::AreaLookup::BuiltIn());
        // Polling alone: the loop watches no descriptor, so only the timer fetches messages.
        ui::QtEventLoop qtLoop;
        PollingOnlyLoop pollingLoop(qtLoop);
        platform::EventLoop& loop = pollingAlone ? static_cast<platform::EventLoop&>(pollingLoop) : qtLoop;
        mainwindow::MainWindow window(view, loop, settings,
            { *desktop.properties, *desktop.activation, *desktop.keys, *desktop.led, &hotKey }, options,
            core.monitorFactory());
        core.attach(window);
        view.attach(&window);
        window.create();
        view.showNormal();
        runUntil(
            [&] {
                return !sim.status().applications.empty() && !sim.status().applications[0].listens.empty();
            },
            2s);
        PaintWatch paints(*view.list());
        // What the start-up left for the dispatcher is taken first.
        runUntil([] { return false; }, 1500ms);

        std::vector<double> response;
        std::vector<double> drawn;
        for (auto _ : state) {
            for (int i = 0; i < latency::Calls; ++i) {
                // Calls come at any moment of the timer's cycle.
                runUntil([] { return false; }, latency::phase(i));
                const uint64_t from = sim.events().nextSequence();
                isdnsim::CallId id = 0;
                paints.expect();
                if (!sim.placeCall(latency::call(i), id).ok()) {
                    state.SkipWithError("the call could not be placed");
                    break;
                }
                const bool answered = runUntil(
                    [&] { return sim.call(id) && sim.call(id)->alerted && paints.time() != 0; }, 2s);
                const auto indication = sim.waitForMessage("CONNECT_IND", from, 1s, id);
                const auto alert = sim.waitForMessage("ALERT_REQ", from, 1s, id);
                if (!answered || !indication || !alert) {
                    state.SkipWithError("a call was not answered or not drawn");
                    break;
                }
                response.push_back(latency::millisecondsSince(*indication, alert->timeUs));
                drawn.push_back(latency::millisecondsSince(*indication, paints.time()));
                (void)sim.hangup(id);
                runUntil([&] { return !window.ring().ringing; }, 2s);
                // The timer's polling takes one message per second tick; the rest of the call's
                // messages are taken before the next call comes.
                if (pollingAlone)
                    runUntil([] { return false; }, 1500ms);
            }
        }
        latency::report(state, "response", response);
        latency::report(state, "drawn", drawn);
        window.destroy();
        view.attach(nullptr);
    }
    platform::services() = saved;
}

BENCHMARK(BM_QtWindowAnswer)->ArgName("polling")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
