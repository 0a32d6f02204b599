#pragma once

#include "callerdata/settings.h"
#include "mainwindow/mainwindow.h"
#include "platform/connectionprobe.h"
#include "platform/screen.h"
#include "reslib/resourcelibrary.h"
#include "support/fakedesktopproperties.h"
#include "support/fakeglobalhotkey.h"
#include "support/fakekeyboardled.h"
#include "support/fakekeystate.h"
#include "support/fakewindowactivation.h"
#include "support/listeningmonitor.h"
#include "support/manualeventloop.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/capi/capifixture.h"
#include "unit/mainwindow/fakemainwindowview.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace monitortest {

// The resource libraries as the build makes them.
inline std::filesystem::path libraryDirectory()
{
    return TARVOLIN_BIN_DIR;
}

// The English resource library, loaded once for all tests (it stays loaded in any case).
inline const reslib::ResourceLibrary& englishResources()
{
    static std::unique_ptr<reslib::ResourceLibrary> library
        = reslib::ResourceLibrary::load(reslib::Language::English, libraryDirectory()).library;
    if (!library)
        throw std::runtime_error("tarvl32e.so is not in the build's bin directory");
    return *library;
}

// What the keyboard-hook setter of the resource library was asked, in order.
struct HookCall {
    uint32_t install;
    unsigned long window;
    bool operator==(const HookCall&) const = default;
};
inline std::vector<HookCall>& hookCalls()
{
    static std::vector<HookCall> calls;
    return calls;
}
inline void recordHook(uint32_t install, unsigned long window)
{
    hookCalls().push_back({ install, window });
}

// A monitor that leaves every call pending, as the call core does while the user may still
// reject it: it stands in for the call until the call core handles calls.
class PendingMonitor final : public capi::CAPILink, public monitor::MonitorLink {
public:
    PendingMonitor(capi::CAPIAccess& access)
        : capi::CAPILink(&access, 0)
    {
        ListenRequest(0x3FF, monitor::CallMonitor::Capi20CipMask, monitor::CallMonitor::InfoMask);
    }
    capi::CAPILink& link() override { return *this; }
    bool SendingAnnouncement() const override { return sending; }
    unsigned AnkommenderRuf(
        unsigned, unsigned, const std::string&, const std::string& calling, const std::string&) override
    {
        callers.push_back(calling);
        return PendingResponse;
    }

    bool sending = false;
    std::vector<std::string> callers;
};

// A main window over a fake view, a fake desktop and the fake CAPI driver, in a program
// directory of its own, at a fake time. The timer is driven tick by tick.
class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture()
    {
        hookCalls().clear();
        settings = std::make_unique<callerdata::Settings>(dir.path(), screen);
        settings->Language = reslib::kLanguageEnglish;
        // As after the first start: the welcome has been shown.
        settings->NoteTarget[1] = '\0';
        options.programDirectory = dir.path();
        options.menu = englishResources().menu(reslib::kMainMenuId);
        options.setKeyboardHook = &recordHook;
        options.sharedMemoryName = "/TarvolinTest-" + std::to_string(getpid());
    }

    // Builds the window; `monitorFactory` makes the monitor (the listening stand-in by default).
    void create(monitor::MonitorFactory monitorFactory = testsupport::ListeningMonitor::factory(),
        mainwindow::Subsystems parts = mainwindow::Subsystems::none())
    {
        window = std::make_unique<mainwindow::MainWindow>(view, loop, *settings,
            mainwindow::MainWindow::Desktop { properties, activation, keys, led, &hotKey, &connection },
            options, std::move(monitorFactory), parts);
        window->create();
    }

    // A factory of PendingMonitors; `monitor` points at the one made last.
    monitor::MonitorFactory pendingFactory()
    {
        return [this](capi::CAPIAccess& access, const monitor::MonitorSetup&) {
            auto made = std::make_unique<PendingMonitor>(access);
            pending = made.get();
            return made;
        };
    }

    // Runs `count` timer ticks 150 ms apart, delivering what each one posts.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            services.ticks.advance(mainwindow::MainWindow::TimerPeriod);
            window->OnTimer();
        }
    }
    // The commands posted since the last clearPosted() and not run yet.
    std::vector<mainwindow::Command> posted() const
    {
        const auto& all = window->postedCommands();
        return { all.begin() + static_cast<std::ptrdiff_t>(std::min(m_postedMark, all.size())), all.end() };
    }
    int postedCount(int command) const
    {
        int n = 0;
        for (const mainwindow::Command& posted : posted())
            n += posted.id == command;
        return n;
    }
    // Forgets what was posted so far (it stays queued).
    void clearPosted() { m_postedMark = window->postedCommands().size(); }
    // Runs the posted commands, those they post in turn included (ticks do not run them).
    void deliverPosted()
    {
        loop.runPosted();
        m_postedMark = 0;
    }

    // The messages put to the driver with this command and subcommand (CAPI 2.0 numbering).
    std::vector<std::vector<uint8_t>> putsOf(uint8_t command, uint8_t subcommand) const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const auto& put : driver.puts()) {
            if (put.message.size() >= 8 && put.message[4] == command && put.message[5] == subcommand)
                found.push_back(put.message);
        }
        return found;
    }

    // An incoming call delivered by the driver and dispatched.
    void incomingCall(uint32_t plci, const std::string& calling)
    {
        driver.deliver(capitest::connectInd(
            plci, 1, capitest::number(0x80, "5551"), capitest::number(0x21, calling, 0x80)));
        capi::LinkChain::GetAndDisp();
    }

    testsupport::ScopedServices services;
    capitest::FakeCapiDriver driver;
    testsupport::TempDir dir;
    platform::FixedScreen screen;
    testsupport::FakeDesktopProperties properties;
    testsupport::FakeWindowActivation activation;
    testsupport::FakeKeyState keys;
    testsupport::FakeKeyboardLed led;
    testsupport::FakeGlobalHotKey hotKey;
    std::unique_ptr<callerdata::Settings> settings;
    FakeMainWindowView view { &englishResources() };
    testsupport::ManualEventLoop loop;
    // The router's end of the CAPI connection, as the test says it is.
    struct Connection final : platform::ConnectionProbe {
        bool closed(int) const override { return peerGone; }
        bool peerGone = false;
    } connection;
    std::size_t m_postedMark = 0;
    mainwindow::MainWindow::Options options;
    std::unique_ptr<mainwindow::MainWindow> window;
    PendingMonitor* pending = nullptr;
};

} // namespace monitortest
