/*
 * Fills the result window from the looked-up texts or, when there are none, shows the not-found
 * text and disables both buttons. The two buttons pass what the window shows to the Actions
 * callbacks, and every other control goes to the base OK and Cancel handling.
 */
#include "dialogs/cdresultdialog.h"

namespace dialogs {

void CdResultDialog::init(DialogHost& host)
{
    // Without texts only the name control is filled. command() checks m_texts as well, so the
    // buttons stay inert even if they were enabled again.
    if (!m_texts) {
        host.setText(FirstText, m_notFoundText);
        host.setEnabled(CopyButton, false);
        host.setEnabled(AssignButton, false);
        return;
    }
    for (std::size_t i = 0; i < m_texts->size(); ++i)
        host.setText(FirstText + static_cast<int>(i), (*m_texts)[i]);
}

std::string CdResultDialog::clipboardText(const DialogHost& host)
{
    std::string text;
    // Reads the six controls back from the host rather than from m_texts, so the clipboard gets
    // what the window shows. Empty lines are skipped without a separator: with only the name and
    // the phone text it gives "name\r\nphone".
    for (int control = FirstText; control < FirstText + 6; ++control) {
        const std::string line = host.text(control);
        if (line.empty())
            continue;
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    if (text.size() > MaxClipboardText)
        text.resize(MaxClipboardText);
    return text;
}

void CdResultDialog::command(DialogHost& host, int control, Notification notification)
{
    if (notification == Notification::Clicked && m_texts) {
        if (control == CopyButton) {
            m_actions.copyText(clipboardText(host));
            return;
        }
        if (control == AssignButton) {
            m_actions.assignName(host.text(FirstText), host.text(FirstText + 1), host.text(FirstText + 2));
            host.setEnabled(AssignButton, false);
            return;
        }
    }
    DialogProcedure::command(host, control, notification);
}

} // namespace dialogs
