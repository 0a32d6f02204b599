/*
 * Sets up the timed reject. init shows the stored Choice, offering the fixed minute values in a
 * list that also takes typed text, and command enables the file field only for the message option.
 * accept checks the number, the minutes and the file before storing a new Choice. Any failed check
 * returns false and leaves m_choice as it was.
 */
#include "dialogs/timedrejectdialog.h"

#include "base/numberscanner.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace dialogs {

namespace {

// A number the timed reject can compare: digits, with one '*' allowed at its end.
bool validPattern(const std::string& number)
{
    // A pattern needs at least one digit: "" and "*" are refused and "12*" and "5" pass, while
    // "1*2" fails because its '*' is not at the end.
    if (number.empty() || number == "*")
        return false;
    // A trailing '*' is dropped (the bool counts as 1) before the rest is checked for digits only.
    const std::string_view digits = std::string_view(number).substr(0, number.size() - (number.back() == '*'));
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void TimedRejectDialog::init(DialogHost& host)
{
    host.setText(NumberEdit, m_choice.number);
    host.clearItems(MinutesList);
    int chosen = -1;
    for (int entry = 0; entry < static_cast<int>(std::size(OfferedMinutes)); ++entry) {
        host.addItem(MinutesList, std::to_string(OfferedMinutes[entry]));
        if (OfferedMinutes[entry] == m_choice.minutes)
            chosen = entry;
    }
    // -1 selects nothing when the stored minutes are not among OfferedMinutes.
    host.selectItem(MinutesList, chosen);
    // Minutes typed once are shown as they were typed.
    if (chosen < 0 && m_choice.minutes > 0)
        host.setText(MinutesList, std::to_string(m_choice.minutes));
    host.setChecked(BusyToneButton, !m_choice.playMessage);
    host.setChecked(MessageButton, m_choice.playMessage);
    host.setText(FileEdit, m_choice.file);
    host.setEnabled(FileEdit, m_choice.playMessage);
    // There is no file chooser: the path is typed.
    host.setEnabled(SearchButton, false);
}

void TimedRejectDialog::command(DialogHost& host, int control, Notification notification)
{
    if ((control == BusyToneButton || control == MessageButton) && notification == Notification::Clicked) {
        host.setEnabled(FileEdit, host.checked(MessageButton));
        return;
    }
    DialogProcedure::command(host, control, notification);
}

bool TimedRejectDialog::accept(DialogHost& host)
{
    std::string number = host.text(NumberEdit);
    // The number is cut to 12 characters before the check, so a longer entry is judged by its
    // first 12.
    number.resize(std::min(number.size(), MaxNumberLength));
    if (!validPattern(number))
        return false;
    const int selected = host.selectedItem(MinutesList);
    const std::string typed = host.text(MinutesList);
    std::optional<std::uint32_t> minutes;
    // Text in the list's edit part takes precedence over the selected entry, which is used only
    // when that text is empty. The result must lie in 1 to 1440, so 60 and 1440 pass while 0 and
    // 1441 are refused.
    if (!typed.empty())
        minutes = base::NumberScanner::first(typed);
    else if (selected >= 0)
        minutes = static_cast<std::uint32_t>(OfferedMinutes[selected]);
    // A day at most: the countdown is meant for a short absence.
    if (!minutes || *minutes == 0 || *minutes > 24 * 60)
        return false;
    const bool playMessage = host.checked(MessageButton);
    std::string file = host.text(FileEdit);
    // A message needs a file; the busy tone accepts an empty one.
    if (playMessage && file.empty())
        return false;
    // Long paths are cut to MaxFileLength (196) characters rather than refused.
    file.resize(std::min(file.size(), MaxFileLength));
    m_choice = Choice { number, static_cast<std::int32_t>(*minutes), playMessage, file };
    return true;
}

} // namespace dialogs
