/*
 * Carries out a reject of the ringing call in a fixed order. run() first handles pending events,
 * guarded against re-entry. For a manual reject it then asks allowedByUser(), and it puts the
 * announcement file into the monitor state when the settings choose a message over the busy tone.
 * It marks the newest call as rejected. Finally, a client asks the server to reject, and any other
 * role answers and releases the call on the local CAPI link in rejectOnLine().
 */
#include "mainwindow/rejectcommand.h"

#include "base/fixedtext.h"
#include "callerdata/settings.h"
#include "capi/capilink.h"
#include "capi/tracelog.h"
#include "mainwindow/callcore.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowview.h"
#include "monitor/commandids.h"
#include "monitor/monitorstate.h"
#include "net/networkpeer.h"
#include "platform/services.h"
#include "platform/stringtable.h"

namespace mainwindow {

namespace {

std::string text(int id)
{
    return platform::services().strings->text(id);
}

} // namespace

RejectCommand::RejectCommand(MainWindow& window, MainWindowView& view, callerdata::Settings& settings,
    CallCore& core, net::NetworkPeer& network)
    : m_window(window)
    , m_view(view)
    , m_settings(settings)
    , m_core(core)
    , m_network(network)
{
}

void RejectCommand::run(std::intptr_t lParam)
{
    // processEvents below may dispatch another reject command; m_busy makes that nested call
    // return at once.
    if (m_busy)
        return;
    // What is waiting (the monitor's answer to the call among it) is handled first; a reject
    // that comes in meanwhile is dropped.
    m_busy = true;
    m_window.eventLoop().processEvents();
    m_busy = false;

    // Every lParam other than AutomaticReject counts as a manual reject.
    const bool manual = lParam != command::AutomaticReject;
    if (manual && !allowedByUser())
        return;

    monitor::MonitorState* state = m_core.monitorState();
    // An automatic reject leaves AnnouncementFile as the monitor set it; a manual one with busy
    // tone chosen leaves it as well.
    if (manual && state != nullptr && m_settings.RejectByBusyTone == 0)
        state->AnnouncementFile = std::string(base::fixedText(m_settings.RejectMessageFile));

    markLastCall();

    // A client has no line of its own: the server rejects, and only the local ringing is stopped.
    if (m_window.networkRole() == net::NetworkRole::Client) {
        m_network.rejectAtServer();
        m_window.ResKlingel();
        return;
    }
    rejectOnLine();
}

bool RejectCommand::allowedByUser()
{
    if (m_settings.RejectHotkey == 0) {
        std::string explanation;
        // The texts with ids OptionOffFirst through OptionOffLast are joined without separators
        // into one message.
        for (int id = OptionOffFirst; id <= OptionOffLast; ++id)
            explanation += text(id);
        m_window.messageBox(explanation, text(OptionOffCaption), platform::MessageIcon::Information,
            platform::MessageButtons::Ok);
        return false;
    }
    if (m_settings.RejectConfirm != 0) {
        const auto answer = m_window.messageBox(text(ConfirmText), text(ConfirmCaption),
            platform::MessageIcon::Question, platform::MessageButtons::YesNoCancel);
        // No and Cancel both abort the reject.
        if (answer != platform::MessageAnswer::Yes)
            return false;
    }
    return true;
}

void RejectCommand::markLastCall()
{
    monitor::CallList& list = m_window.callList();
    if (list.empty())
        return;
    // A call that has been answered already is not the one rejected.
    if (monitor::MonitorLink* monitor = m_window.control().monitor(); monitor != nullptr && !monitor->callPending())
        return;
    // The newest call is taken to be the last entry of the list.
    callerdata::CallRecord& last = list.at(list.count() - 1);
    last.CallFlags = last.CallFlags | callerdata::CallRecord::RejectedFlag;
    m_core.display().rebuild();
}

void RejectCommand::rejectOnLine()
{
    monitor::MonitorLink* monitor = m_window.control().monitor();
    if (monitor == nullptr || m_window.control().access() == nullptr)
        return;
    capi::CAPILink& link = monitor->link();
    capi::TraceLog* trace = m_window.control().trace();
    const auto cause = static_cast<unsigned>(m_settings.RejectCause);
    // On CAPI 1.1 with a nonzero reject cause, the call is just disconnected with that cause: no
    // trace line, announcement or busy tone.
    if (!m_window.control().capi20() && cause != 0) {
        link.DisconnectRequest(cause);
        return;
    }
    if (trace != nullptr)
        trace->write("* Abweisen *");
    // As server, the clients are told to stop their ringing.
    if (m_window.networkRole() == net::NetworkRole::Server)
        m_network.resetRinging();

    monitor::MonitorState* state = m_core.monitorState();
    if (state != nullptr && !state->AnnouncementFile.empty()) {
        if (trace != nullptr)
            trace->write("* Ansage: %s *", state->AnnouncementFile.c_str());
        // The announcement is played once the connection is up, and the call released when its
        // last block has been confirmed.
        state->MonitorMode = monitor::MonitorState::Mode::RejectAnnouncement;
        link.ConnectResp(capi::CAPILink::kAccept);
        return;
    }
    // The busy tone: the call is taken and released at once with cause 1.
    link.ConnectResp(capi::CAPILink::kAccept);
    m_window.post(command::BusyTone);
    m_view.setStatusText(MainWindowView::StatusText, text(BusyToneStatus));
}

} // namespace mainwindow
