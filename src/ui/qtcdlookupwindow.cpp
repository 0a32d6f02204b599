/*
 * Forwards the directory lookup's requests to the Qt main window: dialogs and the program chooser
 * go to the view, a name refresh is posted as a command to the attached main window, text goes to
 * the desktop clipboard, and the animation length comes from the ring settings.
 */
#include "ui/qtcdlookupwindow.h"

#include "actions/actionrunner.h"
#include "dialogs/dialoghost.h"
#include "mainwindow/mainwindow.h"
#include "monitor/commandids.h"
#include "ui/qtmainwindow.h"
#include "ui/windows1252.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ui {

int QtCdLookupWindow::runDialog(int id, dialogs::DialogProcedure& procedure)
{
    return m_view.runDialog(id, procedure);
}

std::optional<std::string> QtCdLookupWindow::chooseProgram(const std::vector<std::string>& filters)
{
    const auto chosen = m_view.chooseFileToOpen(std::string(), filters);
    if (!chosen)
        return std::nullopt;
    // Only the chosen path is passed on; everything else the file chooser returned is dropped.
    return chosen->path.string();
}

std::unique_ptr<dialogs::DialogHost> QtCdLookupWindow::openDialog(int id, dialogs::DialogProcedure& procedure)
{
    return m_view.openDialog(id, procedure);
}

void QtCdLookupWindow::refreshNames()
{
    // Until attach has been called there is no window, and the refresh is dropped.
    if (m_window)
        m_window->post(command::RefreshNames);
}

void QtCdLookupWindow::copyToClipboard(const std::string& text)
{
    // The clipboard may be missing, in which case nothing is copied.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(fromWindows1252(text));
}

int QtCdLookupWindow::animationTicks() const
{
    return m_actions.ringSettings().AnimationTicks;
}

} // namespace ui
