/*
 * Declares the Qt window that stands between the MainWindow logic and the screen. The logic drives
 * it through the MainWindowView calls, and Qt's event handlers and the native event filter pass
 * events back through m_logic. Callers hand over the logic and the resource library with attach
 * and setResources, and neither pointer is owned. The window keeps pointers to its widgets (list,
 * caption pane, status labels, menu actions) so later view calls can reach them again, and it owns
 * the tray icon, the progress dialog and the flasher through unique_ptr.
 */
#pragma once

#include "mainwindow/mainwindowview.h"

#include <QAbstractNativeEventFilter>
#include <QMainWindow>
#include <QSystemTrayIcon>
#include <map>
#include <memory>
#include <vector>

// Forward declarations keep Qt widget headers and the other modules' headers out of every file
// that includes this one.
class QAction;
class QLabel;
class QListWidget;
class QProgressDialog;

namespace mainwindow {
class MainWindow;
}

namespace platform {
class X11WindowFlasher;
}

namespace reslib {
class ResourceLibrary;
}

namespace ui {

class CallListHeader;
struct CallListColumns;

// The main window on the screen: it realises MainWindowView with Qt widgets and hands every
// event to the MainWindow logic: the menu, the accelerators, the tray icon, the list, the
// window's own messages and commands from other programs (the keyboard hook, a second copy).
class QtMainWindow final : public QMainWindow,
                           public mainwindow::MainWindowView,
                           public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    QtMainWindow();
    // Declared here and defined out of line because the unique_ptr members hold types that are
    // only forward-declared here, and their deleters need the complete types.
    ~QtMainWindow() override;

    // The logic that gets the events; the window does nothing before it is attached.
    void attach(mainwindow::MainWindow* logic) { m_logic = logic; }
    // The resource library whose dialog templates the window realises.
    void setResources(const reslib::ResourceLibrary* resources) { m_resources = resources; }
    // MainWindowView
    platform::WindowId windowId() const override;
    void setTitle(const std::string& title) override;
    std::string title() const override;
    void setClientSize(int width, int height) override;
    void moveTo(int left, int top) override;
    Placement placement() const override;
    void showNormal() override;
    void hideToTray() override;
    bool isHidden() const override;
    bool isIconic() const override;
    bool isActive() const override;
    void setAlwaysOnTop(bool onTop) override;
    void setEnabled(bool enabled) override;
    void quit() override;
    void installMenu(const reslib::MenuTemplate& menu) override;
    void setMenuItemEnabled(int command, bool enabled) override;
    void setMenuItemChecked(int command, bool checked) override;
    void buildPanes(bool largeLayout, bool statusBar) override;
    void setListFont(const callerdata::LogFont& font) override;
    void setCaptionColour(uint32_t colour) override;
    void setStatusText(int field, const std::string& text) override;
    int listCount() const override;
    std::string listLine(int index) const override;
    void addListLine(const std::string& line) override;
    void removeListLine(int index) override;
    void clearList() override;
    int listSelection() const override;
    void selectListLine(int index) override;
    void focusList() override;
    void addTrayIcon(int icon, const std::string& tip) override;
    void setTrayIcon(int icon) override;
    void setTrayTip(const std::string& tip) override;
    void removeTrayIcon() override;
    void beep() override;
    void collectDesktopWindows() override;
    void setDesktopWindowsHidden(bool hidden) override;
    bool openDocument(const std::filesystem::path& file) override;
    std::optional<ChosenFile> chooseFileToOpen(
        const std::string& title, const std::vector<std::string>& filters) override;
    void setWaitCursor(bool waiting) override;
    void showProgress(const std::string& label, std::uint64_t done, std::uint64_t total) override;
    void closeProgress() override;
    int runDialog(int id, dialogs::DialogProcedure& procedure) override;
    std::unique_ptr<dialogs::DialogHost> openDialog(int id, dialogs::DialogProcedure& procedure) override;

    // For tests and screenshots: the widgets as they are.
    QListWidget* list() const { return m_list; }
    QLabel* statusField(int field) const;
    CallListHeader* captionPane() const { return m_caption; }
    QSystemTrayIcon* trayIcon() const { return m_tray.get(); }
    int currentTrayIcon() const { return m_trayIconId; }

    // Once installed on the application, Qt offers every native event here before its own
    // handling; returning true keeps the event from Qt, and result then carries the native answer.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Qt calls this for events of user-defined types posted to the window, which lets work reach
    // the window through the event loop.
    void customEvent(QEvent* event) override;

private:
    void installAccelerators();
    void applyAlwaysOnTop();
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
    CallListColumns listColumns() const;

    // Not owned and null until attach; every handler that forwards an event depends on it.
    mainwindow::MainWindow* m_logic = nullptr;
    const reslib::ResourceLibrary* m_resources = nullptr;
    // Plain pointers to widgets the window shows; they stay null until the panes are built.
    QListWidget* m_list = nullptr;
    CallListHeader* m_caption = nullptr;
    int m_columnCharacters = 19;
    bool m_largeLayout = true;
    // The lines keep their tab-separated columns (the three-column option).
    bool m_tabbedLines = false;
    // Int-keyed maps, so each key holds at most one label or action; a second entry under the same
    // key replaces nothing and is ignored by insert.
    std::map<int, QLabel*> m_statusFields;
    std::map<int, QAction*> m_actions;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QProgressDialog> m_progress;
    // Returned by currentTrayIcon, so tests can see which icon was last set without reading the
    // QSystemTrayIcon.
    int m_trayIconId = 0;
    std::unique_ptr<platform::X11WindowFlasher> m_flasher;
    QSize m_requestedSize;
    bool m_quitting = false;
    bool m_alwaysOnTop = false;
    uint32_t m_commandAtom = 0;
};

} // namespace ui
