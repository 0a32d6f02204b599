// The smallest Qt Widgets program with a main window: the yardstick that the start-up time and
// the memory of tarvol32 are measured against (measure-startup).

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.setCentralWidget(new QLabel(QStringLiteral("Minimal"), &window));
    window.resize(590, 260);
    window.show();
    return QApplication::exec();
}
