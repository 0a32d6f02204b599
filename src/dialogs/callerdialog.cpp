/*
 * Shows one caller's record in the dialog and passes the dial, query and configure buttons to the
 * caller's Actions. On OK it collects the edited number, name, notes, reject box and call note
 * into a Choice, which choice() then returns.
 */
#include "dialogs/callerdialog.h"

#include <algorithm>

namespace dialogs {

namespace {

// Keeps the first length characters and returns shorter text unchanged: a name of 30 characters
// with length 26 keeps 26.
std::string cut(std::string text, std::size_t length)
{
    text.resize(std::min(text.size(), length));
    return text;
}

} // namespace

void CallerDialog::init(DialogHost& host)
{
    host.setTextLimit(NumberEdit, MaxNumberLength);
    host.setTextLimit(NameEdit, MaxNameLength);
    host.setTextLimit(NotesEdit, MaxNotesLength);
    host.setText(NumberEdit, m_fields.number);
    host.setText(NameEdit, m_fields.name);
    host.setText(CalledEdit, m_fields.called);
    host.setText(ServiceEdit, m_fields.service);
    host.setText(StatisticsEdit, m_fields.statistics);
    host.setText(RejectedMark, m_fields.rejectedMark);
    host.setText(NotesEdit, m_fields.notes);
    host.setChecked(RejectBox, m_fields.reject);
    if (m_fields.queryButton)
        host.setText(QueryButton, *m_fields.queryButton);
    if (m_fields.focusName)
        host.setFocus(NameEdit);
}

void CallerDialog::command(DialogHost& host, int control, Notification notification)
{
    if (notification == Notification::Clicked) {
        switch (control) {
        case DialButton:
            m_actions.dial(host.text(NumberEdit));
            return;
        case QueryButton:
            m_actions.lookUp(host.text(NumberEdit));
            return;
        case ConfigureButton:
            // The called field is rewritten only when configure reports a change; with none it
            // keeps its text.
            if (const std::optional<std::string> called = m_actions.configure())
                host.setText(CalledEdit, *called);
            return;
        default:
            break;
        }
    }
    // Other notifications, and every button not handled above (OK and Cancel among them), go to
    // the base procedure.
    DialogProcedure::command(host, control, notification);
}

bool CallerDialog::accept(DialogHost& host)
{
    // The fields hold at most what the records keep; a longer text is cut, as the edit fields
    // of the template would have stopped the typing.
    m_choice = Choice { cut(host.text(NumberEdit), MaxNumberLength), cut(host.text(NameEdit), MaxNameLength),
        cut(host.text(NotesEdit), MaxNotesLength), host.checked(RejectBox), host.text(CallNoteEdit) };
    return true;
}

} // namespace dialogs
