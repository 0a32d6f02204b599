// The directory window (523), the entry editor (530) and the action dialogs (505, 510) as the Qt
// dialog host realises them from the resource libraries, on a private Xvfb: keys typed with
// xdotool reach the list as a user's do. Each dialog leaves a screenshot in both languages.

#include "actions/actionlist.h"
#include "base/fixedtext.h"
#include "callerdata/arealookup.h"
#include "callerdata/callerdirectory.h"
#include "callerdata/settings.h"
#include "dialogs/actionlistdialog.h"
#include "dialogs/actionruledialog.h"
#include "dialogs/callerdirectorywindow.h"
#include "dialogs/callerentrydialog.h"
#include "dialogs/directorywindowhost.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "reslib/resourcelibrary.h"
#include "support/scriptedmessagebox.h"
#include "support/tempdir.h"
#include "support/xvfbserver.h"
#include "ui/qtdialoghost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using dialogs::CallerDirectoryWindow;
using dialogs::CallerEntryDialog;
using namespace std::chrono_literals;

// A single gtest environment that owns the X server, the QApplication and both resource libraries
// for the whole run. The static members are how the fixtures reach them, and they are valid only
// between SetUp and TearDown.
class DialogEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        xvfb = std::make_unique<testsupport::XvfbServer>();
        // argc and argv are static because QApplication requires them to stay valid for as long as
        // the application exists.
        static int argc = 1;
        static char name[] = "test_dialogs_gui";
        static char* argv[] = { name, nullptr };
        application = std::make_unique<QApplication>(argc, argv);
        // Without this, closing the last dialog of one test would quit the application that every
        // later test still uses.
        QApplication::setQuitOnLastWindowClosed(false);
        // Both languages are loaded once here. Each test instance picks one of them through
        // DirectoryWindowGui::library().
        english = reslib::ResourceLibrary::load(reslib::Language::English, TARVOLIN_BIN_DIR).library;
        german = reslib::ResourceLibrary::load(reslib::Language::German, TARVOLIN_BIN_DIR).library;
        // Created up front so that every later grab().save() has a folder to write into; nothing
        // happens if the folder already exists.
        std::filesystem::create_directories(TARVOLIN_SCREENSHOT_DIR);
    }
    void TearDown() override
    {
        // The application is released before the X server it draws on, which is the reverse of the
        // order in SetUp.
        application.reset();
        xvfb.reset();
    }

    static inline std::unique_ptr<testsupport::XvfbServer> xvfb;
    static inline std::unique_ptr<QApplication> application;
    static inline std::unique_ptr<reslib::ResourceLibrary> english;
    static inline std::unique_ptr<reslib::ResourceLibrary> german;
};

// gtest takes ownership of the environment. The variable exists only so that registration happens
// during static initialisation, before any test runs.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new DialogEnvironment);

// Polls done() and, between checks, lets Qt handle pending events for up to 20 ms and then sleeps
// 5 ms. Dialogs therefore keep reacting to X input while a test waits. It returns false once the
// timeout has passed with done() still false; with the default 5 s that is at most about a
// thousand rounds.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // The deadline is tested only after done() fails, so a condition that already holds
        // returns true even with a zero timeout.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Runs xdotool to its end while the dialogs keep handling their events.
void xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    // A fatal assertion in a void helper returns only from the helper, not from the calling test.
    // The failure is still recorded, so the test is marked failed.
    ASSERT_TRUE(runUntil([&] { return tool.state() == QProcess::NotRunning; }, 10s));
    // xdotool's stderr is attached to the failure message so that a missing display or tool shows
    // why.
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // The keys go through the X server before the window sees them.
    QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// With a 30 ms delay between keystrokes, each character arrives as a separate key event, so "0201"
// takes about 120 ms and reaches the list's incremental search one key at a time.
void typeText(const QString& text)
{
    xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text });
}

