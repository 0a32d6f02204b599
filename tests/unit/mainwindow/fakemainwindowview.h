/*
 * Stands in for the main window in the tests of the main window's logic. Every MainWindowView call
 * either writes a public field or appends to a public history, so a test can set the inputs
 * (chosenFile, openSucceeds, dialogScript) before a command and read the fields after it. Modal
 * dialogs are played at once: runDialog builds a FakeDialogHost on the template taken from the
 * resource library and hands it to dialogScript. Modeless dialogs stay open in an OpenDialog,
 * which keeps openHost pointing at its host for as long as it lives. Without a resource library
 * every dialog fails.
 */
#pragma once

#include "callerdata/logfont.h"
#include "mainwindow/mainwindowview.h"
#include "reslib/resourcelibrary.h"
#include "unit/mainwindow/fakedialoghost.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace monitortest {

// A main window without a window: it keeps what the logic shows (list lines, status texts, the
// tray icon, menu states) and records what the logic asks of it. Posted commands wait in a
// queue until the test delivers them; dialogs are played by a script of the test.
class FakeMainWindowView final : public mainwindow::MainWindowView {
public:
    // Plays a modal dialog: the script uses the controls and ends it (or the dialog is cancelled).
    using DialogScript = std::function<void(int id, FakeDialogHost& host)>;

    // Without a resource library, every modal dialog returns Cancel and every modeless one is
    // refused.
    explicit FakeMainWindowView(const reslib::ResourceLibrary* resources = nullptr)
        : m_resources(resources)
    {
    }

    platform::WindowId windowId() const override { return id; }
    void setTitle(const std::string& title) override { m_title = title; }
    std::string title() const override { return m_title; }
    void setClientSize(int width, int height) override { clientSize = { width, height }; }
    // Changes only the corner; the client size is kept apart and is merged in by placement().
    void moveTo(int left, int top) override
    {
        where.left = left;
        where.top = top;
    }
    Placement placement() const override
    {
        Placement p = where;
        p.clientWidth = clientSize.first;
        p.clientHeight = clientSize.second;
        return p;
    }
    // Counts each show, and clears both the hidden and the iconic state.
    void showNormal() override
    {
        hidden = false;
        iconic = false;
        ++shown;
    }
    void hideToTray() override { hidden = true; }
    bool isHidden() const override { return hidden; }
    bool isIconic() const override { return iconic; }
    bool isActive() const override { return active; }
    void setAlwaysOnTop(bool onTop) override { alwaysOnTop = onTop; }
    void setEnabled(bool isEnabled) override { enabled = isEnabled; }
    void quit() override { ++quits; }

    // Records each item that is not a separator: enabled unless Grayed, checked if Checked. Later
    // changes only reach items recorded here.
    void installMenu(const reslib::MenuTemplate& menu) override
    {
        for (const reslib::MenuPopup& popup : reslib::popups(menu)) {
            for (const reslib::MenuItem& item : reslib::items(popup)) {
                if (!(item.flags & reslib::menuflag::Separator))
                    menuItems[item.id] = { !(item.flags & reslib::menuflag::Grayed),
                        (item.flags & reslib::menuflag::Checked) != 0 };
            }
        }
    }
    // A command that is not in the menu is ignored, so a test cannot see it as enabled.
    void setMenuItemEnabled(int command, bool isEnabled) override
    {
        if (auto it = menuItems.find(command); it != menuItems.end())
            it->second.enabled = isEnabled;
    }
    void setMenuItemChecked(int command, bool checked) override
    {
        if (auto it = menuItems.find(command); it != menuItems.end())
            it->second.checked = checked;
    }

    // Only records the chosen layout; the list and status texts are kept apart from it.
    void buildPanes(bool large, bool statusBar) override
    {
        panes = true;
        largeLayout = large;
        statusBarShown = statusBar;
    }
    void setListFont(const callerdata::LogFont& font) override { listFont = font; }
    void setCaptionColour(uint32_t colour) override { captionColours.push_back(colour); }
    // Each field keeps only its last text.
    void setStatusText(int field, const std::string& text) override { status[field] = text; }

    int listCount() const override { return static_cast<int>(lines.size()); }
    std::string listLine(int index) const override
    {
        // An index outside the list reads as an empty line.
        return index >= 0 && index < listCount() ? lines[static_cast<size_t>(index)] : std::string();
    }
    void addListLine(const std::string& line) override { lines.push_back(line); }
    void removeListLine(int index) override
    {
        if (index >= 0 && index < listCount()) {
            lines.erase(lines.begin() + index);
            if (selection >= listCount())
                selection = -1;
        }
    }
    void clearList() override
    {
        lines.clear();
        selection = -1;
    }
    int listSelection() const override { return selection; }
    // Every call is recorded, including the -1 that an out-of-range index turns into.
    void selectListLine(int index) override
    {
        selection = index >= 0 && index < listCount() ? index : -1;
        selections.push_back(selection);
    }
    void focusList() override { ++listFocused; }

    // Adding the icon does not enter trayIcons; only setTrayIcon records its changes there.
    void addTrayIcon(int icon, const std::string& tip) override
    {
        trayIcon = icon;
        trayTip = tip;
        trayPresent = true;
    }
    void setTrayIcon(int icon) override
    {
        trayIcon = icon;
        trayIcons.push_back(icon);
    }
    void setTrayTip(const std::string& tip) override { trayTip = tip; }
    void removeTrayIcon() override { trayPresent = false; }

    void beep() override { ++beeps; }
    void collectDesktopWindows() override { ++windowsCollected; }
    void setDesktopWindowsHidden(bool hide) override { windowsHidden.push_back(hide); }
    // Each request is recorded; the answer is openSucceeds, which the test sets.
    bool openDocument(const std::filesystem::path& file) override
    {
        opened.push_back(file);
        return openSucceeds;
    }

