/*
 * Maps the note settings to the dialog: forwarding, reporting every call as a note, and the target
 * number. The report box and the target edit are enabled only while forwarding is checked. accept
 * writes all three back and marks the settings dirty.
 */
#include "dialogs/noteoptionsdialog.h"

#include "base/fixedtext.h"
#include "callerdata/settings.h"

namespace dialogs {

void NoteOptionsDialog::init(DialogHost& host)
{
    // NoteForwarding is kept the other way round: 0 means enabled.
    const bool forwarding = m_settings.NoteForwarding == 0;
    host.setChecked(ForwardingBox, forwarding);
    host.setChecked(ReportCallsBox, m_settings.NoteOption != 0);
    host.setText(TargetEdit, std::string(base::fixedText(m_settings.NoteTarget)));
    // Greyed controls are still saved by accept, so their values survive turning forwarding off.
    host.setEnabled(ReportCallsBox, forwarding);
    host.setEnabled(TargetEdit, forwarding);
}

void NoteOptionsDialog::command(DialogHost& host, int control, Notification notification)
{
    if (control == ForwardingBox && notification == Notification::Clicked) {
        host.setEnabled(ReportCallsBox, host.checked(ForwardingBox));
        host.setEnabled(TargetEdit, host.checked(ForwardingBox));
        return;
    }
    DialogProcedure::command(host, control, notification);
}

bool NoteOptionsDialog::accept(DialogHost& host)
{
    // Inverted on the way back: checked stores 0.
    m_settings.NoteForwarding = host.checked(ForwardingBox) ? 0 : 1;
    m_settings.NoteOption = host.checked(ReportCallsBox) ? 1 : 0;
    base::setFixedText(m_settings.NoteTarget, host.text(TargetEdit));
    m_settings.markDirty();
    return true;
}

} // namespace dialogs
