#include "app/program.h"

#include "actions/callactions.h"
#include "mainwindow/windowddehost.h"
#include "notify/callhistory.h"
#include "notify/callpopup.h"
#include "notify/ddeclientpoke.h"
#include "notify/ddeserver.h"
#include "notify/desktopcallnotifier.h"
#include "callerdata/arealookup.h"
#include "callerdata/settings.h"
#include "cdlookup/phonecdlookup.h"
#include "dialout/routeddialout.h"
#include "mainwindow/aboutbox.h"
#include "mainwindow/callcore.h"
#include "mainwindow/commandline.h"
#include "mainwindow/directorycommands.h"
#include "mainwindow/endofsessionmessagebox.h"
#include "mainwindow/listprinting.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/optiondialogs.h"
#include "mainwindow/programstart.h"
#include "mainwindow/ringingoptions.h"
#include "mainwindow/subsystems.h"
#include "mainwindow/networkoptions.h"
#include "mainwindow/windowdialhost.h"
#include "mainwindow/windownethost.h"
#include "monitor/commandids.h"
#include "monitor/monitorcontrol.h"
#include "net/netlink.h"
#include "net/nettrace.h"
#include "notelib/quillboxnotelibrary.h"
#include "platform/desktopproperties.h"
#include "platform/desktopservices.h"
#include "platform/linux/alsasoundplayer.h"
#include "platform/linux/detachedprocess.h"
#include "platform/linux/eventfdwakeup.h"
#include "platform/linux/linuxscreensaver.h"
#include "platform/linux/posixdatagramnetwork.h"
#include "platform/linux/sdbusconnection.h"
#include "platform/linux/sdbusddeclient.h"
#include "platform/linux/sdbusddeservice.h"
#include "platform/linux/sdbusdesktopnotifications.h"
#include "platform/linux/sdbusmediaplayers.h"
#include "platform/linux/socketconnectionprobe.h"
#include "platform/linux/termiosserialports.h"
#include "platform/linux/x11connection.h"
#include "platform/linux/x11globalhotkey.h"
#include "platform/programdirectory.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "reslib/resourcelibrary.h"
#include "ui/qtcdlookupwindow.h"
#include "ui/qteventloop.h"
#include "ui/qtextradisplay.h"
#include "ui/qtlistprinter.h"
#include "ui/qtliststylechooser.h"
#include "ui/qtmainwindow.h"
#include "ui/qtmessagebox.h"

#include <QApplication>
#include <QScreen>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// The end of the session reaches a Linux program as a signal (SIGTERM from the session or the
// service manager, SIGHUP when its terminal goes, SIGINT from the keyboard). The handler only
// writes to a pipe; the event loop reads it and ends the session on the window's thread.
int endSessionPipe[2] = { -1, -1 };

extern "C" void onEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(endSessionPipe[1], &byte, 1);
}

