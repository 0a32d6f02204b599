#pragma once

// The main window on a real X server (a private Xvfb) with the real libcapi20 talking to an
// isdnsim exchange, run as a program of its own as a router is: the CAPI library closes
// descriptors it no longer owns now and then, which must not hit an exchange in the same
// process. libcapi20 reads ~/.capi20rc once per process, so every process of this executable
// gets one exchange port and one home directory; ctest runs each test in a process of its own.

#include "callerdata/settings.h"
#include "mainwindow/mainwindow.h"
#include "platform/desktopservices.h"
#include "platform/linux/socketconnectionprobe.h"
#include "platform/linux/x11connection.h"
#include "platform/linux/x11globalhotkey.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "reslib/resourcelibrary.h"
#include "support/scriptedmessagebox.h"
#include "support/tempdir.h"
#include "support/xvfbserver.h"
#include "ui/qteventloop.h"
#include "ui/qtmainwindow.h"

#include <QApplication>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace guitest {

using namespace std::chrono_literals;

// A program started by the test (tarvol32, xdotool), with its own environment additions.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
        const std::filesystem::path& output);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return m_pid; }
    // Waits for the end while Qt's events are handled; the exit code, empty when it did not end.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    bool running();
    void terminate();

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// The process-wide pieces: the X server, the Qt application, the exchange and the home
// directory with the .capi20rc that names the exchange's port.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    // Stops the exchange (the port stays reserved for this process) and starts it again.
    static void stopExchange();
    static void startExchange();
    static bool exchangeRuns();

    static inline std::unique_ptr<testsupport::XvfbServer> xvfb;
    static inline std::unique_ptr<QApplication> application;
    static inline std::unique_ptr<testsupport::TempDir> home;
    static inline std::unique_ptr<Child> exchange;
    static inline uint16_t port = 0;
    static inline std::unique_ptr<reslib::ResourceLibrary> english;
};

// Handles Qt's events until `done` says so or the time is up; true when it was done.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
// Handles Qt's events for a while.
void runFor(std::chrono::milliseconds time);

// A verb of the exchange (isdnsim status, reset, channels N); its output, empty when it failed.
std::optional<std::string> exchangeCommand(const std::vector<std::string>& verb);
// Whether an application of the exchange listens (the monitor is registered and listening),
// and how many are registered.
bool listening();
size_t applications();
// How often `text` appears in the exchange's status.
size_t inExchangeStatus(const std::string& text);

// Runs a short X client(xdotool, xprop) to its end while the window keeps handling events.
int runTool(const std::vector<std::string>& arguments, std::string* output = nullptr);
// The first top-level window titled `title`, as xdotool finds it; 0 when there is none.
unsigned long windowTitled(const std::string& title);

// The main window of the test process: the real Qt view, the real desktop services, the
// English resource library, a scripted message box, in a program directory of its own.
class MainWindowGui : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void create();
    // Where tarvol32 and its resource libraries are.
    static std::filesystem::path binDirectory();
    // The environment a tarvol32 started by the test runs in.
    std::vector<std::string> programEnvironment(const std::filesystem::path& dataDirectory) const;

    testsupport::TempDir dir;
    testsupport::ScriptedMessageBox messageBox;
    platform::FixedScreen screen;
    std::unique_ptr<callerdata::Settings> settings;
    ui::QtEventLoop loop;
    platform::SocketConnectionProbe connection;
    std::unique_ptr<ui::QtMainWindow> view;
    std::unique_ptr<platform::X11GlobalHotKey> hotKey;
    mainwindow::MainWindow::Options options;
    std::unique_ptr<mainwindow::MainWindow> window;

private:
    platform::Services m_savedServices {};
};

// tarvol32 started as a program of its own in a program directory of the test's.
class ProgramGui : public MainWindowGui {
protected:
    // A program directory whose settings have the language chosen (English) and the welcome read.
    std::filesystem::path dataDirectory(const std::string& name, int language = 1);
    std::unique_ptr<Child> start(const std::vector<std::string>& arguments, const std::filesystem::path& data);
};

} // namespace guitest
