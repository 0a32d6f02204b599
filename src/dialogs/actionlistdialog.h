#pragma once

#include "actions/actionlist.h"
#include "dialogs/dialogprocedure.h"

#include <functional>
#include <optional>

namespace dialogs {

// Dialog 505 "Define Actions": the rules of the action list in list 110, the first that takes a
// call being the one that runs. New (220) appends a rule, Change (113, or a double click) edits
// the selected one, Delete (140) removes a rule of the user's; the four special rules lead the
// list and stay. Rules are edited in the rule dialog through `editRule`.
class ActionListDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 505;
    static constexpr int List = 110;
    static constexpr int NewButton = 220;
    static constexpr int ChangeButton = 113;
    static constexpr int DeleteButton = 140;
    static constexpr int InfoButton = 456;

    enum class RuleKind { User, Special };
    // Runs the rule dialog; the edited rule when the user confirmed it.
    using RuleEditor
        = std::function<std::optional<actions::ActionRule>(const actions::ActionRule&, RuleKind)>;

    ActionListDialog(actions::ActionList list, RuleEditor editRule)
        : m_list(std::move(list))
        , m_editRule(std::move(editRule))
    {
    }

    // The line of a rule in the list: its pattern and its command.
    static std::string Line(const actions::ActionRule& rule);

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;

    const actions::ActionList& list() const { return m_list; }

private:
    void showRules(DialogHost& host, int selection);
    void edit(DialogHost& host, int index);

    actions::ActionList m_list;
    RuleEditor m_editRule;
};

} // namespace dialogs
