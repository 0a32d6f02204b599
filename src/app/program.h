#pragma once

namespace app {

// The composition root of tarvol32: runs the program's start in its order (command line, single
// instance, settings, language, resource library), makes every part and wires them (the Qt
// window and event loop, the call side, the main window's logic and the subsystems, each the
// real one or its null object), runs the event loop and takes everything down again in the
// reverse order. The only place that knows every part.
class Program {
public:
    Program(int argc, char** argv);
    // The process's exit code.
    int run();

private:
    int m_argc;
    char** m_argv;
};

} // namespace app
