// The monitor core in the real Qt main window on a private X display (Xvfb), composed as the
// program composes it: CallCore, MainWindow over QtMainWindow, the desktop services of the
// display, and libcapi20 talking to the simulated exchange. Calls placed at the exchange end up
// as lines of the window's list, drawn by Qt's own event loop.

#include "callerdata/arealookup.h"
#include "callerdata/settings.h"
#include "isdnsim/simulator.h"
#include "monitor/callcore.h"
#include "monitor/mainwindow.h"
#include "platform/desktopservices.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "reslib/resourcelibrary.h"
#include "support/commandrunner.h"
#include "support/fakeglobalhotkey.h"
#include "support/scriptedmessagebox.h"
#include "support/tempdir.h"
#include "support/xvfbserver.h"
#include "ui/qtmainwindow.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The display, the Qt application and the exchange, once per process and in this order: the
// desktop services and libcapi20 take their configuration at their first use. The display and
// the application stay until the process ends, since the desktop services keep their
// connection that long.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static testsupport::XvfbServer server;
        static int argc = 1;
        static char name[] = "test_monitor_qt";
        static char* argv[] = { name, nullptr };
        static QApplication application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);

        home = std::make_unique<testsupport::TempDir>();
        isdnsim::SimulatorOptions options;
        options.lineRate = 0;
        simulator = std::make_unique<isdnsim::Simulator>(options);
        const auto started = simulator->start();
        ASSERT_TRUE(started.ok()) << started.error;
        std::ofstream rc(home->path() / ".capi20rc");
        rc << "REMOTE fritzbox 127.0.0.1 " << simulator->port() << "\nTRACELEVEL 0\n";
        rc.close();
        ::setenv("HOME", home->path().c_str(), 1);
    }
    void TearDown() override
    {
        simulator.reset();
        home.reset();
    }

    static inline std::unique_ptr<testsupport::TempDir> home;
    static inline std::unique_ptr<isdnsim::Simulator> simulator;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class QtWindowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = platform::services();
        english = reslib::ResourceLibrary::load(reslib::Language::English, TARVOLIN_BIN_DIR).library;
        ASSERT_NE(english, nullptr);
        platform::services().messageBox = &messageBox;
        platform::services().strings = english.get();
        sim = QtEnvironment::simulator.get();
        sim->reset();
        settings = std::make_unique<callerdata::Settings>(dir.path(), screen);
        settings->Language = 0; // the German tables name the places
        settings->NoteTarget[1] = '\0';
        settings->RejectHotkey = 0;
        callerdata::setFixedText(settings->UnknownNumberText, "<unknown>");
        callerdata::setFixedText(settings->UnknownNameText, "<unknown>");
        callerdata::CallerEntry known {};
        callerdata::setFixedText(known.Number, "0301234567");
        callerdata::setFixedText(known.Name, "Hanse GmbH");
        settings->directory().AddOrReplace(known);
    }
    void TearDown() override
    {
        if (window)
            window->destroy();
        if (view)
            view->attach(nullptr);
        window.reset();
        core.reset();
        view.reset();
        platform::services() = m_saved;
    }

    void create()
    {
        view = std::make_unique<ui::QtMainWindow>();
        view->setResources(english.get());
        monitor::MainWindow::Options options;
        options.programDirectory = dir.path();
        options.menu = english->menu(reslib::kMainMenuId);
        options.sharedMemoryName = "/TarvolinQt-" + std::to_string(::getpid());
        platform::DesktopServices& desktop = platform::desktopServices();
        core = std::make_unique<monitor::CallCore>(
            *settings, *view, dir.path(), monitor::ListLayout::Large, callerdata::AreaLookup::BuiltIn());
        window = std::make_unique<monitor::MainWindow>(*view, *settings,
            monitor::MainWindow::Desktop {
                *desktop.properties, *desktop.activation, *desktop.keys, *desktop.led, &hotKey },
            options, core->monitorFactory());
        core->attach(*window);
        view->attach(window.get());
        window->create();
        ASSERT_TRUE(runUntil([&] { return !sim->status().applications.empty(); }));
        ASSERT_TRUE(runUntil([&] { return !sim->status().applications[0].listens.empty(); }));
    }

    isdnsim::CallId placeCall(const std::string& from)
    {
        isdnsim::IncomingCall call;
        call.from = from;
        call.to = "5551";
        call.cip = 16;
        isdnsim::CallId id = 0;
        EXPECT_TRUE(sim->placeCall(call, id).ok());
        return id;
    }

    std::string line(int row) const
    {
        const QListWidgetItem* item = view->list()->item(row);
        return item ? item->text().toStdString() : std::string();
    }

    testsupport::TempDir dir;
    testsupport::ScriptedMessageBox messageBox;
    platform::FixedScreen screen;
    testsupport::FakeGlobalHotKey hotKey;
    std::unique_ptr<reslib::ResourceLibrary> english;
    isdnsim::Simulator* sim = nullptr;
    std::unique_ptr<callerdata::Settings> settings;
    std::unique_ptr<ui::QtMainWindow> view;
    std::unique_ptr<monitor::CallCore> core;
    std::unique_ptr<monitor::MainWindow> window;

private:
    platform::Services m_saved {};
};

TEST_F(QtWindowEndToEnd, CallsAppearInTheWindowsListWithNameAndPlace)
{
    create();

    const auto known = placeCall("301234567");
    ASSERT_TRUE(runUntil([&] { return view->list()->count() == 1; })) << "no line for the known caller";
    EXPECT_NE(line(0).find("Hanse GmbH"), std::string::npos) << line(0);
    EXPECT_EQ(view->statusField(2520)->text().toStdString(), "1");
    ASSERT_TRUE(runUntil([&] { return sim->call(known)->legs.front().reject == 1; }));
    ASSERT_TRUE(sim->hangup(known).ok());

    placeCall("201123456");
    ASSERT_TRUE(runUntil([&] { return view->list()->count() == 2; })) << "no line for the caller from Essen";
    EXPECT_NE(line(1).find("<Essen>"), std::string::npos) << line(1);
    EXPECT_NE(line(1).find("(0201)123456"), std::string::npos) << line(1);
    EXPECT_EQ(view->list()->currentRow(), 1);
}

TEST_F(QtWindowEndToEnd, DiallerFlagOnTheRootWindowHidesTheCall)
{
    create();
    const auto set = testsupport::runCommand(
        { "xprop", "-root", "-f", "DialerActivFlag", "32c", "-set", "DialerActivFlag", "1" });
    ASSERT_EQ(set.exitCode, 0) << set.output;

    const auto hidden = placeCall("301234567");
    ASSERT_TRUE(runUntil([&] { return sim->call(hidden)->legs.front().reject == 1; }));
    EXPECT_EQ(view->list()->count(), 0);
    ASSERT_TRUE(sim->hangup(hidden).ok());

    const auto clear = testsupport::runCommand(
        { "xprop", "-root", "-f", "DialerActivFlag", "32c", "-set", "DialerActivFlag", "0" });
    ASSERT_EQ(clear.exitCode, 0) << clear.output;
    placeCall("301234567");
    ASSERT_TRUE(runUntil([&] { return view->list()->count() == 1; }));
}

} // namespace
