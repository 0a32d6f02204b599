/*
 * Shows the CAPI line check in dialog 800. open stores the line count, clears the closed flag and
 * opens the dialog host. Progress marks and results are written into each line's pair of controls.
 * A click on the button sets the closed flag and ends the dialog, and the check reads this through
 * closed(). pumpMessages runs the event loop so the dialog reacts while the check works.
 */
#include "mainwindow/linecheckwindow.h"

#include "mainwindow/mainwindowview.h"
#include "platform/eventloop.h"

namespace mainwindow {

LineCheckWindow::LineCheckWindow(MainWindowView& view, platform::EventLoop& loop)
    : m_view(view)
    , m_loop(loop)
{
}

LineCheckWindow::~LineCheckWindow()
{
    close();
}

bool LineCheckWindow::open(int lines)
{
    m_lines = lines;
    m_closed = false;
    // The stored line count bounds every later progress and result call.
    m_host = m_view.openDialog(TemplateId, *this);
    // Without its window (the resource library lacks the template) nobody could close it.
    return m_host != nullptr;
}

void LineCheckWindow::setMainWindowEnabled(bool enabled)
{
    m_view.setEnabled(enabled);
}

void LineCheckWindow::addProgressMark(int line)
{
    if (!m_host || line < 0 || line >= m_lines)
        return;
    std::string progress = m_host->text(progressControl(line));
    // A line that already holds MaxMarks marks no longer grows.
    if (progress.size() < MaxMarks)
        m_host->setText(progressControl(line), progress + Mark);
}

void LineCheckWindow::showResult(int line, const std::string& text)
{
    if (m_host && line >= 0 && line < m_lines)
        m_host->setText(resultControl(line), text);
}

void LineCheckWindow::setButtonText(const std::string& text)
{
    if (m_host)
        m_host->setText(Button, text);
}

void LineCheckWindow::pumpMessages()
{
    m_loop.processEvents();
}

void LineCheckWindow::close()
{
    // Closing only releases the host and leaves m_closed as it is. The destructor calls close, so
    // the dialog does not outlive this object.
    m_host.reset();
}

void LineCheckWindow::command(dialogs::DialogHost& host, int control, Notification notification)
{
    // The button, the close box and Escape all end the check or close the window.
    if (control == Button && notification == Notification::Clicked) {
        // The flag is set before the dialog ends, so the check sees closed() as true on its next
        // poll.
        m_closed = true;
        host.end(dialogs::DialogHost::Cancel);
    }
}

} // namespace mainwindow
