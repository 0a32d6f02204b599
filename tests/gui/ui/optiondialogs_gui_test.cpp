// The option dialogs realised from the resource libraries' templates on a private X display, in
// English and German: every control of a template is a widget inside its dialog, the values the
// procedure fills in are what the widgets show, and a confirmed dialog hands the widgets' values
// back. A picture of each dialog goes to dialog-screenshots/ in the build directory.

#include "base/fixedtext.h"
#include "callerdata/msnentry.h"
#include "callerdata/settings.h"
#include "dialogs/cdprogressdialog.h"
#include "dialogs/cdresultdialog.h"
#include "dialogs/cdselectiondialog.h"
#include "dialogs/cdsettingsdialog.h"
#include "dialogs/ddeoptionsdialog.h"
#include "dialogs/dialsettingsdialog.h"
#include "dialogs/doubleclickdialog.h"
#include "dialogs/eazmaskdialog.h"
#include "dialogs/generaloptionsdialog.h"
#include "dialogs/lessgeneraloptionsdialog.h"
#include "dialogs/listoptionsdialog.h"
#include "dialogs/liststylechooser.h"
#include "dialogs/noteoptionsdialog.h"
#include "dialogs/numberviewdialog.h"
#include "dialogs/ownnumberdialog.h"
#include "dialogs/ownnumbersdialog.h"
#include "dialogs/recordingdialog.h"
#include "dialogs/rejectoptionsdialog.h"
#include "dialogs/specialconfigurationdialog.h"
#include "dialogs/timedrejectdialog.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "reslib/resourcelibrary.h"
#include "support/qtapplicationenvironment.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "ui/qtdialoghost.h"
#include "ui/windows1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A writable array with static storage, so the name outlives the application environment it is
// handed to.
char programName[] = "test_optiondialogs_gui";
// Registered during static initialisation. GoogleTest takes ownership of the environment and sets
// it up before any test runs; the pointer is kept only so that the registration can happen at
// namespace scope.
const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new testsupport::QtApplicationEnvironment(programName));

using testsupport::settle;

// A list-style chooser that declines every font and colour choice, so no chooser ever opens during
// a test.
struct NoChooser final : dialogs::ListStyleChooser {
    std::optional<callerdata::LogFont> chooseFont(const callerdata::LogFont&) override
    {
        return std::nullopt;
    }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return std::nullopt; }
};

// The windows of the directory lookup do nothing here.
struct NoCdActions final : dialogs::CdResultDialog::Actions,
                           dialogs::CdSelectionDialog::Actions,
                           dialogs::CdSettingsDialog::Actions {
    void copyText(const std::string&) override { }
    void assignName(const std::string&, const std::string&, const std::string&) override { }
    void copyEntry(std::size_t) override { }
    void assignEntry(std::size_t) override { }
    std::optional<std::string> chooseProgram() override { return std::nullopt; }
    // Returns a fixed status text and reports every program as present; the other actions do
    // nothing.
    std::string installationStatus(const std::string&, bool) override { return "D-Info '97"; }
    bool programExists(const std::string&) override { return true; }
    void startNow(const dialogs::CdSettingsDialog::Values&) override { }
    void warnNoProgram() override { }
};

// A language paired with the suffix used in the screenshot file names and the test names.
struct Language {
    reslib::Language language;
    const char* suffix;
};

class OptionDialogsGui : public ::testing::TestWithParam<Language> {
protected:
    // The loading happens in the constructor, where fatal assertions cannot be used, so a missing
    // library throws and fails the test.
    OptionDialogsGui()
    {
        resources = reslib::ResourceLibrary::load(GetParam().language, TARVOLIN_BIN_DIR).library;
        if (!resources)
            throw std::runtime_error("the resource libraries are not in the build's bin directory");
        // Dialog texts are now taken from the library loaded for this test's language.
        platform::services().strings = resources.get();
        settings = std::make_unique<callerdata::Settings>(dir.path(), screen);
        // German selects 0 and every other language selects 1.
        settings->Language = GetParam().language == reslib::Language::German ? 0 : 1;
        base::setFixedText(settings->UnknownNumberText, "<unknown>");
        base::setFixedText(settings->UnknownNameText, "<unknown>");
        base::setFixedText(settings->DdeClientServer, "Notizen");
        base::setFixedText(settings->DoubleClickProgram, "xdg-open tel:$R");
        // Under this mode, the double-click dialog is expected to enable the program edit and
        // disable the search button, as checked further down.
        settings->DoubleClickMode = 1;
        // The names are Windows-1252 bytes: 0xFC appears in the widgets as U+00FC, which the
        // own-numbers list check relies on.
        for (const auto& [number, name] : { std::pair { "5", "Fax" }, std::pair { "4711", "B\xFCro" } }) {
            callerdata::MsnEntry entry = callerdata::MsnEntry::Cleared();
            base::setFixedText(entry.Number, number);
            base::setFixedText(entry.ShortName, name);
            settings->msnEntries().Add(&entry);
        }
    }

