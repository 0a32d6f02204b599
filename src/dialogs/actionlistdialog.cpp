/*
 * Shows and edits a copy of the action list. Each rule becomes one fixed-pitch line in the list
 * box. New, Change and double clicks go through edit(), which asks the injected rule editor for
 * the new rule and then redraws the list. Delete asks for confirmation first. The leading special
 * rules can be changed but never deleted, and the Change and Delete buttons follow the current
 * selection.
 */
#include "dialogs/actionlistdialog.h"

#include "base/textformat.h"
#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/stringtable.h"

namespace dialogs {

namespace {

constexpr int InfoCaptionId = 101;
constexpr int ConfirmationCaptionId = 106;
constexpr int HelpId = 1011;
constexpr int ExampleId = 1012;
constexpr int EraseQuestionId = 2210;

std::string text(int id)
{
    return platform::services().strings->text(id);
}

// The first SpecialCount rules are special, so a negative index, which means no selection or a new
// rule, never counts as special.
bool special(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < actions::ActionList::SpecialCount;
}

} // namespace

std::string ActionListDialog::Line(const actions::ActionRule& rule)
{
    // Pads the pattern to 21 characters and adds two spaces, so in the fixed-pitch list every
    // command starts in column 24; for example, "0301*" is followed by 18 spaces.
    return base::formatText("%-21s  %s", { rule.pattern(), rule.command() });
}

void ActionListDialog::init(DialogHost& host)
{
    host.setFixedPitch(List);
    // Selects the first rule, or nothing (-1) when the list is empty.
    showRules(host, m_list.rules.empty() ? -1 : 0);
}

void ActionListDialog::showRules(DialogHost& host, int selection)
{
    host.clearItems(List);
    for (const actions::ActionRule& rule : m_list.rules)
        host.addItem(List, Line(rule));
    host.selectItem(List, selection);
    // The buttons follow the selection the list reports after selectItem, not the index that was
    // asked for.
    const int selected = host.selectedItem(List);
    host.setEnabled(ChangeButton, selected >= 0);
    host.setEnabled(DeleteButton, selected >= 0 && !special(selected));
}

void ActionListDialog::edit(DialogHost& host, int index)
{
    const bool isNew = index < 0;
    // A new rule starts from a default rule; because -1 is not special, it is always edited as a
    // user rule.
    const actions::ActionRule rule
        = isNew ? actions::ActionRule {} : m_list.rules[static_cast<std::size_t>(index)];
    const std::optional<actions::ActionRule> edited
        = m_editRule(rule, special(index) ? RuleKind::Special : RuleKind::User);
    // A cancelled editor leaves the list and its display untouched.
    if (!edited)
        return;
    if (isNew) {
        m_list.rules.push_back(*edited);
        // The appended rule is last, so it becomes the selection when the list is redrawn.
        index = static_cast<int>(m_list.rules.size()) - 1;
    } else {
        m_list.rules[static_cast<std::size_t>(index)] = *edited;
    }
    showRules(host, index);
}

void ActionListDialog::command(DialogHost& host, int control, Notification notification)
{
    // Read before dispatching, so every button acts on the selection as it was when the
    // notification came.
    const int selected = host.selectedItem(List);
    if (control == List) {
        if (notification == Notification::SelectionChanged) {
            host.setEnabled(ChangeButton, selected >= 0);
            host.setEnabled(DeleteButton, selected >= 0 && !special(selected));
        } else if (notification == Notification::DoubleClicked && selected >= 0) {
            edit(host, selected);
        }
        return;
    }
    if (notification != Notification::Clicked) {
        DialogProcedure::command(host, control, notification);
        return;
    }
    switch (control) {
    case NewButton:
        edit(host, -1);
        break;
    case ChangeButton:
        if (selected >= 0)
            edit(host, selected);
        break;
    case DeleteButton:
        // Without a selection, or when the selection is a special rule, Delete does nothing, even
        // if the button was still enabled.
        if (selected < 0 || special(selected))
            break;
        if (platform::services().messageBox->show(text(EraseQuestionId), text(ConfirmationCaptionId),
                platform::MessageIcon::Question, platform::MessageButtons::YesNo)
            != platform::MessageAnswer::Yes)
            break;
        m_list.rules.erase(m_list.rules.begin() + selected);
        // Keeps the same position, which now holds the next rule; after deleting the last rule it
        // moves up one, or to -1 if the list is now empty.
        showRules(host, selected < static_cast<int>(m_list.rules.size()) ? selected : selected - 1);
        break;
    case InfoButton:
        platform::services().messageBox->show(text(HelpId) + text(ExampleId), text(InfoCaptionId),
            platform::MessageIcon::Information, platform::MessageButtons::Ok);
        break;
    default:
        DialogProcedure::command(host, control, notification);
        break;
    }
}

} // namespace dialogs
