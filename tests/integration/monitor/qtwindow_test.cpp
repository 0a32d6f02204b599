// The monitor core in the real Qt main window on a private X display (Xvfb), composed as the
// program composes it: CallCore, MainWindow over QtMainWindow, the desktop services of the
// display, and libcapi20 talking to the simulated exchange. Calls placed at the exchange end up
// as lines of the window's list, drawn by Qt's own event loop.

#include "callerdata/arealookup.h"
#include "callerdata/settings.h"
#include "isdnsim/simulator.h"
#include "mainwindow/callcore.h"
#include "mainwindow/mainwindow.h"
#include "monitor/commandids.h"
#include "platform/desktopservices.h"
#include "platform/linux/socketconnectionprobe.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "reslib/resourcelibrary.h"
#include "support/capi20config.h"
#include "support/commandrunner.h"
#include "support/fakeglobalhotkey.h"
#include "support/scriptedmessagebox.h"
#include "support/tempdir.h"
#include "support/xvfbserver.h"
#include "ui/calllistheader.h"
#include "ui/qteventloop.h"
#include "ui/qtmainwindow.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <chrono>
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

void runFor(std::chrono::milliseconds time)
{
    runUntil([] { return false; }, time);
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
        base::setFixedText(settings->UnknownNumberText, "<unknown>");
        base::setFixedText(settings->UnknownNameText, "<unknown>");
        callerdata::CallerEntry known {};
        base::setFixedText(known.Number, "0301234567");
        base::setFixedText(known.Name, "Hanse GmbH");
        base::setFixedText(known.Notes, "Pays on time");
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
        mainwindow::MainWindow::Options options;
        options.programDirectory = dir.path();
        options.menu = english->menu(reslib::kMainMenuId);
        options.sharedMemoryName = "/TarvolinQt-" + std::to_string(::getpid());
        platform::DesktopServices& desktop = platform::desktopServices();
        core = std::make_unique<mainwindow::CallCore>(
            *settings, *view, dir.path(), mainwindow::ListLayout::Large, callerdata::AreaLookup::BuiltIn());
        window = std::make_unique<mainwindow::MainWindow>(*view, loop, *settings,
            mainwindow::MainWindow::Desktop {
                *desktop.properties, *desktop.activation, *desktop.keys, *desktop.led, &hotKey, &connection },
            options, core->monitorFactory());
        core->attach(*window);
        view->attach(window.get());
        window->create();
        ASSERT_TRUE(runUntil([&] { return !sim->status().applications.empty(); }));
        ASSERT_TRUE(runUntil([&] { return !sim->status().applications[0].listens.empty(); }));
    }

    isdnsim::CallId placeCall(const std::string& from, std::uint16_t cip = 16)
    {
        isdnsim::IncomingCall call;
        call.from = from;
        call.to = "5551";
        call.cip = cip;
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
    ui::QtEventLoop loop;
    platform::SocketConnectionProbe connection;
    std::unique_ptr<ui::QtMainWindow> view;
    std::unique_ptr<mainwindow::CallCore> core;
    std::unique_ptr<mainwindow::MainWindow> window;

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

// The pixels of line `row` as the list draws it.
QImage lineImage(QListWidget& list, int row)
{
    const QRect rect = list.visualItemRect(list.item(row));
    return list.viewport()->grab(rect).toImage();
}

bool hasPixel(const QImage& image, const std::function<bool(QColor)>& matches)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (matches(image.pixelColor(x, y)))
                return true;
    return false;
}

// A real click of the mouse on line `row` of the list (through the X server).
void clickLine(ui::QtMainWindow& view, int row, const std::string& button, int repeat = 1)
{
    QListWidget& list = *view.list();
    const QPoint at = list.viewport()->mapToGlobal(list.visualItemRect(list.item(row)).center());
    const auto clicked = testsupport::runCommand({ "xdotool", "mousemove", "--sync", std::to_string(at.x()),
        std::to_string(at.y()), "click", "--repeat", std::to_string(repeat), "--delay", "50", button });
    ASSERT_EQ(clicked.exitCode, 0) << clicked.output;
}