// Repeats the key name `times` times in one xdotool call. For example, pressKey("BackSpace", 4)
// passes four key names and erases the four characters typed before.
void pressKey(const QString& key, int times = 1)
{
    QStringList arguments { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30") };
    for (int i = 0; i < times; ++i)
        arguments << key;
    xdotool(arguments);
}

// Pending events are handled first so the latest change is painted. The file is
// "<dir>/<id>-<language>.png", so id 530 in German gives "530-de.png". EXPECT rather than ASSERT
// lets the test go on if saving fails.
void screenshot(QWidget& window, int id, const char* language)
{
    QApplication::processEvents();
    const QString file
        = QStringLiteral(TARVOLIN_SCREENSHOT_DIR "/%1-%2.png").arg(id).arg(QLatin1String(language));
    EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
}

// Shows a dialog of `library` with its procedure and gives it the keyboard.
std::unique_ptr<ui::QtDialogHost> show(
    const reslib::ResourceLibrary& library, int id, dialogs::DialogProcedure& procedure)
{
    // This is null when the library has no template with that id; show() then returns nullptr,
    // which every test checks with ASSERT_TRUE.
    const reslib::DialogTemplate* dialog = library.dialog(id);
    if (!dialog)
        return nullptr;
    auto host = std::make_unique<ui::QtDialogHost>(*dialog, procedure, nullptr);
    host->initialise();
    host->show();
    host->activateWindow();
    // The result is ignored here. Tests that need the keyboard then wait separately for their own
    // control to take focus.
    runUntil([&] { return host->isActiveWindow(); });
    return host;
}

callerdata::CallerEntry entry(std::string_view number, std::string_view name)
{
    // Value-initialised so that every field not set below is zero.
    callerdata::CallerEntry e {};
    base::setFixedText(e.Number, number);
    base::setFixedText(e.Name, name);
    return e;
}

// Answers every nested dialog with Cancel, offers no file, and does nothing on dial or send. The
// window under test therefore never opens further windows during a test.
class Host final : public dialogs::DirectoryWindowHost {
public:
    int runDialog(int, dialogs::DialogProcedure&) override { return dialogs::DialogHost::Cancel; }
    std::optional<std::string> chooseFile(const std::string&, const std::vector<std::string>&) override
    {
        return std::nullopt;
    }
    void dial(const std::string&) override { }
    bool networkClient() const override { return false; }
    void sendEntryToServer(const callerdata::CallerEntry&) override { }
    bool capi20() const override { return true; }
    std::string callTimeText(std::uint32_t) const override { return {}; }
    void editActionFor(std::string_view, int) override { }
};

// Parameterised by language, so each test runs once against the English library and once against
// the German one.
class DirectoryWindowGui : public ::testing::TestWithParam<reslib::Language> {
protected:
    // Saves the global services and points message boxes and texts at this test's scripted box and
    // chosen library. Expected texts then come from the same library as the dialog. TearDown
    // restores the saved services, and forgetSelection keeps an earlier test's selection from
    // carrying into this one.
    void SetUp() override
    {
        m_saved = platform::services();
        platform::services().messageBox = &messageBox;
        platform::services().strings = &library();
        CallerDirectoryWindow::forgetSelection();
    }
    void TearDown() override { platform::services() = m_saved; }

    reslib::ResourceLibrary& library() const
    {
        return GetParam() == reslib::Language::English ? *DialogEnvironment::english
                                                       : *DialogEnvironment::german;
    }
    const char* language() const { return GetParam() == reslib::Language::English ? "en" : "de"; }

    // Returns "none" when no row is selected, which the failure messages print. Otherwise the row
    // is mapped through window.listing(), because rows follow the window's current order.
    std::string selectedNumber(const CallerDirectoryWindow& window, const ui::QtDialogHost& dialog) const
    {
        const int row = dialog.selectedItem(CallerDirectoryWindow::List);
        return row < 0 ? std::string("none") : std::string(window.listing().entry(row).number());
    }

    testsupport::ScriptedMessageBox messageBox;
    // Declared before settings, which is built from dir.path() and screen; members are initialised
    // in declaration order.
    testsupport::TempDir dir;
    platform::FixedScreen screen { 1280, 1024 };
    callerdata::Settings settings { dir.path(), screen };
    Host host;

private:
    platform::Services m_saved {};
};

// Starting in name order, typing "0201" switches to number order, where 0201123 sorts before
// 0201999 and is the first hit. "aben" skips "Abel" and lands on Abendroth (040123) in name order.
TEST_P(DirectoryWindowGui, TypingFindsTheEntryAndSwitchesTheOrder)
{
    // The name "C\xE4sar" holds its umlaut as the single Windows-1252 byte, which is what typing
    // "cä" must match below.
    for (const auto& e : { entry("0201999", "Zeppelin"), entry("0201123", "Yellow"), entry("0301555", "Abel"),
             entry("040123", "Abendroth"), entry("0891", "Berta"), entry("0221", "C\xE4sar") })
        ASSERT_GE(settings.directory().AddOrReplace(e), 0);
    settings.DirectorySortByName = 1;
    CallerDirectoryWindow window(
        settings, callerdata::AreaLookup::BuiltIn(), host, { { true, true, true }, {} });
    const auto dialog = show(library(), CallerDirectoryWindow::WideTemplateId, window);
    ASSERT_TRUE(dialog);
    auto* list = qobject_cast<QListView*>(dialog->control(CallerDirectoryWindow::List));
    ASSERT_TRUE(list);
    list->setFocus();
    ASSERT_TRUE(runUntil([&] { return list->hasFocus(); }));
    screenshot(*dialog, CallerDirectoryWindow::WideTemplateId, language());

    typeText(QStringLiteral("0201"));
    EXPECT_TRUE(runUntil([&] { return selectedNumber(window, *dialog) == "0201123"; }))
        << selectedNumber(window, *dialog);
    EXPECT_TRUE(dialog->checked(CallerDirectoryWindow::ByNumberButton));
    EXPECT_EQ(settings.DirectorySortByName, 0);

    // F3 goes to the next hit, and past the last one keeps it.
    pressKey(QStringLiteral("F3"));
    EXPECT_TRUE(runUntil([&] { return selectedNumber(window, *dialog) == "0201999"; }));
    // Two more F3 presses after the last hit must leave the selection on 0201999.
    pressKey(QStringLiteral("F3"), 2);
    EXPECT_EQ(selectedNumber(window, *dialog), "0201999");

    // A name switches back to the name order.
    pressKey(QStringLiteral("BackSpace"), 4);
    typeText(QStringLiteral("aben"));
    EXPECT_TRUE(runUntil([&] { return selectedNumber(window, *dialog) == "040123"; }));
    EXPECT_TRUE(dialog->checked(CallerDirectoryWindow::ByNameButton));
    EXPECT_EQ(settings.DirectorySortByName, 1);
    // Umlauts come through the keyboard as the Windows-1252 byte the directory holds.
    pressKey(QStringLiteral("BackSpace"), 4);
    typeText(QStringLiteral("cä"));
    EXPECT_TRUE(runUntil([&] { return selectedNumber(window, *dialog) == "0221"; }));
}

TEST_P(DirectoryWindowGui, DeletingTheOnlyEntryLeavesNothingToChange)
{
    ASSERT_GE(settings.directory().AddOrReplace(entry("0201123", "Only")), 0);
    CallerDirectoryWindow window(
        settings, callerdata::AreaLookup::BuiltIn(), host, { { true, false, false }, {} });
    const auto dialog = show(library(), CallerDirectoryWindow::NarrowTemplateId, window);
    ASSERT_TRUE(dialog);
    screenshot(*dialog, CallerDirectoryWindow::NarrowTemplateId, language());
    // Queued before the click, because the click runs the delete handler immediately and that
    // handler asks the message box there.
    messageBox.answerNext(platform::MessageAnswer::Yes);
    qobject_cast<QAbstractButton*>(dialog->control(CallerDirectoryWindow::DeleteButton))->click();
    // With the only entry gone, every button that acts on a selected entry must be disabled.
    EXPECT_TRUE(settings.directory().empty());
    for (int button : { CallerDirectoryWindow::ChangeButton, CallerDirectoryWindow::DeleteButton,
             CallerDirectoryWindow::DialButton })
        EXPECT_FALSE(dialog->control(button)->isEnabled()) << button;
}

TEST_P(DirectoryWindowGui, TheEditorRefusesANameInAnglesAndAServiceWithLetters)
{
    CallerEntryDialog editor(nullptr, settings, host);
    const auto dialog = show(library(), CallerEntryDialog::TemplateId, editor);
    ASSERT_TRUE(dialog);
    const auto typeInto = [&](int field, const QString& text) {
        dialog->control(field)->setFocus();
        ASSERT_TRUE(runUntil([&] { return dialog->control(field)->hasFocus(); }));
        typeText(text);
    };
    typeInto(CallerEntryDialog::NumberEdit, QStringLiteral("0201 123"));
    typeInto(CallerEntryDialog::NameEdit, QStringLiteral("<Caller>"));
    screenshot(*dialog, CallerEntryDialog::TemplateId, language());
    auto* ok = qobject_cast<QAbstractButton*>(dialog->control(dialogs::DialogHost::Ok));
    // The angle-bracketed name is refused first. The message must be NoNameId from this language's
    // library, the dialog must stay open and focus must return to the name field.
    ok->click();
    ASSERT_EQ(messageBox.shown().size(), 1u);
    EXPECT_EQ(messageBox.shown()[0].text, library().text(CallerEntryDialog::NoNameId));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->control(CallerEntryDialog::NameEdit)->hasFocus());

    // The name's text is selected: typing replaces it.
    typeText(QStringLiteral("Caller"));
    typeInto(CallerEntryDialog::ServiceEdit, QStringLiteral("1a"));
    // With the name fixed, the second refusal comes from the service "1a". The name field must
    // still read "Caller", showing that typing replaced the selected text.
    ok->click();
    ASSERT_EQ(messageBox.shown().size(), 2u);
    EXPECT_EQ(messageBox.shown()[1].text, library().text(CallerEntryDialog::InvalidServiceId));
    EXPECT_EQ(dialog->text(CallerEntryDialog::NameEdit), "Caller");
    EXPECT_TRUE(dialog->control(CallerEntryDialog::ServiceEdit)->hasFocus());
}

