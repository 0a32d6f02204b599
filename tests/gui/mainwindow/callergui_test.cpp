// The caller dialog, printing and the option dialogs of ringing, the extra display and the about
// box on a real X server: a caller named in tarvol32 with the keyboard, the call list printed to
// a PDF file, and every one of these dialogs realised in both languages, with a screenshot each.

#include "callerdata/arealookup.h"
#include "callerdata/callerdirectory.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/callerdialog.h"
#include "dialogs/demuteoptionsdialog.h"
#include "dialogs/extradisplayoptionsdialog.h"
#include "dialogs/printdialog.h"
#include "dialogs/ringingoptionsdialog.h"
#include "gui/mainwindow/guifixture.h"
#include "mainwindow/callcore.h"
#include "mainwindow/listprinting.h"
#include "monitor/calllist.h"
#include "monitor/calllistfile.h"
#include "monitor/commandids.h"
#include "platform/desktopproperties.h"
#include "support/scopedenv.h"
#include "ui/qtdialoghost.h"
#include "ui/qtlistprinter.h"

#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>

namespace guitest {
namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Places a call from `from` that rings for a second and waits until it was answered and ended.
::testing::AssertionResult answeredAndEnded(const std::string& from)
{
    const std::string ended = "\"state\":\"ended\"";
    const size_t endedBefore = inExchangeStatus(ended);
    if (!exchangeCommand({ "call", "--from", from, "--to", "5551", "--cip", "16", "--ring-seconds", "1" }))
        return ::testing::AssertionFailure() << "the exchange placed no call from " << from;
    if (!runUntil([&] { return inExchangeStatus(ended) > endedBefore; }, 10s))
        return ::testing::AssertionFailure() << "the call from " << from << " did not end";
    return ::testing::AssertionSuccess();
}

// A call's time as the English notes file writes it ("%H:%M  %m/%d/%y").
std::string noteTime(std::uint32_t time)
{
    const std::time_t t = time;
    std::tm local {};
    localtime_r(&t, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d  %02d/%02d/%02d", local.tm_hour, local.tm_min,
        local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
    return text;
}

} // namespace

TEST_F(ProgramGui, ACallerNamedInTheCallerDialogShowsByNameAndTheNoteGoesToTheNotesFile)
{
    const auto data = dataDirectory("caller");
    auto program = start({}, data);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));
    unsigned long windowId = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            windowId
                = platform::desktopServices().properties->value(platform::property::MainWindow).value_or(0);
            return windowId != 0;
        },
        10s));
    ASSERT_TRUE(answeredAndEnded("201123456"));

    // F2 on the new (selected) line opens the dialog with the placeholder name ready to be typed
    // over; Tab walks to the note to this call (past the called number, the service, the
    // statistics, the caller's notes and the reject box), and Alt+O presses OK.
    ASSERT_EQ(runTool({ "xdotool", "windowfocus", "--sync", std::to_string(windowId), "key", "F2" }), 0);
    unsigned long dialog = 0;
    ASSERT_TRUE(
        runUntil([&] { return (dialog = windowTitled("Associate caller-number to name")) != 0; }, 5s));
    const std::string id = std::to_string(dialog);
    ASSERT_EQ(runTool({ "xdotool", "windowfocus", "--sync", id, "type", "--delay", "20", "Meier" }), 0);
    ASSERT_EQ(
        runTool({ "xdotool", "windowfocus", "--sync", id, "key", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab" }),
        0);
    ASSERT_EQ(
        runTool({ "xdotool", "windowfocus", "--sync", id, "type", "--delay", "20", "wants a call back" }), 0);
    ASSERT_EQ(runTool({ "xdotool", "windowfocus", "--sync", id, "key", "alt+o" }), 0);
    ASSERT_TRUE(runUntil([] { return windowTitled("Associate caller-number to name") == 0; }, 5s));

    // The directory file has the caller at once.
    ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(data / "Tarvol01.nam"); }, 5s));
    {
        callerdata::CallerDirectory directory(data);
        const callerdata::CallerEntry* entry
            = directory.FindCaller("0201123456", 1, 0, callerdata::CallerDirectory::Wildcards::Exact);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name(), "Meier");
    }
    program->terminate();
    ASSERT_EQ(program->wait(20s), 0);

    // The list showed the call by its new name: the call list written at the end has it so.
    monitor::CallList calls;
    monitor::CallListFile::Load(
        data / "Tarvolin.lis", monitor::CallListFile::Selection::LastCalls(10), calls);
    ASSERT_EQ(calls.count(), 1u);
    EXPECT_EQ(calls.at(0).callerName(), "Meier");
    EXPECT_EQ(readFile(data / "Tarvolin.txt"),
        "Tarvolin - notes to calls\r\n\r\n>>> 0201123456->5551         Meier                    "
            + noteTime(calls.at(0).CallTime) + "\r\nwants a call back\r\n");
}

