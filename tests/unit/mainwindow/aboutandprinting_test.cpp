// The about box (command 900) and printing (command 141) through the main window with the call
// core in it: what the box tells of the driver, and what each choice of dialog 680 prints.

#include "dialogs/aboutdialog.h"
#include "dialogs/printdialog.h"
#include "mainwindow/aboutbox.h"
#include "mainwindow/listprinter.h"
#include "mainwindow/listprinting.h"
#include "monitor/commandids.h"
#include "unit/mainwindow/callcorefixture.h"

#include <gtest/gtest.h>

using dialogs::AboutDialog;
using dialogs::DialogHost;
using dialogs::PrintDialog;
using monitortest::CallCoreTest;
using monitortest::FakeDialogHost;

namespace {

// Stands in for the printer: each print() is recorded with its title, lines and font, and always
// reports success.
struct Printer final : mainwindow::ListPrinter {
    bool print(const std::string& title, const std::vector<std::string>& lines,
        const callerdata::LogFont& font) override
    {
        printed.push_back({ title, lines, font });
        return true;
    }
    struct Print {
        std::string title;
        std::vector<std::string> lines;
        callerdata::LogFont font;
    };
    std::vector<Print> printed;
};

class AboutBoxTest : public CallCoreTest { };

TEST_F(AboutBoxTest, TheBoxTellsWhatTheDriverReportsOrThatThereIsNoInterface)
{
    // String 2094 is the text the box falls back to when no interface registration exists.
    services.strings.set(2094, "** CAPI-interface not ready - please wait **");
    driver.setManufacturer("Sim Exchange GmbH");
    start();
    mainwindow::AboutBox about(*window, "0.1", "Debug build", mainwindow::ListLayout::Small);
    ASSERT_TRUE(window->handles(command::About));
    // The script runs when the window opens the dialog. It checks each label the box fills and
    // closes it with OK.
    view.dialogScript = [&](int id, FakeDialogHost& host) {
        EXPECT_EQ(id, AboutDialog::SmallTemplateId);
        EXPECT_EQ(host.text(AboutDialog::VersionLabel), "Version 0.1");
        EXPECT_EQ(host.text(AboutDialog::ManufacturerLabel), "Sim Exchange GmbH");
        // rfind with position 0 can only match at the start, so this checks that the CAPI version
        // text begins with "CAPI: 2.".
        EXPECT_EQ(host.text(AboutDialog::CapiVersionLabel).rfind("CAPI: 2.", 0), 0u)
            << host.text(AboutDialog::CapiVersionLabel);
        EXPECT_EQ(host.text(AboutDialog::BuildLabel), "Debug build");
        // The directory label shows the fixture's temporary directory.
        EXPECT_EQ(host.text(AboutDialog::DirectoryLabel), dir.path().string());
        host.click(DialogHost::Ok);
    };
    window->command(command::About);
    // The About command opened exactly one dialog.
    ASSERT_EQ(view.dialogsRun.size(), 1u);

    // Deactivated, the program holds no registration to ask.
    window->command(command::Deactivate);
    // After deactivation, facts() is asked directly, without opening the box.
    const AboutDialog::Facts facts = about.facts();
    EXPECT_EQ(facts.manufacturer, "** CAPI-interface not ready - please wait **");
    EXPECT_EQ(facts.capiVersion, "");
}

class ListPrintingTest : public CallCoreTest {
protected:
    // ListPrinting needs the window, which only exists once start() has run.
    void startPrinting()
    {
        start();
        printing = std::make_unique<mainwindow::ListPrinting>(*window, view, *settings, printer);
    }
    Printer printer;
    std::unique_ptr<mainwindow::ListPrinting> printing;
};

TEST_F(ListPrintingTest, EachChoicePrintsItsLinesInTheListFont)
{
    // An unusual font height shows that the settings' list font reaches the printer unchanged.
    settings->ListFont.Height = -13;
    // The reject mark shows up as a trailing "\tX" on this entry's printed directory line.
    callerdata::CallerEntry marked = calltest::entry("0301234", "Schulz");
    marked.Reject = 1;
    settings->directory().AddOrReplace(marked);
    settings->directory().AddOrReplace(calltest::entry("0201*", "Essen Zentrale"));
    startPrinting();
    call(0x0101, "301234");
    hangUp(0x0101);
    call(0x0102, "4012345");
    hangUp(0x0102);
    // Each of the two calls was hung up and left one line in the view.
    ASSERT_EQ(view.lines.size(), 2u);
    ASSERT_TRUE(window->handles(command::PrintList));

    struct Case {
        int radio;
        std::vector<std::string> lines;
    };
    // In the directory case, "0201*" prints first although it was added second.
    for (const Case& c : {
             Case { PrintDialog::WholeList, view.lines },
             Case { PrintDialog::SelectedLine, { view.lines[0] } },
             Case { PrintDialog::Directory, { "0201*\tEssen Zentrale", "0301234\tSchulz\tX" } },
         }) {
        // Each pass selects the first line again and clears earlier prints.
        view.selection = 0;
        printer.printed.clear();
        view.dialogScript = [&](int, FakeDialogHost& host) {
            host.click(c.radio);
            host.click(DialogHost::Ok);
        };
        window->command(command::PrintList);
        ASSERT_EQ(printer.printed.size(), 1u) << c.radio;
        EXPECT_EQ(printer.printed[0].lines, c.lines) << c.radio;
        // Every choice prints in the list font from the settings.
        EXPECT_EQ(printer.printed[0].font, settings->ListFont);
    }

    // Without a selection the line cannot be chosen, and cancelling prints nothing.
    view.selection = -1;
    printer.printed.clear();
    view.dialogScript = [&](int, FakeDialogHost& host) {
        // With no selection, the SelectedLine choice is disabled in the dialog.
        EXPECT_FALSE(host.enabled(PrintDialog::SelectedLine));
        host.click(DialogHost::Cancel);
    };
    window->command(command::PrintList);
    EXPECT_TRUE(printer.printed.empty());
}

} // namespace
