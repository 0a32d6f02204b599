/*
 * Passes each DDE request to the main window as a posted command; a reject is posted as an
 * automatic one.
 */
#include "mainwindow/windowddehost.h"

#include "mainwindow/mainwindow.h"
#include "monitor/commandids.h"

namespace mainwindow {

void WindowDdeHost::rejectCurrentCall()
{
    m_window.post(command::Reject, command::AutomaticReject);
}

void WindowDdeHost::dial(std::string number)
{
    m_window.post(Command { command::Dial, 0, std::move(number) });
}

void WindowDdeHost::directoryChanged()
{
    m_window.post(command::RebuildList);
}

} // namespace mainwindow
