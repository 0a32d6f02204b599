#pragma once

#include "mainwindow/callhandling.h"
#include "mainwindow/command.h"
#include "mainwindow/ringstate.h"
#include "mainwindow/subsystems.h"
#include "mainwindow/windowactionhost.h"
#include "monitor/calllist.h"
#include "monitor/lookupqueue.h"
#include "monitor/monitorcontrol.h"
#include "net/networkrole.h"
#include "platform/desktoptypes.h"
#include "platform/eventloop.h"
#include "platform/messagebox.h"
#include "reslib/resourcetypes.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace dialogs {
class DialogProcedure;
}

namespace callerdata {
class Settings;
}

namespace platform {
class ConnectionProbe;
class DesktopProperties;
class GlobalHotKey;
class SharedMemory;
class KeyState;
class KeyboardLed;
class WindowActivation;
} // namespace platform

namespace mainwindow {

class MainWindowView;

// The behaviour of the main window: its creation and shutdown in the program's order, the
// 150 ms timer, the window messages and the commands. It drives a MainWindowView and reaches
// the desktop through the platform services, so tests run it tick by tick with fakes.
//
// Everything runs on the window's thread. Long work is deferred by posting a command, which
// runs after the current event; re-entry through the message pumping of dialogs and wait loops is blocked by
// the modal counter and per-operation busy flags.
class MainWindow {
public:
    static constexpr int TimerPeriod = 150;
    // Signals of the CAPI descriptor handled between two ticks; more point to a descriptor that
    // stays readable without a message (a connection the router closed), which is then left to
    // the timer's polling until the next tick instead of being answered in a busy loop.
    static constexpr int MaxCapiSignalsPerTick = 20;
    // After the CAPI connection is lost, registering again is tried every second for about a
    // minute, as long as a router takes to restart (one that is away refuses at once, so a try
    // costs next to nothing), then after twice the previous wait, up to this many milliseconds
    // between tries.
    static constexpr uint32_t FirstReconnectDelay = 1000;
    static constexpr int QuickReconnectTries = 60;
    static constexpr uint32_t LongestReconnectDelay = 10000;
    // The connection is looked at every this many ticks (about a second) besides whenever its
    // descriptor reports.
    static constexpr int ConnectionCheckTicks = 7;
    // A tick that comes at most this long after the previous one is skipped.
    static constexpr uint32_t TimerMinimumSpacing = 120;
    // The window's tick counter restarts after this many ticks (about a minute).
    static constexpr int TicksPerMinute = 400;
    // Number-column width of an empty list.
    static constexpr int DefaultNumberColumnWidth = 9;
    // The wait for an announcement (or another B-channel connection of the monitor) ends after
    // this many milliseconds, and the connection is cleared.
    static constexpr uint32_t AnnouncementWaitLimit = 5 * 60 * 1000;

    // Messages of the window besides the commands.
    enum class TrayEvent { LeftButtonDown, LeftDoubleClick, RightButtonDown, Other };

    struct Desktop {
        platform::DesktopProperties& properties;
        platform::WindowActivation& activation;
        platform::KeyState& keys;
        platform::KeyboardLed& led;
        // Null when the desktop has no global hot keys.
        platform::GlobalHotKey* hotKey;
        // Tells when the router's end of the CAPI connection has gone; null: never asked.
        platform::ConnectionProbe* connection = nullptr;
    };

    struct Options {
        std::filesystem::path programDirectory;
        bool traceSwitch = false;
        bool largeLayout = true;
        // Started minimised by the caller (show command 2 or 7).
        bool startMinimised = false;
        // The main menu and the keyboard-hook setter of the resource library (either may be null).
        const reslib::MenuTemplate* menu = nullptr;
        reslib::SetKeyboardHookFn setKeyboardHook = nullptr;
        // The name of the shared memory "TarvolinData"; tests use their own.
        std::string sharedMemoryName;
    };

    // The shared memory "TarvolinData" that other programs read when they are told of a call.
    static constexpr const char* SharedMemoryName = "/TarvolinData";
    static constexpr size_t SharedMemorySize = 512;

