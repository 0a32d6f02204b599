#include "mainwindow/rejectoptions.h"

#include "base/fixedtext.h"
#include "callerdata/settings.h"
#include "dialogs/recordingdialog.h"
#include "dialogs/rejectoptionsdialog.h"
#include "mainwindow/callcore.h"
#include "mainwindow/mainwindow.h"
#include "monitor/monitorstate.h"
#include "monitor/waverecorder.h"

namespace mainwindow {

RejectOptions::RejectOptions(MainWindow& window, callerdata::Settings& settings, CallCore& core)
    : m_window(window)
    , m_settings(settings)
    , m_core(core)
{
}

void RejectOptions::edit()
{
    using dialogs::RejectOptionsDialog;
    RejectOptionsDialog dialog({ m_settings.RejectHotkey != 0, m_settings.RejectConfirm != 0,
                                   m_settings.RejectByBusyTone != 0,
                                   std::string(base::fixedText(m_settings.RejectMessageFile)) },
        [this](const std::string& file) { return record(file); });
    if (m_window.runDialog(RejectOptionsDialog::TemplateId, dialog) != dialogs::DialogHost::Ok)
        return;
    const RejectOptionsDialog::Choice& choice = dialog.choice();
    m_settings.RejectHotkey = choice.hotkey ? 1 : 0;
    m_settings.RejectConfirm = choice.confirm ? 1 : 0;
    m_settings.RejectByBusyTone = choice.busyTone ? 1 : 0;
    base::setFixedText(m_settings.RejectMessageFile, choice.file);
    m_settings.markDirty();
    m_window.applyRejectHotKey();
}

std::optional<std::string> RejectOptions::record(const std::string& file)
{
    // Without a monitor no call can be answered for the recording.
    if (monitor::MonitorState* state = m_core.monitorState())
        state->RecordArmed = true;
    else
        return std::nullopt;
    // The monitor answers the next call in its recording mode while this is open, and the
    // recorder writes what the caller says to the file the dialog names when the call comes.
    dialogs::RecordingDialog dialog(file);
    monitor::WaveRecorder recorder([&dialog] { return std::filesystem::path(dialog.file()); });
    m_core.setRecorder(&recorder);
    const int result = m_window.runDialog(dialogs::RecordingDialog::TemplateId, dialog);
    m_core.setRecorder(nullptr);
    // The monitor may have been made anew while the dialog was open.
    if (monitor::MonitorState* state = m_core.monitorState())
        state->RecordArmed = false;
    if (result != dialogs::DialogHost::Ok)
        return std::nullopt;
    // A message was recorded: it is the file the announcement is to be, whatever the field says
    // since.
    if (!recorder.path().empty())
        return recorder.path().string();
    return dialog.file();
}

} // namespace mainwindow
