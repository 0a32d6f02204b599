/*
 * Edits one action rule. A rule's pattern is a caller number, optionally followed by "->" and a
 * called number, with a trailing '*' acting as a prefix wildcard. Its service is shown as
 * "Service" or "Service/AddService". Its command carries a one-character prefix: '?' for dial and
 * '*' for nothing. init() splits these into the fields and radio buttons, and accept() checks them
 * and joins them back into m_rule. For special rules, only the command can be changed. RuleFor
 * applies the same pattern rules to find the user rule that matches a call.
 */
#include "dialogs/actionruledialog.h"

#include "base/numberscanner.h"
#include "base/textformat.h"
#include "dialout/dialnumbercheck.h"
#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <algorithm>

namespace dialogs {

namespace {

constexpr int InfoCaptionId = 101;
constexpr int SoundFilterId = 4109;
constexpr int AllFilesId = 4101;
// Separates the caller part of a pattern from the called part.
constexpr std::string_view CalledMark = "->";

std::string text(int id)
{
    return platform::services().strings->text(id);
}

} // namespace

ActionRuleDialog::ActionRuleDialog(actions::ActionRule rule, Kind kind, bool capi20, FileChooser chooseFile)
    : m_rule(rule)
    , m_kind(kind)
    , m_capi20(capi20)
    , m_chooseFile(std::move(chooseFile))
{
}

// Returns the index of the first user rule, after the special ones, whose caller part and service
// both match; otherwise it returns nullopt.
std::optional<std::size_t> ActionRuleDialog::RuleFor(
    const actions::ActionList& list, std::string_view number, int service)
{
    for (std::size_t i = actions::ActionList::SpecialCount; i < list.rules.size(); ++i) {
        const actions::ActionRule& rule = list.rules[i];
        const std::string_view caller = rule.pattern().substr(0, rule.pattern().find(CalledMark));
        // A caller part ending in '*' matches any number that starts with the text before it, so
        // "0301*" matches "03012345". An empty caller part, as in "->12", matches only an empty
        // number.
        const bool numberMatches = !caller.empty() && caller.back() == '*'
            ? number.starts_with(caller.substr(0, caller.size() - 1))
            : caller == number;
        // A service of 0 on either the call or the rule matches every service; otherwise the two
        // must be equal.
        const bool serviceMatches
            = service == 0 || rule.Service == 0 || rule.Service == static_cast<std::uint32_t>(service);
        if (numberMatches && serviceMatches)
            return i;
    }
    return std::nullopt;
}

void ActionRuleDialog::init(DialogHost& host)
{
    const std::string_view pattern = m_rule.pattern();
    const std::size_t mark = pattern.find(CalledMark);
    host.setTextLimit(CallerEdit, actions::ActionRule::MaxPattern);
    host.setTextLimit(CalledEdit, actions::ActionRule::MaxPattern);
    host.setTextLimit(ServiceEdit, 5);
    host.setTextLimit(CommandEdit, actions::ActionRule::MaxCommand);
    // Special rules, and patterns without "->", show the whole pattern in the caller field.
    if (m_kind == Kind::Special || mark == std::string_view::npos) {
        host.setText(CallerEdit, std::string(pattern));
    } else {
        host.setText(CallerEdit, std::string(pattern.substr(0, mark)));
        host.setText(CalledEdit, std::string(pattern.substr(mark + CalledMark.size())));
    }
    // The added service is shown after a slash only when it is nonzero and the driver is not CAPI
    // 2.0; for example, Service 7 and AddService 1 show as "7/1".
    std::string service = std::to_string(m_rule.Service);
    if (m_rule.AddService != 0 && !m_capi20)
        service += "/" + std::to_string(m_rule.AddService);
    host.setText(ServiceEdit, service);
    if (m_kind == Kind::Special) {
        for (int field : { CallerEdit, CalledEdit, ServiceEdit })
            host.setEnabled(field, false);
    }

    const std::string_view command = m_rule.command();
    // The command's first character chooses the radio button and is hidden from the edit field;
    // any other command counts as a program.
    const bool dial = command.starts_with('?');
    const bool nothing = command.starts_with('*');
    host.setChecked(DialButton, dial);
    host.setChecked(NothingButton, nothing);
    host.setChecked(ProgramButton, !dial && !nothing);
    host.setText(CommandEdit, std::string(dial || nothing ? command.substr(1) : command));
}

void ActionRuleDialog::command(DialogHost& host, int control, Notification notification)
{
    if (notification == Notification::Clicked && control == SearchButton) {
        const std::vector<std::string> filters = { text(SoundFilterId) + " (*.wav)", text(AllFilesId) };
        if (const std::optional<std::string> file
            = m_chooseFile ? m_chooseFile(std::string(), filters) : std::nullopt) {
            host.setText(CommandEdit, *file);
            host.setChecked(ProgramButton, true);
            host.setChecked(DialButton, false);
            host.setChecked(NothingButton, false);
        }
        return;
    }
    if (notification == Notification::Clicked && control == InfoButton) {
        platform::services().messageBox->show(text(NoNumberId) + text(ExampleId), text(InfoCaptionId),
            platform::MessageIcon::Information, platform::MessageButtons::Ok);
        return;
    }
    DialogProcedure::command(host, control, notification);
}

// Shows the message as an input error and puts the focus on the faulty field.
void ActionRuleDialog::refuse(DialogHost& host, int field, int messageId)
{
    platform::services().messageBox->show(text(messageId), text(InputErrorCaptionId),
        platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
    host.setFocus(field);
}

bool ActionRuleDialog::accept(DialogHost& host)
{
    actions::ActionRule rule = m_rule;
    if (m_kind == Kind::User) {
        // numbers[0] is the caller and numbers[1] is the called number. A field holding only
        // spaces stays empty instead of being checked.
        std::string numbers[2];
        const int fields[2] = { CallerEdit, CalledEdit };
        for (int i = 0; i < 2; ++i) {
            const std::string typed = host.text(fields[i]);
            if (typed.find_first_not_of(' ') == std::string::npos)
                continue;
            const dialout::DialNumberCheck::Result checked = dialout::DialNumberCheck::Check(typed);
            if (!checked.ok()) {
                const int message = checked.messageId();
                // A failed check without its own message is reported as an empty number.
                refuse(host, fields[i], message != 0 ? message : dialout::DialNumberCheck::EmptyNumberId);
                return false;
            }
            numbers[i] = checked.number;
        }
        // At least one of the two numbers is needed. A called number alone gives a pattern such as
        // "->12".
        if (numbers[0].empty() && numbers[1].empty()) {
            refuse(host, CallerEdit, NoNumberId);
            return false;
        }
        const std::string pattern
            = numbers[1].empty() ? numbers[0] : numbers[0] + std::string(CalledMark) + numbers[1];
        // A pattern cut to fit would take other calls than the ones typed.
        if (pattern.size() > actions::ActionRule::MaxPattern) {
            refuse(host, CallerEdit, NoNumberId);
            return false;
        }
        const std::string service = host.text(ServiceEdit);
        // Only digits and slashes are allowed, so text such as "7a" is refused before it is
        // scanned.
        if (!std::all_of(
                service.begin(), service.end(), [](char c) { return (c >= '0' && c <= '9') || c == '/'; })) {
            refuse(host, ServiceEdit, InvalidServiceId);
            return false;
        }
        const std::size_t slash = service.find('/');
        rule.setPattern(pattern);
        // Where no number is found before the slash, the service becomes 0.
        rule.Service = base::NumberScanner::first(std::string_view(service).substr(0, slash)).value_or(0);
        rule.AddService = 0;
        // The added service is read only for a nonzero service outside CAPI 2.0, matching how
        // init() shows it; otherwise it stays 0.
        if (rule.Service != 0 && slash != std::string::npos && !m_capi20)
            rule.AddService
                = base::NumberScanner::first(std::string_view(service).substr(slash + 1)).value_or(0);
    }
    const std::string typed = host.text(CommandEdit);
    // Leading spaces are dropped; text made only of spaces becomes empty, because the npos
    // position is clamped to the text's size.
    const std::string_view command
        = std::string_view(typed).substr(std::min(typed.find_first_not_of(' '), typed.size()));
    // Dial prefixes the command with '?'. Nothing stores "*" alone and discards the typed text.
    // Program stores the text as it is.
    if (host.checked(DialButton))
        rule.setCommand("?" + std::string(command));
    else if (host.checked(NothingButton))
        rule.setCommand("*");
    else
        rule.setCommand(command);
    // m_rule changes only when every check has passed, so a refused input leaves the rule as it
    // was.
    m_rule = rule;
    return true;
}

} // namespace dialogs
