/*
 * Offers the print choices, starting on the whole list with unavailable options disabled, and
 * turns the checked option into a Choice on OK.
 */
#include "dialogs/printdialog.h"

namespace dialogs {

void PrintDialog::init(DialogHost& host)
{
    host.setChecked(WholeList, true);
    host.setChecked(SelectedLine, false);
    host.setChecked(Directory, false);
    host.setEnabled(SelectedLine, m_hasSelection);
    host.setEnabled(Directory, m_hasDirectory);
}

bool PrintDialog::accept(DialogHost& host)
{
    // Availability is checked again, so a checked but unavailable option falls back to WholeList.
    if (host.checked(SelectedLine) && m_hasSelection)
        m_choice = Choice::SelectedLine;
    else if (host.checked(Directory) && m_hasDirectory)
        m_choice = Choice::Directory;
    else
        m_choice = Choice::WholeList;
    return true;
}

} // namespace dialogs
