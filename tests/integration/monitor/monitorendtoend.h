#pragma once

// The monitor core end to end: the main window's logic over a fake view, with the call core in
// it, on the real libcapi20.so.3, which talks to the simulated exchange isdnsim. Calls are
// placed at the exchange; the program's loop is played by pump(): the CAPI library's descriptor
// is watched as the Qt window watches it, and posted commands are delivered.
//
// libcapi20 reads ~/.capi20rc once per process, so one simulator serves the whole process; each
// test resets it.

#include "callerdata/arealookup.h"
#include "callerdata/settings.h"
#include "capi/linkchain.h"
#include "isdnsim/simulator.h"
#include "mainwindow/callcore.h"
#include "mainwindow/mainwindow.h"
#include "monitor/commandids.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "reslib/resourcelibrary.h"
#include "support/capi20config.h"
#include "support/fakedesktopproperties.h"
#include "support/fakeglobalhotkey.h"
#include "support/fakekeyboardled.h"
#include "support/fakekeystate.h"
#include "support/fakewindowactivation.h"
#include "support/manualeventloop.h"
#include "support/scriptedmessagebox.h"
#include "support/tempdir.h"
#include "unit/mainwindow/fakemainwindowview.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace monitore2e {

using namespace std::chrono_literals;

class SimulatorEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        home = std::make_unique<testsupport::TempDir>();
        isdnsim::SimulatorOptions options;
        if (const char* log = std::getenv("ISDNSIM_TEST_LOG"))
            options.logFile = std::string(log) + "." + std::to_string(::getpid());
        simulator = std::make_unique<isdnsim::Simulator>(options);
        const auto started = simulator->start();
        ASSERT_TRUE(started.ok()) << started.error;
        testsupport::configureCapi20(home->path(), simulator->port());
    }
    void TearDown() override
    {
        simulator.reset();
        home.reset();
    }

    static inline std::unique_ptr<testsupport::TempDir> home;
    static inline std::unique_ptr<isdnsim::Simulator> simulator;
};

// The English resource library of the build: the program's texts.
inline const reslib::ResourceLibrary& englishResources()
{
    static std::unique_ptr<reslib::ResourceLibrary> library
        = reslib::ResourceLibrary::load(reslib::Language::English, TARVOLIN_BIN_DIR).library;
    if (!library)
        throw std::runtime_error("tarvl32e.so is not in the build's bin directory");
    return *library;
}

class MonitorEndToEnd : public ::testing::Test {
protected:
    MonitorEndToEnd()
        : m_saved(platform::services())
    {
        platform::services().messageBox = &messageBox;
        platform::services().strings = const_cast<reslib::ResourceLibrary*>(&englishResources());
        sim = SimulatorEnvironment::simulator.get();
        sim->reset();
        sim->setLineRate(0);
        settings = std::make_unique<callerdata::Settings>(dir.path(), screen);
        settings->Language = 1;
        settings->NoteTarget[1] = '\0';
        base::setFixedText(settings->UnknownNumberText, "<unknown>");
        base::setFixedText(settings->UnknownNameText, "<unknown>");
        options.programDirectory = dir.path();
        options.sharedMemoryName = "/TarvolinE2E-" + std::to_string(::getpid());
    }
    ~MonitorEndToEnd() override
    {
        window.reset();
        core.reset();
        platform::services() = m_saved;
    }

    // The window with the call core, created as the program creates it; the monitor listens.
    void start()
    {
        core = std::make_unique<mainwindow::CallCore>(
            *settings, view, dir.path(), mainwindow::ListLayout::Large, callerdata::AreaLookup::BuiltIn());
        window = std::make_unique<mainwindow::MainWindow>(view, loop, *settings,
            mainwindow::MainWindow::Desktop { properties, activation, keys, led, &hotKey }, options,
            core->monitorFactory());
        core->attach(*window);
        window->create();
        ASSERT_NE(window->control().monitor(), nullptr) << "no monitor: is libcapi20 configured?";
        // The LISTEN_CONF arrives.
        pumpFor(100ms);
    }

    // One turn of the program's loop: the CAPI descriptor readable means a message waits.
    void turn(std::chrono::milliseconds wait = 5ms)
    {
        if (loop.watchedDescriptor() >= 0) {
            pollfd fd { loop.watchedDescriptor(), POLLIN, 0 };
            if (::poll(&fd, 1, static_cast<int>(wait.count())) > 0)
                window->onCapiReadable();
        } else {
            std::this_thread::sleep_for(wait);
        }
        // Each posted command is recorded before it runs.
        while (loop.hasPosts()) {
            const mainwindow::Command& next = window->postedCommands().front();
            commands.emplace_back(next.id, next.lParam);
            loop.runOnePost();
        }
    }

    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 3s)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            turn();
        }
        return true;
    }
    void pumpFor(std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end)
            turn();
    }

    isdnsim::CallId placeCall(const std::string& from, uint16_t cip = 16,
        isdnsim::NumberType type = isdnsim::NumberType::National, const std::string& to = "5551")
    {
        isdnsim::IncomingCall call;
        call.from = from;
        call.to = to;
        call.cip = cip;
        call.type = type;
        isdnsim::CallId id = 0;
        EXPECT_TRUE(sim->placeCall(call, id).ok());
        return id;
    }

    isdnsim::LegSnapshot leg(isdnsim::CallId id)
    {
        const auto call = sim->call(id);
        return call && !call->legs.empty() ? call->legs.front() : isdnsim::LegSnapshot {};
    }

    bool posted(int command, intptr_t lParam) const
    {
        for (const auto& [c, l] : commands) {
            if (c == command && l == lParam)
                return true;
        }
        return false;
    }

    testsupport::ScriptedMessageBox messageBox;
    testsupport::TempDir dir;
    platform::FixedScreen screen;
    testsupport::FakeDesktopProperties properties;
    testsupport::FakeWindowActivation activation;
    testsupport::FakeKeyState keys;
    testsupport::FakeKeyboardLed led;
    testsupport::FakeGlobalHotKey hotKey;
    isdnsim::Simulator* sim = nullptr;
    std::unique_ptr<callerdata::Settings> settings;
    monitortest::FakeMainWindowView view { &englishResources() };
    testsupport::ManualEventLoop loop;
    mainwindow::MainWindow::Options options;
    std::unique_ptr<mainwindow::CallCore> core;
    std::unique_ptr<mainwindow::MainWindow> window;
    std::vector<std::pair<int, intptr_t>> commands;

private:
    platform::Services m_saved;
};

} // namespace monitore2e
