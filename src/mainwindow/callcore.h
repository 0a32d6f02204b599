#pragma once

#include "callerdata/callrecord.h"
#include "mainwindow/actualentry.h"
#include "mainwindow/callannouncer.h"
#include "mainwindow/calldisplay.h"
#include "mainwindow/callhandling.h"
#include "mainwindow/extradisplay.h"
#include "mainwindow/rejectcommand.h"
#include "mainwindow/rejectoptions.h"
#include "mainwindow/subsystems.h"
#include "monitor/callbuilder.h"
#include "monitor/callmonitorhost.h"
#include "monitor/monitorlink.h"
#include "monitor/rejectmarkers.h"
#include "monitor/repeatsuppression.h"
#include "monitor/testcall.h"
#include "notelib/notelibrary.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace callerdata {
class AreaLookup;
class Settings;
} // namespace callerdata

namespace mainwindow {

class MainWindow;
class MainWindowView;

// The call handling of the program: the monitor link's partner that builds and announces every
// call, keeps the current call, shows the call list and its status texts, saves and loads the
// call list file, places test calls, and answers a double click or the right mouse button on a
// list line. It is the main window's CallHandling and takes its commands of the call list.
//
// Order of making: CallCore first (its monitorFactory goes into the MainWindow), then the
// MainWindow, then attach(). The MainWindow goes first at the end: its shutdown still saves the
// call list and deletes the monitor link through the call core.
class CallCore final : public monitor::CallMonitorHost, public CallHandling {
public:
    CallCore(callerdata::Settings& settings, MainWindowView& view, std::filesystem::path programDirectory,
        ListLayout layout, const callerdata::AreaLookup& areas, Subsystems parts = Subsystems::none());
    ~CallCore() override;
    CallCore(const CallCore&) = delete;
    CallCore& operator=(const CallCore&) = delete;

    // The factory the main window makes its monitor links with.
    monitor::MonitorFactory monitorFactory();
    // Becomes the call side of `window` (its call list file, list lines, extra display's ticks and
    // note library's start) and takes the commands of the call list (double click, names refresh).
    void attach(MainWindow& window);

    // --- parts of later pieces of the program ---
    // The window of the extra display; without one the display is not shown.
    void setExtraDisplayView(ExtraDisplayView* view);
    void closeExtraDisplay() { m_extra->close(); }
    void setNoteLibrary(std::unique_ptr<notelib::NoteLibrary> library);
    void setRecorder(monitor::AnnouncementRecorder* recorder) { m_recorder = recorder; }

    // --- state ---
    callerdata::CallRecord& currentCall() { return m_current; }
    monitor::CallBuilder& builder() { return m_builder; }
    monitor::RejectMarkers& markers() { return m_markers; }
    // Valid after attach().
    CallDisplay& display() { return *m_display; }
    // The caller dialog of a call line (command 120); valid after attach().
    ActualEntry& actualEntry() { return *m_actualEntry; }
    // The state of the monitor link that has the current call, while a CallMonitor exists.
    monitor::MonitorState* monitorState() const;

    // --- the call list file ---
    std::filesystem::path callListFile() const;
    // Loads the stored calls as the settings choose and shows them (the list is cleared first).
    void loadCallList() override;
    void saveCallList() override;

    // --- calls that do not come from the monitor link ---
    // The test call of a dialog: the next of its four variants, built and announced.
    void placeTestCall(monitor::TestCall::Dialog dialog);
    // A call the network server passed on (client role): announced unless its own number is not
    // to be watched; a reject decision goes to the reject command.
    void announceFromServer(const callerdata::CallRecord& record);
    // Presents the calls announced since the event loop last did so (listing, ringing, action,
    // other programs); the loop does it right after the monitor has answered a call, and a test
    // that turns the loop by hand does it where the loop would.
    void presentAnnouncedCalls();

    // --- the list box ---
    void rebuildList() override;
    void listSelectionChanged() override;
    void listRightClick() override;
    // Double click or F6 (command 952) on the selected line.
    void doubleClick();
    std::optional<std::uint32_t> lineColour(int index) const override;
    void extraDisplayTick(bool ended) override;
    std::optional<bool> startNotes() override;

    // --- CallMonitorHost ---
    const callerdata::Settings& settings() const override { return m_settings; }
    std::int32_t BuildAndAnnounce(
        const monitor::CallBuilder::Incoming& incoming, monitor::MonitorState& monitor) override;
    void postCommand(int command, std::intptr_t lParam) override;
    void ResKlingel() override;
    void showMainWindow() override;
    void setStatusText(const std::string& text) override;
    bool noteForwarding() const override;
    notelib::NoteLibrary& noteLibrary() override { return *m_notes; }
    monitor::AnnouncementRecorder* recorder() override { return m_recorder; }
    monitor::RepeatSuppression& repeats() override { return m_repeats; }

private:
    // An ExtraDisplayView that shows nothing, for a program without one.
    class NoExtraDisplay final : public ExtraDisplayView {
    public:
        void show(const ExtraDisplayContent&) override { }
        void refresh() override { }
        void close() override { }
        bool isOpen() const override { return false; }
    };

    std::int32_t announce(
        const callerdata::MsnEntry* msn, std::int32_t decision, monitor::MonitorState* monitor);
    const callerdata::CallRecord* selectedRecord() const;
    void startProgram(const std::string& commandLine, const std::string& number, bool confirm);

    callerdata::Settings& m_settings;
    MainWindowView& m_view;
    std::filesystem::path m_programDirectory;
    ListLayout m_layout;
    const callerdata::AreaLookup& m_areas;
    MainWindow* m_window = nullptr;

    monitor::RejectMarkers m_markers;
    monitor::CallBuilder m_builder;
    monitor::RepeatSuppression m_repeats;
    monitor::TestCall m_testCall;
    Subsystems m_parts;
    ExtraDisplayOptions m_extraOptions;
    NoExtraDisplay m_noExtraDisplay;
    ExtraDisplayView* m_extraView = &m_noExtraDisplay;
    std::unique_ptr<ExtraDisplay> m_extra;
    std::unique_ptr<notelib::NoteLibrary> m_notes;
    bool m_hasNoteLibrary = false;
    bool m_notesActive = false;
    monitor::AnnouncementRecorder* m_recorder = nullptr;

    std::unique_ptr<CallDisplay> m_display;
    std::unique_ptr<CallAnnouncer> m_announcer;
    std::unique_ptr<RejectCommand> m_reject;
    std::unique_ptr<RejectOptions> m_rejectOptions;
    std::unique_ptr<ActualEntry> m_actualEntry;
    callerdata::CallRecord m_current = callerdata::CallRecord::Cleared();
};

} // namespace mainwindow
