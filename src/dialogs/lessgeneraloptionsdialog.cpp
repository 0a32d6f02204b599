/*
 * Loads the reject settings into the dialog, keeps each message path editable only while its
 * reject box is checked, and writes everything back on OK. init fills the controls from Settings
 * and then calls enableFiles. command reruns enableFiles after either reject box is clicked or a
 * recording succeeds. accept checks all input before it touches Settings, so a refused OK leaves
 * Settings unchanged.
 */
#include "dialogs/lessgeneraloptionsdialog.h"

#include "base/fixedtext.h"
#include "callerdata/settings.h"
#include "dialogs/dialogtexts.h"

namespace dialogs {

void LessGeneralOptionsDialog::init(DialogHost& host)
{
    const callerdata::Settings& s = m_settings;
    host.setChecked(SuppressedBox, s.RejectSuppressed != 0);
    host.setText(SuppressedFileEdit, std::string(base::fixedText(s.SuppressedRejectMessage)));
    host.setChecked(UnidentifiedBox, s.RejectUnidentified != 0);
    host.setText(UnidentifiedFileEdit, std::string(base::fixedText(s.UnidentifiedRejectMessage)));
    host.setChecked(NotInDirectoryBox, s.RejectNotInDirectory != 0);
    host.setChecked(NoRightClickDialBox, s.NoRightClickDial != 0);
    host.setEnabled(SuppressedSearchButton, false);
    host.setEnabled(UnidentifiedSearchButton, false);
    // A Recorder built without a function converts to false, so the record button is only enabled
    // when there is something to call.
    host.setEnabled(RecordButton, static_cast<bool>(m_record));
    enableFiles(host);
}

void LessGeneralOptionsDialog::enableFiles(DialogHost& host)
{
    // Each edit follows its own box; init calls this after setting the boxes, so it reads the
    // values just loaded.
    host.setEnabled(SuppressedFileEdit, host.checked(SuppressedBox));
    host.setEnabled(UnidentifiedFileEdit, host.checked(UnidentifiedBox));
}

void LessGeneralOptionsDialog::command(DialogHost& host, int control, Notification notification)
{
    if (notification == Notification::Clicked) {
        if (control == SuppressedBox || control == UnidentifiedBox) {
            enableFiles(host);
            return;
        }
        if (control == RecordButton) {
            // The recorder is offered the path typed so far. When it returns a file, that path
            // replaces the text and the suppressed reject is switched on, so the recording is used
            // without further clicks. When it returns none, nothing changes.
            if (const std::optional<std::string> file = m_record(host.text(SuppressedFileEdit))) {
                host.setText(SuppressedFileEdit, *file);
                host.setChecked(SuppressedBox, true);
                enableFiles(host);
            }
            return;
        }
    }
    // Other notifications of the handled controls, and all other controls, go to the base
    // handling.
    DialogProcedure::command(host, control, notification);
}

bool LessGeneralOptionsDialog::accept(DialogHost& host)
{
    const bool suppressed = host.checked(SuppressedBox);
    const bool unidentified = host.checked(UnidentifiedBox);
    const std::string suppressedFile = host.text(SuppressedFileEdit);
    const std::string unidentifiedFile = host.text(UnidentifiedFileEdit);
    if (!storableTexts({ suppressedFile, unidentifiedFile }))
        return false;
    // A checked box with an empty path is refused with text 2241. For example, suppressed checked
    // and path empty gives the error and returns false. An unchecked box with an empty path
    // passes.
    if ((suppressed && suppressedFile.empty()) || (unidentified && unidentifiedFile.empty())) {
        showInputError(MissingFileTextId);
        return false;
    }
    callerdata::Settings& s = m_settings;
    s.RejectSuppressed = suppressed ? 1 : 0;
    base::setFixedText(s.SuppressedRejectMessage, suppressedFile);
    s.RejectUnidentified = unidentified ? 1 : 0;
    base::setFixedText(s.UnidentifiedRejectMessage, unidentifiedFile);
    s.RejectNotInDirectory = host.checked(NotInDirectoryBox) ? 1 : 0;
    s.NoRightClickDial = host.checked(NoRightClickDialBox) ? 1 : 0;
    // Marked dirty only after every field is written.
    s.markDirty();
    return true;
}

} // namespace dialogs
