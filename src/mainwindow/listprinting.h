#pragma once

#include "dialogs/printdialog.h"

#include <string>
#include <vector>

namespace callerdata {
class Settings;
}

namespace mainwindow {

class ListPrinter;
class MainWindow;
class MainWindowView;

// Printing (command 141): dialog 680 chooses the whole call list, the selected line or the
// caller directory, which is then printed as the list shows it, in the list's font.
class ListPrinting {
public:
    // Takes the window's command 141; it lives as long as the window.
    ListPrinting(
        MainWindow& window, MainWindowView& view, const callerdata::Settings& settings, ListPrinter& printer);

    void run();

    // The lines of a choice: the list's lines as shown, or one line per directory entry (its
    // number, name and the reject mark 'X').
    std::vector<std::string> LinesOf(dialogs::PrintDialog::Choice choice) const;

private:
    MainWindow& m_window;
    MainWindowView& m_view;
    const callerdata::Settings& m_settings;
    ListPrinter& m_printer;
};

} // namespace mainwindow
