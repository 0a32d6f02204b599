/*
 * Shows the lookup settings and keeps the dependent check boxes and the installation status
 * current while the user edits. On OK it reads every control back into a Values, which is kept
 * only when the path names a program or the lookup is not used. read() is the one path from
 * controls to Values, and both Start now and OK go through it, so Start now works with the
 * settings as shown and not yet confirmed.
 */
#include "dialogs/cdsettingsdialog.h"

namespace dialogs {

void CdSettingsDialog::init(DialogHost& host)
{
    host.setText(Path, m_values.path);
    host.setChecked(StartWithMonitor, m_values.startMode == 0);
    host.setChecked(StartWhenNeeded, m_values.startMode == 1);
    // Any start mode other than 0 or 1 shows as neither start nor use, which read() writes back as
    // 3.
    host.setChecked(NeitherStartNorUse, m_values.startMode != 0 && m_values.startMode != 1);
    host.setChecked(CdMessage, m_values.cdMessage);
    host.setChecked(NoCdCheck, m_values.noCdCheck);
    host.setChecked(Quiet, m_values.quiet);
    host.clearItems(DisplayTime);
    for (const std::string& entry : m_displayTimes)
        host.addItem(DisplayTime, entry);
    // A stored display time beyond the list's entries falls back to the first entry.
    host.selectItem(DisplayTime,
        m_values.displayTime < m_displayTimes.size() ? static_cast<int>(m_values.displayTime) : 0);
    host.setChecked(Automatic, !m_values.manualOnly);
    host.setChecked(ManualOnly, m_values.manualOnly);
    host.setChecked(AssignAutomatically, m_values.assignAutomatically);
    updateEnabling(host);
    updateStatus(host);
}

CdSettingsDialog::Values CdSettingsDialog::read(const DialogHost& host) const
{
    Values values;
    values.path = host.text(Path);
    // The radio buttons map back to 0, 1 or 3; when none is checked the result is 3.
    values.startMode = host.checked(StartWithMonitor) ? 0 : host.checked(StartWhenNeeded) ? 1 : 3;
    values.cdMessage = host.checked(CdMessage);
    values.noCdCheck = host.checked(NoCdCheck);
    values.quiet = host.checked(Quiet);
    const int time = host.selectedItem(DisplayTime);
    // When no display time is selected, entry 0 is stored.
    values.displayTime = time < 0 ? 0 : static_cast<std::uint32_t>(time);
    values.manualOnly = host.checked(ManualOnly);
    values.assignAutomatically = host.checked(AssignAutomatically);
    return values;
}

void CdSettingsDialog::updateEnabling(DialogHost& host)
{
    host.setEnabled(CdMessage, !host.checked(NoCdCheck));
    host.setEnabled(AssignAutomatically, !host.checked(ManualOnly));
}

void CdSettingsDialog::updateStatus(DialogHost& host)
{
    // The status depends on both the path and the no-CD-check box, so a change to either one calls
    // this.
    host.setText(Status, m_actions.installationStatus(host.text(Path), host.checked(NoCdCheck)));
}

void CdSettingsDialog::command(DialogHost& host, int control, Notification notification)
{
    if (control == Path && notification == Notification::TextChanged) {
        updateStatus(host);
        return;
    }
    if (notification == Notification::Clicked) {
        switch (control) {
        case Browse:
            if (const std::optional<std::string> program = m_actions.chooseProgram()) {
                host.setText(Path, *program);
                updateStatus(host);
            }
            return;
        case StartNow:
            m_actions.startNow(read(host));
            updateStatus(host);
            return;
        case NoCdCheck:
            updateEnabling(host);
            updateStatus(host);
            return;
        case Automatic:
        case ManualOnly:
            updateEnabling(host);
            return;
        default:
            break;
        }
    }
    DialogProcedure::command(host, control, notification);
}

bool CdSettingsDialog::accept(DialogHost& host)
{
    const Values values = read(host);
    // Mode 3 needs no program. On failure only the warning is shown: m_values stays unchanged and
    // false keeps the dialog open.
    if (values.startMode != 3 && !m_actions.programExists(values.path)) {
        m_actions.warnNoProgram();
        return false;
    }
    m_values = values;
    return true;
}

} // namespace dialogs
