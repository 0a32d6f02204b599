#pragma once

#include "platform/desktoptypes.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dialogs {
class DialogHost;
class DialogProcedure;
} // namespace dialogs

namespace callerdata {
struct LogFont;
}

namespace reslib {
struct MenuTemplate;
}

namespace mainwindow {

// The main window as its logic (MainWindow) sees it: a window with a menu, a caption pane over
// a list box of call lines, a status bar of three fields and an icon in the notification area.
// The Qt main window realises it and forwards every event to the logic; tests drive the logic
// with a fake. Texts are Windows-1252 bytes; the realisation converts them for display.
class MainWindowView {
public:
    // The fields of the status bar, by their control ids.
    static constexpr int StatusText = 2500; // messages such as the reject status
    static constexpr int StatusCalls = 2510; // call statistics of the selected line
    static constexpr int StatusCount = 2520; // number of calls in the list

    // Where the window stands: its frame's left top corner and its client size.
    struct Placement {
        int32_t left = 0;
        int32_t top = 0;
        int32_t clientWidth = 0;
        int32_t clientHeight = 0;
    };

    virtual ~MainWindowView() = default;

    // --- the window ---

    // The window's id on the desktop (the value of "hTarvolinWnd32"); 0 before it exists.
    virtual platform::WindowId windowId() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual std::string title() const = 0;
    virtual void setClientSize(int width, int height) = 0;
    virtual void moveTo(int left, int top) = 0;
    virtual Placement placement() const = 0;
    // Shown normally, raised, activated, the list focused.
    virtual void showNormal() = 0;
    // Hidden: the window lives in the notification area.
    virtual void hideToTray() = 0;
    virtual bool isHidden() const = 0;
    virtual bool isIconic() const = 0;
    // The window has the keyboard focus of the desktop.
    virtual bool isActive() const = 0;
    virtual void setAlwaysOnTop(bool onTop) = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Ends the program's message loop.
    virtual void quit() = 0;

    // --- menu ---

    virtual void installMenu(const reslib::MenuTemplate& menu) = 0;
    // Items that the menu does not have are ignored.
    virtual void setMenuItemEnabled(int command, bool enabled) = 0;
    virtual void setMenuItemChecked(int command, bool checked) = 0;

    // --- caption pane, list box, status bar ---

    // Builds the panes; `largeLayout` chooses the layout, `statusBar` whether the status bar is shown.
    virtual void buildPanes(bool largeLayout, bool statusBar) = 0;
    // The font of the list and its header: the one the user chose, or the layout's standard
    // font when `font` is all zero.
    virtual void setListFont(const callerdata::LogFont& font) = 0;
    // The caption pane's background: a 0x00BBGGRR colour, or the standard colour with bit 31 set.
    virtual void setCaptionColour(uint32_t colour) = 0;
    virtual void setStatusText(int field, const std::string& text) = 0;

    virtual int listCount() const = 0;
    virtual std::string listLine(int index) const = 0;
    virtual void addListLine(const std::string& line) = 0;
    virtual void removeListLine(int index) = 0;
    virtual void clearList() = 0;
    // -1 when no line is selected.
    virtual int listSelection() const = 0;
    // -1 selects nothing.
    virtual void selectListLine(int index) = 0;
    virtual void focusList() = 0;

    // --- notification area ---

    // Icons by their resource ids: 100 normal, 105 deactivated, 110 a call came in, 200, 300 and
    // 400 the phases of the ringing animation.
    virtual void addTrayIcon(int icon, const std::string& tip) = 0;
    virtual void setTrayIcon(int icon) = 0;
    virtual void setTrayTip(const std::string& tip) = 0;
    virtual void removeTrayIcon() = 0;

    // --- the desktop ---

    virtual void beep() = 0;
    // The visible top-level windows of other programs, taken when a ringing animation that
    // flashes them starts, and hidden or shown again as a group.
    virtual void collectDesktopWindows() = 0;
    virtual void setDesktopWindowsHidden(bool hidden) = 0;
    // Opens a document with the desktop's viewer; false when none could be started.
    virtual bool openDocument(const std::filesystem::path& file) = 0;

    // --- files and long work ---

    // A file the user chose: where it is, and its name as a text for messages.
    struct ChosenFile {
        std::filesystem::path path;
        std::string displayName;
    };
    // Asks the user for an existing file to read; nothing when the user cancels. Each filter is
    // a name with its patterns in parentheses, such as "CSV (*.csv)".
    virtual std::optional<ChosenFile> chooseFileToOpen(
        const std::string& title, const std::vector<std::string>& filters)
        = 0;
    // The wait cursor over the program's windows while `waiting`.
    virtual void setWaitCursor(bool waiting) = 0;
    // A window with a progress bar for long work, labelled `label`: the first call shows it, the
    // next ones move it on, closeProgress closes it.
    virtual void showProgress(const std::string& label, std::uint64_t done, std::uint64_t total) = 0;
    virtual void closeProgress() = 0;

    // --- dialogs ---

    // Runs the dialog template `id` modally with the procedure; returns the result it ended with
    // (dialogs::DialogHost::Cancel when the template does not exist).
    virtual int runDialog(int id, dialogs::DialogProcedure& procedure) = 0;
    // Opens the dialog without waiting; it lives as long as the returned host (empty when the
    // template does not exist).
    virtual std::unique_ptr<dialogs::DialogHost> openDialog(int id, dialogs::DialogProcedure& procedure) = 0;
};

} // namespace mainwindow
