#include "callerdata/linefile.h"
#include "support/tempdir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using callerdata::LineFile;

namespace {

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The lines a `while (ReadLine)` loop sees.
std::vector<std::string> readLoop(const std::filesystem::path& path, std::size_t size)
{
    LineFile file;
    EXPECT_TRUE(file.Open(path, LineFile::Mode::Read));
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line, size))
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(LineFile, ReadLoopStopsAtTheFirstEmptyLineOrTheEnd)
{
    struct Case {
        const char* name;
        std::string content;
        std::size_t size;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        { "CR LF lines", "one\r\ntwo\r\n", 512, { "one", "two" } },
        { "empty second line hides the third", "one\r\n\r\nthree\r\n", 512, { "one" } },
        { "LF only", "one\ntwo", 512, { "one", "two" } },
        { "the byte after a CR is consumed unseen", "one\rXtwo\r\n", 512, { "one", "two" } },
        { "CR CR: the second CR is eaten, so no empty line", "one\r\rtwo", 512, { "one", "two" } },
        { "CR LF LF: an empty line", "one\r\n\ntwo", 512, { "one" } },
        { "a long line continues as the next line", "abcdefgh\r\n", 4, { "abc", "def", "gh" } },
        { "empty file", "", 512, {} },
        { "binary bytes pass unchanged", std::string("\xE4\xF6\0\xFF", 4) + "\n", 512, { "\xE4\xF6" } },
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        writeFile(dir / "lines.txt", c.content);
        EXPECT_EQ(readLoop(dir / "lines.txt", c.size), c.lines) << c.name;
    }
}

TEST(LineFile, ReadLineIntoASpanTerminatesAndNeverOverruns)
{
    testsupport::TempDir dir;
    writeFile(dir / "a.txt", "123456789\n");
    LineFile file;
    ASSERT_TRUE(file.Open(dir / "a.txt", LineFile::Mode::Read));
    char buffer[6] = { 'x', 'x', 'x', 'x', 'x', 'x' };
    EXPECT_TRUE(file.ReadLine(std::span<char>(buffer, 5)));
    EXPECT_STREQ(buffer, "1234");
    EXPECT_EQ(buffer[5], 'x');
    EXPECT_FALSE(file.ReadLine(std::span<char>()));
}

TEST(LineFile, CreateTruncatesAppendAddsAtTheEndAndPrintCutsAt1023Bytes)
{
    testsupport::TempDir dir;
    const auto path = dir / "out.txt";
    writeFile(path, "old contents\r\n");

    LineFile file;
    ASSERT_TRUE(file.Open(path, LineFile::Mode::Create));
    EXPECT_TRUE(file.Print("%s|%d|%lu\r\n", "0401", -3, 42ul));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(readFile(path), "0401|-3|42\r\n");

    ASSERT_TRUE(file.Open(path, LineFile::Mode::Append));
    EXPECT_TRUE(file.Print("%s", std::string(2000, 'x').c_str()));
    file.Close();
    EXPECT_EQ(readFile(path), "0401|-3|42\r\n" + std::string(1023, 'x'));

    // Append creates a missing file and can read and seek in it as well.
    ASSERT_TRUE(file.Open(dir / "new.txt", LineFile::Mode::Append));
    EXPECT_TRUE(file.Write(std::string_view("abcdef")));
    EXPECT_TRUE(file.Seek(2, LineFile::Origin::Begin));
    std::byte two[2];
    EXPECT_EQ(file.Read(two), 2u);
    EXPECT_EQ(static_cast<char>(two[0]), 'c');
    file.Close();
    EXPECT_EQ(readFile(dir / "new.txt"), "abcdef");
}

TEST(LineFile, OpenAndExistsRefuseWhatCannotBeRead)
{
    testsupport::TempDir dir;
    EXPECT_FALSE(LineFile::Exists(dir / "missing"));
    EXPECT_FALSE(LineFile::Exists(dir.path())); // a directory is not a file
    writeFile(dir / "there", "x");
    EXPECT_TRUE(LineFile::Exists(dir / "there"));

    LineFile file;
    EXPECT_FALSE(file.Open(dir / "missing", LineFile::Mode::Read));
    EXPECT_FALSE(file.Open(dir / "no-such-dir" / "x", LineFile::Mode::Create));
    std::string line;
    EXPECT_FALSE(file.ReadLine(line, 10));
    EXPECT_FALSE(file.Print("x"));
    EXPECT_FALSE(file.Write(std::string_view("x")));
}
