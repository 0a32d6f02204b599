#pragma once

#include "actions/actionrunner.h"
#include "dialout/dialout.h"
#include "net/cdlookup.h"
#include "net/networkpeer.h"
#include "notify/callnotifier.h"
#include "platform/programlauncher.h"

namespace mainwindow {

// The parts of the program that the main window and its call side hand work to. The program's
// composition root owns them; a part that is not built yet is its null object, so that its
// absence is visible in one place and the window goes on without it, as it does when the part
// is switched off.
struct Subsystems {
    actions::ActionRunner& actions;
    notify::CallNotifier& notifier;
    dialout::DialOut& dialOut;
    net::NetworkPeer& network;
    net::CdLookup& cdLookup;
    platform::ProgramLauncher& launcher;

    // Null objects for every part, and a launcher that starts nothing.
    static Subsystems none();
};

} // namespace mainwindow