TEST_F(QtWindowEndToEnd, LinesAreDrawnInTheirCallsColoursAndAnswerTheMouse)
{
    settings->ListColours[0] = 0x000000FF; // telephone calls red
    settings->DoubleClickMode = 3; // dial
    create();
    std::vector<std::string> dialled;
    window->setCommandHandler(
        command::Dial, [&](const mainwindow::Command& posted) { dialled.emplace_back(*posted.number()); });
    for (const char* from : { "301234567", "201123456" }) {
        const auto id = placeCall(from);
        ASSERT_TRUE(runUntil([&] { return sim->call(id)->legs.front().reject == 1; }));
        ASSERT_TRUE(sim->hangup(id).ok());
    }
    ASSERT_TRUE(runUntil([&] { return view->list()->count() == 2; }));
    QListWidget& list = *view->list();
    ASSERT_TRUE(runUntil([&] { return list.isVisible(); }));

    // The first line in the telephone colour; the selected last one in the highlight colours
    // with a black frame.
    const auto red = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    EXPECT_TRUE(hasPixel(lineImage(list, 0), red));
    const QImage selected = lineImage(list, 1);
    EXPECT_FALSE(hasPixel(selected, red));
    EXPECT_EQ(selected.pixelColor(0, selected.height() / 2), QColor(Qt::black));
    EXPECT_EQ(selected.pixelColor(selected.width() / 2, selected.height() / 2),
        list.palette().color(QPalette::Highlight));
    EXPECT_TRUE(view->statusField(2500)->text().isEmpty());

    // The user picks the first line: the status bar shows that caller's note.
    clickLine(*view, 0, "1");
    ASSERT_TRUE(runUntil([&] { return view->statusField(2500)->text() == QStringLiteral("Pays on time"); }))
        << view->statusField(2500)->text().toStdString();

    // Double click and the right button dial the line's caller.
    clickLine(*view, 1, "1", 2);
    ASSERT_TRUE(runUntil([&] { return dialled.size() == 1; }));
    EXPECT_EQ(dialled[0], "0201123456");
    clickLine(*view, 0, "3");
    ASSERT_TRUE(runUntil([&] { return dialled.size() == 2; }));
    EXPECT_EQ(dialled[1], "0301234567");
}

TEST_F(QtWindowEndToEnd, CallsAreAnsweredListedAndHandedOnAsTheSettingsSay)
{
    settings->RejectHotkey = 1;
    settings->InitAfterEveryCall = 1;
    callerdata::CallerEntry nuisance {};
    base::setFixedText(nuisance.Number, "0900111222");
    base::setFixedText(nuisance.Name, "Werbung");
    nuisance.Reject = 1;
    settings->directory().AddOrReplace(nuisance);
    create();
    std::vector<std::intptr_t> rejects;
    window->setCommandHandler(
        command::Reject, [&](const mainwindow::Command& posted) { rejects.push_back(posted.lParam); });
    const auto leg = [&](isdnsim::CallId id) { return sim->call(id)->legs.front(); };
    // After a call the monitor is made anew (InitAfterEveryCall): a call placed before it
    // listens again would not reach it.
    const auto listensAgain = [&] {
        runFor(500ms);
        return runUntil([&] {
            const auto status = sim->status();
            return !status.applications.empty() && !status.applications[0].listens.empty();
        });
    };

    // With the reject key on, the simulated card (made by AVM) alerts and the call stays
    // pending, so that F12 can still reject it.
    const auto known = placeCall("301234567");
    ASSERT_TRUE(runUntil([&] { return sim->call(known)->alerted && view->list()->count() == 1; }));
    EXPECT_EQ(leg(known).reject, 0xFFFF);
    ASSERT_TRUE(sim->hangup(known).ok());
    ASSERT_TRUE(runUntil([&] { return !window->ring().ringing; }));
    ASSERT_TRUE(listensAgain());

    // The same caller again within five seconds is the same call.
    const auto again = placeCall("301234567");
    ASSERT_TRUE(runUntil([&] { return sim->call(again)->legs.size() == 1; }));
    runFor(300ms);
    EXPECT_EQ(view->list()->count(), 1);
    ASSERT_TRUE(sim->hangup(again).ok());
    ASSERT_TRUE(listensAgain());

    // A call from the analogue network, without any number, shows the configured text.
    const auto anonymous = placeCall("", 4);
    ASSERT_TRUE(runUntil([&] { return view->list()->count() == 2; }));
    EXPECT_EQ(line(1).rfind("<unknown>", 0), 0u) << line(1);
    ASSERT_TRUE(sim->hangup(anonymous).ok());
    ASSERT_TRUE(runUntil([&] { return !window->ring().ringing; }));
    ASSERT_TRUE(listensAgain());

    // A caller marked for rejection is listed, then handed to the reject command.
    const auto marked = placeCall("900111222");
    ASSERT_TRUE(runUntil([&] { return !rejects.empty(); }));
    EXPECT_EQ(rejects, std::vector<std::intptr_t> { command::AutomaticReject });
    ASSERT_EQ(view->list()->count(), 3);
    EXPECT_NE(line(2).find("Werbung"), std::string::npos) << line(2);
    EXPECT_EQ(leg(marked).reject, 0xFFFF); // waits for the reject command's answer
}

TEST_F(QtWindowEndToEnd, TheListAndItsHeaderUseTheChosenFont)
{
    // 20 pixels high, bold, italic.
    settings->ListFont.Parse("4294967276 0 0 0 700 1 0 0 0 0 0 0 49 DejaVu Sans Mono");
    create();
    const QFont font = view->list()->font();
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(font.pixelSize(), 20);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(view->captionPane()->font(), font);
}

} // namespace
