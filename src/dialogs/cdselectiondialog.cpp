/*
 * Lists one line per subscriber with the first one selected. The copy and assign buttons hand the
 * selected index to the Actions callbacks, and other controls go to the base OK and Cancel
 * handling.
 */
#include "dialogs/cdselectiondialog.h"

namespace dialogs {

void CdSelectionDialog::init(DialogHost& host)
{
    // The lines are columns padded with blanks.
    host.setFixedPitch(List);
    host.clearItems(List);
    for (const std::string& line : m_lines)
        host.addItem(List, line);
    if (!m_lines.empty())
        host.selectItem(List, 0);
}

void CdSelectionDialog::command(DialogHost& host, int control, Notification notification)
{
    if (notification == Notification::Clicked && (control == CopyButton || control == AssignButton)) {
        const int selected = host.selectedItem(List);
        // With nothing selected (-1) or an index past the lines, the click does nothing, so the
        // callbacks only ever get an index into m_lines.
        if (selected < 0 || static_cast<std::size_t>(selected) >= m_lines.size())
            return;
        if (control == CopyButton)
            m_actions.copyEntry(static_cast<std::size_t>(selected));
        else
            m_actions.assignEntry(static_cast<std::size_t>(selected));
        return;
    }
    DialogProcedure::command(host, control, notification);
}

} // namespace dialogs
