/*
 * Edits the reject options. init shows the stored Choice, and command enables the file field only
 * while the message option is checked and lets the Recorder fill it in. accept checks the controls
 * and stores them as the new Choice.
 */
#include "dialogs/rejectoptionsdialog.h"

#include <algorithm>

namespace dialogs {

void RejectOptionsDialog::init(DialogHost& host)
{
    host.setChecked(HotkeyBox, m_choice.hotkey);
    host.setChecked(ConfirmBox, m_choice.confirm);
    host.setChecked(BusyToneButton, m_choice.busyTone);
    host.setChecked(MessageButton, !m_choice.busyTone);
    host.setText(FileEdit, m_choice.file);
    host.setEnabled(FileEdit, !m_choice.busyTone);
    // There is no file chooser: the path is typed.
    host.setEnabled(SearchButton, false);
}

void RejectOptionsDialog::command(DialogHost& host, int control, Notification notification)
{
    if (notification == Notification::Clicked) {
        if (control == BusyToneButton || control == MessageButton) {
            // Reads the radio state after the click rather than which button was clicked, so both
            // buttons share one line.
            host.setEnabled(FileEdit, host.checked(MessageButton));
            return;
        }
        if (control == RecordButton) {
            // When the Recorder returns none, the dialog stays as it was.
            if (const std::optional<std::string> file = m_record(host.text(FileEdit))) {
                host.setText(FileEdit, *file);
                host.setChecked(BusyToneButton, false);
                host.setChecked(MessageButton, true);
                host.setEnabled(FileEdit, true);
            }
            return;
        }
    }
    DialogProcedure::command(host, control, notification);
}

bool RejectOptionsDialog::accept(DialogHost& host)
{
    // Anything but a checked message button counts as busy tone, so neither radio checked means
    // busy tone.
    const bool busyTone = !host.checked(MessageButton);
    std::string file = host.text(FileEdit);
    // A message to play needs its file.
    if (!busyTone && file.empty())
        return false;
    // Longer paths are cut to MaxFileLength (255) characters rather than refused.
    file.resize(std::min(file.size(), MaxFileLength));
    m_choice = Choice { host.checked(HotkeyBox), host.checked(ConfirmBox), busyTone, file };
    return true;
}

} // namespace dialogs