    // Each dialog is recorded with its title and filters; with no chosenFile the user cancels,
    // otherwise the path comes back together with its string form.
    std::optional<ChosenFile> chooseFileToOpen(
        const std::string& title, const std::vector<std::string>& filters) override
    {
        fileDialogs.push_back({ title, filters });
        if (!chosenFile)
            return std::nullopt;
        return ChosenFile { *chosenFile, chosenFile->string() };
    }
    // Each switch is recorded, so tests compare the whole on and off sequence.
    void setWaitCursor(bool waiting) override { waitCursor.push_back(waiting); }
    // Every step is kept, and the progress counts as open until closeProgress.
    void showProgress(const std::string& label, std::uint64_t done, std::uint64_t total) override
    {
        progress.push_back({ label, done, total });
        progressOpen = true;
    }
    void closeProgress() override { progressOpen = false; }

    // The id is recorded even when its template is missing. The host lives only during this call,
    // and if nothing ends the dialog the result is Cancel.
    int runDialog(int dialogId, dialogs::DialogProcedure& procedure) override
    {
        const reslib::DialogTemplate* dialog = m_resources ? m_resources->dialog(dialogId) : nullptr;
        dialogsRun.push_back(dialogId);
        if (!dialog)
            return dialogs::DialogHost::Cancel;
        FakeDialogHost host(*dialog, procedure);
        if (dialogScript)
            dialogScript(dialogId, host);
        return host.result().value_or(dialogs::DialogHost::Cancel);
    }

    // The host outlives this call; openHost points at its fake dialog until the caller destroys
    // it.
    std::unique_ptr<dialogs::DialogHost> openDialog(
        int dialogId, dialogs::DialogProcedure& procedure) override
    {
        const reslib::DialogTemplate* dialog = m_resources ? m_resources->dialog(dialogId) : nullptr;
        dialogsOpened.push_back(dialogId);
        if (!dialog)
            return nullptr;
        auto host = std::make_unique<OpenDialog>(*this, *dialog, procedure);
        openHost = &host->fake;
        return host;
    }

    struct MenuState {
        bool enabled;
        bool checked;
    };
    struct FileDialog {
        std::string title;
        std::vector<std::string> filters;
    };
    struct ProgressStep {
        std::string label;
        std::uint64_t done;
        std::uint64_t total;
    };

    // A fixed id, so the logic can tell this window from others.
    platform::WindowId id = 0x0400'0001;
    Placement where;
    std::pair<int, int> clientSize { 0, 0 };
    // The window starts hidden and is shown only by showNormal.
    bool hidden = true;
    bool iconic = false;
    bool active = false;
    bool alwaysOnTop = false;
    bool enabled = true;
    int shown = 0;
    int quits = 0;
    std::map<int, MenuState> menuItems;
    bool panes = false;
    bool largeLayout = false;
    bool statusBarShown = false;
    std::optional<callerdata::LogFont> listFont;
    std::vector<uint32_t> captionColours;
    std::map<int, std::string> status;
    std::vector<std::string> lines;
    int selection = -1;
    std::vector<int> selections;
    int listFocused = 0;
    int trayIcon = 0;
    std::vector<int> trayIcons;
    std::string trayTip;
    bool trayPresent = false;
    int beeps = 0;
    int windowsCollected = 0;
    std::vector<bool> windowsHidden;
    std::vector<std::filesystem::path> opened;
    bool openSucceeds = true;
    // The file the open-file dialog answers with; none: the user cancels.
    std::optional<std::filesystem::path> chosenFile;
    std::vector<FileDialog> fileDialogs;
    std::vector<bool> waitCursor;
    std::vector<ProgressStep> progress;
    bool progressOpen = false;
    // Empty: dialogs run without a script and end as Cancel unless the procedure ends them itself.
    DialogScript dialogScript;
    std::vector<int> dialogsRun;
    std::vector<int> dialogsOpened;
    // The host of the last modeless dialog opened, or null once it is destroyed.
    FakeDialogHost* openHost = nullptr;

private:
    // A modeless dialog: the fake host, forgotten by the view when the dialog goes.
    struct OpenDialog final : dialogs::DialogHost {
        OpenDialog(FakeMainWindowView& owner, const reslib::DialogTemplate& dialog,
            dialogs::DialogProcedure& procedure)
            : view(owner)
            , fake(dialog, procedure)
        {
        }
        // Clears openHost only if it still points at this dialog's host, so a dialog opened later
        // keeps its own pointer.
        ~OpenDialog() override
        {
            if (view.openHost == &fake)
                view.openHost = nullptr;
        }
        const reslib::DialogTemplate& dialogTemplate() const override { return fake.dialogTemplate(); }
        std::string text(int control) const override { return fake.text(control); }
        void setText(int control, const std::string& text) override { fake.setText(control, text); }
        bool checked(int control) const override { return fake.checked(control); }
        void setChecked(int control, bool checked) override { fake.setChecked(control, checked); }
        void setEnabled(int control, bool enabled) override { fake.setEnabled(control, enabled); }
        void setFixedPitch(int control) override { fake.setFixedPitch(control); }
        void clearItems(int control) override { fake.clearItems(control); }
        void addItem(int control, const std::string& text) override { fake.addItem(control, text); }
        int itemCount(int control) const override { return fake.itemCount(control); }
        int selectedItem(int control) const override { return fake.selectedItem(control); }
        void selectItem(int control, int index) override { fake.selectItem(control, index); }
        void end(int result) override { fake.end(result); }

        FakeMainWindowView& view;
        FakeDialogHost fake;
    };

    const reslib::ResourceLibrary* m_resources;
    std::string m_title;
};

} // namespace monitortest
