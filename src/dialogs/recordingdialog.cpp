/*
 * Keeps the message file name in m_file. It is shown on init and updated on every edit, so file()
 * follows the typed text while the dialog is open. accept sets it from the field on Done.
 */
#include "dialogs/recordingdialog.h"

namespace dialogs {

void RecordingDialog::init(DialogHost& host)
{
    host.setText(FileEdit, m_file);
    // There is no file chooser: the path is typed.
    host.setEnabled(SearchButton, false);
}

void RecordingDialog::command(DialogHost& host, int control, Notification notification)
{
    if (control == FileEdit && notification == Notification::TextChanged) {
        m_file = host.text(FileEdit);
        return;
    }
    DialogProcedure::command(host, control, notification);
}

bool RecordingDialog::accept(DialogHost& host)
{
    std::string file = host.text(FileEdit);
    // An empty file name is refused by returning false.
    if (file.empty())
        return false;
    m_file = std::move(file);
    return true;
}

} // namespace dialogs
