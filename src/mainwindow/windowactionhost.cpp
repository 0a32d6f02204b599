/*
 * Carries the action list's requests to the main window. Dialling is posted as the dial command,
 * the title and showing go straight to the view, and the timed reject is edited in its modal
 * dialog.
 */
#include "mainwindow/windowactionhost.h"

#include "actions/ringsettings.h"
#include "dialogs/timedrejectdialog.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowview.h"
#include "monitor/commandids.h"

namespace mainwindow {

void WindowActionHost::dial(const std::string& number)
{
    m_window.post(Command { command::Dial, 0, number });
}

void WindowActionHost::showWindow()
{
    m_view.showNormal();
}

std::string WindowActionHost::title() const
{
    return m_view.title();
}

void WindowActionHost::setTitle(const std::string& title)
{
    m_view.setTitle(title);
}

bool WindowActionHost::chooseTimedReject(actions::RingSettings& ring)
{
    using actions::RingSettings;
    // The dialog starts from the current ring settings, with the TimedRejectFile bit passed in as
    // a boolean.
    dialogs::TimedRejectDialog dialog({ ring.TempRejectNumber, ring.TempRejectMinutes,
        (ring.RingFlags & RingSettings::TimedRejectFile) != 0, ring.TempRejectFile });
    // Any result other than Ok leaves `ring` untouched and returns false.
    if (m_window.runDialog(dialogs::TimedRejectDialog::TemplateId, dialog) != dialogs::DialogHost::Ok)
        return false;
    const dialogs::TimedRejectDialog::Choice& choice = dialog.choice();
    ring.TempRejectNumber = choice.number;
    ring.TempRejectMinutes = choice.minutes;
    ring.TempRejectFile = choice.file;
    // Only the TimedRejectFile bit changes; every other ring flag keeps its value.
    ring.RingFlags = choice.playMessage ? ring.RingFlags | RingSettings::TimedRejectFile
                                        : ring.RingFlags & ~RingSettings::TimedRejectFile;
    return true;
}

} // namespace mainwindow
