/*
 * Keeps an editable table of own-number entries for a list dialog and hands it to the settings on
 * OK. The constructor fills m_entries from the settings' table. init and fill rebuild the list
 * from m_entries after every change. New, Change and Delete alter only m_entries, with each entry
 * edited through the Editor callback. accept assigns m_entries back to the settings and marks them
 * changed.
 */
#include "dialogs/ownnumbersdialog.h"

#include "callerdata/settings.h"

#include <algorithm>

namespace dialogs {

namespace {

// Numbers are at most 23 characters; most are a few digits.
constexpr std::size_t NumberColumn = 12;

} // namespace

OwnNumbersDialog::OwnNumbersDialog(callerdata::Settings& settings, Editor edit)
    : m_settings(settings)
    , m_edit(std::move(edit))
    , m_entries(settings.msnEntries())
{
}

std::string OwnNumbersDialog::line(const callerdata::MsnEntry& entry)
{
    std::string text(entry.number());
    // Pads to at least NumberColumn characters and always adds at least one space. "123" becomes
    // 12 characters (the digits plus nine spaces), while a 15-digit number gets a single space
    // before the name.
    text.resize(std::max(text.size() + 1, NumberColumn), ' ');
    text += entry.shortName();
    return text;
}

callerdata::MsnEntry& OwnNumbersDialog::entry(std::size_t index)
{
    // record returns an untyped pointer, so this relies on every record in m_entries being an
    // MsnEntry.
    return *static_cast<callerdata::MsnEntry*>(m_entries.record(index));
}

void OwnNumbersDialog::init(DialogHost& host)
{
    // A fixed-pitch font keeps the padded number column from line() aligned from row to row.
    host.setFixedPitch(List);
    fill(host, 0);
}

void OwnNumbersDialog::fill(DialogHost& host, int select)
{
    host.clearItems(List);
    for (std::size_t i = 0; i < m_entries.count(); ++i)
        host.addItem(List, line(entry(i)));
    const int count = static_cast<int>(m_entries.count());
    // Clamps the wanted selection into the list. After deleting the last of 5 entries, select 4
    // becomes 3, and an empty list selects nothing (-1).
    host.selectItem(List, count == 0 ? -1 : std::min(std::max(select, 0), count - 1));
    // Change and Delete need an entry to act on.
    host.setEnabled(ChangeButton, count > 0);
    host.setEnabled(DeleteButton, count > 0);
}

void OwnNumbersDialog::change(DialogHost& host)
{
    const int selected = host.selectedItem(List);
    // Nothing is done when no line is selected (-1) or the index lies past the table.
    if (selected < 0 || static_cast<std::size_t>(selected) >= m_entries.count())
        return;
    // The editor works on a local MsnEntry, so a cancelled edit leaves the table's entry as it
    // was.
    callerdata::MsnEntry edited = entry(static_cast<std::size_t>(selected));
    if (!m_edit(edited))
        return;
    entry(static_cast<std::size_t>(selected)) = edited;
    fill(host, selected);
}

void OwnNumbersDialog::command(DialogHost& host, int control, Notification notification)
{
    if (control == List && notification == Notification::DoubleClicked) {
        change(host);
        return;
    }
    if (notification == Notification::Clicked) {
        switch (control) {
        case NewButton: {
            callerdata::MsnEntry added = callerdata::MsnEntry::Cleared();
            if (m_edit(added)) {
                m_entries.Add(&added);
                // The new entry is appended, so the last index selects it.
                fill(host, static_cast<int>(m_entries.count()) - 1);
            }
            return;
        }
        case ChangeButton:
            change(host);
            return;
        case DeleteButton:
            // After RemoveAt, fill(host, selected) selects the entry that moved into the removed
            // one's place, or the new last one.
            if (const int selected = host.selectedItem(List); selected >= 0) {
                m_entries.RemoveAt(static_cast<std::size_t>(selected));
                fill(host, selected);
            }
            return;
        default:
            break;
        }
    }
    DialogProcedure::command(host, control, notification);
}

bool OwnNumbersDialog::accept(DialogHost&)
{
    // Only here do the edits reach the settings; markDirty flags them as changed.
    m_settings.msnEntries() = m_entries;
    m_settings.markDirty();
    return true;
}

} // namespace dialogs
