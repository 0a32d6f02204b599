/*
 * Connects the caller directory and action list commands to the main window and serves the
 * directory window as its host. The constructor registers handlers for the whole-list and
 * action-list commands, and the destructor removes them. Every dialog runs through the main
 * window's runDialog. Rule edits work on a copy of the action list, which is handed to
 * CallActions::replace only after the user confirms. Dialling posts a Dial command that carries
 * its own copy of the number.
 */
#include "mainwindow/directorycommands.h"

#include "actions/callactions.h"
#include "callerdata/settings.h"
#include "dialogs/actionlistdialog.h"
#include "dialogs/actionruledialog.h"
#include "dialogs/callerdirectorywindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowview.h"
#include "mainwindow/timeformat.h"
#include "monitor/commandids.h"
#include "net/networkpeer.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/stringtable.h"

namespace mainwindow {

namespace {

constexpr int CallTimeFormatId = 2267; // "%d.%m.%y at %H:%M Uhr"

} // namespace

DirectoryCommands::DirectoryCommands(MainWindow& window, MainWindowView& view, callerdata::Settings& settings,
    const callerdata::AreaLookup& areas, actions::CallActions& actions, net::NetworkPeer& network,
    Screen screen)
    : m_window(window)
    , m_view(view)
    , m_settings(settings)
    , m_areas(areas)
    , m_actions(actions)
    , m_network(network)
    , m_screen(screen)
{
    // The handlers capture this. Only the destructor's removal of both handlers keeps the window
    // from calling into a destroyed object.
    m_window.setCommandHandler(command::WholeList, [this](const Command&) { openDirectory(); });
    m_window.setCommandHandler(command::ActionList, [this](const Command&) { editActionList(); });
}

DirectoryCommands::~DirectoryCommands()
{
    m_window.setCommandHandler(command::WholeList, nullptr);
    m_window.setCommandHandler(command::ActionList, nullptr);
}

void DirectoryCommands::openDirectory()
{
    dialogs::CallerDirectoryWindow::Options options;
    options.layout = { m_screen.largeLayout, m_screen.wideScreen, m_settings.AreaCodeInParentheses != 0 };
    // The selection may be negative or past the end of the list; only a valid index supplies a
    // hint, the selected line's caller number.
    const int line = m_view.listSelection();
    if (line >= 0 && static_cast<std::size_t>(line) < m_window.callList().count())
        options.hint = m_window.callList().at(static_cast<std::size_t>(line)).callerNumber();
    dialogs::CallerDirectoryWindow window(m_settings, m_areas, *this, std::move(options));
    runDialog(dialogs::CallerDirectoryWindow::TemplateFor(m_screen.wideScreen), window);
    // Posted after the modal window returns, so the list's names are refreshed from the directory
    // as it now stands.
    m_window.post(command::RefreshNames);
}

// Returns nullopt when the dialog ends with anything but Ok; the rule passed in is never modified.
// The dialog gets the CAPI 2.0 flag from the window's control and chooses files through
// chooseFile.
std::optional<actions::ActionRule> DirectoryCommands::editRule(const actions::ActionRule& rule, bool special)
{
    dialogs::ActionRuleDialog dialog(rule,
        special ? dialogs::ActionRuleDialog::Kind::Special : dialogs::ActionRuleDialog::Kind::User, capi20(),
        [this](const std::string& title, const std::vector<std::string>& filters) {
            return chooseFile(title, filters);
        });
    if (runDialog(dialogs::ActionRuleDialog::TemplateId, dialog) != dialogs::DialogHost::Ok)
        return std::nullopt;
    return dialog.rule();
}

void DirectoryCommands::editActionList()
{
    // The dialog works on a copy of the current list, so a cancelled dialog leaves the program's
    // list untouched. Confirming replaces the whole list at once.
    dialogs::ActionListDialog dialog(
        m_actions.list(), [this](const actions::ActionRule& rule, dialogs::ActionListDialog::RuleKind kind) {
            return editRule(rule, kind == dialogs::ActionListDialog::RuleKind::Special);
        });
    if (runDialog(dialogs::ActionListDialog::TemplateId, dialog) != dialogs::DialogHost::Ok)
        return;
    m_actions.replace(dialog.list());
}

void DirectoryCommands::editActionFor(std::string_view number, int service)
{
    actions::ActionList list = m_actions.list();
    // An existing rule for this number and service is edited in place. Otherwise a new rule is
    // started with the number as its pattern, and a negative service is clamped to 0 before the
    // unsigned conversion.
    const std::optional<std::size_t> index = dialogs::ActionRuleDialog::RuleFor(list, number, service);
    actions::ActionRule rule;
    if (index) {
        rule = list.rules[*index];
    } else {
        rule.setPattern(number);
        rule.Service = static_cast<std::uint32_t>(std::max(service, 0));
    }
    const std::optional<actions::ActionRule> edited = editRule(rule, false);
    if (!edited)
        return;
    // An edited existing rule keeps its position in the list; a new rule is appended at the end.
    if (index)
        list.rules[*index] = *edited;
    else
        list.rules.push_back(*edited);
    m_actions.replace(std::move(list));
}

int DirectoryCommands::runDialog(int id, dialogs::DialogProcedure& procedure)
{
    return m_window.runDialog(id, procedure);
}

std::optional<std::string> DirectoryCommands::chooseFile(
    const std::string& title, const std::vector<std::string>& filters)
{
    const std::optional<MainWindowView::ChosenFile> file = m_view.chooseFileToOpen(title, filters);
    if (!file)
        return std::nullopt;
    // Only the path is passed on; the display name of the chosen file is dropped.
    return file->path.string();
}

void DirectoryCommands::dial(const std::string& number)
{
    // The command carries a copy of the number as its value, with an lParam of 0.
    m_window.post(Command { command::Dial, 0, number });
}

bool DirectoryCommands::networkClient() const
{
    return m_window.networkRole() == net::NetworkRole::Client;
}

void DirectoryCommands::sendEntryToServer(const callerdata::CallerEntry& entry)
{
    m_network.sendEntryToServer(entry);
}

bool DirectoryCommands::capi20() const
{
    return m_window.control().capi20();
}

// Uses the same string-table format id as the previous-call time in the status bar, applied to the
// local time of the given value.
std::string DirectoryCommands::callTimeText(std::uint32_t time) const
{
    const platform::Services& services = platform::services();
    return formatTime(services.strings->text(CallTimeFormatId), services.clock->localTime(time));
}

} // namespace mainwindow
