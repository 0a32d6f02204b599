// The action list dialog (505) and its rule dialog (510) against fake hosts built from the
// English templates, and the list they leave written to Tarvolin.Act.

#include "actions/actionlistfile.h"
#include "dialogs/actionlistdialog.h"
#include "dialogs/actionruledialog.h"
#include "support/scopedservices.h"
#include "unit/mainwindow/fakedialoghost.h"
#include "unit/mainwindow/mainwindowfixture.h"

#include <gtest/gtest.h>

using dialogs::ActionListDialog;
using dialogs::ActionRuleDialog;
using dialogs::DialogHost;
using monitortest::FakeDialogHost;

namespace {

// Builds a rule from a pattern and a command; Service defaults to 0.
actions::ActionRule rule(std::string_view pattern, std::string_view command, std::uint32_t service = 0)
{
    actions::ActionRule r;
    r.setPattern(pattern);
    r.setCommand(command);
    r.Service = service;
    return r;
}

// The four special rules have angle-bracket patterns and no command, and take indexes 0 to 3. User
// rules added afterward therefore start at index 4.
actions::ActionList listWithSpecials()
{
    actions::ActionList list;
    for (const char* special : { "<other calls>", "<unknown>", "<?? ISDN>", "<rejected>" })
        list.rules.push_back(rule(special, ""));
    return list;
}

// The template must exist in the English resources, since the lookup's result is dereferenced
// without a check.
const reslib::DialogTemplate& dialog(int id)
{
    return *monitortest::englishResources().dialog(id);
}

TEST(ActionRuleDialogTest, TheNumbersMakeThePatternAndTheChoiceTheCommand)
{
    struct Case {
        const char* caller;
        const char* called;
        const char* service;
        int choice;
        const char* command;
        const char* pattern;
        std::uint32_t serviceValue;
        std::uint32_t addService;
        const char* storedCommand;
    };
    // Each row types caller, called and service text, picks a choice and a command, then expects
    // the stored rule. Caller and called are joined by "->" when a called number is given, and
    // "(0201) 12-34" keeps only its digits. The service "1/2" splits into Service 1 and AddService
    // 2, while "0/2" sets neither. The Nothing choice stores "*", Dial puts "?" before the number,
    // and a program command loses its leading spaces.
    const Case cases[] = {
        { "0401*", "25", "7", ActionRuleDialog::ProgramButton, "  play.wav", "0401*->25", 7, 0, "play.wav" },
        { "", "5", "", ActionRuleDialog::NothingButton, "", "->5", 0, 0, "*" },
        { "(0201) 12-34", "", "1/2", ActionRuleDialog::DialButton, "0815", "02011234", 1, 2, "?0815" },
        { "0201", "", "0/2", ActionRuleDialog::ProgramButton, "x $R", "0201", 0, 0, "x $R" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caller) + "->" + c.called);
        testsupport::ScopedServices services;
        ActionRuleDialog procedure(actions::ActionRule {}, ActionRuleDialog::Kind::User, false, {});
        FakeDialogHost host(dialog(ActionRuleDialog::TemplateId), procedure);
        host.setText(ActionRuleDialog::CallerEdit, c.caller);
        host.setText(ActionRuleDialog::CalledEdit, c.called);
        host.setText(ActionRuleDialog::ServiceEdit, c.service);
        host.setText(ActionRuleDialog::CommandEdit, c.command);
        host.click(c.choice);
        host.click(DialogHost::Ok);
        // Valid input closes the dialog with OK.
        ASSERT_EQ(host.result(), DialogHost::Ok);
        EXPECT_EQ(procedure.rule().pattern(), c.pattern);
        EXPECT_EQ(procedure.rule().Service, c.serviceValue);
        EXPECT_EQ(procedure.rule().AddService, c.addService);
        EXPECT_EQ(procedure.rule().command(), c.storedCommand);

        // Shown again, the rule reads as it was typed (cleaned).
        ActionRuleDialog again(procedure.rule(), ActionRuleDialog::Kind::User, false, {});
        // Reopened with the stored rule, the dialog must check the same choice and give back an
        // equal rule on OK.
        FakeDialogHost shown(dialog(ActionRuleDialog::TemplateId), again);
        EXPECT_TRUE(shown.checked(c.choice));
        shown.click(DialogHost::Ok);
        EXPECT_EQ(again.rule(), procedure.rule());
    }
}

