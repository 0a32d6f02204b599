// The main window's creation, its CAPI side and its shutdown.

#include "capi/tracelog.h"
#include "monitor/commandids.h"
#include "platform/linux/posixsharedmemory.h"
#include "unit/mainwindow/mainwindowfixture.h"
#include "unit/mainwindow/recordingsubsystems.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>

namespace {

using namespace monitortest;
using capitest::wire::Conf;
using capitest::wire::Listen;
using capitest::wire::Req;

// Each test reads the window's effects back from the fixture's fakes, such as view, loop, driver,
// properties and hotKey, after create() or destroy().
class MainWindowLifecycle : public MainWindowFixture { };

TEST_F(MainWindowLifecycle, CreationMarksTheWindowBuildsItAndStartsMonitoringAndTheTimer)
{
    // String 101 becomes both the window title and the tray tip, as the checks on title() and
    // trayTip show.
    services.strings.set(101, "Tarvolin");
    // The font arrives in its settings text form; the view must end up with exactly the parsed
    // value rather than a default.
    settings->ListFont.Parse("4294967283 0 0 0 700 0 0 0 0 0 0 0 49 Courier New");
    create();

    // The property named hTarvolinWnd32 is the mark by which the window is found; it holds this
    // window's id here because no other copy set it first.
    EXPECT_EQ(properties.value("hTarvolinWnd32"), view.id);
    EXPECT_EQ(view.title(), "Tarvolin");
    EXPECT_TRUE(view.trayPresent);
    EXPECT_EQ(view.trayIcon, 100);
    EXPECT_EQ(view.trayTip, "Tarvolin");
    EXPECT_TRUE(hotKey.isRegistered(command::RejectHotKeyId));
    EXPECT_TRUE(view.panes);
    EXPECT_TRUE(view.statusBarShown);
    EXPECT_EQ(view.listFont, settings->ListFont);
    EXPECT_EQ(view.status[2520], "0");
    EXPECT_FALSE(view.hidden);
    // 150 is the period in milliseconds of the window's timer, which drives the polling and the
    // retries.
    EXPECT_EQ(loop.timerPeriod(), 150);
    // The shared block is opened during create() itself, since no tick has run yet.
    ASSERT_NE(window->sharedData(), nullptr);
    EXPECT_TRUE(window->sharedData()->isOpen());

    // The monitor registered and listens on the first controller for every service the
    // program shows, with every Info element.
    ASSERT_EQ(driver.registrations().size(), 1u);
    // The registration asks the driver for 3 data blocks of at most 2048 bytes each.
    EXPECT_EQ(driver.registrations()[0].maxBDataBlocks, 3u);
    EXPECT_EQ(driver.registrations()[0].maxBDataLen, 2048u);
    const auto listens = putsOf(Listen, Req);
    ASSERT_EQ(listens.size(), 1u);
    const auto& listen = listens[0];
    // Bytes 8 to 23 of the request are compared as four little-endian 32-bit values; the first 8
    // bytes are left out of the comparison.
    EXPECT_EQ(std::vector<uint8_t>(listen.begin() + 8, listen.begin() + 24),
        capitest::cat(
            { capitest::le32(1), capitest::le32(63), capitest::le32(0x1FFF03FF), capitest::le32(0) }));
    // The monitor exists straight after create(), without waiting for a tick.
    ASSERT_NE(window->control().monitor(), nullptr);
    // F11 and Escape reach the window through the resource library's hook from the start.
    EXPECT_EQ(hookCalls(), (std::vector<HookCall> { { 1, view.id } }));
}

TEST_F(MainWindowLifecycle, TheMenuOffersOnlyWhatTheProgramCanDo)
{
    create();
    // Commands of the main window itself are there; the list commands wait for calls.
    EXPECT_TRUE(view.menuItems.at(command::Exit).enabled);
    EXPECT_TRUE(view.menuItems.at(command::ResetCapi).enabled);
    EXPECT_TRUE(view.menuItems.at(command::Deactivate).enabled);
    EXPECT_TRUE(view.menuItems.at(command::HotStuff).enabled);
    EXPECT_FALSE(view.menuItems.at(command::ClearList).enabled);
    // Commands whose part is not in the program are greyed instead of doing nothing.
    EXPECT_FALSE(view.menuItems.at(command::About).enabled);
    EXPECT_FALSE(view.menuItems.at(command::GeneralOptions).enabled);

    // A part that arrives brings its command back.
    window->setCommandHandler(command::About, [](const mainwindow::Command&) {});
    // handles() follows the registered handler, so About counts as available once a handler is
    // set, even after create() has built the menu.
    EXPECT_TRUE(window->handles(command::About));
}

TEST_F(MainWindowLifecycle, SettingsDecideHotKeyStatusBarAndTheHiddenStart)
{
    // RejectHotkey 0 keeps the reject hot key unregistered, ShowStatusLine 0 hides the status bar
    // and StartIconic 1 starts the window hidden.
    settings->RejectHotkey = 0;
    settings->ShowStatusLine = 0;
    settings->StartIconic = 1;
    // With MainWindowSize 3 the client area takes FreeWidth by FreeHeight, here 400 by 150, and
    // the top-left corner comes from WindowPosX and WindowPosY.
    settings->MainWindowSize = 3;
    settings->FreeWidth = 400;
    settings->FreeHeight = 150;
    settings->WindowPosX = 30;
    settings->WindowPosY = 40;
    create();
    EXPECT_FALSE(hotKey.isRegistered(command::RejectHotKeyId));
    EXPECT_FALSE(view.statusBarShown);
    EXPECT_TRUE(view.hidden);
    // shown stays 0: a hidden start never shows the window at all.
    EXPECT_EQ(view.shown, 0);
    EXPECT_EQ(view.clientSize, (std::pair<int, int> { 400, 150 }));
    EXPECT_EQ(view.where.left, 30);
    EXPECT_EQ(view.where.top, 40);
}

TEST_F(MainWindowLifecycle, DebugModeTracesTheMonitorsStart)
{
    // The trace goes to Tarvolin.trc in the fixture's directory, and only with traceSwitch set; it
    // holds the monitor's start lines, the driver's description and the listen request.
    options.traceSwitch = true;
    create();
    const std::string trace = capitest::readFile(dir / "Tarvolin.trc");
    EXPECT_NE(trace.find("$ CreateMonitor() Version 2.3 Oct 24 1998 12:08:35 $"), std::string::npos);
    EXPECT_NE(trace.find("ISDN-Karte von: AVM Berlin, CAPI: 2.0  Manu: 0.5"), std::string::npos);
    EXPECT_NE(trace.find("Quillbox-Freigabe: 0"), std::string::npos);
    EXPECT_NE(trace.find("ListenRequest()"), std::string::npos);
}

TEST_F(MainWindowLifecycle, WithoutDebugModeNoTraceIsWritten)
{
    create();
    // With the switch off neither the trace nor isdnlog.txt is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "Tarvolin.trc"));
    EXPECT_FALSE(std::filesystem::exists(dir / "isdnlog.txt"));
}

TEST_F(MainWindowLifecycle, TheSharedMemoryIsTheUsersAloneAndGoesWithTheWindow)
{
    create();
    const std::string name = options.sharedMemoryName;
    // Opening by name, read-only, proves the object exists under options.sharedMemoryName.
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat status { };
    ASSERT_EQ(fstat(fd, &status), 0);
    close(fd);
    // Masking with 0777 keeps only the permission bits, which must let the owner alone read and
    // write.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_size, 512);

    // destroy() unlinks the object, so a later open by the same name fails.
    window->destroy();
    EXPECT_LT(shm_open(name.c_str(), O_RDONLY, 0), 0);
}

TEST_F(MainWindowLifecycle, AnExistingSharedMemoryIsOpenedAndNarrowedButAForeignSizeIsNotTrusted)
{
    const std::string name = options.sharedMemoryName;
    // An object made beforehand with mode 0644 and only 16 bytes stands for one left by another
    // program.
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 16), 0);
    {
        platform::PosixSharedMemory data(name, mainwindow::MainWindow::SharedMemorySize);
        ASSERT_TRUE(data.isOpen());
        // created() is false because the object already existed; the constructor opens it rather
        // than making it.
        EXPECT_FALSE(data.created());
        const std::array<uint8_t, 1> last { 0x5A };
        EXPECT_TRUE(data.write(511, last)); // the whole 512 bytes are there
        struct stat status { };
        ASSERT_EQ(fstat(fd, &status), 0);
        // Opening also narrows the permissions from 0644 to 0600.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
    close(fd);
    // Made by someone else: it stays for them.
    EXPECT_EQ(shm_unlink(name.c_str()), 0);
}

