/*
 * Shows the CAPI settings and, on OK, writes the controls straight back into the shared Settings
 * and marks them changed. Dialog 565 lacks the service check boxes, so accept looks in the dialog
 * template for the first one and leaves ServiceMask untouched when it is absent. All other
 * controls are read in both layouts.
 */
#include "dialogs/specialconfigurationdialog.h"

#include "callerdata/settings.h"

#include <array>

namespace dialogs {

namespace {

// The reject causes as the list offers them, in the order of their index.
constexpr std::array<const char*, SpecialConfigurationDialog::CauseCount> CauseTexts = {
    "1: Anruf ausl\xF6sen (Besetztzeichen)",
    "2: Anschlu\xDF vor\xFC"
    "bergehend nicht erreichbar",
    "3: ISDN-Dienst oder Dienstmerkmal nicht m\xF6glich",
    "4: Kanal nicht verf\xFC"
    "gbar (Ansage wie bei 2)",
    "5: Zur\xFC"
    "ckweisung durch Anlage (Ansage wie bei 2)",
    "6: Kanal ist nicht akzeptabel (Ansage wie bei 2)",
    "7: Inkompatibles Ziel (Ansage wie bei 3)",
    "8: Ziel ist au\xDF"
    "er Betrieb (wie bei 1)",
};

bool servicesOffered(const DialogHost& host)
{
    // Only the first service box is looked up; its presence decides whether accept reads the mask.
    return reslib::findControl(host.dialogTemplate(), SpecialConfigurationDialog::FirstServiceBox) != nullptr;
}

} // namespace

void SpecialConfigurationDialog::init(DialogHost& host)
{
    const callerdata::Settings& s = m_settings;
    for (int bit = 0; bit < 16; ++bit)
        host.setChecked(FirstServiceBox + bit, (s.ServiceMask >> bit) & 1);
    host.setChecked(Capi20Button, s.UseCapi20 != 0);
    host.setChecked(Capi11Button, s.UseCapi20 == 0);
    host.setChecked(PollingButton, s.CapiPolling != 0);
    host.setChecked(InterruptButton, s.CapiPolling == 0);
    host.clearItems(CauseList);
    for (const char* cause : CauseTexts)
        host.addItem(CauseList, cause);
    // A stored cause outside 0 to 7 shows as the first entry, so accept then stores 0 unless the
    // user picks another.
    host.selectItem(CauseList, s.RejectCause >= 0 && s.RejectCause < CauseCount ? s.RejectCause : 0);
    host.setChecked(ReinitialiseBox, s.InitAfterEveryCall != 0);
    host.setChecked(SecondCardBox, s.SecondCard != 0);
}

bool SpecialConfigurationDialog::accept(DialogHost& host)
{
    callerdata::Settings& s = m_settings;
    if (servicesOffered(host)) {
        std::uint16_t mask = 0;
        for (int bit = 0; bit < 16; ++bit) {
            if (host.checked(FirstServiceBox + bit))
                mask = static_cast<std::uint16_t>(mask | (1u << bit));
        }
        s.ServiceMask = mask;
    }
    // "Never chosen" counts as CAPI 2.0 and stays so while that is the choice.
    const bool capi20 = !host.checked(Capi11Button);
    // Comparing as booleans means any nonzero stored value, such as 2, matches a checked CAPI 2.0
    // and is kept as it is.
    if (capi20 != (s.UseCapi20 != 0))
        s.UseCapi20 = capi20 ? 1 : 0;
    // Polling is the default: only a checked interrupt button stores 0.
    s.CapiPolling = host.checked(InterruptButton) ? 0 : 1;
    if (const int cause = host.selectedItem(CauseList); cause >= 0)
        s.RejectCause = cause;
    s.InitAfterEveryCall = host.checked(ReinitialiseBox) ? 1 : 0;
    s.SecondCard = host.checked(SecondCardBox) ? 1 : 0;
    s.markDirty();
    return true;
}

} // namespace dialogs