TEST_P(DirectoryWindowGui, ActionDialogs)
{
    actions::ActionList list;
    // Four rules with special patterns plus the user rule below give the five list items expected
    // at the list check.
    for (const char* special : { "<other calls>", "<unknown>", "<?? ISDN>", "<rejected>" }) {
        actions::ActionRule rule;
        rule.setPattern(special);
        list.rules.push_back(rule);
    }
    actions::ActionRule mine;
    // The part after "->" is what the rule dialog must show in its CalledEdit field, "25".
    mine.setPattern("0401*->25");
    mine.setCommand("aplay $R.wav");
    mine.Service = 1;
    list.rules.push_back(mine);
    dialogs::ActionListDialog listDialog(
        list, [](const actions::ActionRule&, dialogs::ActionListDialog::RuleKind) { return std::nullopt; });
    const auto shownList = show(library(), dialogs::ActionListDialog::TemplateId, listDialog);
    ASSERT_TRUE(shownList);
    EXPECT_EQ(shownList->itemCount(dialogs::ActionListDialog::List), 5);
    screenshot(*shownList, dialogs::ActionListDialog::TemplateId, language());

    dialogs::ActionRuleDialog ruleDialog(mine, dialogs::ActionRuleDialog::Kind::User, true, {});
    const auto shownRule = show(library(), dialogs::ActionRuleDialog::TemplateId, ruleDialog);
    ASSERT_TRUE(shownRule);
    EXPECT_EQ(shownRule->text(dialogs::ActionRuleDialog::CalledEdit), "25");
    screenshot(*shownRule, dialogs::ActionRuleDialog::TemplateId, language());
}

