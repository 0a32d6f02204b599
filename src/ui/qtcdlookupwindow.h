#pragma once

#include "cdlookup/lookupwindow.h"

namespace actions {
class ActionRunner;
}

namespace mainwindow {
class MainWindow;
}

namespace ui {

class QtMainWindow;

// The main window as the directory lookup uses it: its modeless dialogs, the refresh of the
// list's names as the window's command, the desktop's clipboard and the ring animation's length.
class QtCdLookupWindow final : public cdlookup::LookupWindow {
public:
    QtCdLookupWindow(QtMainWindow& view, const actions::ActionRunner& actions)
        : m_view(view)
        , m_actions(actions)
    {
    }

    // The window the refresh is posted to, once it exists.
    void attach(mainwindow::MainWindow* window) { m_window = window; }

    int runDialog(int id, dialogs::DialogProcedure& procedure) override;
    std::optional<std::string> chooseProgram(const std::vector<std::string>& filters) override;
    std::unique_ptr<dialogs::DialogHost> openDialog(int id, dialogs::DialogProcedure& procedure) override;
    void refreshNames() override;
    void copyToClipboard(const std::string& text) override;
    int animationTicks() const override;

private:
    QtMainWindow& m_view;
    const actions::ActionRunner& m_actions;
    mainwindow::MainWindow* m_window = nullptr;
};

} // namespace ui
