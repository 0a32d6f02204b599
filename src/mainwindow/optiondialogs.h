#pragma once

#include "mainwindow/rejectoptions.h"

#include <functional>

namespace callerdata {
class Settings;
}

namespace dialogs {
class ListStyleChooser;
}

namespace mainwindow {

class CallCore;
class MainWindow;
class MainWindowView;

// The option dialogs of the main window's menu, each taken into the settings and written at
// once when confirmed, and what follows a change: general options (300) rewrite the shown
// number of calls without number and start the CAPI side anew, as the special configuration
// (379) does; less general options (310); the list options (489) show the list anew; the
// double-click action (490); the own numbers (372); the DDE names (375); the note program (386)
// enables the note library again, and F9 (388) switches the reporting of calls to it.
class OptionDialogs {
public:
    // Status texts of F9: calls are reported to the note program, or not.
    static constexpr const char* ReportingOnText = "Anrufe werden an Skrivo gemeldet";
    static constexpr const char* ReportingOffText = "Keine Anruf-Meldung an Skrivo";

    // Registers its commands with the window.
    OptionDialogs(MainWindow& window, MainWindowView& view, callerdata::Settings& settings, CallCore& core,
        dialogs::ListStyleChooser& chooser);

    // Called after the DDE server's names changed, so that it serves under the new ones.
    void setDdeNamesChanged(std::function<void()> changed) { m_ddeNamesChanged = std::move(changed); }

    void general();
    void lessGeneral();
    void listOptions();
    void doubleClick();
    void ownNumbers();
    void ddeOptions();
    // The special configuration; true when confirmed. `restart` starts the CAPI side anew then.
    bool specialConfiguration(bool restart);
    void noteOptions();
    void noteReporting();

private:
    bool capi20() const;
    void restartCapiSide();
    void save();

    MainWindow& m_window;
    MainWindowView& m_view;
    callerdata::Settings& m_settings;
    CallCore& m_core;
    dialogs::ListStyleChooser& m_chooser;
    RejectOptions m_recording;
    std::function<void()> m_ddeNamesChanged;
};

} // namespace mainwindow
