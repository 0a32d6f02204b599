#pragma once

#include "actions/actionlist.h"
#include "dialogs/dialogprocedure.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

// Dialog 510 "Define Actions": one rule of the action list. The caller number 511 and the called
// number 512 make its pattern ("caller", "caller->called" or "->called"), 513 its services
// ("Srv" or "Srv/AddSrv"); the choice between a sound or program 514 (the text 517, chosen with
// 518), dialling a number 515 (also 517) and nothing 516 makes its command. A special rule keeps
// its pattern and services: only its command is edited.
class ActionRuleDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 510;
    static constexpr int CallerEdit = 511;
    static constexpr int CalledEdit = 512;
    static constexpr int ServiceEdit = 513;
    static constexpr int ProgramButton = 514;
    static constexpr int DialButton = 515;
    static constexpr int NothingButton = 516;
    static constexpr int CommandEdit = 517;
    static constexpr int SearchButton = 518;
    static constexpr int InfoButton = 519;

    static constexpr int InputErrorCaptionId = 103;
    static constexpr int InvalidServiceId = 1005; // "\nInvalid service !"
    static constexpr int NoNumberId = 1011; // "Please supply a caller-number or a destination-number ..."
    static constexpr int ExampleId = 1012; // "Example '->5': ..."

    enum class Kind { User, Special };
    // Asks for a file; none when the user cancels. Filters as "Name (*.ext)".
    using FileChooser = std::function<std::optional<std::string>(
        const std::string& title, const std::vector<std::string>& filters)>;

    ActionRuleDialog(actions::ActionRule rule, Kind kind, bool capi20, FileChooser chooseFile);

    // The first user rule that takes calls of a directory entry: its caller pattern (what stands
    // before "->") ends in '*' and begins the number, or equals it; its service is 0 or the
    // entry's, any service when the entry's is 0.
    static std::optional<std::size_t> RuleFor(
        const actions::ActionList& list, std::string_view number, int service);

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    const actions::ActionRule& rule() const { return m_rule; }

private:
    void refuse(DialogHost& host, int field, int messageId);

    actions::ActionRule m_rule;
    Kind m_kind;
    bool m_capi20;
    FileChooser m_chooseFile;
};

} // namespace dialogs
