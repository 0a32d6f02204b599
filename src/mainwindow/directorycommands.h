#pragma once

#include "actions/actionrule.h"
#include "dialogs/directorylisting.h"
#include "dialogs/directorywindowhost.h"

namespace actions {
class CallActions;
}

namespace callerdata {
class AreaLookup;
class Settings;
} // namespace callerdata

namespace net {
class NetworkPeer;
}

namespace mainwindow {

class MainWindow;
class MainWindowView;

// The commands of the caller directory and the action list: the directory window (125) with its
// entry editor, and the action list (455) with its rule dialog. It serves the directory window
// from the main window: dialogs counted by its modal counter, dialling through its command 1159,
// the network peer and the program's action list, which is written and runs at once when the user
// confirms a change.
class DirectoryCommands final : public dialogs::DirectoryWindowHost {
public:
    struct Screen {
        bool largeLayout = true;
        bool wideScreen = true;
    };

    DirectoryCommands(MainWindow& window, MainWindowView& view, callerdata::Settings& settings,
        const callerdata::AreaLookup& areas, actions::CallActions& actions, net::NetworkPeer& network,
        Screen screen);
    ~DirectoryCommands() override;
    DirectoryCommands(const DirectoryCommands&) = delete;
    DirectoryCommands& operator=(const DirectoryCommands&) = delete;

    // Command 125: the directory window, then the names of the call list shown again.
    void openDirectory();
    // Command 455: the action list.
    void editActionList();

    int runDialog(int id, dialogs::DialogProcedure& procedure) override;
    std::optional<std::string> chooseFile(
        const std::string& title, const std::vector<std::string>& filters) override;
    void dial(const std::string& number) override;
    bool networkClient() const override;
    void sendEntryToServer(const callerdata::CallerEntry& entry) override;
    bool capi20() const override;
    std::string callTimeText(std::uint32_t time) const override;
    void editActionFor(std::string_view number, int service) override;

private:
    std::optional<actions::ActionRule> editRule(const actions::ActionRule& rule, bool special);

    MainWindow& m_window;
    MainWindowView& m_view;
    callerdata::Settings& m_settings;
    const callerdata::AreaLookup& m_areas;
    actions::CallActions& m_actions;
    net::NetworkPeer& m_network;
    Screen m_screen;
};

} // namespace mainwindow