TEST_F(MainWindowLifecycle, ShutdownReleasesEverythingInOrder)
{
    // Both recorders append to the one shared log, so the log shows the order in which shutdown
    // reached them.
    monitortest::RecordingSubsystems parts;
    monitortest::RecordingCalls calls(parts.log);
    create(testsupport::ListeningMonitor::factory(), parts.parts());
    window->setCallHandling(&calls);
    // The log and the hook calls are cleared after creation so only what destroy() does is
    // compared.
    parts.log.clear();
    hookCalls().clear();
    window->destroy();

    // The call list goes first, then the actions, then the network.
    EXPECT_EQ(parts.log, (std::vector<std::string> { "call list", "actions", "network" }));
    EXPECT_EQ(loop.timerPeriod(), 0);
    EXPECT_FALSE(view.trayPresent);
    EXPECT_FALSE(hotKey.isRegistered(command::RejectHotKeyId));
    EXPECT_EQ(window->control().access(), nullptr);
    // The driver saw exactly one release, for id 1.
    EXPECT_EQ(driver.released(), std::vector<unsigned> { 1 });
    EXPECT_FALSE(properties.value("hTarvolinWnd32"));
    // The only hook call left is {0, 0}, the counterpart of the {1, view.id} made at creation.
    EXPECT_EQ(hookCalls(), (std::vector<HookCall> { { 0, 0 } }));
}

