// tarvol32: the caller-identification monitor.

#include "app/program.h"
#include "mainwindow/programswitches.h"
#include "platform/linux/xdgautostartfile.h"
#include "platform/programdirectory.h"

#include <QApplication>
#include <iostream>

int main(int argc, char** argv)
{
    // The desktop's switches are answered before Qt is asked for a display.
    const auto switches = mainwindow::ProgramSwitches::parse(argc, argv);
    if (switches.request() != mainwindow::ProgramSwitches::Request::Run) {
        platform::XdgAutostartFile autostart;
        return switches.answer(
            { std::cout, std::cerr, autostart, TARVOLIN_VERSION, platform::executablePath() });
    }

    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Tarvolin"));
    return app::Program(argc, argv).run();
}
