/*
 * Edits one own-number entry: its number, short name, service, three attribute flags, and a reject
 * in a time window with an optional message file. init spreads m_entry's fields and attribute bits
 * over the controls. enableReject greys the period, time and message controls while reject is off.
 * accept checks the fields in order and, only when all pass, builds a new entry that replaces
 * m_entry. m_kind decides whether the number must be a single digit.
 */
#include "dialogs/ownnumberdialog.h"

#include "dialogs/dialogtexts.h"

#include <algorithm>

namespace dialogs {

namespace {

using callerdata::MsnEntry;

// The period radio buttons run from FirstPeriodButton to FirstPeriodButton + 3.
constexpr int PeriodCount = 4;

bool allDigits(const std::string& text)
{
    // An empty text fails, so an empty number or time part is refused.
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// "7:05" and "07:05" pass. "7:5", "24:00", ":30" and "12:3:4" fail, the last because the minute
// part "3:4" has three characters.
bool OwnNumberDialog::isTimeOfDay(const std::string& text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string hours = text.substr(0, colon);
    const std::string minutes = text.substr(colon + 1);
    return hours.size() <= 2 && minutes.size() == 2 && allDigits(hours) && allDigits(minutes)
        && numberInRange(hours, 0, 23) && numberInRange(minutes, 0, 59);
}

void OwnNumberDialog::init(DialogHost& host)
{
    const std::uint32_t attributes = m_entry.Attributes;
    host.setText(NumberEdit, std::string(m_entry.number()));
    host.setText(NameEdit, std::string(m_entry.shortName()));
    host.setText(ServiceEdit, std::to_string(static_cast<std::uint32_t>(m_entry.Service)));
    host.setChecked(NotWatchedBox, attributes & MsnEntry::NotWatched);
    host.setChecked(NotInExtraDisplayBox, attributes & MsnEntry::NotInExtraDisplay);
    host.setChecked(NotToNotesBox, attributes & MsnEntry::NotToNoteProgram);
    host.setChecked(RejectBox, attributes & MsnEntry::RejectInPeriod);
    const std::uint32_t period = m_entry.PeriodKind;
    // A stored kind of 4 or more checks the first button, so one radio is always checked; for
    // example, 7 shows as kind 0.
    for (int kind = 0; kind < PeriodCount; ++kind)
        host.setChecked(FirstPeriodButton + kind,
            period == static_cast<std::uint32_t>(kind) || (kind == 0 && period >= PeriodCount));
    host.setText(FromEdit, std::string(m_entry.from()));
    host.setText(ToEdit, std::string(m_entry.to()));
    host.setChecked(MessageBox, attributes & MsnEntry::RejectWithFile);
    host.setText(FileEdit, std::string(m_entry.rejectFile()));
    host.setEnabled(SearchButton, false);
    // Runs after the boxes are set, so the greying matches the loaded entry.
    enableReject(host);
}

void OwnNumberDialog::enableReject(DialogHost& host)
{
    const bool reject = host.checked(RejectBox);
    for (int kind = 0; kind < PeriodCount; ++kind)
        host.setEnabled(FirstPeriodButton + kind, reject);
    host.setEnabled(FromEdit, reject);
    host.setEnabled(ToEdit, reject);
    host.setEnabled(MessageBox, reject);
    // The file edit needs both reject and message to be checked.
    host.setEnabled(FileEdit, reject && host.checked(MessageBox));
}

void OwnNumberDialog::command(DialogHost& host, int control, Notification notification)
{
    if (notification == Notification::Clicked && (control == RejectBox || control == MessageBox)) {
        enableReject(host);
        return;
    }
    DialogProcedure::command(host, control, notification);
}

bool OwnNumberDialog::accept(DialogHost& host)
{
    // The checks in the order of the fields; the first that fails is named.
    const std::string number = host.text(NumberEdit);
    // For Kind::Eaz, "5" passes and "12" is refused; other kinds take any non-empty run of digits.
    if (!allDigits(number) || (m_kind == Kind::Eaz && number.size() != 1)) {
        showInputError(MissingNumberTextId);
        return false;
    }
    if (!storableTexts({ host.text(NameEdit), host.text(FileEdit) }))
        return false;
    // "256", "-1" or letters give the service error.
    const std::optional<long> service = numberInRange(host.text(ServiceEdit), 0, 255);
    if (!service) {
        showInputError(InvalidServiceTextId);
        return false;
    }
    const bool reject = host.checked(RejectBox);
    const std::string from = host.text(FromEdit);
    const std::string to = host.text(ToEdit);
    // The times are only required while reject is checked.
    if (reject && (!isTimeOfDay(from) || !isTimeOfDay(to))) {
        showInputError(InvalidTimeTextId);
        return false;
    }
    // A checked message box counts only together with reject.
    const bool withFile = reject && host.checked(MessageBox);
    const std::string file = host.text(FileEdit);
    if (withFile && file.empty()) {
        showInputError(MissingFileTextId);
        return false;
    }

    // Starting from a cleared entry means fields not set below take cleared values, not the old
    // entry's.
    MsnEntry entry = MsnEntry::Cleared();
    base::setFixedText(entry.Number, number);
    base::setFixedText(entry.ShortName, host.text(NameEdit));
    entry.Service = static_cast<std::uint32_t>(*service);
    std::uint32_t attributes = 0;
    if (host.checked(NotWatchedBox))
        attributes |= MsnEntry::NotWatched;
    if (host.checked(NotInExtraDisplayBox))
        attributes |= MsnEntry::NotInExtraDisplay;
    if (host.checked(NotToNotesBox))
        attributes |= MsnEntry::NotToNoteProgram;
    if (reject)
        attributes |= MsnEntry::RejectInPeriod;
    if (withFile)
        attributes |= MsnEntry::RejectWithFile;
    entry.Attributes = attributes;
    // When several radios report checked, the last one wins. When none does, PeriodKind keeps the
    // cleared entry's value.
    for (int kind = 0; kind < PeriodCount; ++kind) {
        if (host.checked(FirstPeriodButton + kind))
            entry.PeriodKind = static_cast<std::uint32_t>(kind);
    }
    // A window that is not used keeps what it had, as long as that is a time of day.
    base::setFixedText(entry.From, isTimeOfDay(from) ? from : std::string(m_entry.from()));
    base::setFixedText(entry.To, isTimeOfDay(to) ? to : std::string(m_entry.to()));
    base::setFixedText(entry.RejectFile, file);
    // Replaced only after every check has passed, so a refused OK leaves the entry unchanged.
    m_entry = entry;
    return true;
}

} // namespace dialogs