TEST_F(MainWindowLifecycle, TheSharedMemoryIsWrittenWhateverAnotherProgramDidToItsSize)
{
    const std::string name = options.sharedMemoryName;
    platform::PosixSharedMemory data(name, mainwindow::MainWindow::SharedMemorySize);
    ASSERT_TRUE(data.isOpen());
    const std::array<uint8_t, 4> number { '0', '3', '0', 0 };
    // Four bytes go to offset 0 through the normal path before the block is cut.
    ASSERT_TRUE(data.write(0, number));

    // Another program of the user cuts the block short; a write into a mapping of it would end
    // this process with SIGBUS.
    const int fd = shm_open(name.c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    // Truncating to 0 leaves the existing mapping reaching past the object's end.
    ASSERT_EQ(ftruncate(fd, 0), 0);
    // The write still succeeds, and the size check below shows the block brought back to 512 bytes
    // instead of being written through the cut mapping.
    EXPECT_TRUE(data.write(500, number));
    struct stat status { };
    ASSERT_EQ(fstat(fd, &status), 0);
    EXPECT_EQ(status.st_size, 512);
    std::array<uint8_t, 4> read {};
    // Reading through the descriptor confirms the four bytes landed at offset 500.
    EXPECT_EQ(pread(fd, read.data(), read.size(), 500), 4);
    EXPECT_EQ(read, number);
    close(fd);

    // Nothing is written beyond the block.
    EXPECT_FALSE(data.write(510, number));
    // The largest size_t offset would wrap round once the length is added; it must be refused as
    // well.
    EXPECT_FALSE(data.write(std::numeric_limits<size_t>::max(), number));
}

TEST_F(MainWindowLifecycle, ACopyBesideTheFirstLeavesTheFirstsMarkInPlace)
{
    // The first copy, started before.
    properties.preset("hTarvolinWnd32", 0x777);
    // openWindow makes the preset id belong to a live window, so the new copy treats the mark as
    // taken.
    activation.openWindow(0x777);
    create();
    EXPECT_EQ(properties.value("hTarvolinWnd32"), 0x777u);
    // Destroying the second copy must not remove a mark that is not its own.
    window->destroy();
    EXPECT_EQ(properties.value("hTarvolinWnd32"), 0x777u);

    // A mark that a crashed copy left behind is taken over.
    activation.closeWindow(0x777);
    create();
    // With 0x777 no longer a live window, create() writes its own id over the stale mark.
    EXPECT_EQ(properties.value("hTarvolinWnd32"), view.id);
}

TEST_F(MainWindowLifecycle, EndOfSessionStopsTheMonitorAndKeepsTheCallList)
{
    // The recording log is local to the test, so it shows only what onEndSession() reached.
    std::vector<std::string> log;
    monitortest::RecordingCalls calls(log);
    create();
    window->setCallHandling(&calls);
    hookCalls().clear();
    // End of session stops the timer, releases the registration and removes the hook, yet reaches
    // only the call list among the subsystems, as the log's single entry shows.
    window->onEndSession();
    EXPECT_EQ(loop.timerPeriod(), 0);
    EXPECT_EQ(window->control().monitor(), nullptr);
    EXPECT_EQ(driver.released(), std::vector<unsigned> { 1 });
    EXPECT_EQ(hookCalls(), (std::vector<HookCall> { { 0, 0 } }));
    EXPECT_EQ(log, std::vector<std::string> { "call list" });
    window.reset(); // before the call side it uses
}

TEST_F(MainWindowLifecycle, TheWelcomeOfTheFirstStartIsShownOnceWhenItHasAText)
{
    // With NoteTarget[1] set to 'E', string 2097 holding text and 2098 to 2102 empty, the box's
    // text is string 2097 alone.
    settings->NoteTarget[1] = 'E';
    services.strings.set(2097, "Welcome");
    for (int id = 2098; id <= 2102; ++id)
        services.strings.set(id, "");
    create();
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text, "Welcome");
    // The caption is string 102, which the test leaves unset, so the strings fake gives it as its
    // id.
    EXPECT_EQ(services.messageBox.shown()[0].caption, "#102");
}