    // The dialog `id` realised with `procedure`: checked, pictured, then used by `use` (which may
    // press OK or Cancel) and closed.
    void realise(
        int id, dialogs::DialogProcedure& procedure, const std::function<void(ui::QtDialogHost&)>& use)
    {
        SCOPED_TRACE(id);
        const reslib::DialogTemplate* dialog = resources->dialog(id);
        ASSERT_NE(dialog, nullptr);
        // The host builds the widgets from the template and initialise lets the procedure fill in
        // its values. After show, settle lets Qt lay out and paint before any geometry is
        // measured.
        ui::QtDialogHost host(*dialog, procedure, nullptr);
        host.initialise();
        host.show();
        settle();
        // A widget's geometry is relative to its parent, so the bounds check uses the host's own
        // rectangle placed at the origin.
        const QRect inside(QPoint(0, 0), host.size());
        for (const reslib::ControlTemplate& control : reslib::controls(*dialog)) {
            // Controls without an id cannot be looked up, so they are not checked.
            if (control.id == reslib::kNoControlId)
                continue;
            QWidget* widget = host.control(control.id);
            ASSERT_NE(widget, nullptr) << control.id;
            EXPECT_TRUE(inside.contains(widget->geometry())) << control.id;
        }
        // Every text can be read in full: check boxes and buttons are wide enough for theirs, and
        // labels (which wrap) high enough.
        for (QWidget* child : host.findChildren<QWidget*>()) {
            // A button is wide enough when its size hint fits its width. A wrapping label is high
            // enough when the height it needs at its current width fits; empty labels need
            // nothing.
            if (auto* button = qobject_cast<QAbstractButton*>(child)) {
                EXPECT_LE(button->sizeHint().width(), button->width()) << ui::toWindows1252(button->text());
            } else if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height())
                    << ui::toWindows1252(label->text());
            }
        }
        // create_directories does nothing if the folder already exists, so every call may run it.
        const std::filesystem::path folder = std::filesystem::path(TARVOLIN_BUILD_DIR) / "dialog-screenshots";
        std::filesystem::create_directories(folder);
        // For example, template 800 in the German run is saved as 800-de.png.
        const std::filesystem::path picture
            = folder / (std::to_string(id) + "-" + GetParam().suffix + ".png");
        EXPECT_TRUE(host.grab().save(QString::fromStdString(picture.string())));
        // The picture is taken before `use`, so clicks made by the test do not change it. The
        // short settle after close lets Qt finish closing before the next dialog.
        use(host);
        host.close();
        settle(20ms);
    }

    // qobject_cast gives null when the control is missing or is of another widget class.
    template <typename Widget> Widget* widget(ui::QtDialogHost& host, int id)
    {
        return qobject_cast<Widget*>(host.control(id));
    }

    testsupport::ScopedServices services;
    std::unique_ptr<reslib::ResourceLibrary> resources;
    testsupport::TempDir dir;
    platform::FixedScreen screen;
    // Members are destroyed in reverse order, so `settings` goes before the `dir` and `screen` it
    // was built with.
    std::unique_ptr<callerdata::Settings> settings;
};

