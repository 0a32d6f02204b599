/*
 * Edits the general options held in callerdata::Settings. init copies settings into the check
 * boxes, the load-calls choice list or count, the unknown-caller texts and the CAPI 2.0 box.
 * enableDependents ties the history sub-options and the choice and count controls to the buttons
 * that decide them. The special and last-digits buttons run callbacks from m_buttons and are
 * disabled when none is set. accept validates the texts and the count before writing anything,
 * then stores the values and marks the settings dirty.
 */
#include "dialogs/generaloptionsdialog.h"

#include "base/fixedtext.h"
#include "callerdata/settings.h"
#include "dialogs/dialogtexts.h"

namespace dialogs {

namespace {

int flag(bool on)
{
    return on ? 1 : 0;
}

} // namespace

void GeneralOptionsDialog::init(DialogHost& host)
{
    const callerdata::Settings& s = m_settings;
    host.setChecked(HistoryBox, s.SaveAllCallsToTel != 0);
    host.setChecked(WithoutNumberBox, s.TelIncludesNoNumber != 0);
    host.setChecked(PerNumberBox, s.TelPerMsn != 0);
    host.setChecked(OnTopBox, s.AlwaysOnTop != 0);
    host.setChecked(IconicBox, s.StartIconic != 0);
    host.setChecked(AskOnQuitBox, s.AskOnQuit != 0);
    host.setChecked(RejectKeysBox, s.RejectHotkey != 0);
    host.clearItems(ChoiceList);
    for (int choice = 0; choice < ChoiceCount; ++choice)
        host.addItem(ChoiceList, resourceText(FirstChoiceTextId + choice));
    host.selectItem(
        ChoiceList, s.LoadCallsChoice >= 0 && s.LoadCallsChoice < ChoiceCount ? s.LoadCallsChoice : 0);
    host.setChecked(ByChoiceButton, s.LoadCallsByChoice != 0);
    // Exactly one of the two radio buttons is checked, decided by LoadCallsByChoice.
    host.setChecked(ByCountButton, s.LoadCallsByChoice == 0);
    host.setText(CountEdit, std::to_string(s.LoadCallsCount));
    host.setText(UnknownNumberEdit, std::string(base::fixedText(s.UnknownNumberText)));
    host.setText(UnknownNameEdit, std::string(base::fixedText(s.UnknownNameText)));
    host.setChecked(Capi20Box, s.UseCapi20 != 0);
    host.setEnabled(SpecialButton, static_cast<bool>(m_buttons.special));
    host.setEnabled(DigitsButton, static_cast<bool>(m_buttons.lastDigits));
    enableDependents(host);
}

void GeneralOptionsDialog::enableDependents(DialogHost& host)
{
    const bool history = host.checked(HistoryBox);
    host.setEnabled(WithoutNumberBox, history);
    host.setEnabled(PerNumberBox, history);
    host.setEnabled(ChoiceList, host.checked(ByChoiceButton));
    host.setEnabled(CountEdit, host.checked(ByCountButton));
}

void GeneralOptionsDialog::command(DialogHost& host, int control, Notification notification)
{
    if (notification == Notification::Clicked) {
        switch (control) {
        case HistoryBox:
        case ByChoiceButton:
        case ByCountButton:
            enableDependents(host);
            return;
        case SpecialButton:
            if (m_buttons.special)
                m_buttons.special();
            // The special things may have chosen the other CAPI version.
            host.setChecked(Capi20Box, m_settings.UseCapi20 != 0);
            return;
        case DigitsButton:
            if (m_buttons.lastDigits)
                m_buttons.lastDigits();
            return;
        default:
            break;
        }
    }
    DialogProcedure::command(host, control, notification);
}

bool GeneralOptionsDialog::accept(DialogHost& host)
{
    // Both texts go into the settings file, so either one holding '|' stops accept with a message
    // before anything is written.
    if (!storableTexts({ host.text(UnknownNumberEdit), host.text(UnknownNameEdit) }))
        return false;
    // Unless the count button is checked the choice list applies, so a state with neither button
    // checked counts as by choice.
    const bool byChoice = !host.checked(ByCountButton);
    // The count must be decimal digits from 0 to MaxLoadCount, so "12x" or a value over the limit
    // fails here.
    std::optional<long> count = numberInRange(host.text(CountEdit), 0, MaxLoadCount);
    if (!count) {
        // The count only matters when it is chosen; otherwise the one kept stays.
        if (!byChoice) {
            showInputError(InvalidCountTextId);
            return false;
        }
        count = m_settings.LoadCallsCount;
    }
    callerdata::Settings& s = m_settings;
    s.SaveAllCallsToTel = flag(host.checked(HistoryBox));
    s.TelIncludesNoNumber = flag(host.checked(WithoutNumberBox));
    s.TelPerMsn = flag(host.checked(PerNumberBox));
    s.AlwaysOnTop = flag(host.checked(OnTopBox));
    s.StartIconic = flag(host.checked(IconicBox));
    s.AskOnQuit = flag(host.checked(AskOnQuitBox));
    s.RejectHotkey = flag(host.checked(RejectKeysBox));
    s.LoadCallsByChoice = flag(byChoice);
    // With no selection the stored choice stays.
    if (const int choice = host.selectedItem(ChoiceList); choice >= 0)
        s.LoadCallsChoice = choice;
    s.LoadCallsCount = static_cast<std::int32_t>(*count);
    base::setFixedText(s.UnknownNumberText, host.text(UnknownNumberEdit));
    base::setFixedText(s.UnknownNameText, host.text(UnknownNameEdit));
    // "Never chosen" counts as CAPI 2.0 and stays so while the box is left on.
    const bool capi20 = host.checked(Capi20Box);
    // Writing only on a change leaves a stored value other than 0 or 1 untouched while the box
    // agrees with it.
    if (capi20 != (s.UseCapi20 != 0))
        s.UseCapi20 = flag(capi20);
    s.markDirty();
    return true;
}

} // namespace dialogs