TEST_F(ProgramGui, RingingOptionsChosenWithF4SurviveARestart)
{
    const auto data = dataDirectory("ringing");
    const auto startAndFind = [&](std::unique_ptr<Child>& program) {
        program = start({}, data);
        EXPECT_TRUE(runUntil([] { return listening(); }, 20s));
        unsigned long windowId = 0;
        EXPECT_TRUE(runUntil(
            [&] {
                windowId = platform::desktopServices()
                               .properties->value(platform::property::MainWindow)
                               .value_or(0);
                return windowId != 0;
            },
            20s));
        return windowId;
    };
    const auto firstLine = [&] {
        const std::string text = readFile(data / "Tarvolin.Act");
        return text.substr(0, text.find('\r'));
    };

    std::unique_ptr<Child> program;
    unsigned long windowId = startAndFind(program);
    ASSERT_NE(windowId, 0u);
    // F4, "&listbox flash" ticked with Alt+L, Return for OK.
    ASSERT_EQ(runTool({ "xdotool", "windowfocus", "--sync", std::to_string(windowId), "key", "F4" }), 0);
    unsigned long dialog = 0;
    // The title is searched as a pattern: its question mark is taken as a character.
    const std::string ringingTitle = "What to do when it rings [?]";
    ASSERT_TRUE(runUntil([&] { return (dialog = windowTitled(ringingTitle)) != 0; }, 5s));
    ASSERT_EQ(runTool({ "xdotool", "windowfocus", "--sync", std::to_string(dialog), "key", "alt+l" }), 0);
    // A mnemonic clicks its button after a short animation.
    runFor(500ms);
    ASSERT_EQ(runTool({ "xdotool", "windowfocus", "--sync", std::to_string(dialog), "key", "Return" }), 0);
    ASSERT_TRUE(runUntil([&] { return windowTitled(ringingTitle) == 0; }, 5s));
    // Written at once: icon mode 2, not invisible, caption colours, the list flashing, and the
    // animation time as it was (the seconds the dialog shows are not the exact ticks kept).
    EXPECT_EQ(firstLine(), "# 2 0 1 1 24 0 0 0 0");
    program->terminate();
    ASSERT_EQ(program->wait(20s), 0);

    // The next start rings so, and keeps it.
    windowId = startAndFind(program);
    ASSERT_NE(windowId, 0u);
    program->terminate();
    ASSERT_EQ(program->wait(20s), 0);
    EXPECT_EQ(firstLine(), "# 2 0 1 1 24 0 0 0 0");
}

TEST_F(MainWindowGui, PrintingTheCallListToAPdfFileHoldsTheListedCalls)
{
    mainwindow::CallCore core(
        *settings, *view, dir.path(), mainwindow::ListLayout::Large, callerdata::AreaLookup::BuiltIn());
    platform::DesktopServices& desktop = platform::desktopServices();
    window = std::make_unique<mainwindow::MainWindow>(*view, loop, *settings,
        mainwindow::MainWindow::Desktop { *desktop.properties, *desktop.activation, *desktop.keys,
            *desktop.led, hotKey.get(), &connection },
        options, core.monitorFactory());
    core.attach(*window);
    view->attach(window.get());
    const std::filesystem::path pdf = dir / "calls.pdf";
    ui::QtListPrinter printer(view.get(), [&](QPrinter& chosen) {
        chosen.setOutputFormat(QPrinter::PdfFormat);
        chosen.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    });
    mainwindow::ListPrinting printing(*window, *view, *settings, printer);
    window->create();
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));
    for (const char* from : { "301234567", "201123456", "" })
        ASSERT_TRUE(answeredAndEnded(from));
    ASSERT_TRUE(runUntil([&] { return view->listCount() == 3; }, 5s));

    // Dialog 680 offers the whole list first; Print takes it.
    QTimer::singleShot(100, qApp, [] {
        auto* dialog = qobject_cast<ui::QtDialogHost*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(
            qobject_cast<QAbstractButton*>(dialog->control(dialogs::PrintDialog::WholeList))->isChecked());
        qobject_cast<QPushButton*>(dialog->control(1))->click();
    });
    window->command(command::PrintList);
    ASSERT_TRUE(std::filesystem::exists(pdf));

    std::string text;
    ASSERT_EQ(runTool({ "pdftotext", pdf.string(), "-" }, &text), 0);
    for (int line = 0; line < view->listCount(); ++line) {
        std::istringstream words(view->listLine(line));
        for (std::string word; words >> word;)
            EXPECT_NE(text.find(word), std::string::npos) << word << " of line " << line << " not in:\n"
                                                          << text;
    }

    window->destroy();
    view->attach(nullptr);
    window.reset();
}