    MainWindow(MainWindowView& view, platform::EventLoop& loop, callerdata::Settings& settings,
        Desktop desktop, Options options, monitor::MonitorFactory factory,
        Subsystems parts = Subsystems::none());
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The call side the window hands its list and call list file to (none until it is set).
    void setCallHandling(CallHandling* calls);
    // Commands of parts that the main window does not carry itself are handed to these.
    void setCommandHandler(int command, std::function<void(const Command&)> handler);
    // Whether the command does something (an item of the menu without it is greyed).
    bool handles(int command) const;

    // Builds the window in the program's order and starts the CAPI side and the timer.
    void create();
    // Takes the window down in the program's order (the settings are written by the caller).
    void destroy();

    // --- window messages ---

    void OnTimer();
    void onTrayEvent(TrayEvent event);
    // Message 9776: with wParam 7788 and lParam 112233 it is the CAPI signal.
    void onSignalMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
    // The CAPI library's descriptor became readable.
    void onCapiReadable();
    // The user resizes the window by hand.
    void onSizing();
    void onHotKey(int identifier);
    void onEndSession();
    // WM_CLOSE and WM_DESTROY.
    void onClose();
    void onMove();
    void onRestore();
    void onMinimise();
    // The window's close box; false when the user chose to stay.
    bool onSysClose();

    // --- the list box ---

    // The user selected another line (not the program).
    void onListSelectionChanged();
    void onListRightClick();
    // The colour line `line` is drawn in; none for the standard colour.
    std::optional<uint32_t> listLineColour(int line) const;

    // --- commands ---

    void command(int id, intptr_t lParam = 0);
    void command(const Command& command);
    // Queues a command; it runs after the current event, with the value it carries.
    void post(Command command);
    // The program's event loop, for the parts of the window that wait on it.
    platform::EventLoop& eventLoop() { return m_loop; }
    void post(int id, intptr_t lParam = 0) { post(Command { id, lParam, {} }); }
    // The commands posted and not run yet, oldest first.
    const std::deque<Command>& postedCommands() const { return m_posted; }

    // Commands other programs may send to the window: F11 and Escape from the keyboard hook,
    // and the restore asked for by a second copy. Everything else is the program's own.
    static bool isOutsideCommand(int id);
    // A command that another program sent; it is posted when it is one of the outside commands
    // and dropped otherwise.
    void onOutsideCommand(int id, intptr_t lParam);

    // Ends the ringing of the current call: a call still pending is answered with "ignore".
    void ResKlingel();

    // A call has been announced: the ringing state goes on and the keys may reject it once.
    // (What announcing does besides is the call builder's; it sets up the ring state itself.)
    void callAnnounced();

    // Shows a message box counted by the modal counter.
    platform::MessageAnswer messageBox(const std::string& text, const std::string& caption,
        platform::MessageIcon icon, platform::MessageButtons buttons);
    // Runs a dialog of the resource library, counted by the modal counter.
    int runDialog(int id, dialogs::DialogProcedure& procedure);
    // Runs `work`, which shows a modal window of the desktop's own, counted by the modal counter.
    void runModal(const std::function<void()>& work);
    // The dialling settings (command 169), written at once when confirmed; true then.
    bool editDialSettings();
    // Shows the list in the font the settings name, and the status line built anew when
    // `statusLineChanged` (which clears its texts).
    void applyListSettings(bool statusLineChanged);
    // Grabs Ctrl+F12 on the whole desktop, or lets it go, as the settings say.
    void applyRejectHotKey();
    // Starts the network anew with its settings and makes the start-up's choice between the
    // CAPI side and the client role again; the role the network took up.
    net::NetworkRole restartNetwork();

    // --- state ---

    RingState& ring() { return m_ring; }
    actions::RingSettings& ringOptions() { return m_ringOptions; }
    monitor::CallList& callList() { return m_callList; }
    monitor::LookupQueue& lookupQueue() { return m_lookupQueue; }
    monitor::MonitorControl& control() { return m_control; }
    platform::SharedMemory* sharedData() { return m_sharedData.get(); }
    net::NetworkRole networkRole() const { return m_networkRole; }
    bool deactivated() const { return m_deactivated; }
    const std::filesystem::path& programDirectory() const { return m_options.programDirectory; }
    bool startupPhase() const { return m_startupPhase; }
    int modalCount() const { return m_modalCount; }
    int numberColumnWidth() const { return m_numberColumnWidth; }
    int minutes() const { return m_minutes; }
    bool quitting() const { return m_quitting; }
    // True while the CAPI connection is lost and registering again is being tried.
    bool reconnecting() const { return m_reconnecting; }

private:
    enum class QuitRequest { Exit, Close };

