#include "mainwindow/callannouncer.h"

#include "callerdata/msnentry.h"
#include "callerdata/settings.h"
#include "mainwindow/calldisplay.h"
#include "mainwindow/callstatustext.h"
#include "mainwindow/extradisplay.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowview.h"
#include "monitor/callbuilder.h"
#include "monitor/calllist.h"
#include "monitor/callmonitorhost.h"
#include "monitor/commandids.h"
#include "monitor/monitorstate.h"
#include "notelib/notelibrary.h"
#include "notify/calldatablock.h"
#include "platform/desktopproperties.h"
#include "platform/desktopservices.h"
#include "platform/sharedmemory.h"
#include "platform/windowcommandsender.h"

namespace mainwindow {

namespace {

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

CallAnnouncer::CallAnnouncer(MainWindow& window, MainWindowView& view, callerdata::Settings& settings,
    CallDisplay& display, ExtraDisplay& extra, ExtraDisplayOptions& extraOptions, Subsystems parts,
    monitor::CallMonitorHost& host, callerdata::CallRecord& current)
    : m_window(window)
    , m_view(view)
    , m_settings(settings)
    , m_display(display)
    , m_extra(extra)
    , m_extraOptions(extraOptions)
    , m_parts(parts)
    , m_host(host)
    , m_current(current)
    , m_tell(window.eventLoop().queue([this] { presentPending(); }))
{
}

bool CallAnnouncer::TimedRejectMatches(std::string_view pattern, std::string_view called)
{
    if (const auto star = pattern.find('*'); star != std::string_view::npos) {
        const std::string_view prefix = pattern.substr(0, star);
        return called.substr(0, prefix.size()) == prefix;
    }
    for (std::size_t i = 0; i < called.size(); ++i) {
        const char p = i < pattern.size() ? pattern[i] : '\0';
        if (upper(p) != upper(called[i]))
            return false;
    }
    return true;
}

std::string CallAnnouncer::ServiceText(std::uint16_t service)
{
    switch (service) {
    case 1:
        return "TEL";
    case 2:
        return "FAX";
    case 3:
        return "FAX3";
    case 4:
        return "DFAX";
    case 7:
        return "DATA";
    default:
        return "@" + std::to_string(service);
    }
}

bool CallAnnouncer::cdLookupWanted(const callerdata::CallRecord& call) const
{
    // Automatic lookups are off when only manual ones are wanted or the CD is not to be used.
    if (m_settings.CdManualQuery != 0 || m_settings.CdStartMode == 3)
        return false;
    const std::string_view number = call.callerNumber();
    const std::string_view name = call.callerName();
    return !number.empty() && number.front() == '0' && !name.empty() && name.front() == '<';
}

void CallAnnouncer::raiseWindow()
{
    RingState& ring = m_window.ring();
    if (m_view.isIconic() || m_view.isHidden()) {
        ring.raisedForCall = true;
        // An invisible window has no icon to flash: it comes forward whatever the mode says.
        if (m_window.ringOptions().IconCallMode == 0 && m_window.ringOptions().Invisible == 0) {
            m_view.setTrayTip(m_display.trayTip());
        } else {
            m_view.showNormal();
            m_view.focusList();
        }
        return;
    }
    ring.colourAction = m_window.ringOptions().ColourAction != 0;
    ring.raisedForCall = false;
}

std::int32_t CallAnnouncer::Announce(const callerdata::CallRecord& call, const callerdata::MsnEntry* msn,
    std::int32_t decision, monitor::MonitorState* monitor)
{
    const std::uint32_t ringFlags = m_window.ringOptions().RingFlags;

    // 1. The timed call reject.
    if (const auto timed = m_parts.actions.timedReject();
        timed && TimedRejectMatches(timed->pattern, call.calledNumber())) {
        decision = 1;
        if ((ringFlags & actions::RingSettings::TimedRejectFile) != 0 && timed->announcement && monitor != nullptr)
            monitor->AnnouncementFile = *timed->announcement;
    }

    // 2. Calls to numbers that have no own-number entry are not shown when only listed ones are.
    if (msn == nullptr && m_settings.OnlyListedMsns != 0)
        return decision;

    // 3.-20. The call is presented once the monitor has answered it: listing it, bringing the
    // window forward, starting its action or telling other programs takes longer than the
    // exchange should wait for the answer.
    Pending pending;
    pending.call = call;
    pending.msn = msn != nullptr ? std::optional<callerdata::MsnEntry>(*msn) : std::nullopt;
    pending.toNoteProgram = monitor != nullptr && monitor->MonitorMode != monitor::MonitorState::Mode::NoteDataCall;
    pending.sequence = ++m_announced;
    m_pending.push_back(pending);
    m_tell->post();
    return decision;
}

void CallAnnouncer::presentPending()
{
    while (!m_pending.empty()) {
        const Pending pending = m_pending.front();
        m_pending.pop_front();
        present(pending);
    }
}

void CallAnnouncer::present(const Pending& pending)
{
    callerdata::CallRecord call = pending.call;
    const callerdata::MsnEntry* msn = pending.msn ? &*pending.msn : nullptr;
    const std::uint32_t ringFlags = m_window.ringOptions().RingFlags;

    // 3. The call joins the list.
    monitor::CallList& list = m_window.callList();
    list.Append(call);
    if (m_settings.ShowStatusLine != 0)
        m_view.setStatusText(MainWindowView::StatusCount, CallStatusText::CountText(list.count()));

    // 4. The active window is taken up again after the call's display.
    if (const auto active = platform::desktopServices().properties->value("_NET_ACTIVE_WINDOW");
        active && *active != 0 && *active != m_view.windowId())
        m_window.ring().rememberedWindow = *active;

    // 5., 6. Completed, shown, and the current call refreshed from the list's copy, unless a
    // newer call has come meanwhile.
    m_display.showAppended();
    call = list.last();
    if (pending.sequence == m_announced)
        m_current = call;

    // 7. The history file.
    if (m_settings.SaveAllCallsToTel != 0 && (call.hasNumber() || m_settings.TelIncludesNoNumber != 0))
        m_parts.notifier.appendHistory(m_display.line(call), call);

    // 8. It rings.
    m_window.callAnnounced();

    // 9. The CD player falls silent for a telephone call.
    if ((ringFlags & actions::RingSettings::MuteCd) != 0 && call.Service <= 1)
        m_parts.actions.muteCd();

    // 10. The PC speaker: once per tick for 1 to 3 ticks, or a burst at once.
    switch (ringFlags & actions::RingSettings::BeepMask) {
    case 4:
        m_window.ring().beepCount = 1;
        break;
    case 8:
        m_window.ring().beepCount = 2;
        break;
    case 12:
        m_window.ring().beepCount = 3;
        break;
    case 16:
        for (int i = 0; i < BeepBurst; ++i)
            m_view.beep();
        break;
    default:
        break;
    }

    // 11. The note program.
    const callerdata::CallerEntry* entry = call.directoryEntry(m_settings.directory());
    if (m_host.noteForwarding() && m_settings.NoteOption != 0 && pending.toNoteProgram
        && (msn == nullptr || (msn->Attributes & callerdata::MsnEntry::NotToNoteProgram) == 0)
        && (entry == nullptr || (entry->Flags & callerdata::CallerEntry::NoNoteForwardingFlag) == 0)) {
        const std::string caller(call.callerNumber());
        const std::string called(call.calledNumber());
        const std::string name(call.callerName());
        m_host.noteLibrary().RCOCallInd(
            caller.c_str(), called.c_str(), name.c_str(), ServiceText(call.Service).c_str());
    }

    // 12. The network clients.
    m_parts.network.passOn(call, msn);

    // 13. Nothing more for a call without a number when so configured, or while deactivated.
    if ((ringFlags & actions::RingSettings::SilentWithoutNumber) != 0 && !call.hasNumber())
        return;
    if (m_window.deactivated())
        return;

    // 14. The new line is selected.
    m_display.selectLast();
    m_display.showStatus();
    m_view.setTrayTip(m_display.trayTip());
    if ((ringFlags & actions::RingSettings::EndScreenSaver) != 0)
        m_parts.notifier.endScreenSaver();

    // 15. The window comes forward as configured.
    raiseWindow();

    // 16. The ringing animation.
    m_window.ring().RingCounter = m_window.ringOptions().AnimationTicks;
    if (m_window.ringOptions().ScrollLockFlash != 0)
        m_window.ring().ledFlasher = true;

    // 17. The action list.
    m_parts.actions.run(call);

    // 18. The extra display, in the size and looks the action list keeps.
    m_extraOptions.applyLooks(m_parts.actions.ringSettings());
    if ((msn == nullptr || (msn->Attributes & callerdata::MsnEntry::NotInExtraDisplay) == 0)
        && m_extraOptions.ExtraDisplaySize != 0)
        m_extra.showCall(call, m_display.format(), monitor::CallBuilder::UnknownNameText(m_settings));

    // 19. Other programs: the shared block and its receiver window, then the rest. Without
    // the block nobody is sent the command that points to it.
    if (platform::SharedMemory* block = m_window.sharedData(); block != nullptr && block->isOpen()) {
        const auto bytes = notify::CallDataBlock::Fill(call, entry);
        if (block->write(0, bytes) && platform::desktopServices().commands != nullptr)
            platform::desktopServices().commands->sendToTitle(
                notify::CallDataBlock::ReceiverTitle, notify::CallDataBlock::ReceiverCommand, 0);
    }
    m_parts.notifier.notify(call, entry);

    // 20. An unknown caller is looked up on the directory CD.
    if (cdLookupWanted(call))
        m_window.post(Command { command::CdLookup, 0, call });
}

} // namespace mainwindow
