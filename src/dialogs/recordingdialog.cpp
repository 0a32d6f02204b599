#include "dialogs/recordingdialog.h"

namespace dialogs {

void RecordingDialog::init(DialogHost& host)
{
    host.setText(FileEdit, m_file);
    // There is no file chooser: the path is typed.
    host.setEnabled(SearchButton, false);
}

bool RecordingDialog::accept(DialogHost& host)
{
    std::string file = host.text(FileEdit);
    if (file.empty())
        return false;
    m_file = std::move(file);
    return true;
}

} // namespace dialogs
