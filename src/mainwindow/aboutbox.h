#pragma once

#include "dialogs/aboutdialog.h"
#include "mainwindow/calllineformat.h"

#include <string>

namespace mainwindow {

class MainWindow;

// The about box (command 900, F10): the program's version and build, what the CAPI driver
// reports of the ISDN card (manufacturer, CAPI and manufacturer versions, serial number) through
// the program's registration, and the program directory.
class AboutBox {
public:
    static constexpr int NoInterfaceId = 2094; // "** CAPI-interface not ready - please wait **"

    // Takes the window's command 900; it lives as long as the window.
    AboutBox(MainWindow& window, std::string version, std::string build, ListLayout layout);

    void show();

    // What the box tells now.
    dialogs::AboutDialog::Facts facts() const;

private:
    MainWindow& m_window;
    std::string m_version;
    std::string m_build;
    ListLayout m_layout;
};

} // namespace mainwindow