    class ModalScope;

    std::string text(int id) const;
    bool CreateMonitor();
    void startCapiSide();
    void releaseMonitor();
    void pollCapi();
    void watchCapi(int fd);
    bool capiConnectionClosed() const;
    void onCapiLost();
    void startReconnecting();
    void reconnectTick();
    void stopReconnecting();
    // What the program needs to reach a CAPI interface and how to try it without one, shown
    // once, when the start-up minute ends without the interface.
    void showCapiHelp();
    void runPostedCommand();
    void toggleLed();
    void stopLedFlasher();
    void setTrayIcon(int icon);
    void removeKeyboardHook();
    void registerRejectHotKey();
    void unregisterRejectHotKey();
    void withdrawWindow();
    void storePosition();
    void requestQuit(QuitRequest request);
    void performQuit(QuitRequest request);
    void runDeferredQuit();
    void startupRetry();
    void addWaitingLine();
    void removeWaitingLines();
    void ringCounterTick();
    void ringingEffects(bool ended);
    void reactivateRememberedWindow();
    bool callUnanswered();
    void setListCommandsEnabled(bool enabled);
    void showCallCount();

    void deactivateToggle();
    void resetCapi();
    void deleteLine();
    void clearList();
    void rebuildList();
    void showHistory();
    void waitForAnnouncement();
    void editEazDigits();
    void editZeroPadding();
    void restoreForCall();

    MainWindowView& m_view;
    platform::EventLoop& m_loop;
    callerdata::Settings& m_settings;
    Desktop m_desktop;
    Options m_options;
    monitor::MonitorControl m_control;
    Subsystems m_parts;
    NoCallHandling m_noCalls;
    CallHandling* m_calls = &m_noCalls;
    std::map<int, std::function<void(const Command&)>> m_handlers;

    std::deque<Command> m_posted;
    std::unique_ptr<platform::EventLoop::Queue> m_postQueue;
    std::unique_ptr<platform::EventLoop::Timer> m_timer;
    std::unique_ptr<platform::EventLoop::Queue> m_capiHelp;
    std::unique_ptr<platform::EventLoop::Watch> m_capiWatch;
    std::unique_ptr<platform::EventLoop::Watch> m_hotKeyWatch;
    int m_capiSignals = 0;
    int m_capiFd = -1;
    bool m_capiLostSeen = false;
    bool m_reconnecting = false;
    uint32_t m_reconnectDelay = FirstReconnectDelay;
    int m_reconnectTries = 0;
    uint32_t m_nextReconnect = 0;

    monitor::CallList m_callList;
    monitor::LookupQueue m_lookupQueue;
    std::unique_ptr<platform::SharedMemory> m_sharedData;
    platform::WindowId m_windowId = 0;
    bool m_created = false;
    bool m_hotKeyRegistered = false;

    RingState m_ring;
    actions::RingSettings m_ringOptions;
    WindowActionHost m_actionHost { *this, m_view };
    int m_ledToggles = 0;

    net::NetworkRole m_networkRole = net::NetworkRole::None;
    bool m_deactivated = false;
    bool m_startupPhase = true;
    int m_waitingLines = 0;
    bool m_waitingShown = false;

    bool m_timerRan = false;
    bool m_inTimer = false;
    uint32_t m_lastTick = 0;
    uint64_t m_tickSequence = 0;
    int m_windowTicks = 0;
    int m_minutes = 0;

    int m_modalCount = 0;
    std::optional<QuitRequest> m_deferredQuit;
    bool m_quitting = false;
    bool m_waitingForAnnouncement = false;
    bool m_resetting = false;
    int m_numberColumnWidth = DefaultNumberColumnWidth;
};

} // namespace mainwindow