TEST(ListPrinter, ALongListGoesOnToFurtherPagesWithoutLosingALine)
{
    testsupport::TempDir scratch;
    const std::filesystem::path pdf = scratch / "long.pdf";
    ui::QtListPrinter printer(nullptr, [&](QPrinter& chosen) {
        chosen.setOutputFormat(QPrinter::PdfFormat);
        chosen.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    });
    std::vector<std::string> lines;
    for (int i = 1; i <= 150; ++i)
        lines.push_back("0201" + std::to_string(100000 + i) + "\tCaller " + std::to_string(i) + "\t10:00 11.03.");
    callerdata::LogFont font;
    font.Height = -16;
    ASSERT_TRUE(printer.print("Tarvolin", lines, font));

    std::string info;
    ASSERT_EQ(runTool({ "pdfinfo", pdf.string() }, &info), 0);
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos);
    EXPECT_GE(std::stoi(info.substr(pages + 6)), 3) << info;
    std::string text;
    ASSERT_EQ(runTool({ "pdftotext", "-layout", pdf.string(), "-" }, &text), 0);
    for (int i = 1; i <= 150; ++i) {
        const std::string number = "0201" + std::to_string(100000 + i);
        // The columns of a line stay on one line, in their order.
        EXPECT_TRUE(std::regex_search(text, std::regex(number + " +Caller " + std::to_string(i) + R"( +10:00 11\.03\.)")))
            << number << " in:\n"
            << text;
    }
}

// Every dialog of these commands, realised from the template of each language and filled by
// its procedure as the program fills it; a screenshot of each goes to the build's folder of
// dialog screenshots.
TEST(CallerDialogScreens, EveryDialogIsRealisedInEnglishAndGerman)
{
    const std::filesystem::path folder = TARVOLIN_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);

    struct NoCallerActions final : dialogs::CallerDialog::Actions {
        void dial(const std::string&) override { }
        void lookUp(const std::string&) override { }
        std::optional<std::string> configure() override { return std::nullopt; }
    } callerActions;
    struct NoRingingActions final : dialogs::RingingOptionsDialog::Actions,
                                    dialogs::ExtraDisplayOptionsDialog::Actions {
        std::optional<std::int32_t> demuteOptions(std::int32_t) override { return std::nullopt; }
        void testCall(const actions::RingSettings&) override { }
        std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return std::nullopt; }
        std::optional<callerdata::LogFont> chooseFont(const callerdata::LogFont&) override
        {
            return std::nullopt;
        }
        void testDisplay(const actions::RingSettings&) override { }
    } ringingActions;

    for (const auto& [language, suffix] :
        { std::pair { reslib::Language::English, "en" }, std::pair { reslib::Language::German, "de" } }) {
        std::unique_ptr<reslib::ResourceLibrary> library
            = reslib::ResourceLibrary::load(language, TARVOLIN_BIN_DIR).library;
        ASSERT_NE(library, nullptr);
        platform::StringTable* savedStrings = platform::services().strings;
        platform::services().strings = library.get();

        dialogs::CallerDialog::Fields caller { "(0201) 123456", "Meier", "5551 (Office)", "Service:  01",
            "3 Calls, previous at 11.03.24 at 10:00 Uhr", library->text(2202), "pays late", true, {}, false };
        dialogs::CallerDialog callerDialog(caller, callerActions);
        dialogs::PrintDialog printDialog(true, true);
        dialogs::AboutDialog aboutDialog({ "Version 0.1", "Debug build", "AVM Berlin",
            "CAPI: 2.0  Manu: 3.11", "0004711", "/home/me/.local/share/tarvolin" });
        actions::RingSettings ring;
        ring.ExtraDisplaySize = 1;
        dialogs::RingingOptionsDialog ringingDialog(ring, ringingActions);
        dialogs::DemuteOptionsDialog demuteDialog(105);
        dialogs::ExtraDisplayOptionsDialog extraDialog(ring, ringingActions);

        const std::vector<std::pair<int, dialogs::DialogProcedure*>> shown {
            { dialogs::CallerDialog::TemplateId, &callerDialog },
            { dialogs::PrintDialog::TemplateId, &printDialog },
            { dialogs::AboutDialog::TemplateId, &aboutDialog },
            { dialogs::AboutDialog::SmallTemplateId, &aboutDialog },
            { dialogs::RingingOptionsDialog::TemplateId, &ringingDialog },
            { dialogs::RingingOptionsDialog::SmallTemplateId, &ringingDialog },
            { dialogs::DemuteOptionsDialog::TemplateId, &demuteDialog },
            { dialogs::ExtraDisplayOptionsDialog::TemplateId, &extraDialog },
        };
        for (const auto& [id, procedure] : shown) {
            const reslib::DialogTemplate* dialog = library->dialog(id);
            ASSERT_NE(dialog, nullptr) << id;
            ui::QtDialogHost host(*dialog, *procedure, nullptr);
            host.initialise();
            host.show();
            runFor(100ms);
            // The procedure's texts are in the controls, not the template's.
            if (id == dialogs::CallerDialog::TemplateId) {
                EXPECT_EQ(host.text(dialogs::CallerDialog::NameEdit), "Meier");
            }
            if (id == dialogs::ExtraDisplayOptionsDialog::TemplateId) {
                EXPECT_EQ(host.itemCount(dialogs::ExtraDisplayOptionsDialog::SizeList), 4);
            }
            const std::filesystem::path file = folder / (std::to_string(id) + "-" + suffix + ".png");
            EXPECT_TRUE(host.grab().save(QString::fromStdString(file.string()))) << file;
            host.close();
        }
        platform::services().strings = savedStrings;
    }
}

} // namespace guitest
