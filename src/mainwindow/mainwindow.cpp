#include "mainwindow/mainwindow.h"

#include "base/fixedtext.h"
#include "callerdata/settings.h"
#include "capi/capiaccess.h"
#include "capi/capidescriptor.h"
#include "capi/capisignal.h"
#include "capi/linecheck.h"
#include "capi/linkchain.h"
#include "capi/tracelog.h"
#include "dialogs/dialogprocedure.h"
#include "dialogs/dialsettingsdialog.h"
#include "dialogs/eazmaskdialog.h"
#include "dialogs/numberviewdialog.h"
#include "mainwindow/directorytransfer.h"
#include "mainwindow/linecheckwindow.h"
#include "mainwindow/mainwindowview.h"
#include "monitor/commandids.h"
#include "platform/connectionprobe.h"
#include "platform/desktopproperties.h"
#include "platform/globalhotkey.h"
#include "platform/keyboardled.h"
#include "platform/keystate.h"
#include "platform/services.h"
#include "platform/sharedmemory.h"
#include "platform/singleinstance.h"
#include "platform/stringtable.h"
#include "platform/ticksource.h"
#include "platform/windowactivation.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace mainwindow {

namespace {

// The tray icons, by their resource ids.
constexpr int IconNormal = 100;
constexpr int IconDeactivated = 105;
constexpr int IconCallCame = 110;
// The animation phases by the ring counter modulo 4 (0 shows the normal icon).
constexpr std::array<int, 4> AnimationIcons = { IconNormal, 400, 300, 200 };

constexpr uint32_t StandardColour = 0x80000000;
// The caption pane's colours for the ringing animation when the list colours are the
// standard ones: red, yellow, green and blue, which stand out on any desktop.
constexpr std::array<uint32_t, 4> AnimationColours = { 0x000000FF, 0x0000FFFF, 0x0000FF00, 0x00FF0000 };

// Texts that are joined from several strings of the table.
std::string joined(const platform::StringTable& strings, int first, int last)
{
    std::string text;
    for (int id = first; id <= last; ++id)
        text += strings.text(id);
    return text;
}

} // namespace