// The window over a hundred thousand callers draws only what it shows; the search still runs
// through all of them.
TEST_P(DirectoryWindowGui, AHundredThousandCallers)
{
    constexpr int callers = 100000;
    for (int i = 0; i < callers; ++i) {
        // The numbers are "0" followed by 2000000 + 7i. For the last caller, i = 99999 gives
        // 2000000 + 699993 = 2699993, so "02699993" is the entry the search must select.
        callerdata::CallerEntry e
            = entry("0" + std::to_string(2000000 + i * 7), "Caller " + std::to_string(i));
        base::setFixedText(e.Notes, "note");
        settings.directory().Append(e);
    }
    settings.directory().SortByNumber();
    CallerDirectoryWindow window(
        settings, callerdata::AreaLookup::BuiltIn(), host, { { true, true, true }, {} });
    const auto dialog = show(library(), CallerDirectoryWindow::WideTemplateId, window);
    ASSERT_TRUE(dialog);
    // All 100000 rows must be counted as items, even though only the visible ones are drawn.
    EXPECT_EQ(dialog->itemCount(CallerDirectoryWindow::List), callers);
    auto* list = dialog->control(CallerDirectoryWindow::List);
    list->setFocus();
    ASSERT_TRUE(runUntil([&] { return list->hasFocus(); }));
    // Typing a name switches to name order, as in the first test, and the search must run to
    // "Caller 99999" among all entries.
    typeText(QStringLiteral("caller 99999"));
    EXPECT_TRUE(runUntil([&] { return selectedNumber(window, *dialog) == "02699993"; }))
        << selectedNumber(window, *dialog);
    QApplication::processEvents();
    const QString file
        = QStringLiteral(TARVOLIN_SCREENSHOT_DIR "/directory-100000-%1.png").arg(QLatin1String(language()));
    EXPECT_TRUE(dialog->grab().save(file));
}

// The name generator gives the instances readable suffixes, English and German, instead of the
// parameter indices 0 and 1.
INSTANTIATE_TEST_SUITE_P(Languages, DirectoryWindowGui,
    ::testing::Values(reslib::Language::English, reslib::Language::German),
    [](const ::testing::TestParamInfo<reslib::Language>& param) {
        return std::string(param.param == reslib::Language::English ? "English" : "German");
    });

} // namespace