TEST_F(MainWindowLifecycle, ANetworkClientTakesItsCallsFromTheServerAndRegistersNothing)
{
    monitortest::RecordingSubsystems parts;
    monitortest::RecordingCalls calls(parts.log);
    parts.network.role = net::NetworkRole::Client;
    // The window is built by hand instead of with create() so that the call handling can be set
    // before window->create() runs.
    window = std::make_unique<mainwindow::MainWindow>(view, loop, *settings,
        mainwindow::MainWindow::Desktop { properties, activation, keys, led, &hotKey }, options,
        testsupport::ListeningMonitor::factory(), parts.parts());
    window->setCallHandling(&calls);
    settings->NetOption2 = 0;
    window->create();
    EXPECT_EQ(window->networkRole(), net::NetworkRole::Client);
    // In the client role create() registers nothing with the driver and loads the call list
    // exactly once.
    EXPECT_TRUE(driver.registrations().empty());
    EXPECT_EQ(std::count(parts.log.begin(), parts.log.end(), "load call list"), 1);
    // Nor does the timer try to register during the first minute.
    tick(60);
    // 60 ticks pass the start-up retry points at every tenth tick, yet none of them registers in
    // the client role.
    EXPECT_TRUE(driver.registrations().empty());
    window.reset(); // before the parts it uses
}

} // namespace