TEST(ActionRuleDialogTest, WrongInputIsToldAndSpecialRulesKeepTheirPattern)
{
    struct Case {
        const char* caller;
        const char* called;
        const char* service;
        int message;
        int field;
    };
    // The refused inputs are: both numbers empty or blank, a caller starting with "<", a star
    // inside the called number, a service with a letter, and a 13-digit caller with a 10-digit
    // called number. Each has its own message and field to focus.
    const Case cases[] = {
        { "", " ", "", ActionRuleDialog::NoNumberId, ActionRuleDialog::CallerEdit },
        { "<x", "", "", 2206, ActionRuleDialog::CallerEdit },
        { "0201", "2*5", "", 2207, ActionRuleDialog::CalledEdit },
        { "0201", "", "1a", ActionRuleDialog::InvalidServiceId, ActionRuleDialog::ServiceEdit },
        { "0123456789012", "0123456789", "", ActionRuleDialog::NoNumberId, ActionRuleDialog::CallerEdit },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        testsupport::ScopedServices services;
        ActionRuleDialog procedure(rule("0401", "old"), ActionRuleDialog::Kind::User, true, {});
        FakeDialogHost host(dialog(ActionRuleDialog::TemplateId), procedure);
        host.setText(ActionRuleDialog::CallerEdit, c.caller);
        host.setText(ActionRuleDialog::CalledEdit, c.called);
        host.setText(ActionRuleDialog::ServiceEdit, c.service);
        host.click(DialogHost::Ok);
        // A refused OK leaves the dialog open, with no result.
        EXPECT_FALSE(host.result());
        ASSERT_EQ(services.messageBox.shown().size(), 1u);
        // With no strings set up, the message box shows the message id after "#".
        EXPECT_EQ(services.messageBox.shown()[0].text, "#" + std::to_string(c.message));
        EXPECT_EQ(host.focus(), c.field);
        // The rule the dialog was given stays as it was.
        EXPECT_EQ(procedure.rule(), rule("0401", "old"));
    }

    testsupport::ScopedServices services;
    // A special rule shows its pattern in a disabled caller field, so OK can change only its
    // command.
    ActionRuleDialog special(rule("<unknown>", "", 0), ActionRuleDialog::Kind::Special, true, {});
    FakeDialogHost host(dialog(ActionRuleDialog::TemplateId), special);
    EXPECT_EQ(host.text(ActionRuleDialog::CallerEdit), "<unknown>");
    EXPECT_FALSE(host.enabled(ActionRuleDialog::CallerEdit));
    host.setText(ActionRuleDialog::CommandEdit, "ring.wav");
    host.click(DialogHost::Ok);
    EXPECT_EQ(special.rule(), rule("<unknown>", "ring.wav"));
}

