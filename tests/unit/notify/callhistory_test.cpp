/*
 * Tests CallHistory, which appends call-list lines to a main history file in the given directory
 * and, when enabled, to a per-number file named after the called number plus ".tel". A new file
 * first gets a heading built from the format and texts the fixture registers; a file that already
 * exists is appended to as it stands. Per-number files follow Settings.TelPerMsn or a marker file
 * present when the history is constructed, and numbers or links that would lead anywhere else are
 * not written.
 */
#include "callerdata/settings.h"
#include "notify/callhistory.h"
#include "platform/screen.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

using notify::CallHistory;

namespace {

// Reads in binary mode so the "\r\n" line ends reach the comparison unchanged.
std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

class CallHistoryTest : public ::testing::Test {
protected:
    // String 2404 is the heading format and 2405 to 2407 its three column titles; the services
    // must hold them before any history writes a heading.
    CallHistoryTest()
    {
        services.strings.set(2404, "%-24s %-24s %s\r\n");
        services.strings.set(2405, "Calling-Nr.");
        services.strings.set(2406, "Name");
        services.strings.set(2407, "when called");
    }

    // The heading as the table's format makes it: the first two columns 24 wide, one blank after each.
    const std::string Heading
        = "Calling-Nr." + std::string(13 + 1, ' ') + "Name" + std::string(20 + 1, ' ') + "when called\r\n";
    // A list line as the call list shows it: tab-separated columns, a Windows-1252 umlaut.
    static constexpr const char* Line = "0201234567\tM\xFCller GmbH\t13.12.26 10:31";

    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    platform::FixedScreen screen;
    // Built from dir and screen, so it must stay declared after them.
    callerdata::Settings settings { dir.path(), screen };
};

TEST_F(CallHistoryTest, ANewFileStartsWithTheHeadingAndEveryCallAddsItsLineAsItStands)
{
    CallHistory history(dir.path(), settings);
    history.AppendHistory(Line, "5551");
    history.AppendHistory("0301111\tSecond", "5551");
    EXPECT_EQ(contents(dir / "Tarvolin.tel"), Heading + Line + "\r\n0301111\tSecond\r\n");

    // Deleted by the user: the next call starts a new file with the heading.
    std::filesystem::remove(dir / "Tarvolin.tel");
    history.AppendHistory(Line, "5551");
    EXPECT_EQ(contents(dir / "Tarvolin.tel"), Heading + Line + "\r\n");
}

TEST_F(CallHistoryTest, AnExistingFileIsAppendedToWithoutAHeading)
{
    std::ofstream(dir / "Tarvolin.tel", std::ios::binary) << "kept\r\n";
    CallHistory(dir.path(), settings).AppendHistory(Line, "");
    EXPECT_EQ(contents(dir / "Tarvolin.tel"), std::string("kept\r\n") + Line + "\r\n");
}

TEST_F(CallHistoryTest, PerNumberFilesFollowTheSettingOrTheMarkerSeenAtTheStart)
{
    {
        CallHistory history(dir.path(), settings);
        history.AppendHistory(Line, "5551");
        EXPECT_FALSE(std::filesystem::exists(dir / "5551.tel")) << "off by default";
        settings.TelPerMsn = 1;
        history.AppendHistory(Line, "5551");
        // An empty called number adds no line to any per-number file, so 5551.tel ends up with a
        // single line.
        history.AppendHistory(Line, "");
        EXPECT_EQ(contents(dir / "5551.tel"), Heading + Line + "\r\n");
    }
    settings.TelPerMsn = 0;
    std::filesystem::remove(dir / "5551.tel");
    {
        // The marker is looked for once: one put there during the run counts from the next run.
        CallHistory history(dir.path(), settings);
        std::ofstream(dir / "ISDNsepl.000") << "";
        history.AppendHistory(Line, "5551");
        EXPECT_FALSE(std::filesystem::exists(dir / "5551.tel"));
    }
    // This history is constructed with the marker present, so it splits per number although
    // TelPerMsn is 0; '*', '#' and '+' are accepted in the file name.
    CallHistory(dir.path(), settings).AppendHistory(Line, "*31#+49");
    EXPECT_EQ(contents(dir / "*31#+49.tel"), Heading + Line + "\r\n");
}

TEST_F(CallHistoryTest, ACalledNumberThatIsNoPlainNumberNamesNoFile)
{
    settings.TelPerMsn = 1;
    std::filesystem::create_directory(dir / "sub");
    CallHistory history(dir.path(), settings);
    for (const char* number : { "../outside", "sub/5551", "..", ".", "55 51", "5551.tel", "Tarvolin" })
        history.AppendHistory(Line, number);

    // Only the main history was written.
    std::size_t files = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(dir.path()))
        files += item.is_regular_file() ? 1u : 0u;
    EXPECT_EQ(files, 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "outside.tel"));
    // Each of the seven refused numbers still adds its line, with "\r\n", to the main file.
    EXPECT_EQ(contents(dir / "Tarvolin.tel").size(), Heading.size() + 7 * (std::string(Line).size() + 2));
}

TEST_F(CallHistoryTest, ALinkInThePlaceOfTheHistoryIsNotFollowed)
{
    std::ofstream(dir / "elsewhere") << "untouched";
    std::filesystem::create_symlink(dir / "elsewhere", dir / "Tarvolin.tel");
    std::filesystem::create_symlink(dir / "missing", dir / "5551.tel");
    settings.TelPerMsn = 1;
    CallHistory(dir.path(), settings).AppendHistory(Line, "5551");
    // Neither the link's target nor the dangling link's target is written.
    EXPECT_EQ(contents(dir / "elsewhere"), "untouched");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

} // namespace