// Counts an open dialog or message box of the main window. A quit request that comes in
// meanwhile waits until the last one is closed.
class MainWindow::ModalScope {
public:
    explicit ModalScope(MainWindow& window)
        : m_window(window)
    {
        ++m_window.m_modalCount;
    }
    ~ModalScope() { --m_window.m_modalCount; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    MainWindow& m_window;
};

MainWindow::MainWindow(MainWindowView& view, platform::EventLoop& loop, callerdata::Settings& settings,
    Desktop desktop, Options options, monitor::MonitorFactory factory, Subsystems parts)
    : m_view(view)
    , m_loop(loop)
    , m_settings(settings)
    , m_desktop(desktop)
    , m_options(std::move(options))
    , m_control(settings, m_options.programDirectory, m_options.traceSwitch, std::move(factory))
    , m_parts(parts)
    , m_postQueue(loop.queue([this] { runPostedCommand(); }))
    , m_timer(loop.timer([this] { OnTimer(); }))
    , m_capiHelp(loop.queue([this] { showCapiHelp(); }))
{
    m_control.setShowMainWindow([this] { m_view.showNormal(); });
}

MainWindow::~MainWindow()
{
    if (m_created)
        destroy();
}

std::string MainWindow::text(int id) const
{
    return platform::services().strings->text(id);
}

void MainWindow::setCallHandling(CallHandling* calls)
{
    m_calls = calls != nullptr ? calls : &m_noCalls;
}

void MainWindow::setCommandHandler(int command, std::function<void(const Command&)> handler)
{
    if (handler)
        m_handlers[command] = std::move(handler);
    else
        m_handlers.erase(command);
}

bool MainWindow::handles(int id) const
{
    switch (id) {
    case command::Exit:
    case command::DeleteLine:
    case command::ClearList:
    case command::ResetCapi:
    case command::RecreateMonitor:
    case command::BusyTone:
    case command::Deactivate:
    case command::History:
    case command::EazDigits:
    case command::ZeroPadding:
    case command::DialingParameters:
    case command::WaitForAnnouncement:
    case command::HotStuff:
    case command::MinimiseIfActive:
    case command::RestoreForCall:
    case command::RebuildList:
    case command::Import:
    case command::Export:
        return true;
    case command::Dial:
        return m_parts.dialOut.available() || m_handlers.contains(id);
    case command::CdLookup:
        return m_parts.cdLookup.available() || m_handlers.contains(id);
    default:
        return m_handlers.contains(id);
    }
}

// --- creation and shutdown ---------------------------------------------------------------

void MainWindow::create()
{
    m_callList.Clear();
    m_lookupQueue.Clear();

    m_windowId = m_view.windowId();
    // A copy started beside a running one (SERVICE) leaves the first one's mark in place:
    // taking it over would leave the first copy unfindable once this one ends.
    platform::SingleInstance instance(m_desktop.properties, m_desktop.activation);
    if (auto running = instance.runningWindow(); !running || *running == m_windowId)
        instance.announce(m_windowId);
    m_view.setTitle(text(101));
    // F11 (de-mute, the hidden reject toggle) and Escape reach the window from any program only
    // through the keyboard hook of the resource library.
    if (m_options.setKeyboardHook)
        m_options.setKeyboardHook(1, m_windowId);

    m_sharedData = platform::openSharedMemory(
        m_options.sharedMemoryName.empty() ? std::string(SharedMemoryName) : m_options.sharedMemoryName,
        SharedMemorySize);

    m_view.addTrayIcon(IconNormal, m_view.title());

    if (m_settings.RejectHotkey)
        registerRejectHotKey();

    if (m_options.menu) {
        m_view.installMenu(*m_options.menu);
        // What the program cannot do yet is greyed, so that no item pretends to work.
        for (const reslib::MenuPopup& popup : reslib::popups(*m_options.menu)) {
            for (const reslib::MenuItem& item : reslib::items(popup)) {
                if (!(item.flags & reslib::menuflag::Separator) && !handles(item.id))
                    m_view.setMenuItemEnabled(item.id, false);
            }
        }
    }
    const bool noteForwarding = m_settings.NoteForwarding == 0;
    m_view.setMenuItemEnabled(command::NoteReporting, noteForwarding && handles(command::NoteReporting));
    m_view.setMenuItemChecked(command::NoteReporting, noteForwarding && m_settings.NoteOption != 0);
    setListCommandsEnabled(false);

    m_view.buildPanes(m_options.largeLayout, m_settings.ShowStatusLine != 0);
    m_view.setListFont(m_settings.ListFont);
    showCallCount();

    m_parts.actions.load(m_actionHost);
    m_ringOptions = m_parts.actions.ringSettings();
    // An invisible window has no tray icon either: it shows itself when a call comes.
    if (m_ringOptions.Invisible != 0)
        m_view.removeTrayIcon();
    m_callList.Clear();

    m_view.setAlwaysOnTop(m_settings.AlwaysOnTop != 0);
    if (m_settings.MainWindowSize == 3) {
        m_view.setClientSize(m_settings.FreeWidth, m_settings.FreeHeight);
    } else {
        const int width = m_options.largeLayout ? 590 : 576;
        const int height = m_options.largeLayout ? 260 : 235;
        m_view.setClientSize(width, m_settings.MainWindowSize == 1 ? height / 2 : height);
    }
    m_view.moveTo(m_settings.WindowPosX, m_settings.WindowPosY);
    m_settings.setPlacementSource([this]() -> std::optional<callerdata::Settings::WindowPlacement> {
        const MainWindowView::Placement placement = m_view.placement();
        return callerdata::Settings::WindowPlacement { placement.left, placement.top, m_view.isIconic(),
            placement.clientWidth, placement.clientHeight };
    });
    if (m_options.startMinimised || m_settings.StartIconic || m_ringOptions.Invisible != 0)
        m_view.hideToTray();
    else
        m_view.showNormal();
    m_created = true;

    startCapiSide();

    if (m_settings.NoteTarget[1] == 'E') {
        const std::string welcome = joined(*platform::services().strings, 2097, 2102);
        if (!welcome.empty())
            messageBox(welcome, text(102), platform::MessageIcon::Information, platform::MessageButtons::Ok);
    }
    m_parts.cdLookup.connect();
    m_timer->start(TimerPeriod);
}

void MainWindow::destroy()
{
    if (!m_created)
        return;
    m_created = false;
    m_calls->saveCallList();
    m_timer->stop();
    m_view.removeTrayIcon();
    m_sharedData.reset();
    unregisterRejectHotKey();
    stopLedFlasher();
    m_parts.dialOut.release();
    m_parts.actions.unload();
    watchCapi(-1);
    m_control.deleteMonitor();
    m_control.closeTrace();
    m_control.deleteAccess();
    m_parts.network.stop();
    m_networkRole = net::NetworkRole::None;
    m_reconnecting = false;
    m_settings.setPlacementSource({});
    withdrawWindow();
    removeKeyboardHook();
    m_callList.Clear();
    m_lookupQueue.Clear();
}

void MainWindow::withdrawWindow()
{
    platform::SingleInstance(m_desktop.properties, m_desktop.activation).withdraw(m_windowId);
}

void MainWindow::removeKeyboardHook()
{
    if (m_options.setKeyboardHook)
        m_options.setKeyboardHook(0, 0);
}

// --- the CAPI side -------------------------------------------------------------------------

void MainWindow::startCapiSide()
{
    bool capiFound = false;
    if (!m_settings.NetClient)
        capiFound = m_control.monitor() != nullptr || m_control.capiAvailable();
    const bool networkExisted = m_networkRole != net::NetworkRole::None;
    if (networkExisted) {
        m_parts.network.stop();
        m_networkRole = net::NetworkRole::None;
        removeWaitingLines();
    }
    m_networkRole = m_parts.network.start();

    if (m_networkRole != net::NetworkRole::Client) {
        if (capiFound && !m_control.monitor() && !m_deactivated)
            CreateMonitor();
        if (!networkExisted)
            m_calls->loadCallList();
    } else {
        // The calls come from the server.
        releaseMonitor();
        if (!m_settings.NetOption2)
            m_calls->loadCallList();
    }
}

net::NetworkRole MainWindow::restartNetwork()
{
    startCapiSide();
    return m_networkRole;
}

bool MainWindow::CreateMonitor()
{
    const bool created = m_control.CreateMonitor();
    if (m_control.access())
        m_view.setMenuItemEnabled(command::EazDigits, m_control.capi20());
    if (!created)
        return false;

    ResKlingel();
    watchCapi(capi::capiFileDescriptor(*m_control.access()));
    stopReconnecting();
    removeWaitingLines();

    const bool noteForwarding = m_settings.NoteForwarding == 0;
    if (capi::TraceLog* trace = m_control.trace())
        trace->write("Quillbox-Freigabe: %d", static_cast<int>(m_settings.NoteForwarding));
    if (noteForwarding && m_calls->startNotes() == false) {
        m_view.showNormal();
        messageBox(text(2095), text(100), platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
    }
    return true;
}

void MainWindow::releaseMonitor()
{
    watchCapi(-1);
    m_control.deleteMonitor();
    m_control.deleteAccess();
}

void MainWindow::pollCapi()
{
    capi::GetAndDisp();
}

void MainWindow::onSignalMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    if (message == capi::SignalMessage::kMessage && wParam == capi::SignalMessage::kWParam
        && lParam == capi::SignalMessage::kLParam)
        pollCapi();
}

void MainWindow::watchCapi(int fd)
{
    m_capiWatch.reset();
    m_capiSignals = 0;
    m_capiFd = fd;
    if (fd < 0)
        return;
    m_capiWatch = m_loop.watchReadable(fd, [this] {
        if (++m_capiSignals > MaxCapiSignalsPerTick) {
            m_capiWatch->setEnabled(false);
            return;
        }
        // A connection the router closed stays readable and delivers nothing any more. The loss
        // is taken up by the next tick, not inside the watch that it ends.
        if (capiConnectionClosed()) {
            m_capiWatch->setEnabled(false);
            m_capiLostSeen = true;
            return;
        }
        onCapiReadable();
    });
}

bool MainWindow::capiConnectionClosed() const
{
    return m_desktop.connection && m_capiFd >= 0 && m_control.monitor()
        && m_desktop.connection->closed(m_capiFd);
}

void MainWindow::onCapiLost()
{
    m_capiLostSeen = false;
    if (capi::TraceLog* trace = m_control.trace())
        trace->write("$ CAPI-Verbindung verloren $");
    // A call that was ringing has gone with the line: its ringing ends now.
    if (m_ring.RingCounter > 0) {
        m_ring.RingCounter = 0;
        ringingEffects(true);
    }
    m_ring.ringing = false;
    releaseMonitor();
    startReconnecting();
}

void MainWindow::startReconnecting()
{
    if (m_reconnecting)
        return;
    m_reconnecting = true;
    m_reconnectDelay = FirstReconnectDelay;
    m_reconnectTries = 0;
    m_nextReconnect = platform::services().ticks->ticks() + m_reconnectDelay;
    // The waiting line of the start-up tells the user, without taking the calls from the list.
    m_view.addListLine(text(2094));
    ++m_waitingLines;
    m_view.selectListLine(m_view.listCount() - 1);
    m_view.setTrayTip(text(2094));
}

void MainWindow::showCapiHelp()
{
    // The interface may have come while the help waited for its turn.
    if (m_control.monitor() || !m_created)
        return;
    m_view.showNormal();
    messageBox(joined(*platform::services().strings, 2103, 2108), text(2109),
        platform::MessageIcon::Information, platform::MessageButtons::Ok);
}

void MainWindow::stopReconnecting()
{
    if (!m_reconnecting)
        return;
    m_reconnecting = false;
    if (capi::TraceLog* trace = m_control.trace(); trace && m_control.monitor())
        trace->write("$ CAPI-Verbindung wieder da $");
    m_view.setTrayTip(m_view.title());
}

void MainWindow::reconnectTick()
{
    if (!m_reconnecting)
        return;
    if (m_deactivated || m_networkRole == net::NetworkRole::Client) {
        stopReconnecting();
        removeWaitingLines();
        return;
    }
    // During the first minute the start-up's own retries come more often.
    if (m_startupPhase && m_minutes == 0)
        return;
    const uint32_t now = platform::services().ticks->ticks();
    if (static_cast<int32_t>(now - m_nextReconnect) < 0)
        return;
    if (capi::TraceLog* trace = m_control.trace())
        trace->write("$ CAPI: neuer Versuch nach %u ms $", static_cast<unsigned>(m_reconnectDelay));
    if (CreateMonitor())
        return;
    if (++m_reconnectTries >= QuickReconnectTries)
        m_reconnectDelay = std::min(m_reconnectDelay * 2, LongestReconnectDelay);
    m_nextReconnect = now + m_reconnectDelay;
}

void MainWindow::onCapiReadable()
{
    pollCapi();
}

bool MainWindow::callUnanswered()
{
    if (m_networkRole == net::NetworkRole::Client)
        return m_parts.network.callPending();
    monitor::MonitorLink* monitor = m_control.monitor();
    return monitor && monitor->callPending();
}

void MainWindow::ResKlingel()
{
    monitor::MonitorLink* monitor = m_control.monitor();
    if (m_ring.ringing && monitor && monitor->callPending()) {
        if (capi::TraceLog* trace = m_control.trace())
            trace->write("$ ResKlingel() $");
        if (m_control.capi20())
            monitor->link().ConnectResp(capi::CAPILink::kIgnore);
        if (m_settings.InitAfterEveryCall)
            post(command::RecreateMonitor);
    }
    // The clients ring as long as the server does, also for a call whose caller has already
    // given up.
    if (m_ring.ringing)
        m_parts.network.resetRinging();
    m_ring.ringing = false;
}

void MainWindow::callAnnounced()
{
    m_ring.ringing = true;
    m_ring.keyRejectFired = false;
}

// --- the timer -----------------------------------------------------------------------------

void MainWindow::OnTimer()
{
    // A message box opened by the tick itself runs the event loop, and with it the timer; the
    // tick must not run again inside itself.
    if (m_inTimer || !m_created)
        return;
    // The descriptor that was heard too often is heard again.
    m_capiSignals = 0;
    if (m_capiWatch && !m_capiLostSeen)
        m_capiWatch->setEnabled(true);
    const uint32_t now = platform::services().ticks->ticks();
    if (m_timerRan && now - m_lastTick <= TimerMinimumSpacing)
        return;
    m_timerRan = true;
    m_lastTick = now;
    m_inTimer = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave { m_inTimer };

    ++m_tickSequence;
    // 1. CAPI is polled on every second tick; the driver's signal brings messages in between.
    if (m_tickSequence % 2 == 0)
        pollCapi();
    // 2. The periodic work of the action list.
    if (m_tickSequence % 7 == 0)
        post(command::ActionPeriodic);
    // 3. The dial-out.
    m_parts.dialOut.tick();
    // 4. The Scroll-Lock LED.
    if (m_tickSequence % 3 == 0 && m_ring.ledFlasher)
        toggleLed();
    // 5. F12 held anywhere rejects the ringing call, once.
    if (m_ring.ringing && m_settings.RejectHotkey && !m_ring.keyRejectFired
        && m_desktop.keys.isDown(platform::Key::F12).value_or(false)) {
        m_ring.keyRejectFired = true;
        post(command::Reject);
    }
    // 6. The minute.
    ++m_windowTicks;
    if (m_windowTicks < TicksPerMinute) {
        if (m_windowTicks % 30 == 0 && m_parts.network.hasPendingWork())
            m_parts.network.tick();
    } else {
        m_windowTicks = 0;
        ++m_minutes;
        m_settings.Save(callerdata::Settings::AlsoDirectory::Yes);
        // The server's daily check, and a client's registration that keeps it known to the
        // server (the 30-tick calls come only while a reply is missing).
        if (m_networkRole != net::NetworkRole::None)
            m_parts.network.minute();
    }
    // 7. Beeps.
    if (m_ring.beepCount > 0) {
        m_view.beep();
        --m_ring.beepCount;
    }
    // 8. CAPI that is missing at start-up is tried again during the first minute; a connection
    // that went away later is tried again until it is back.
    startupRetry();
    if (m_capiLostSeen || (m_tickSequence % ConnectionCheckTicks == 0 && capiConnectionClosed()))
        onCapiLost();
    reconnectTick();
    // 9. The directory CD, and the end of the start-up phase.
    if (m_startupPhase) {
        if (m_minutes >= 1) {
            m_startupPhase = false;
            removeWaitingLines();
            // A router that is still away is waited for as one that went away later.
            if (!m_control.monitor() && !m_deactivated && m_networkRole != net::NetworkRole::Client
                && !m_settings.NetClient) {
                startReconnecting();
                // The help opens after the tick, so that the tries go on while it is read.
                m_capiHelp->post();
            }
        } else if (m_windowTicks % 30 == 0) {
            m_parts.cdLookup.tryLink(m_windowTicks == 90);
        }
    }
    // 10, 11. The ringing animation.
    ringCounterTick();
}

void MainWindow::startupRetry()
{
    if (!m_startupPhase || m_minutes > 0 || m_control.monitor() || m_networkRole == net::NetworkRole::Client
        || m_deactivated)
        return;
    if (m_windowTicks % 5 == 0) {
        if (m_windowTicks >= 40) {
            // Some drivers answer only one of the two interfaces: alternate between them.
            m_settings.UseCapi20 = m_settings.UseCapi20 == 0 ? 1 : 0;
            m_settings.markDirty();
        }
        CreateMonitor();
    }
    if (!m_control.monitor() && m_windowTicks % 10 == 0)
        addWaitingLine();
}

void MainWindow::addWaitingLine()
{
    if (!m_waitingShown) {
        m_waitingShown = true;
        m_view.clearList();
        m_view.showNormal();
    }
    m_view.addListLine(text(2094));
    ++m_waitingLines;
    m_view.selectListLine(m_view.listCount() - 1);
}

void MainWindow::removeWaitingLines()
{
    if (m_waitingLines == 0)
        return;
    const std::string waiting = text(2094);
    for (int i = m_view.listCount() - 1; i >= 0; --i) {
        if (m_view.listLine(i) == waiting)
            m_view.removeListLine(i);
    }
    m_waitingLines = 0;
    // The waiting lines took the place of the calls in the list box; they come back.
    post(command::RebuildList);
}

void MainWindow::toggleLed()
{
    if (m_desktop.led.toggleScrollLock())
        ++m_ledToggles;
}

void MainWindow::stopLedFlasher()
{
    m_ring.ledFlasher = false;
    // The LED is left as the user had it before the flashing began.
    if (m_ledToggles % 2 != 0)
        toggleLed();
    m_ledToggles = 0;
}

void MainWindow::setTrayIcon(int icon)
{
    m_view.setTrayIcon(m_deactivated ? IconDeactivated : icon);
}

void MainWindow::ringCounterTick()
{
    if (m_ring.RingCounter <= 0)
        return;
    const int before = m_ring.RingCounter--;
    if ((m_ringOptions.RingFlags & actions::RingSettings::ContinueWhileRinging) && before == 1 && m_ring.ringing
        && callUnanswered())
        m_ring.RingCounter = 4;
    const bool ended = m_ring.RingCounter == 0;
    if (ended)
        ResKlingel();
    ringingEffects(ended);
}

void MainWindow::ringingEffects(bool ended)
{
    const int counter = m_ring.RingCounter;
    const int phase = counter % 4;
    if (m_ringOptions.AllWindowsFlash) {
        if (!m_ring.windowsCollected) {
            m_view.collectDesktopWindows();
            m_ring.windowsCollected = true;
        }
        if (phase == 2)
            m_view.setDesktopWindowsHidden(true);
        else if (phase == 0)
            m_view.setDesktopWindowsHidden(false);
        if (ended) {
            m_ring.windowsCollected = false;
            reactivateRememberedWindow();
        }
    }
    if (m_ringOptions.ListFlash && counter % 2 == 0 && m_view.listCount() > 0)
        m_view.selectListLine(phase == 2 ? -1 : m_view.listCount() - 1);
    m_calls->extraDisplayTick(ended);
    if (ended && m_ringOptions.IconCallMode == 2 && m_ring.raisedForCall) {
        m_ring.raisedForCall = false;
        m_view.hideToTray();
        reactivateRememberedWindow();
    }
    if (m_view.isHidden() || m_view.isIconic())
        setTrayIcon(ended ? IconCallCame : AnimationIcons[static_cast<size_t>(phase)]);
    if (m_ring.colourAction) {
        if (ended) {
            m_ring.colourAction = false;
            m_view.setCaptionColour(StandardColour);
        } else {
            const uint32_t configured = m_settings.ListColours[phase];
            m_view.setCaptionColour(
                (configured & StandardColour) ? AnimationColours[static_cast<size_t>(phase)] : configured);
        }
    }
}

void MainWindow::reactivateRememberedWindow()
{
    if (m_ring.rememberedWindow != 0) {
        m_desktop.activation.activate(m_ring.rememberedWindow);
        m_ring.rememberedWindow = 0;
    }
}

// --- window messages -----------------------------------------------------------------------

void MainWindow::onTrayEvent(TrayEvent event)
{
    switch (event) {
    case TrayEvent::LeftButtonDown:
    case TrayEvent::LeftDoubleClick:
        if (m_view.isHidden() || m_view.isIconic()) {
            m_view.showNormal();
            m_view.focusList();
        } else {
            m_view.hideToTray();
        }
        break;
    case TrayEvent::RightButtonDown:
        command(command::Deactivate);
        break;
    case TrayEvent::Other:
        return;
    }
    setTrayIcon(IconNormal);
    stopLedFlasher();
}

void MainWindow::onSizing()
{
    m_settings.MainWindowSize = 3;
    m_settings.ThreeColumns = 1;
    m_settings.markDirty();
    post(command::RebuildList);
}

void MainWindow::onHotKey(int identifier)
{
    if (identifier != command::RejectHotKeyId)
        return;
    if (m_ring.ringing && m_settings.RejectHotkey && !m_ring.keyRejectFired) {
        m_ring.keyRejectFired = true;
        post(command::Reject);
    }
}

void MainWindow::onEndSession()
{
    m_timer->stop();
    watchCapi(-1);
    m_control.deleteMonitor();
    m_control.closeTrace();
    m_control.deleteAccess();
    removeKeyboardHook();
    m_calls->saveCallList();
}

void MainWindow::onClose()
{
    m_settings.Save(callerdata::Settings::AlsoDirectory::Yes);
}

void MainWindow::storePosition()
{
    const MainWindowView::Placement placement = m_view.placement();
    int32_t& x = m_view.isIconic() ? m_settings.IconPosX : m_settings.WindowPosX;
    int32_t& y = m_view.isIconic() ? m_settings.IconPosY : m_settings.WindowPosY;
    if (x == placement.left && y == placement.top)
        return;
    x = placement.left;
    y = placement.top;
    m_settings.markDirty();
}

void MainWindow::onMove()
{
    if (!m_view.isHidden())
        storePosition();
}

void MainWindow::onRestore()
{
    storePosition();
    m_view.showNormal();
    storePosition();
    m_view.focusList();
    stopLedFlasher();
}

void MainWindow::onMinimise()
{
    m_view.hideToTray();
    stopLedFlasher();
}

bool MainWindow::onSysClose()
{
    if (m_modalCount > 0) {
        m_deferredQuit = QuitRequest::Close;
        return false;
    }
    if (m_settings.AskOnQuit) {
        const auto answer = messageBox(
            text(2131), text(104), platform::MessageIcon::Question, platform::MessageButtons::YesNoDefaultNo);
        if (answer != platform::MessageAnswer::Yes)
            return false;
    }
    performQuit(QuitRequest::Close);
    return true;
}

// --- quitting ------------------------------------------------------------------------------

void MainWindow::requestQuit(QuitRequest request)
{
    if (m_modalCount > 0) {
        m_deferredQuit = request;
        return;
    }
    if (request == QuitRequest::Close)
        onSysClose();
    else
        performQuit(request);
}

void MainWindow::performQuit(QuitRequest request)
{
    if (request == QuitRequest::Exit)
        m_settings.markDirty();
    m_settings.Save(callerdata::Settings::AlsoDirectory::Yes);
    // Written while the event loop still runs, so that a failure can be shown in a box; the
    // window's end writes it once more with whatever came in meanwhile.
    m_calls->saveCallList();
    withdrawWindow();
    removeKeyboardHook();
    if (request == QuitRequest::Close)
        stopLedFlasher();
    m_quitting = true;
    m_view.quit();
}

void MainWindow::runDeferredQuit()
{
    if (m_modalCount > 0 || !m_deferredQuit || m_quitting)
        return;
    const QuitRequest request = *m_deferredQuit;
    m_deferredQuit.reset();
    requestQuit(request);
}

platform::MessageAnswer MainWindow::messageBox(const std::string& text, const std::string& caption,
    platform::MessageIcon icon, platform::MessageButtons buttons)
{
    ModalScope modal(*this);
    return platform::services().messageBox->show(text, caption, icon, buttons);
}

int MainWindow::runDialog(int id, dialogs::DialogProcedure& procedure)
{
    ModalScope modal(*this);
    return m_view.runDialog(id, procedure);
}

void MainWindow::runModal(const std::function<void()>& work)
{
    ModalScope modal(*this);
    work();
}

// --- commands ------------------------------------------------------------------------------

bool MainWindow::isOutsideCommand(int id)
{
    return id == command::DeMute || id == command::MinimiseIfActive || id == command::RestoreForCall;
}

void MainWindow::onOutsideCommand(int id, intptr_t lParam)
{
    if (isOutsideCommand(id))
        post(id, lParam);
}

void MainWindow::post(Command command)
{
    m_posted.push_back(std::move(command));
    m_postQueue->post();
}

void MainWindow::runPostedCommand()
{
    if (m_posted.empty())
        return;
    const Command next = std::move(m_posted.front());
    m_posted.pop_front();
    command(next);
}

void MainWindow::command(int id, intptr_t lParam)
{
    command(Command { id, lParam, {} });
}

void MainWindow::command(const Command& posted)
{
    const int id = posted.id;
    switch (id) {
    case command::Exit:
        requestQuit(QuitRequest::Exit);
        break;
    case command::DeleteLine:
        deleteLine();
        break;
    case command::ClearList:
        clearList();
        break;
    case command::ResetCapi:
        resetCapi();
        break;
    case command::RecreateMonitor:
        releaseMonitor();
        if (!m_deactivated)
            CreateMonitor();
        break;
    case command::BusyTone:
        if (monitor::MonitorLink* monitor = m_control.monitor())
            monitor->link().DisconnectRequest(1);
        break;
    case command::Deactivate:
        deactivateToggle();
        break;
    case command::History:
        showHistory();
        break;
    case command::EazDigits:
        editEazDigits();
        break;
    case command::ZeroPadding:
        editZeroPadding();
        break;
    case command::DialingParameters:
        // A client's server dials with its own parameters.
        if (m_networkRole == net::NetworkRole::Client && m_settings.NetDialLocal == 0)
            messageBox(text(2132), text(100), platform::MessageIcon::Information, platform::MessageButtons::Ok);
        else
            editDialSettings();
        break;
    case command::WaitForAnnouncement:
        waitForAnnouncement();
        break;
    case command::HotStuff:
        messageBox(joined(*platform::services().strings, 2068, 2073), text(2075),
            platform::MessageIcon::Information, platform::MessageButtons::Ok);
        break;
    case command::MinimiseIfActive:
        if (m_view.isActive())
            onMinimise();
        break;
    case command::RestoreForCall:
        restoreForCall();
        break;
    case command::RebuildList:
        rebuildList();
        break;
    case command::Import:
    case command::Export: {
        ModalScope modal(*this);
        DirectoryTransfer transfer(m_view, m_settings.directory(), m_options.programDirectory);
        if (id == command::Import)
            transfer.ImportText();
        else
            transfer.ExportCsv();
        break;
    }
    default:
        if (auto handler = m_handlers.find(id); handler != m_handlers.end()) {
            // The handler may replace itself; it runs from a copy.
            auto run = handler->second;
            run(posted);
        } else if (id == command::Dial && posted.number()) {
            m_parts.dialOut.dial(*posted.number());
        } else if (id == command::CdLookup && posted.call()) {
            m_parts.cdLookup.lookup(*posted.call());
        }
        break;
    }
    runDeferredQuit();
}

void MainWindow::deactivateToggle()
{
    if (!m_deactivated) {
        m_deactivated = true;
        releaseMonitor();
        m_view.setMenuItemChecked(command::Deactivate, true);
        m_view.setStatusText(MainWindowView::StatusText, text(2133));
        setTrayIcon(IconDeactivated);
    } else {
        m_deactivated = false;
        CreateMonitor();
        m_view.setMenuItemChecked(command::Deactivate, false);
        m_view.setStatusText(MainWindowView::StatusText, text(2134));
        setTrayIcon(IconNormal);
    }
}

void MainWindow::resetCapi()
{
    if (m_networkRole == net::NetworkRole::Client || m_resetting)
        return;
    const auto answer = messageBox(joined(*platform::services().strings, 2035, 2038), text(2039),
        platform::MessageIcon::Question, platform::MessageButtons::YesNoCancel);
    if (answer != platform::MessageAnswer::Yes)
        return;
    m_resetting = true;
    watchCapi(-1);
    // The program's registration is released, once, by its access object. The sweep over
    // every application number that a machine-wide driver needs (capi::ResetCapi) is not made:
    // the CAPI library of this system numbers applications per process, and a release of a
    // number the process does not hold (or holds no longer) upsets its bookkeeping so that it
    // closes descriptors it does not own; the program's X connection went that way in testing.
    m_control.deleteAccess();
    {
        // A check on a registration the driver refused would dial nothing and report both
        // channels free; it is not made then.
        std::unique_ptr<capi::CAPIAccess> access = m_control.registerTemporarily();
        if (access) {
            ModalScope modal(*this);
            LineCheckWindow window(m_view, m_loop);
            capi::StartLineCheck(access.get(), window);
        }
    }
    const bool registered = m_deactivated || CreateMonitor();
    m_resetting = false;
    if (!registered) {
        // The reset did not bring the interface back: the user is told so, and the program
        // goes on trying as after a lost connection.
        startReconnecting();
        messageBox(text(2094), text(107), platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
        return;
    }
    messageBox(joined(*platform::services().strings, 2040, 2045), text(100),
        platform::MessageIcon::Information, platform::MessageButtons::Ok);
}

void MainWindow::setListCommandsEnabled(bool enabled)
{
    for (int id : command::ListCommands)
        m_view.setMenuItemEnabled(id, enabled && handles(id));
}

void MainWindow::showCallCount()
{
    m_view.setStatusText(MainWindowView::StatusCount, std::to_string(m_callList.count()));
}

void MainWindow::deleteLine()
{
    if (m_modalCount > 0)
        return;
    const int selection = m_view.listSelection();
    if (selection < 0 || selection >= m_view.listCount())
        return;
    m_view.removeListLine(selection);
    if (m_waitingLines > 0) {
        // A waiting line stands for no call.
        --m_waitingLines;
    } else if (static_cast<size_t>(selection) < m_callList.count()) {
        m_callList.RemoveAt(static_cast<size_t>(selection));
    }
    const int count = m_view.listCount();
    if (count > 0) {
        m_view.selectListLine(std::min(selection, count - 1));
    } else {
        setListCommandsEnabled(false);
        m_numberColumnWidth = DefaultNumberColumnWidth;
    }
    showCallCount();
}

void MainWindow::clearList()
{
    m_view.clearList();
    m_callList.Clear();
    m_waitingLines = 0;
    setListCommandsEnabled(false);
    m_numberColumnWidth = DefaultNumberColumnWidth;
    showCallCount();
}

void MainWindow::rebuildList()
{
    // Without the call display the lines that are shown stay as they are; the waiting lines of
    // the start-up call for the rebuild themselves once they are gone.
    if (m_waitingLines == 0)
        m_calls->rebuildList();
}

void MainWindow::onListSelectionChanged()
{
    m_calls->listSelectionChanged();
}

void MainWindow::onListRightClick()
{
    m_calls->listRightClick();
}

std::optional<uint32_t> MainWindow::listLineColour(int line) const
{
    // The waiting lines of the start-up are no calls.
    if (m_waitingLines > 0)
        return std::nullopt;
    return m_calls->lineColour(line);
}

void MainWindow::showHistory()
{
    const std::filesystem::path history = m_options.programDirectory / "Tarvolin.tel";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(history, ec)) {
        messageBox(text(2091), text(100), platform::MessageIcon::Information, platform::MessageButtons::Ok);
        return;
    }
    onMinimise();
    if (!m_view.openDocument(history))
        messageBox(text(4900), text(107), platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
}

void MainWindow::waitForAnnouncement()
{
    if (m_waitingForAnnouncement)
        return;
    m_waitingForAnnouncement = true;
    const uint32_t start = platform::services().ticks->ticks();
    for (;;) {
        monitor::MonitorLink* monitor = m_control.monitor();
        if (!monitor || !monitor->SendingAnnouncement())
            break;
        // No announcement lasts this long: the far side takes no more, or the connection hangs.
        // It is cleared, and its end comes in through the timer's polling like any other.
        if (platform::services().ticks->ticks() - start >= AnnouncementWaitLimit) {
            if (capi::TraceLog* trace = monitor->link().trace())
                trace->write("\n** Ansage nach %u s abgebrochen", AnnouncementWaitLimit / 1000);
            monitor->link().DisconnectRequest(0);
            break;
        }
        pollCapi();
        m_loop.processEvents();
    }
    m_waitingForAnnouncement = false;
}

void MainWindow::editEazDigits()
{
    dialogs::EazMaskDialog dialog(m_settings.EazMask);
    if (runDialog(dialogs::EazMaskDialog::TemplateId, dialog) != dialogs::DialogHost::Ok)
        return;
    if (dialog.mask() != m_settings.EazMask) {
        m_settings.EazMask = dialog.mask();
        m_settings.markDirty();
    }
}

void MainWindow::editZeroPadding()
{
    dialogs::NumberViewDialog dialog(
        m_settings.ZeroPadding, m_settings.AreaCodeInParentheses != 0, m_settings.ShowPlace != 0);
    if (runDialog(dialogs::NumberViewDialog::TemplateId, dialog) != dialogs::DialogHost::Ok)
        return;
    const dialogs::NumberViewDialog::Choice choice = dialog.choice();
    m_settings.ZeroPadding = choice.zeroPadding;
    m_settings.AreaCodeInParentheses = choice.areaCodeInParentheses ? 1 : 0;
    m_settings.ShowPlace = choice.showPlace ? 1 : 0;
    m_settings.markDirty();
    post(command::RebuildList);
}

bool MainWindow::editDialSettings()
{
    dialogs::DialSettingsDialog dialog({ std::string(base::fixedText(m_settings.DialString)),
        m_settings.DialDevice, m_settings.DialFlags, std::string(base::fixedText(m_settings.LcrPrefix1)),
        std::string(base::fixedText(m_settings.LcrPrefix2)), std::string(base::fixedText(m_settings.LcrLocalPrefix)) });
    if (runDialog(dialogs::DialSettingsDialog::TemplateId, dialog) != dialogs::DialogHost::Ok)
        return false;
    const dialogs::DialSettingsDialog::Choice& choice = dialog.choice();
    base::setFixedText(m_settings.DialString, choice.dialString);
    m_settings.DialDevice = choice.device;
    m_settings.DialFlags = choice.flags;
    base::setFixedText(m_settings.LcrPrefix1, choice.fixedPrefix);
    base::setFixedText(m_settings.LcrPrefix2, choice.mobilePrefix);
    base::setFixedText(m_settings.LcrLocalPrefix, choice.ownAreaCode);
    m_settings.markDirty();
    m_settings.Save(callerdata::Settings::AlsoDirectory::No);
    return true;
}

void MainWindow::registerRejectHotKey()
{
    if (m_hotKeyRegistered || !m_desktop.hotKey)
        return;
    m_desktop.hotKey->setHandler([this](int identifier) { onHotKey(identifier); });
    m_hotKeyRegistered = m_desktop.hotKey->registerHotKey(
        command::RejectHotKeyId, platform::Modifiers::Control, platform::Key::F12);
    if (const int fd = m_desktop.hotKey->fileDescriptor(); fd >= 0) {
        m_hotKeyWatch = m_loop.watchReadable(fd, [this] { m_desktop.hotKey->dispatch(); });
        // Events read while the keys were grabbed wait in the connection's queue already.
        m_desktop.hotKey->dispatch();
    }
}

void MainWindow::unregisterRejectHotKey()
{
    m_hotKeyWatch.reset();
    if (m_hotKeyRegistered && m_desktop.hotKey) {
        m_desktop.hotKey->unregisterHotKey(command::RejectHotKeyId);
        m_desktop.hotKey->setHandler({});
        m_hotKeyRegistered = false;
    }
}

void MainWindow::applyRejectHotKey()
{
    if (m_settings.RejectHotkey)
        registerRejectHotKey();
    else
        unregisterRejectHotKey();
}

void MainWindow::applyListSettings(bool statusLineChanged)
{
    if (statusLineChanged) {
        m_view.buildPanes(m_options.largeLayout, m_settings.ShowStatusLine != 0);
        showCallCount();
    }
    m_view.setListFont(m_settings.ListFont);
}

void MainWindow::restoreForCall()
{
    // The window that was active is activated again after the call's animation; nothing to
    // remember when that is this window.
    if (auto active = m_desktop.properties.value("_NET_ACTIVE_WINDOW");
        active && *active != 0 && *active != m_windowId)
        m_ring.rememberedWindow = *active;
    m_view.showNormal();
    m_view.focusList();
}

} // namespace mainwindow
