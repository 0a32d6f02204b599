// tarvol32: the caller-identification monitor.

#include "app/program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Tarvolin"));
    return app::Program(argc, argv).run();
}
