/*
 * Serves the dial-out from the main window. The status text goes straight to the view, while the
 * settings and dialling need an attached window and return false without one.
 */
#include "mainwindow/windowdialhost.h"

#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowview.h"
#include "monitor/monitorcontrol.h"
#include "monitor/monitorlink.h"

namespace mainwindow {

void WindowDialHost::setStatusText(const std::string& text)
{
    m_view.setStatusText(MainWindowView::StatusText, text);
}

bool WindowDialHost::editDialSettings()
{
    return m_window != nullptr && m_window->editDialSettings();
}

bool WindowDialHost::dialThroughCard(const std::string& number)
{
    if (m_window == nullptr)
        return false;
    // Dialling through the card also needs the monitor's link; without one nothing is dialled.
    monitor::MonitorLink* monitor = m_window->control().monitor();
    return monitor != nullptr && monitor->dial(number);
}

} // namespace mainwindow
