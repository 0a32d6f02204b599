/*
 * CallCore gathers the call side of the main window: it owns the marker files, the call builder,
 * the extra display and the note library, and attach() adds the list display, the announcer, the
 * reject command, the reject options and the caller dialog, registering their command handlers
 * with the window. A call reaches m_current through BuildAndAnnounce, placeTestCall or
 * announceFromServer, and announce() hands it to the announcer, whose posted presentation
 * presentAnnouncedCalls can also drive. Until attach() runs, m_window and m_display are unset, so
 * most methods return early, return null or pass the decision through unchanged. The call list is
 * loaded from and saved to a file in the program directory.
 */
#include "mainwindow/callcore.h"

#include "base/commandwords.h"
#include "base/textformat.h"
#include "callerdata/msnentry.h"
#include "callerdata/settings.h"
#include "mainwindow/calllineaction.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowview.h"
#include "monitor/calllistfile.h"
#include "monitor/callmonitor.h"
#include "monitor/commandids.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <array>
#include <type_traits>
#include <variant>

namespace mainwindow {

namespace {

// String ids of the double-click messages.
constexpr int StartFailedId = 1002; // Action "%s" could not be completed. ...
constexpr int ProgramTitleId = 101;

// The warning when the call list cannot be written: a first line that names the file, then the
// lines the other data files' warnings end with.
constexpr int CallListWarningId = 2432; // Emergency: The file Tarvolin.lis (call list)
constexpr std::array<int, 3> WriteWarningRest = { 2401, 2402, 2403 };
constexpr int ErrorCaptionId = 107;

// Looks the id up in the platform's string table.
std::string text(int id)
{
    return platform::services().strings->text(id);
}

} // namespace

// m_extra starts on the built-in m_noExtraDisplay view, and m_notes starts as an uninitialised
// library, so neither pointer is null before the setters run.
CallCore::CallCore(callerdata::Settings& settings, MainWindowView& view,
    std::filesystem::path programDirectory, ListLayout layout, const callerdata::AreaLookup& areas,
    Subsystems parts)
    : m_settings(settings)
    , m_view(view)
    , m_programDirectory(std::move(programDirectory))
    , m_layout(layout)
    , m_areas(areas)
    , m_markers(m_programDirectory)
    , m_builder(settings, areas, m_markers)
    , m_parts(parts)
    , m_extra(std::make_unique<ExtraDisplay>(m_noExtraDisplay, m_extraOptions))
    , m_notes(std::make_unique<notelib::UninitialisedNoteLibrary>())
{
}

CallCore::~CallCore() = default;

monitor::MonitorFactory CallCore::monitorFactory()
{
    return monitor::CallMonitor::factory(*this);
}

// The display is created before the announcer because the announcer keeps a reference to
// *m_display; every handler registered here captures this and calls the objects made here.
void CallCore::attach(MainWindow& window)
{
    m_window = &window;
    m_display = std::make_unique<CallDisplay>(m_view, window.callList(), m_settings, m_builder, m_layout);
    m_announcer = std::make_unique<CallAnnouncer>(
        window, m_view, m_settings, *m_display, *m_extra, m_extraOptions, m_parts, *this, m_current);
    window.setCallHandling(this);
    window.setCommandHandler(command::DoubleClick, [this](const Command&) { doubleClick(); });
    m_reject = std::make_unique<RejectCommand>(window, m_view, m_settings, *this, m_parts.network);
    window.setCommandHandler(command::Reject, [this](const Command& posted) { m_reject->run(posted.lParam); });
    m_rejectOptions = std::make_unique<RejectOptions>(window, m_settings, *this);
    window.setCommandHandler(command::RejectOptions, [this](const Command&) { m_rejectOptions->edit(); });
    m_actualEntry = std::make_unique<ActualEntry>(window, m_view, m_settings, m_parts, m_programDirectory, m_areas);
    window.setCommandHandler(command::ActualEntry, [this](const Command&) { m_actualEntry->run(); });
    // F11: besides the de-mute, it switches the marker files' rejects off and on again.
    window.setCommandHandler(command::DeMute, [this](const Command&) {
        m_parts.actions.deMute();
        m_markers.flipHiddenToggle();
    });
    window.setCommandHandler(command::TimedReject, [this](const Command&) { m_parts.actions.toggleTimedReject(); });
    window.setCommandHandler(command::ActionPeriodic, [this](const Command&) { m_parts.actions.periodic(); });
    window.setCommandHandler(command::RefreshNames, [this](const Command&) {
        m_display->refreshNames();
        m_extra->tick(false);
    });
}

// A null view falls back to m_noExtraDisplay, so m_extraView always points to a view.
void CallCore::setExtraDisplayView(ExtraDisplayView* view)
{
    m_extraView = view != nullptr ? view : &m_noExtraDisplay;
    m_extra->setView(*m_extraView);
}

// A null library is swapped for an uninitialised one so m_notes stays callable; m_hasNoteLibrary
// remembers whether a real one was given, and forwarding stays off until startNotes succeeds.
void CallCore::setNoteLibrary(std::unique_ptr<notelib::NoteLibrary> library)
{
    m_hasNoteLibrary = library != nullptr;
    m_notes = library ? std::move(library) : std::make_unique<notelib::UninitialisedNoteLibrary>();
    m_notesActive = false;
}

std::optional<bool> CallCore::startNotes()
{
    // Without a note library the main window has nothing to enable, and says nothing about it.
    if (!m_hasNoteLibrary)
        return std::nullopt;
    // Forwarding is switched on only when QuillboxInit returns nonzero; a failed start turns it
    // off again.
    m_notesActive = m_notes->QuillboxInit() != 0;
    return m_notesActive;
}

void CallCore::rebuildList()
{
    if (m_display)
        m_display->rebuild();
}

void CallCore::extraDisplayTick(bool ended)
{
    m_extra->tick(ended);
}

monitor::MonitorState* CallCore::monitorState() const
{
    if (m_window == nullptr)
        return nullptr;
    // Only a CallMonitor has a call link; any other monitor kind, or none, yields null.
    auto* monitor = dynamic_cast<monitor::CallMonitor*>(m_window->control().monitor());
    return monitor != nullptr ? &monitor->callLink().monitorState() : nullptr;
}

std::filesystem::path CallCore::callListFile() const
{
    return m_programDirectory / monitor::CallListFile::FileName;
}

void CallCore::loadCallList()
{
    if (m_window == nullptr)
        return;
    // The list is cleared first, so the loaded calls replace the session's calls instead of
    // joining them.
    m_window->command(command::ClearList);
    monitor::CallList& list = m_window->callList();
    monitor::CallListFile::Load(callListFile(),
        monitor::CallListFile::Selection::FromSettings(m_settings, *platform::services().clock), list);
    // With nothing loaded, the display, selection and tray tip are left as the clear made them,
    // and m_current keeps its value.
    if (list.empty())
        return;
    // The references were written by another run; the entries are found again.
    monitor::CallListFile::LinkDirectory(list, m_settings.directory());
    m_display->rebuild();
    m_display->selectLast();
    m_display->showStatus();
    m_view.setTrayTip(m_display->trayTip());
    // The last loaded call becomes the current call, matching the line selected just above.
    m_current = list.last();
}

void CallCore::saveCallList()
{
    // A successful save, or no window yet, ends here without a message.
    if (m_window == nullptr || monitor::CallListFile::Save(callListFile(), m_window->callList()))
        return;
    // The calls of the session are in no file now: the user has to know.
    std::string message = text(CallListWarningId);
    // The warning is the file line followed by the three shared closing lines, joined with no
    // separator.
    for (int id : WriteWarningRest)
        message += text(id);
    m_window->messageBox(
        message, text(ErrorCaptionId), platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
}

std::int32_t CallCore::announce(
    const callerdata::MsnEntry* msn, std::int32_t decision, monitor::MonitorState* monitor)
{
    // Before attach() there is no announcer, and the builder's decision is returned unchanged.
    if (!m_announcer)
        return decision;
    return m_announcer->Announce(m_current, msn, decision, monitor);
}

std::int32_t CallCore::BuildAndAnnounce(
    const monitor::CallBuilder::Incoming& incoming, monitor::MonitorState& monitor)
{
    // Build fills m_current from the incoming data, and announce then presents that same record.
    const std::int32_t decision = m_builder.Build(incoming, &monitor, m_current);
    return announce(incoming.msn, decision, &monitor);
}

void CallCore::placeTestCall(monitor::TestCall::Dialog dialog)
{
    // Each call of Next yields the next test variant for the dialog, so repeated test calls
    // differ.
    const monitor::TestCall::Variant variant = m_testCall.Next(dialog);
    monitor::MonitorState* monitor = monitorState();
    // The called number is the fixed test number, and the monitor may be null here, unlike in
    // BuildAndAnnounce.
    const std::int32_t decision = m_builder.Build(
        { variant.callerNumber, monitor::TestCall::CalledNumber, variant.service, 0, nullptr }, monitor,
        m_current);
    // A test call is never rejected.
    announce(nullptr, decision, monitor);
}

void CallCore::announceFromServer(const callerdata::CallRecord& record)
{
    const callerdata::MsnEntry* msn = m_settings.FindMsnEntry(record.calledNumber(), record.Service);
    // Calls to an own number marked as not watched are dropped before they touch m_current.
    if (msn != nullptr && (msn->Attributes & callerdata::MsnEntry::NotWatched) != 0)
        return;
    m_current = record;
    // The directory reference of another machine means nothing here.
    m_current.DirectoryEntry = 0u;
    // The server's AutoReject flag is the starting decision; a nonzero result, whether from the
    // server or the timed reject, posts an automatic reject.
    if (announce(msn, record.AutoReject, nullptr) != 0)
        postCommand(command::Reject, command::AutomaticReject);
}

void CallCore::presentAnnouncedCalls()
{
    if (m_announcer)
        m_announcer->presentPending();
}

void CallCore::postCommand(int command, std::intptr_t lParam)
{
    if (m_window != nullptr)
        m_window->post(command, lParam);
}

void CallCore::ResKlingel()
{
    if (m_window != nullptr)
        m_window->ResKlingel();
}

void CallCore::showMainWindow()
{
    m_view.showNormal();
}

void CallCore::setStatusText(const std::string& statusText)
{
    m_view.setStatusText(MainWindowView::StatusText, statusText);
}

bool CallCore::noteForwarding() const
{
    // The main window enables the library when the settings ask for it; forwarding is on once
    // the library took its callbacks.
    return m_notesActive;
}

const callerdata::CallRecord* CallCore::selectedRecord() const
{
    if (m_window == nullptr)
        return nullptr;
    const int selection = m_view.listSelection();
    const monitor::CallList& list = m_window->callList();
    // A negative selection (nothing selected) or one past the end of the list gives null.
    if (selection < 0 || static_cast<std::size_t>(selection) >= list.count())
        return nullptr;
    return &list.at(static_cast<std::size_t>(selection));
}

void CallCore::listSelectionChanged()
{
    if (!m_display)
        return;
    // m_current changes only when a line is selected, but the status is redrawn either way.
    if (const callerdata::CallRecord* record = selectedRecord())
        m_current = *record;
    m_display->showStatus();
}

std::optional<std::uint32_t> CallCore::lineColour(int index) const
{
    return m_display ? m_display->lineColour(index) : std::nullopt;
}

void CallCore::listRightClick()
{
    const callerdata::CallRecord* record = selectedRecord();
    if (record == nullptr)
        return;
    const auto action = CallLineAction::RightClick(m_settings, *record);
    // Only a Dial result has any effect on a right click; it is posted, so dialling happens later
    // from the event loop.
    if (const auto* dial = std::get_if<CallLineAction::Dial>(&action))
        m_window->post(Command { command::Dial, 0, dial->number });
}

void CallCore::startProgram(const std::string& commandLine, const std::string& number, bool confirm)
{
    CallLineAction::StartProgram start { commandLine, number, confirm };
    // The expanded text appears only in the confirmation and the failure message; the program
    // itself gets the words of commandLine with the number token replaced by number.
    const std::string shown = start.expanded();
    if (confirm
        && m_window->messageBox(base::formatText(text(CallLineAction::ConfirmStartId), { shown }),
               text(CallLineAction::ConfirmCaptionId), platform::MessageIcon::Question,
               platform::MessageButtons::YesNo)
            != platform::MessageAnswer::Yes)
        return;
    // The failure message appears only when the launcher reports that the start failed; declining
    // the confirmation above returns without a message.
    if (!m_parts.launcher.start(base::commandWords(commandLine, CallLineAction::NumberToken, number)))
        m_window->messageBox(base::formatText(text(StartFailedId), { shown }), text(ProgramTitleId),
            platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
}

void CallCore::doubleClick()
{
    const callerdata::CallRecord* record = selectedRecord();
    if (record == nullptr || m_window == nullptr)
        return;
    const auto action = CallLineAction::DoubleClick(m_settings, *record);
    // Each alternative of the action is handled by its own compile-time branch, and an alternative
    // not listed here does nothing.
    std::visit(
        [&](const auto& chosen) {
            using Chosen = std::decay_t<decltype(chosen)>;
            if constexpr (std::is_same_v<Chosen, CallLineAction::OpenEntry>) {
                // The caller dialog is posted rather than run here, so it opens from the event
                // loop after the double-click handling has returned.
                postCommand(command::ActualEntry, 0);
            } else if constexpr (std::is_same_v<Chosen, CallLineAction::StartProgram>) {
                startProgram(chosen.commandLine, chosen.number, chosen.confirm);
            } else if constexpr (std::is_same_v<Chosen, CallLineAction::CdLookup>) {
                // The selected record is copied into the posted command, so the lookup is not
                // affected by later changes to the list.
                m_window->post(Command { command::CdLookup, 0, *record });
            } else if constexpr (std::is_same_v<Chosen, CallLineAction::Dial>) {
                m_window->post(Command { command::Dial, 0, chosen.number });
            } else if constexpr (std::is_same_v<Chosen, CallLineAction::Message>) {
                m_window->messageBox(text(chosen.textId), text(chosen.captionId),
                    platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
            }
        },
        action);
}

} // namespace mainwindow
