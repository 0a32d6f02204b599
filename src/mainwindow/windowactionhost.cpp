#include "mainwindow/windowactionhost.h"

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

} // namespace mainwindow
