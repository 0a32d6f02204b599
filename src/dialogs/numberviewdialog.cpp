#include "dialogs/numberviewdialog.h"

#include <string>

namespace dialogs {

namespace {
constexpr int EntryCount = 10; // -3, -2, -1, 6 ... 12
}

int NumberViewDialog::entryOf(int32_t zeroPadding)
{
    if (zeroPadding >= -3 && zeroPadding <= -1)
        return zeroPadding + 3;
    if (zeroPadding >= 6 && zeroPadding <= 12)
        return zeroPadding - 3;
    return -1;
}

void NumberViewDialog::init(DialogHost& host)
{
    host.clearItems(PaddingList);
    for (int entry = 0; entry < EntryCount; ++entry)
        host.addItem(PaddingList, " " + std::to_string(valueOf(entry)));
    host.selectItem(PaddingList, entryOf(m_choice.zeroPadding));
    host.setChecked(Parentheses, m_choice.areaCodeInParentheses);
    host.setChecked(Place, m_choice.showPlace);
}

void NumberViewDialog::command(DialogHost& host, int control, Notification notification)
{
    // A double click on a value chooses it, as OK does.
    if (control == PaddingList && notification == Notification::DoubleClicked) {
        if (accept(host))
            host.end(DialogHost::Ok);
        return;
    }
    DialogProcedure::command(host, control, notification);
}

bool NumberViewDialog::accept(DialogHost& host)
{
    const int entry = host.selectedItem(PaddingList);
    // Without a choice in the list the value stays what it was (it may be one the list does
    // not offer, written by another version).
    if (entry >= 0 && entry < EntryCount)
        m_choice.zeroPadding = valueOf(entry);
    m_choice.areaCodeInParentheses = host.checked(Parentheses);
    m_choice.showPlace = host.checked(Place);
    return true;
}

} // namespace dialogs