TEST(ActionRuleDialogTest, TheRuleOfAnEntryIsTheFirstWhoseCallerPartTakesItsNumber)
{
    // The list now holds: 4 "0401*->25", 5 "0201" with service 7, 6 "02*" with service 1, and 7
    // "0201" with service 0.
    actions::ActionList list = listWithSpecials();
    list.rules.push_back(rule("0401*->25", "a"));
    list.rules.push_back(rule("0201", "b", 7));
    list.rules.push_back(rule("02*", "c", 1));
    list.rules.push_back(rule("0201", "d"));
    struct Case {
        const char* number;
        int service;
        std::optional<std::size_t> rule;
    };
    // Only the caller part before "->" is compared, so "040123" takes rule 4. For "0201", service
    // 0 takes the first match, rule 5, and service 7 also takes rule 5. Service 1 skips rule 5
    // (service 7) and takes rule 6. Service 2 skips both and takes rule 7, whose service 0 accepts
    // any. No rule covers "0301", and "<unknown>" gets none.
    const Case cases[] = {
        { "040123", 0, 4 },
        { "0201", 0, 5 },
        { "0201", 7, 5 },
        { "0201", 1, 6 },
        { "0201", 2, 7 },
        { "0301", 0, std::nullopt },
        { "<unknown>", 0, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionRuleDialog::RuleFor(list, c.number, c.service), c.rule)
            << c.number << "/" << c.service;
}

TEST(ActionListDialogTest, RulesAreAddedChangedAndDeletedAndTheSpecialOnesStay)
{
    testsupport::ScopedServices services;
    actions::ActionList list = listWithSpecials();
    list.rules.push_back(rule("0401*", "A"));
    std::vector<std::pair<std::string, ActionListDialog::RuleKind>> edited;
    std::optional<actions::ActionRule> answer;
    // The editor callback records the pattern and kind it is asked to edit. It returns whatever
    // answer holds: a rule for OK, or nothing for cancel.
    ActionListDialog procedure(list, [&](const actions::ActionRule& r, ActionListDialog::RuleKind kind) {
        edited.emplace_back(std::string(r.pattern()), kind);
        return answer;
    });
    FakeDialogHost host(dialog(ActionListDialog::TemplateId), procedure);
    const int rules = ActionListDialog::List;
    // The list shows the four specials plus the user rule, each line being the text Line() makes
    // of its rule.
    EXPECT_EQ(host.itemCount(rules), 5);
    EXPECT_EQ(host.items(rules)[4], ActionListDialog::Line(rule("0401*", "A")));

    // A special rule can be changed, not deleted.
    host.choose(rules, 1);
    // Index 1 is the special "<unknown>" rule.
    EXPECT_FALSE(host.enabled(ActionListDialog::DeleteButton));
    answer = rule("<unknown>", "who.wav");
    host.click(ActionListDialog::ChangeButton);
    EXPECT_EQ(edited.back(), std::pair(std::string("<unknown>"), ActionListDialog::RuleKind::Special));

    answer = rule("040123", "B");
    // A new rule is edited from an empty pattern as a user rule, then appended and selected at
    // index 5.
    host.click(ActionListDialog::NewButton);
    EXPECT_EQ(edited.back(), std::pair(std::string(), ActionListDialog::RuleKind::User));
    EXPECT_EQ(host.selectedItem(rules), 5);
    // A cancelled edit changes nothing.
    answer.reset();
    // Double-clicking opens the line for change. The empty answer leaves it as it was.
    host.doubleClick(rules, 5);

    host.choose(rules, 4);
    EXPECT_TRUE(host.enabled(ActionListDialog::DeleteButton));
    // Deleting asks for confirmation. The next message box is answered Yes, so index 4 is removed.
    services.messageBox.answerNext(platform::MessageAnswer::Yes);
    host.click(ActionListDialog::DeleteButton);
    host.click(DialogHost::Ok);
    EXPECT_EQ(host.result(), DialogHost::Ok);

    actions::ActionList expected = listWithSpecials();
    expected.rules[1] = rule("<unknown>", "who.wav");
    expected.rules.push_back(rule("040123", "B"));
    // The result keeps all four specials, the changed "<unknown>" command and the new rule, while
    // "0401*" is gone. Written to file text and read back, the list compares equal.
    EXPECT_EQ(procedure.list(), expected);
    // What the file keeps of it reads back the same.
    EXPECT_EQ(actions::ActionListFile::Read(actions::ActionListFile::Write(procedure.list())).list, expected);
}

} // namespace