void catchEndSignals()
{
    if (pipe2(endSessionPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action { };
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
        sigaction(signal, &action, nullptr);
}

} // namespace

namespace app {

Program::Program(int argc, char** argv)
    : m_argc(argc)
    , m_argv(argv)
{
}

int Program::run()
{
    const int argc = m_argc;
    char** argv = m_argv;

    ui::QtMessageBox messageBox;
    platform::Services& services = platform::services();
    platform::MessageBox* consoleBox = services.messageBox;
    services.messageBox = &messageBox;

    const mainwindow::CommandLine commandLine = mainwindow::CommandLine::fromArguments(argc, argv);
    // Without the trace the start-up shows the wait cursor.
    if (!commandLine.debug)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        bool active;
        void operator()()
        {
            if (active)
                QApplication::restoreOverrideCursor();
            active = false;
        }
    } restoreCursor { !commandLine.debug };

    const QRect screenArea
        = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect();
    const platform::FixedScreen screen = screenArea.isValid()
        ? platform::FixedScreen(screenArea.width(), screenArea.height())
        : platform::FixedScreen();
    platform::DesktopServices& desktop = platform::desktopServices();

    mainwindow::ProgramStart start(commandLine,
        { *desktop.properties, *desktop.activation, *desktop.commands, screen, platform::programDirectory(),
            platform::executableDirectory() });
    switch (start.run()) {
    case mainwindow::ProgramStart::Outcome::HandedOver:
        return 0;
    case mainwindow::ProgramStart::Outcome::MissingLibrary:
        return 1;
    case mainwindow::ProgramStart::Outcome::Run:
        break;
    }
    std::unique_ptr<callerdata::Settings> settings = std::move(start.settings());
    std::unique_ptr<reslib::ResourceLibrary> resources = std::move(start.resources());
    platform::StringTable* noTexts = services.strings;
    services.strings = resources.get();

    // Once the session has ended or the event loop is over, a box would wait for a user who is
    // gone, and no loop would notice another signal: warnings go to standard error and the trace.
    mainwindow::EndOfSessionMessageBox endOfSessionBox(commandLine.debug
            ? platform::programDirectory() / monitor::MonitorControl::TraceFileName
            : std::filesystem::path());

    catchEndSignals();
    {
        ui::QtEventLoop loop;
        ui::QtMainWindow view;
        view.setResources(resources.get());
        messageBox.setParent(&view);
        const std::shared_ptr<platform::X11Connection> display = platform::X11Connection::open();
        platform::X11GlobalHotKey hotKey(display);
        platform::SocketConnectionProbe connection;

        // The subsystems the window and its call side hand work to. Those not built yet are
        // their null objects; each later part replaces one here.
        platform::DetachedProcess launcher;
        platform::AlsaSoundPlayer sound(loop);

        // Other programs and the desktop hear of calls over the session bus, and its media
        // players are muted while it rings; without a bus none of this happens, and nothing else
        // changes.
        const std::unique_ptr<platform::SdBusConnection> bus = platform::SdBusConnection::openSession(loop);
        // A conversation with another program's DDE server on that bus (none without a bus).
        const auto ddeClient
            = [&bus](std::string_view service, std::string_view topic) -> std::unique_ptr<platform::DdeClient> {
            if (!bus)
                return nullptr;
            return std::make_unique<platform::SdBusDdeClient>(*bus, service, topic);
        };
        platform::SdBusMediaPlayers players(bus.get());
        actions::CallActions callActions(platform::programDirectory(), launcher, sound, players);
        std::unique_ptr<platform::DesktopNotifications> popups;
        if (bus)
            popups = std::make_unique<platform::SdBusDesktopNotifications>(*bus);
        else
            popups = std::make_unique<platform::NoDesktopNotifications>();
        platform::LinuxScreenSaver screenSaver(bus.get(), display);
        notify::CallPopup popup(*settings, callerdata::AreaLookup::BuiltIn(), *popups);
        notify::DdeClientPoke clientPoke(*settings, ddeClient,
            commandLine.debug ? notify::DdeClientPoke::DebugMessages::On : notify::DdeClientPoke::DebugMessages::Off);
        const notify::CallHistory history(platform::programDirectory(), *settings);
        notify::DesktopCallNotifier notifier(clientPoke, popup, history, screenSaver);

        // The line shared with other copies over UDP: as a server this copy passes its calls
        // on, as a client it takes them from its server, which also dials for it.
        platform::PosixDatagramNetwork datagrams;
        net::NetTrace netTrace(platform::programDirectory(),
            commandLine.debug ? net::NetTrace::Mode::On : net::NetTrace::Mode::Off, *services.clock);
        net::NetLink netLink(*settings, datagrams, loop, *services.clock, netTrace);

        // Dialling: the serial ports, the desktop's tel: handler, the monitor's link, and on a
        // client the server.
        platform::TermiosSerialPorts serialPorts(loop);
        mainwindow::WindowDialHost dialHost(view);
        dialout::RoutedDialOut dialOut(
            *settings, dialHost, netLink, launcher, serialPorts, loop, callerdata::AreaLookup::BuiltIn());

        // Unknown callers are looked up with a directory program on the session bus.
        ui::QtCdLookupWindow cdWindow(view, callActions);
        cdlookup::PhoneCdLookup cdLookup(
            *settings, loop, launcher, ddeClient, cdWindow, callerdata::AreaLookup::BuiltIn());

        const mainwindow::Subsystems parts { callActions, notifier, dialOut, netLink, cdLookup, launcher };

        // The note library's worker thread sends through the loop's thread, which owns the line;
        // the wake-up outlives the library (the call core owns it) and so its thread. The
        // library's one message, the missing companion program, would come with every call: it
        // is said once a run, in a pop-up that does not hold up the call's handling.
        notelib::QuillboxNoteLibrary* noteLibrary = nullptr;
        bool companionMissingSaid = false;
        platform::EventFdWakeUp noteWake(loop, [&noteLibrary, &popups, &companionMissingSaid] {
            if (noteLibrary == nullptr)
                return;
            noteLibrary->deliverSends();
            for (const notelib::QuillboxNoteLibrary::Warning& warning : noteLibrary->takeWarnings()) {
                if (!std::exchange(companionMissingSaid, true))
                    popups->show(warning.caption, warning.text);
            }
        });
        auto notes = std::make_unique<notelib::QuillboxNoteLibrary>([&noteWake] { noteWake.raise(); });
        noteLibrary = notes.get();

        // The call handling comes before the window that uses it, and goes after it.
        ui::QtExtraDisplay extraDisplay;
        const mainwindow::ListLayout layout
            = commandLine.noLarge ? mainwindow::ListLayout::Small : mainwindow::ListLayout::Large;
        mainwindow::CallCore core(*settings, view, platform::programDirectory(), layout,
            callerdata::AreaLookup::BuiltIn(), parts);
        core.setExtraDisplayView(&extraDisplay);
        core.setNoteLibrary(std::move(notes));

        mainwindow::MainWindow::Options options;
        options.programDirectory = platform::programDirectory();
        options.traceSwitch = commandLine.debug;
        options.largeLayout = !commandLine.noLarge;
        options.menu = resources->menu(reslib::kMainMenuId);
        options.setKeyboardHook = resources->keyboardHookSetter();
        mainwindow::MainWindow window(view, loop, *settings,
            { *desktop.properties, *desktop.activation, *desktop.keys, *desktop.led, &hotKey, &connection },
            options, core.monitorFactory(), parts);
        core.attach(window);
        // The ringing and extra-display options keep their values in the action list's file.
        ui::QtListStyleChooser styleChooser(&view);
        mainwindow::RingingOptions ringing(window, core, styleChooser,
            [&callActions](const actions::RingSettings& ring) {
                actions::ActionList list = callActions.list();
                list.ring = ring;
                return callActions.replace(std::move(list));
            },
            layout);
        ui::QtListPrinter printer(&view);
        mainwindow::ListPrinting printing(window, view, *settings, printer);
        mainwindow::AboutBox about(window, TARVOLIN_VERSION, TARVOLIN_BUILD, layout);
        dialHost.attach(&window);
        view.attach(&window);
        cdWindow.attach(&window);
        // The caller directory window and the action list, with the dialogs they open.
        mainwindow::DirectoryCommands directoryCommands(window, view, *settings, callerdata::AreaLookup::BuiltIn(),
            callActions, parts.network, { !commandLine.noLarge, screenArea.width() >= 1000 });
        window.setCommandHandler(
            command::CdOptions, [&cdLookup](const mainwindow::Command&) { cdLookup.editSettings(); });
        mainwindow::WindowNetHost netHost(view, core);
        netHost.attach(&window);
        netLink.attach(&netHost);
        mainwindow::NetworkOptions networkOptions(window, *settings, datagrams);
        window.setCommandHandler(
            command::NetworkOptions, [&networkOptions](const mainwindow::Command&) { networkOptions.edit(); });

        // The DDE server answers for the window: its commands are the window's.
        mainwindow::WindowDdeHost ddeHost(window);
        notify::DdeServer ddeServer(*settings, ddeHost,
            commandLine.debug ? notify::DdeServer::DebugMessages::On : notify::DdeServer::DebugMessages::Off);
        const auto serveDde = [&]() -> std::unique_ptr<platform::SdBusDdeService> {
            if (!bus)
                return nullptr;
            return platform::SdBusDdeService::create(*bus, base::fixedText(settings->DdeServiceName),
                base::fixedText(settings->DdeTopicName), ddeServer);
        };
        std::unique_ptr<platform::SdBusDdeService> ddeService = serveDde();
        ddeServer.setService(ddeService.get());
        notifier.setDdeServer(&ddeServer);

        // The option dialogs of the menu; a renamed DDE server is served under its new names.
        mainwindow::OptionDialogs optionDialogs(window, view, *settings, core, styleChooser);
        optionDialogs.setDdeNamesChanged([&] {
            ddeServer.setService(nullptr);
            ddeService.reset();
            ddeService = serveDde();
            ddeServer.setService(ddeService.get());
        });

        // The end of the session may come at any time, also while a message box of the start-up
        // is open: the boxes are closed, so that the loops they run end as well.
        bool sessionEnded = false;
        std::unique_ptr<platform::EventLoop::Watch> endSession;
        if (endSessionPipe[0] >= 0) {
            endSession = loop.watchReadable(endSessionPipe[0], [&] {
                char bytes[16];
                while (read(endSessionPipe[0], bytes, sizeof bytes) > 0) { }
                if (sessionEnded)
                    return;
                sessionEnded = true;
                services.messageBox = &endOfSessionBox;
                window.onEndSession();
                while (QWidget* modal = QApplication::activeModalWidget()) {
                    modal->close();
                    if (QApplication::activeModalWidget() == modal)
                        break;
                }
                view.quit();
            });
        }

        window.create();
        desktop.properties->set(
            platform::property::MainWindowOld, view.windowId(), platform::DesktopProperties::Type::Window);
        restoreCursor();

        // A quit asked for while the window was being built (a message box answered at start-up,
        // the end of the session) has already ended the loop it was meant for.
        if (!window.quitting() && !sessionEnded)
            QApplication::exec();
        services.messageBox = &endOfSessionBox;

        endSession.reset();
        window.destroy();
        netLink.attach(nullptr);
        netHost.attach(nullptr);
        dialHost.attach(nullptr);
        cdWindow.attach(nullptr);
        notifier.setDdeServer(nullptr);
        view.attach(nullptr);
        messageBox.setParent(nullptr);
    }

    // Written when they changed.
    settings.reset();
    services.strings = noTexts;
    resources.reset();
    services.messageBox = consoleBox;
    return 0;
}

} // namespace app