TEST_P(OptionDialogsGui, GeneralOptionsShowTheSettingsAndTakeWhatIsTyped)
{
    // Each template gets a fresh dialog object, and each run presses OK.
    for (const int id :
        { dialogs::GeneralOptionsDialog::TemplateId, dialogs::GeneralOptionsDialog::TemplateWithoutDigits }) {
        dialogs::GeneralOptionsDialog dialog(*settings, { [] {}, [] {} });
        realise(id, dialog, [&](ui::QtDialogHost& host) {
            using D = dialogs::GeneralOptionsDialog;
            auto* choices = widget<QComboBox>(host, D::ChoiceList);
            ASSERT_NE(choices, nullptr);
            EXPECT_EQ(choices->count(), 3);
            // The first choice must be the library's own text for that id in the language under
            // test.
            EXPECT_EQ(ui::toWindows1252(choices->itemText(0)), resources->text(2271));
            EXPECT_EQ(widget<QLineEdit>(host, D::UnknownNumberEdit)->text(), QStringLiteral("<unknown>"));
            // U+00E4 is typed; after OK the setting holds the Windows-1252 byte 0xE4. It is
            // checked after the loop, once both templates have stored the same text.
            widget<QLineEdit>(host, D::UnknownNameEdit)->setText(QStringLiteral("Anonym \u00E4"));
            widget<QPushButton>(host, dialogs::DialogHost::Ok)->click();
        });
    }
    EXPECT_EQ(base::fixedText(settings->UnknownNameText), "Anonym \xE4");
}

TEST_P(OptionDialogsGui, OwnNumbersListTheTableInColumns)
{
    dialogs::OwnNumbersDialog dialog(*settings, [](callerdata::MsnEntry&) { return false; });
    realise(dialogs::OwnNumbersDialog::TemplateId, dialog, [&](ui::QtDialogHost& host) {
        auto* list = widget<QListWidget>(host, dialogs::OwnNumbersDialog::List);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        // The name is padded with spaces so it starts in a fixed column, which lines up only in
        // the fixed-pitch font checked next.
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("4711        B\u00FCro"));
        EXPECT_TRUE(list->font().fixedPitch() || QFontInfo(list->font()).fixedPitch());
    });
    // The same record, 4711, is opened in the editor's MSN and EAZ templates.
    for (const int id : { dialogs::OwnNumberDialog::TemplateId, dialogs::OwnNumberDialog::EazTemplateId }) {
        dialogs::OwnNumberDialog editor(
            *static_cast<const callerdata::MsnEntry*>(settings->msnEntries().record(1)),
            id == dialogs::OwnNumberDialog::TemplateId ? dialogs::OwnNumberDialog::Kind::Msn
                                                       : dialogs::OwnNumberDialog::Kind::Eaz);
        realise(id, editor, [&](ui::QtDialogHost& host) {
            EXPECT_EQ(widget<QLineEdit>(host, dialogs::OwnNumberDialog::NumberEdit)->text(),
                QStringLiteral("4711"));
            // The reject period waits for its check box.
            EXPECT_FALSE(host.control(dialogs::OwnNumberDialog::FromEdit)->isEnabled());
            // Clicking the check box switches it on, which must enable the period's edit.
            widget<QCheckBox>(host, dialogs::OwnNumberDialog::RejectBox)->click();
            EXPECT_TRUE(host.control(dialogs::OwnNumberDialog::FromEdit)->isEnabled());
        });
    }
}

TEST_P(OptionDialogsGui, TheOtherOptionDialogsAreRealised)
{
    NoChooser chooser;
    dialogs::LessGeneralOptionsDialog lessGeneral(*settings, {});
    dialogs::ListOptionsDialog list(*settings, chooser);
    dialogs::DoubleClickDialog doubleClick(*settings);
    dialogs::DdeOptionsDialog dde(*settings);
    dialogs::SpecialConfigurationDialog special(*settings);
    // A second instance, because each template is realised once in the loop with its own
    // procedure.
    dialogs::SpecialConfigurationDialog specialWithoutServices(*settings);
    dialogs::NoteOptionsDialog notes(*settings);
    const std::pair<int, dialogs::DialogProcedure*> dialogs[] = {
        { dialogs::LessGeneralOptionsDialog::TemplateId, &lessGeneral },
        { dialogs::ListOptionsDialog::TemplateId, &list },
        { dialogs::DoubleClickDialog::TemplateId, &doubleClick },
        { dialogs::DdeOptionsDialog::TemplateId, &dde },
        { dialogs::SpecialConfigurationDialog::TemplateId, &special },
        { dialogs::SpecialConfigurationDialog::TemplateWithoutServices, &specialWithoutServices },
        { dialogs::NoteOptionsDialog::TemplateId, &notes },
    };
    // This first pass only checks realisation. Three of the procedures are then realised again so
    // that their values can be checked.
    for (const auto& [id, procedure] : dialogs)
        realise(id, *procedure, [](ui::QtDialogHost&) {});

    // A few values as the widgets show them.
    realise(dialogs::DdeOptionsDialog::TemplateId, dde, [](ui::QtDialogHost& host) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(host.control(dialogs::DdeOptionsDialog::ClientServerEdit))->text(),
            QStringLiteral("Notizen"));
    });
    realise(dialogs::DoubleClickDialog::TemplateId, doubleClick, [](ui::QtDialogHost& host) {
        EXPECT_TRUE(host.control(dialogs::DoubleClickDialog::ProgramEdit)->isEnabled());
        EXPECT_FALSE(host.control(dialogs::DoubleClickDialog::SearchButton)->isEnabled());
    });
    realise(dialogs::SpecialConfigurationDialog::TemplateId, special, [](ui::QtDialogHost& host) {
        auto* causes = qobject_cast<QComboBox*>(host.control(dialogs::SpecialConfigurationDialog::CauseList));
        ASSERT_NE(causes, nullptr);
        EXPECT_EQ(causes->count(), 8);
        // The same text is expected for both language parameters.
        EXPECT_EQ(causes->itemText(7), QStringLiteral("8: Ziel ist au\u00DFer Betrieb (wie bei 1)"));
    });
}

