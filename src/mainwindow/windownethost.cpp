/*
 * Answers the network's requests against the main window. Most members first check that a window
 * is attached and otherwise do nothing or report no calls. Clearing and rebuilding the list run at
 * once through command(), while rejects, name refreshes and dialling are posted. Lost-call lines
 * are added to and removed from the list box directly.
 */
#include "mainwindow/windownethost.h"

#include "mainwindow/callcore.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowview.h"
#include "monitor/commandids.h"

namespace mainwindow {

std::size_t WindowNetHost::callCount() const
{
    return m_window != nullptr ? m_window->callList().count() : 0;
}

const callerdata::CallRecord& WindowNetHost::call(std::size_t index) const
{
    return m_window->callList().at(index);
}

void WindowNetHost::clearCallList()
{
    if (m_window != nullptr)
        m_window->command(command::ClearList);
}

void WindowNetHost::postReject()
{
    if (m_window != nullptr)
        m_window->post(command::Reject, command::AutomaticReject);
}

void WindowNetHost::refreshNames()
{
    if (m_window != nullptr)
        m_window->post(command::RefreshNames);
}

void WindowNetHost::dial(const std::string& number)
{
    if (m_window != nullptr)
        m_window->post(Command { command::Dial, 0, number });
}

void WindowNetHost::announce(const callerdata::CallRecord& call)
{
    // The window only gates the request; the announcement itself goes through the call side.
    if (m_window != nullptr)
        m_core.announceFromServer(call);
}

void WindowNetHost::appendCall(const callerdata::CallRecord& call)
{
    if (m_window != nullptr)
        m_window->callList().Append(call);
}

void WindowNetHost::showLastCall()
{
    if (m_window == nullptr)
        return;
    // The list is rebuilt first so that its last line is the newest call, which is then selected;
    // an empty list selects nothing.
    m_window->command(command::RebuildList);
    if (m_view.listCount() > 0)
        m_view.selectListLine(m_view.listCount() - 1);
}

void WindowNetHost::resetRinging()
{
    if (m_window != nullptr)
        m_window->ResKlingel();
}

void WindowNetHost::addLostLine(const std::string& line)
{
    if (m_window == nullptr)
        return;
    m_view.addListLine(line);
    m_view.selectListLine(m_view.listCount() - 1);
}

void WindowNetHost::removeLostLines(const std::string& line)
{
    if (m_window == nullptr)
        return;
    // Walks backwards so that removing a line does not shift the indices still to be checked;
    // every line equal to `line` is removed.
    for (int i = m_view.listCount() - 1; i >= 0; --i) {
        if (m_view.listLine(i) == line)
            m_view.removeListLine(i);
    }
    // The calls that came meanwhile are shown in their place.
    m_window->post(command::RebuildList);
}

void WindowNetHost::showConnectionState(const std::string& state)
{
    if (m_window == nullptr)
        return;
    const std::string title = m_view.title();
    // The tray tip is the title alone for an empty state, or else the title with the state on a
    // second line: title "X" and state "connected" give "X\nconnected".
    m_view.setTrayTip(state.empty() ? title : title + "\n" + state);
    m_view.setStatusText(MainWindowView::StatusText, state);
}

} // namespace mainwindow
