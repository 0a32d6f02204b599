// The menu commands Import (147) and Export (148): the caller directory to and from text files.

#include "mainwindow/directorytransfer.h"
#include "monitor/commandids.h"
#include "unit/mainwindow/mainwindowfixture.h"

#include <fstream>
#include <iterator>

namespace {

using namespace monitortest;
using platform::MessageIcon;

// Read in binary mode, so the CR LF line ends are compared exactly as written.
std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Starts from a zeroed entry and sets only the number and the name.
callerdata::CallerEntry entry(std::string_view number, std::string_view name)
{
    callerdata::CallerEntry e {};
    base::setFixedText(e.Number, number);
    base::setFixedText(e.Name, name);
    return e;
}

class DirectoryTransferCommands : public MainWindowFixture {
protected:
    // The format strings are set so that the texts of the message boxes can be compared whole,
    // with their counts and paths filled in.
    DirectoryTransferCommands()
    {
        services.strings.set(2076, "<unknown>");
        services.strings.set(2435, " %d records exported to file Tarvolin.csv");
        services.strings.set(2437, "Can not open/read Import-file %s");
        services.strings.set(2438, "%d records importet from file %s");
        create();
    }

    callerdata::CallerDirectory& directory() { return settings->directory(); }
};

TEST_F(DirectoryTransferCommands, BothItemsAreInTheMenuAndWork)
{
    EXPECT_TRUE(view.menuItems.at(command::Import).enabled);
    EXPECT_TRUE(view.menuItems.at(command::Export).enabled);
}

TEST_F(DirectoryTransferCommands, ExportWritesTheFileUnderTheWaitCursorAndCountsEveryEntry)
{
    directory().AddOrReplace(entry("0301234", "Hanse GmbH"));
    // The second entry carries the name set as string 2076; it is left out of the file but still
    // counted in the message.
    directory().Append(entry("0309999", "<unknown>"));
    window->command(command::Export);

    // One line per written entry: number, name and six zero fields, each ended by a semicolon,
    // then CR LF.
    EXPECT_EQ(contents(dir / "Tarvolin.csv"), "0301234;Hanse GmbH;0;0;0;0;0;0;\r\n");
    // The wait cursor is switched on once and off once, around the writing.
    EXPECT_EQ(view.waitCursor, (std::vector<bool> { true, false }));
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text, " 2 records exported to file Tarvolin.csv");
    EXPECT_EQ(services.messageBox.shown()[0].caption, "#100");
}

// With no entries there is no file, no wait cursor and no message.
TEST_F(DirectoryTransferCommands, ExportOfAnEmptyDirectoryDoesNothing)
{
    window->command(command::Export);
    EXPECT_FALSE(std::filesystem::exists(dir / "Tarvolin.csv"));
    EXPECT_TRUE(view.waitCursor.empty());
    EXPECT_TRUE(services.messageBox.shown().empty());
}

TEST_F(DirectoryTransferCommands, ExportThatCannotWriteWarns)
{
    directory().AddOrReplace(entry("0301234", "Hanse GmbH"));
    // A directory standing at the file's path makes the export fail to open it.
    std::filesystem::create_directory(dir / "Tarvolin.csv");
    window->command(command::Export);
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text, "#2431#2401#2402#2403");
    EXPECT_EQ(services.messageBox.shown()[0].caption, "#107");
    EXPECT_EQ(services.messageBox.shown()[0].icon, MessageIcon::Exclamation);
    // The wait cursor is still switched off after the failure.
    EXPECT_EQ(view.waitCursor, (std::vector<bool> { true, false }));
}

TEST_F(DirectoryTransferCommands, ImportAsksForTheFileAndTellsHowManyEntriesItTook)
{
    // Three lines: one with ';', one without a separator, and one with '|'; only the first and the
    // last are taken.
    std::ofstream(dir / "list.csv", std::ios::binary) << "0301234;Hanse\r\nbroken\r\n1234567|Meier\r\n";
    view.chosenFile = dir / "list.csv";
    window->command(command::Import);

    ASSERT_EQ(view.fileDialogs.size(), 1u);
    EXPECT_EQ(view.fileDialogs[0].title, "#2436");
    EXPECT_EQ(view.fileDialogs[0].filters, (std::vector<std::string> { "CSV (*.csv)", "#1009" }));
    ASSERT_EQ(directory().count(), 2u);
    // The number taken from the '|' line gets a leading 0, and that entry comes first in the
    // directory.
    EXPECT_EQ(directory().entry(0).number(), "01234567");
    // The directory is saved after the import.
    EXPECT_TRUE(std::filesystem::exists(directory().filePath()));
    EXPECT_TRUE(view.progress.empty()) << "a small file shows no progress";
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(
        services.messageBox.shown()[0].text, "2 records importet from file " + (dir / "list.csv").string());
    EXPECT_EQ(services.messageBox.shown()[0].caption, "#100");
}

TEST_F(DirectoryTransferCommands, ImportCancelledOrUnreadable)
{
    // No chosen file: the dialog is shown, then nothing else happens.
    window->command(command::Import);
    EXPECT_EQ(view.fileDialogs.size(), 1u);
    EXPECT_TRUE(services.messageBox.shown().empty());

    // A path that does not exist reports the error and leaves the directory empty.
    view.chosenFile = dir / "missing.csv";
    window->command(command::Import);
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text,
        "Can not open/read Import-file " + (dir / "missing.csv").string());
    EXPECT_EQ(services.messageBox.shown()[0].caption, "#107");
    EXPECT_TRUE(directory().empty());
}

TEST_F(DirectoryTransferCommands, ALargeImportShowsItsProgressAndClosesIt)
{
    // Lines are added until the file is at least as large as the threshold, so the import shows
    // its progress.
    std::string bytes;
    for (int i = 0; bytes.size() < mainwindow::DirectoryTransfer::ProgressThreshold; ++i)
        bytes += "0301" + std::to_string(100000 + i) + ";Caller " + std::to_string(i) + "\r\n";
    std::ofstream(dir / "large.csv", std::ios::binary) << bytes;
    view.chosenFile = dir / "large.csv";
    window->command(command::Import);

    // At least two steps: the first one short of the file's size, the last one at the full size;
    // afterwards the progress is closed.
    ASSERT_GE(view.progress.size(), 2u);
    EXPECT_EQ(view.progress.back().done, bytes.size());
    EXPECT_EQ(view.progress.back().total, bytes.size());
    EXPECT_LT(view.progress.front().done, bytes.size());
    EXPECT_FALSE(view.progressOpen);
    EXPECT_EQ(view.waitCursor, (std::vector<bool> { true, false }));
}

} // namespace
