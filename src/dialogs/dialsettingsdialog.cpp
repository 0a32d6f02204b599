/*
 * Runs the dial-settings dialog on a DialogHost. init copies the held Choice into the controls.
 * command keeps the three dialling-mode check boxes mutually exclusive and clears them when the
 * device changes. accept reads the controls into a new Choice that replaces m_choice only when
 * validation passes. flagsOffered inspects the dialog template, so hidden flag boxes are shown
 * unchecked and add no bits.
 */
#include "dialogs/dialsettingsdialog.h"

#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/stringtable.h"

namespace dialogs {

namespace {

std::string text(int id)
{
    return platform::services().strings->text(id);
}

bool flagsOffered(const DialogHost& host)
{
    const reslib::ControlTemplate* box = reslib::findControl(host.dialogTemplate(), DialSettingsDialog::FirstFlagBox);
    // A template without the first flag box, or with that box hidden, means the flags are not
    // offered.
    return box != nullptr && (box->flags & reslib::controlflag::Hidden) == 0;
}

} // namespace

void DialSettingsDialog::init(DialogHost& host)
{
    host.setText(DialStringEdit, m_choice.dialString);
    host.clearItems(DeviceList);
    for (int entry = 0; entry < DeviceCount; ++entry)
        host.addItem(DeviceList, text(FirstDeviceTextId + entry));
    // A stored device outside the five entries selects nothing (-1), and accept then keeps the
    // stored device.
    host.selectItem(DeviceList, m_choice.device < DeviceCount ? static_cast<int>(m_choice.device) : -1);
    const bool offered = flagsOffered(host);
    for (int bit = 0; bit < 3; ++bit)
        host.setChecked(FirstFlagBox + bit, offered && (m_choice.flags & (1u << bit)) != 0);
    host.setText(FixedPrefixEdit, m_choice.fixedPrefix);
    host.setText(MobilePrefixEdit, m_choice.mobilePrefix);
    host.setText(OwnAreaCodeEdit, m_choice.ownAreaCode);
}

void DialSettingsDialog::command(DialogHost& host, int control, Notification notification)
{
    if (control == DeviceList && notification == Notification::SelectionChanged) {
        // The bits mean something else for the card and for a serial port.
        for (int bit = 0; bit < 3; ++bit)
            host.setChecked(FirstFlagBox + bit, false);
        return;
    }
    if (control >= FirstFlagBox && control < FirstFlagBox + 3 && notification == Notification::Clicked) {
        // One way of dialling at a time.
        if (host.checked(control)) {
            for (int other = FirstFlagBox; other < FirstFlagBox + 3; ++other) {
                if (other != control)
                    host.setChecked(other, false);
            }
        }
        return;
    }
    DialogProcedure::command(host, control, notification);
}

bool DialSettingsDialog::accept(DialogHost& host)
{
    Choice chosen;
    chosen.dialString = host.text(DialStringEdit).substr(0, MaxDialStringLength);
    chosen.fixedPrefix = host.text(FixedPrefixEdit).substr(0, MaxPrefixLength);
    chosen.mobilePrefix = host.text(MobilePrefixEdit).substr(0, MaxPrefixLength);
    chosen.ownAreaCode = host.text(OwnAreaCodeEdit).substr(0, MaxPrefixLength);
    if ((!chosen.fixedPrefix.empty() || !chosen.mobilePrefix.empty()) && chosen.ownAreaCode.empty()) {
        platform::services().messageBox->show(text(MissingAreaCodeId), text(InputErrorCaptionId),
            platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
        return false;
    }
    const int selected = host.selectedItem(DeviceList);
    chosen.device = selected >= 0 ? static_cast<std::uint32_t>(selected) : m_choice.device;
    // Bits outside FlagBits carry over from the stored flags, while the three low bits are rebuilt
    // from the boxes. For example, stored 0x0A with box 1084 checked gives 0x08 | 0x02 = 0x0A.
    chosen.flags = m_choice.flags & ~FlagBits;
    if (flagsOffered(host)) {
        for (int bit = 0; bit < 3; ++bit) {
            if (host.checked(FirstFlagBox + bit))
                chosen.flags |= 1u << bit;
        }
    }
    m_choice = std::move(chosen);
    return true;
}

} // namespace dialogs
