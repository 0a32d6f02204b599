/*
 * Edits the double-click settings in callerdata::Settings. Four radio buttons map, by position in
 * ModeButtons, to DoubleClickMode 0 to 3. The program edit and the confirm box are enabled only
 * while the program button is checked. accept writes the settings and marks them dirty only after
 * the program text passes the separator check, and only if the text is non-empty when program mode
 * is chosen.
 */
#include "dialogs/doubleclickdialog.h"

#include "base/fixedtext.h"
#include "callerdata/settings.h"
#include "dialogs/dialogtexts.h"

#include <algorithm>
#include <array>

namespace dialogs {

namespace {

// The radio buttons by DoubleClickMode.
constexpr std::array<int, 4> ModeButtons = { DoubleClickDialog::DetailButton,
    DoubleClickDialog::ProgramButton, DoubleClickDialog::CdLookupButton, DoubleClickDialog::DialButton };

bool germanVersion(const callerdata::Settings& settings)
{
    return settings.Language == 0;
}

} // namespace

void DoubleClickDialog::init(DialogHost& host)
{
    int mode = m_settings.DoubleClickMode;
    // An out-of-range mode falls back to the detail view (0). So does CD lookup (2) when Language
    // is not 0.
    if (mode < 0 || mode >= static_cast<int>(ModeButtons.size()) || (mode == 2 && !germanVersion(m_settings)))
        mode = 0;
    for (std::size_t i = 0; i < ModeButtons.size(); ++i)
        host.setChecked(ModeButtons[i], static_cast<int>(i) == mode);
    host.setEnabled(CdLookupButton, germanVersion(m_settings));
    host.setText(ProgramEdit, std::string(base::fixedText(m_settings.DoubleClickProgram)));
    host.setChecked(ConfirmBox, m_settings.DoubleClickConfirm != 0);
    host.setEnabled(SearchButton, false);
    // Sets the program controls to match the mode restored above.
    enableProgram(host);
}

void DoubleClickDialog::enableProgram(DialogHost& host)
{
    const bool program = host.checked(ProgramButton);
    host.setEnabled(ProgramEdit, program);
    host.setEnabled(ConfirmBox, program);
}

void DoubleClickDialog::command(DialogHost& host, int control, Notification notification)
{
    if (notification == Notification::Clicked
        && std::find(ModeButtons.begin(), ModeButtons.end(), control) != ModeButtons.end()) {
        enableProgram(host);
        return;
    }
    DialogProcedure::command(host, control, notification);
}

bool DoubleClickDialog::accept(DialogHost& host)
{
    int mode = 0;
    // If several buttons are checked the last one wins; with none checked the mode is 0.
    for (std::size_t i = 0; i < ModeButtons.size(); ++i) {
        if (host.checked(ModeButtons[i]))
            mode = static_cast<int>(i);
    }
    const std::string program = host.text(ProgramEdit);
    if (!storableTexts({ program }))
        return false;
    if (mode == 1 && program.empty()) {
        showInputError(MissingProgramTextId);
        return false;
    }
    m_settings.DoubleClickMode = mode;
    base::setFixedText(m_settings.DoubleClickProgram, program);
    m_settings.DoubleClickConfirm = host.checked(ConfirmBox) ? 1 : 0;
    m_settings.markDirty();
    return true;
}

} // namespace dialogs
