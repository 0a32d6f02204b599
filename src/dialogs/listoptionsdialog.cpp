/*
 * Edits the list display settings, keeping the chosen colours and font in copies until OK. The
 * constructor copies the stored font and colours into m_font and m_colours. command toggles the
 * service format buttons with the service box and lets the chooser change the copies. accept
 * writes the boxes and the copies into Settings and never refuses, so Cancel discards any colour
 * or font picked meanwhile.
 */
#include "dialogs/listoptionsdialog.h"

#include "callerdata/settings.h"
#include "dialogs/liststylechooser.h"

#include <algorithm>

namespace dialogs {

ListOptionsDialog::ListOptionsDialog(callerdata::Settings& settings, ListStyleChooser& chooser)
    : m_settings(settings)
    , m_chooser(chooser)
    , m_font(settings.ListFont)
{
    // These copies are what each chooser starts from and what the buttons change.
    std::copy(std::begin(settings.ListColours), std::end(settings.ListColours), m_colours.begin());
}

void ListOptionsDialog::init(DialogHost& host)
{
    const callerdata::Settings& s = m_settings;
    host.setChecked(CalledNumberBox, s.ShowCalledNumber != 0);
    host.setChecked(ServiceBox, s.ShowServiceIndicator != 0);
    // One stored value drives both radio buttons, so exactly one of them is checked.
    host.setChecked(ServiceTextButton, s.ServiceAsText != 0);
    host.setChecked(ServiceNumberButton, s.ServiceAsText == 0);
    // The format buttons are greyed while the service indicator is off; they keep their check
    // either way.
    host.setEnabled(ServiceTextButton, s.ShowServiceIndicator != 0);
    host.setEnabled(ServiceNumberButton, s.ShowServiceIndicator != 0);
    host.setChecked(AlignmentBox, s.ColumnAlignment != 0);
    host.setChecked(ThreeColumnsBox, s.ThreeColumns != 0);
    host.setChecked(StatusLineBox, s.ShowStatusLine != 0);
}

void ListOptionsDialog::command(DialogHost& host, int control, Notification notification)
{
    if (notification == Notification::Clicked) {
        if (control == ServiceBox) {
            host.setEnabled(ServiceTextButton, host.checked(ServiceBox));
            host.setEnabled(ServiceNumberButton, host.checked(ServiceBox));
            return;
        }
        // Ids 210 to 213 map to indices 0 to 3; for example, 212 selects m_colours[2], the colour
        // of rejected calls. A cancelled chooser leaves the copy as it was.
        if (control >= FirstColourButton && control < FirstColourButton + 4) {
            std::uint32_t& colour = m_colours[static_cast<std::size_t>(control - FirstColourButton)];
            if (const std::optional<std::uint32_t> chosen = m_chooser.chooseColour(colour))
                colour = *chosen;
            return;
        }
        if (control == FontButton) {
            if (const std::optional<callerdata::LogFont> chosen = m_chooser.chooseFont(m_font))
                m_font = *chosen;
            return;
        }
        if (control == StandardFontButton) {
            // The standard font is kept as a value-initialised LogFont and, like the others, is
            // stored only by accept.
            m_font = callerdata::LogFont {};
            return;
        }
    }
    DialogProcedure::command(host, control, notification);
}

bool ListOptionsDialog::accept(DialogHost& host)
{
    callerdata::Settings& s = m_settings;
    s.ShowCalledNumber = host.checked(CalledNumberBox) ? 1 : 0;
    s.ShowServiceIndicator = host.checked(ServiceBox) ? 1 : 0;
    // Taken from the text button even when the service box is off, since greyed buttons keep their
    // state.
    s.ServiceAsText = host.checked(ServiceTextButton) ? 1 : 0;
    s.ColumnAlignment = host.checked(AlignmentBox) ? 1 : 0;
    s.ThreeColumns = host.checked(ThreeColumnsBox) ? 1 : 0;
    s.ShowStatusLine = host.checked(StatusLineBox) ? 1 : 0;
    s.ListFont = m_font;
    // Written back in the same order they were copied in.
    std::copy(m_colours.begin(), m_colours.end(), std::begin(s.ListColours));
    s.markDirty();
    return true;
}

} // namespace dialogs
