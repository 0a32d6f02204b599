/*
 * Decodes the stored de-mute mode into the three radio buttons and the delay list, and on OK
 * encodes the choice back into the mode. The delay list is enabled only while one of the two
 * delayed choices is checked.
 */
#include "dialogs/demuteoptionsdialog.h"

#include <string>

namespace dialogs {

void DemuteOptionsDialog::init(DialogHost& host)
{
    host.clearItems(DelayList);
    for (int entry = 1; entry <= DelayCount; ++entry) {
        // Entries 1 to 10 are that many minutes; entries 11 and 12 give (11-9)*10 = 20 and
        // (12-9)*10 = 30.
        const int minutes = entry <= 10 ? entry : (entry - 9) * 10;
        host.addItem(DelayList, std::to_string(minutes) + " min");
    }
    // Mode 103, for example, is automatic with list index 2 (3 min). A mode outside both ranges
    // shows as by hand with index 0.
    const bool automatic = m_mode > AutomaticBase && m_mode <= AutomaticBase + DelayCount;
    const bool ask = m_mode >= 1 && m_mode <= DelayCount;
    host.setChecked(ByHand, !automatic && !ask);
    host.setChecked(AskAfterDelay, ask);
    host.setChecked(AutomaticAfterDelay, automatic);
    host.selectItem(DelayList, automatic ? m_mode - AutomaticBase - 1 : ask ? m_mode - 1 : 0);
    host.setEnabled(DelayList, automatic || ask);
}

void DemuteOptionsDialog::command(DialogHost& host, int control, Notification notification)
{
    if (notification == Notification::Clicked
        && (control == ByHand || control == AskAfterDelay || control == AutomaticAfterDelay)) {
        host.setEnabled(DelayList, !host.checked(ByHand));
        return;
    }
    DialogProcedure::command(host, control, notification);
}

bool DemuteOptionsDialog::accept(DialogHost& host)
{
    const int entry = host.selectedItem(DelayList);
    // Without a valid selection the delay falls back to entry 1. That value is ignored anyway when
    // the user chose by hand, which stores 0.
    const std::int32_t delay = entry >= 0 && entry < DelayCount ? entry + 1 : 1;
    if (host.checked(AskAfterDelay))
        m_mode = delay;
    else if (host.checked(AutomaticAfterDelay))
        m_mode = AutomaticBase + delay;
    else
        m_mode = 0;
    return true;
}

} // namespace dialogs
