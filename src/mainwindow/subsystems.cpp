/*
 * Builds a Subsystems from function-local static null objects, so every call hands out the same
 * objects, which live until the program ends.
 */
#include "mainwindow/subsystems.h"

namespace mainwindow {

namespace {

class NoLauncher final : public platform::ProgramLauncher {
public:
    // Reports that nothing was started, whatever the arguments.
    bool start(const std::vector<std::string>&) override { return false; }
};

} // namespace

Subsystems Subsystems::none()
{
    static actions::NoActions actions;
    static notify::NoNotifier notifier;
    static dialout::NoDialOut dialOut;
    static net::NoNetwork network;
    static net::NoCdLookup cdLookup;
    static NoLauncher launcher;
    return { actions, notifier, dialOut, network, cdLookup, launcher };
}

} // namespace mainwindow
