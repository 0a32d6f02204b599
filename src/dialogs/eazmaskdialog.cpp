#include "dialogs/eazmaskdialog.h"

namespace dialogs {

void EazMaskDialog::init(DialogHost& host)
{
    for (int digit = 0; digit < 10; ++digit)
        host.setChecked(FirstCheckBox + digit, (m_mask >> digit) & 1);
}

bool EazMaskDialog::accept(DialogHost& host)
{
    // Bits above the ten digits are not shown and stay as they were.
    uint16_t mask = static_cast<uint16_t>(m_mask & ~0x03FFu);
    for (int digit = 0; digit < 10; ++digit) {
        if (host.checked(FirstCheckBox + digit))
            mask = static_cast<uint16_t>(mask | (1u << digit));
    }
    m_mask = mask;
    return true;
}

} // namespace dialogs
