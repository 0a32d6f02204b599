#pragma once

#include "monitor/callannouncer.h"
#include "monitor/callbuilder.h"
#include "monitor/calldisplay.h"
#include "monitor/callmonitorhost.h"
#include "monitor/callrecord.h"
#include "monitor/callseams.h"
#include "monitor/extradisplay.h"
#include "monitor/monitorlink.h"
#include "monitor/notelibrary.h"
#include "monitor/rejectmarkers.h"
#include "monitor/repeatsuppression.h"
#include "monitor/testcall.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace callerdata {
class AreaLookup;
class Settings;
} // namespace callerdata

namespace monitor {

class MainWindow;
class MainWindowView;

// The call handling of the program: the monitor link's partner that builds and announces every
// call, keeps the current call, shows the call list and its status texts, saves and loads the
// call list file, places test calls, and answers a double click or the right mouse button on a
// list line. It plugs into the main window through the window's hooks and command handlers.
//
// Order of making: CallCore first (its monitorFactory goes into the MainWindow), then the
// MainWindow, then attach(). The MainWindow goes first at the end: its shutdown still saves the
// call list and deletes the monitor link through the call core.
class CallCore final : public CallMonitorHost {
public:
    CallCore(callerdata::Settings& settings, MainWindowView& view, std::filesystem::path programDirectory,
        ListLayout layout, const callerdata::AreaLookup& areas);
    ~CallCore() override;
    CallCore(const CallCore&) = delete;
    CallCore& operator=(const CallCore&) = delete;

    // The factory the main window makes its monitor links with.
    MonitorFactory monitorFactory();
    // Takes up work in `window`: the call list file, the list lines, the extra display's ticks,
    // the note library's start and the commands of the call list (double click, names refresh).
    void attach(MainWindow& window);

    // --- parts of later pieces of the program ---
    CallSeams& seams() { return m_seams; }
    ExtraDisplayOptions& extraDisplayOptions() { return m_extraOptions; }
    // The window of the extra display; without one the display is not shown.
    void setExtraDisplayView(ExtraDisplayView* view);
    void setNoteLibrary(std::unique_ptr<NoteLibrary> library);
    void setRecorder(AnnouncementRecorder* recorder) { m_recorder = recorder; }
    void setWaveOpener(AnnouncementSource::WaveOpener opener) { m_waveOpener = std::move(opener); }

    // --- state ---
    CallRecord& currentCall() { return m_current; }
    CallBuilder& builder() { return m_builder; }
    RejectMarkers& markers() { return m_markers; }
    // Valid after attach().
    CallDisplay& display() { return *m_display; }
    // The monitor link's state while a CallMonitor exists.
    MonitorState* monitorState() const;

    // --- the call list file ---
    std::filesystem::path callListFile() const;
    // Loads the stored calls as the settings choose and shows them (the list is cleared first).
    void loadCallList();
    void saveCallList();

    // --- calls that do not come from the monitor link ---
    // The test call of a dialog: the next of its four variants, built and announced.
    void placeTestCall(TestCall::Dialog dialog);
    // A call the network server passed on (client role): announced unless its own number is not
    // to be watched; a reject decision goes to the reject command.
    void announceFromServer(const CallRecord& record);

    // --- the list box ---
    void onSelectionChanged();
    // The right mouse button on the list.
    void onRightClick();
    // Double click or F6 (command 952) on the selected line.
    void doubleClick();
    std::optional<std::uint32_t> lineColour(int index) const;

    // --- CallMonitorHost ---
    const callerdata::Settings& settings() const override { return m_settings; }
    std::int32_t BuildAndAnnounce(const CallBuilder::Incoming& incoming, MonitorState& monitor) override;
    void postCommand(int command, std::intptr_t lParam) override;
    void ResKlingel() override;
    void showMainWindow() override;
    void setStatusText(const std::string& text) override;
    bool noteForwarding() const override;
    NoteLibrary& noteLibrary() override { return *m_notes; }
    AnnouncementRecorder* recorder() override { return m_recorder; }
    AnnouncementSource::WaveOpener waveOpener() const override { return m_waveOpener; }
    RepeatSuppression& repeats() override { return m_repeats; }

private:
    // An ExtraDisplayView that shows nothing, for a program without one.
    class NoExtraDisplay final : public ExtraDisplayView {
    public:
        void show(const ExtraDisplayContent&) override { }
        void refresh() override { }
        void close() override { }
        bool isOpen() const override { return false; }
    };

    std::int32_t announce(const callerdata::MsnEntry* msn, std::int32_t decision, MonitorState* monitor);
    const CallRecord* selectedRecord() const;
    void installNoteLibraryHook();
    void startProgram(const std::string& commandLine, const std::string& number, bool confirm);

    callerdata::Settings& m_settings;
    MainWindowView& m_view;
    std::filesystem::path m_programDirectory;
    ListLayout m_layout;
    MainWindow* m_window = nullptr;

    RejectMarkers m_markers;
    CallBuilder m_builder;
    RepeatSuppression m_repeats;
    TestCall m_testCall;
    CallSeams m_seams;
    ExtraDisplayOptions m_extraOptions;
    NoExtraDisplay m_noExtraDisplay;
    ExtraDisplayView* m_extraView = &m_noExtraDisplay;
    std::unique_ptr<ExtraDisplay> m_extra;
    std::unique_ptr<NoteLibrary> m_notes;
    bool m_hasNoteLibrary = false;
    bool m_notesActive = false;
    AnnouncementRecorder* m_recorder = nullptr;
    AnnouncementSource::WaveOpener m_waveOpener;

    std::unique_ptr<CallDisplay> m_display;
    std::unique_ptr<CallAnnouncer> m_announcer;
    CallRecord m_current = CallRecord::Cleared();
    // The number of a dial request, kept while the command that carries its address waits.
    std::string m_dialNumber;
};

} // namespace monitor