// The dialogs of rejecting, dialling, the directory lookup, the number view and the line check,
// with values a user would see, pictured beside the others.
TEST_P(OptionDialogsGui, TheDialogsOfCallsAndLookupsAreRealised)
{
    NoCdActions cd;
    dialogs::TimedRejectDialog timedReject({ "0201123456", 30, true, "/home/anna/zurueck.wav" });
    dialogs::RejectOptionsDialog rejectOptions(
        { true, true, false, "/home/anna/ansage.wav" }, [](const std::string&) { return std::nullopt; });
    dialogs::RecordingDialog recording("/home/anna/ansage.wav");
    dialogs::DialSettingsDialog dial({ "ATDT", 0, 0, "0", "", "0201" });
    dialogs::NumberViewDialog numberView(0, true, true);
    dialogs::EazMaskDialog eazMask(0x0013);
    dialogs::CdResultDialog result(dialogs::CdResultDialog::Texts { "Muster", "Erika", "", "Heidestr. 17",
                                       "51147 K\xF6ln", "(0201) 123456" },
        "- nicht gefunden -", cd);
    dialogs::CdProgressDialog progress("Suche (0201) 123456 auf der Telefonbuch-CD ...");
    dialogs::CdSelectionDialog selection(
        { "Beispiel, Hans        040 5557101", "Beispiel, Hans (Fax)  040 5557102" }, cd);
    dialogs::CdSettingsDialog cdSettings({ "/home/anna/dircd/dinfo32", 0 }, { "immer", "kurz", "2 s" }, cd);
    // A bare procedure, so template 800 is realised with nothing but the default handling.
    dialogs::DialogProcedure lineCheck;
    const std::pair<int, dialogs::DialogProcedure*> dialogs[] = {
        { dialogs::TimedRejectDialog::TemplateId, &timedReject },
        { dialogs::RejectOptionsDialog::TemplateId, &rejectOptions },
        { dialogs::RecordingDialog::TemplateId, &recording },
        { dialogs::DialSettingsDialog::TemplateId, &dial },
        { dialogs::NumberViewDialog::TemplateId, &numberView },
        { dialogs::EazMaskDialog::TemplateId, &eazMask },
        { dialogs::CdResultDialog::TemplateId, &result },
        { dialogs::CdProgressDialog::TemplateId, &progress },
        { dialogs::CdSelectionDialog::TemplateId, &selection },
        { dialogs::CdSettingsDialog::TemplateId, &cdSettings },
        { 800, &lineCheck },
    };
    // Each dialog is only realised, checked and pictured, with no interaction.
    for (const auto& [id, procedure] : dialogs)
        realise(id, *procedure, [](ui::QtDialogHost&) {});
}

// The name generator appends the suffix, so each test appears once per language, ending in en or
// de.
INSTANTIATE_TEST_SUITE_P(Languages, OptionDialogsGui,
    ::testing::Values(
        Language { reslib::Language::English, "en" }, Language { reslib::Language::German, "de" }),
    [](const ::testing::TestParamInfo<Language>& param) { return std::string(param.param.suffix); });

} // namespace
