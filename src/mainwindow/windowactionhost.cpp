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

} // namespace mainwindow
