/*
 * Tests LineFile, covering how a read loop splits lines, how a bounded read fills a char span,
 * what each open mode does with existing and missing files, and how ReplaceWhole swaps a file's
 * whole contents. Each test writes its input with plain streams into a TempDir and reads the
 * result back the same way, so only the LineFile call under test touches the file through
 * LineFile. The ReplaceWhole tests set FaultyFileSystem's directoriesReadOnly and diskFull
 * switches while it is in scope. They then check that the target holds either its old or its new
 * contents, and that no '.new' file is left beside it.
 */
#include "callerdata/linefile.h"
#include "support/faultyfilesystem.h"
#include "support/tempdir.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using callerdata::LineFile;

namespace {

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    // Binary mode lets CR and LF bytes reach the file exactly as given. The temporary stream is
    // closed at the end of the statement, before any LineFile opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A path that cannot be opened yields an empty string rather than an error, which the tests
    // compare like any other contents.
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::span<const std::byte> bytes(const std::string& text)
{
    // Views the string's bytes without copying, so the span is only valid while `text` lives;
    // every call here passes it within one expression.
    return std::as_bytes(std::span(text));
}

// The lines a `while (ReadLine)` loop sees.
std::vector<std::string> readLoop(const std::filesystem::path& path, std::size_t size)
{
    LineFile file;
    EXPECT_TRUE(file.Open(path, LineFile::Mode::Read));
    std::vector<std::string> lines;
    std::string line;
    // `size` counts the terminating byte as well: with 4, the line "abcdefgh" comes back as "abc",
    // "def", "gh". The loop ends on the first false, which the cases show comes both at the end of
    // the file and at an empty line.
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
    // In the binary case the expected line ends at the embedded zero byte, so the byte after it on
    // the same line is not seen through the std::string overload.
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
        // Every case rewrites the same file, so a case never reads what an earlier one left.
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
    // Six bytes, but only five are offered. ReadLine stores four characters and a terminator, so
    // buffer[5] still holding 'x' shows nothing was written past the span.
    char buffer[6] = { 'x', 'x', 'x', 'x', 'x', 'x' };
    EXPECT_TRUE(file.ReadLine(std::span<char>(buffer, 5)));
    EXPECT_STREQ(buffer, "1234");
    EXPECT_EQ(buffer[5], 'x');
    // An empty span has no room even for the terminator, so the call reports false although
    // "56789" is still unread.
    EXPECT_FALSE(file.ReadLine(std::span<char>()));
}

TEST(LineFile, CreateTruncatesAppendAddsAtTheEndAndPrintCutsAt1023Bytes)
{
    testsupport::TempDir dir;
    const auto path = dir / "out.txt";
    writeFile(path, "old contents\r\n");

    LineFile file;
    ASSERT_TRUE(file.Open(path, LineFile::Mode::Create));
    // Create drops the old contents before writing; Print formats printf-style, so the arguments
    // must match the format exactly.
    EXPECT_TRUE(file.Print("%s|%d|%lu\r\n", "0401", -3, 42ul));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(readFile(path), "0401|-3|42\r\n");

    ASSERT_TRUE(file.Open(path, LineFile::Mode::Append));
    // 2000 bytes of formatted output reach the file as 1023, the most one Print call writes.
    EXPECT_TRUE(file.Print("%s", std::string(2000, 'x').c_str()));
    file.Close();
    EXPECT_EQ(readFile(path), "0401|-3|42\r\n" + std::string(1023, 'x'));

    // Append creates a missing file and can read and seek in it as well.
    ASSERT_TRUE(file.Open(dir / "new.txt", LineFile::Mode::Append));
    EXPECT_TRUE(file.Write(std::string_view("abcdef")));
    // The same Append handle that just wrote can seek back and read: offset 2 from the start gives
    // "cd".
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
    // Exists is false both for a missing path and for a directory, so it answers only for regular
    // files.
    EXPECT_FALSE(LineFile::Exists(dir.path())); // a directory is not a file
    writeFile(dir / "there", "x");
    EXPECT_TRUE(LineFile::Exists(dir / "there"));

    LineFile file;
    EXPECT_FALSE(file.Open(dir / "missing", LineFile::Mode::Read));
    EXPECT_FALSE(file.Open(dir / "no-such-dir" / "x", LineFile::Mode::Create));
    std::string line;
    // After a failed Open, every read and write call reports false instead of touching a file.
    EXPECT_FALSE(file.ReadLine(line, 10));
    EXPECT_FALSE(file.Print("x"));
    EXPECT_FALSE(file.Write(std::string_view("x")));
}

TEST(LineFile, ReplaceWholeMakesItsTemporaryFileAnewWhateverStandsInItsPlace)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const fs::path& temporary, const fs::path& elsewhere)> plant;
    };
    // Each case plants something at the temporary path "<target>.new" before ReplaceWhole runs.
    // Whatever was there, the target must end with the new bytes and the file a link points to
    // must keep its own.
    const Case cases[] = {
        { "nothing", [](const fs::path&, const fs::path&) {} },
        { "a file left by a crash",
            [](const fs::path& temporary, const fs::path&) { writeFile(temporary, "half"); } },
        { "a link to another file",
            [](const fs::path& temporary, const fs::path& elsewhere) {
                fs::create_symlink(elsewhere, temporary);
            } },
        { "a link to nothing",
            [](const fs::path& temporary, const fs::path& elsewhere) {
                fs::create_symlink(elsewhere.parent_path() / "missing", temporary);
            } },
        // It cannot be removed, so the file is written where it stands.
        { "a directory",
            [](const fs::path& temporary, const fs::path&) { fs::create_directory(temporary); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        fs::create_directory(dir / "other");
        const fs::path target = dir / "Tarvolin.dat";
        const fs::path temporary = dir / "Tarvolin.dat.new";
        const fs::path elsewhere = dir / "other" / "precious";
        writeFile(target, "old settings");
        writeFile(elsewhere, "not yours");
        c.plant(temporary, elsewhere);

        EXPECT_TRUE(LineFile::ReplaceWhole(target, bytes("new settings")));
        EXPECT_EQ(readFile(target), "new settings");
        EXPECT_EQ(readFile(elsewhere), "not yours");
        // For the dangling link, nothing may be created where the link pointed.
        EXPECT_FALSE(fs::exists(dir / "other" / "missing"));
        // symlink_status looks at the path itself, not at a link's destination. Together with the
        // next check it shows that no regular file and no link is left at the temporary path.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(temporary)));
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(temporary)));
    }
}

TEST(LineFile, WithoutRoomForANewFileBesideItAWritableFileIsWrittenInPlace)
{
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    const fs::path target = dir / "Tarvolin.lis";
    writeFile(target, "the calls of yesterday");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    const auto before = fs::status(target).permissions();

    testsupport::FaultyFileSystem files;
    // With directoriesReadOnly set, no file can be made beside the target, so the existing file is
    // rewritten in place.
    files.directoriesReadOnly = true;
    // Shorter than before: the rest is cut off; longer: the file grows.
    for (const std::string& contents : { std::string("today"), std::string(5000, 'x') }) {
        ASSERT_TRUE(LineFile::ReplaceWhole(target, bytes(contents)));
        EXPECT_EQ(readFile(target), contents);
    }
    // Writing in place must not change the file's permission bits.
    EXPECT_EQ(fs::status(target).permissions(), before);
    EXPECT_FALSE(fs::exists(dir / "Tarvolin.lis.new"));

    // A file that does not exist yet cannot be made at all.
    EXPECT_FALSE(LineFile::ReplaceWhole(dir / "Tarvolin.dat", bytes("x")));
    EXPECT_FALSE(fs::exists(dir / "Tarvolin.dat"));
}

TEST(LineFile, AFullDiskKeepsThePreviousFileWhole)
{
    namespace fs = std::filesystem;
    // Both paths through ReplaceWhole are run with diskFull set. Each must fail, leave the old
    // contents whole, and remove any half-written '.new' file.
    for (const bool directoriesReadOnly : { false, true }) {
        SCOPED_TRACE(directoriesReadOnly ? "written in place" : "through a new file");
        testsupport::TempDir dir;
        const fs::path target = dir / "Tarvolin.lis";
        writeFile(target, "the calls of yesterday");

        testsupport::FaultyFileSystem files;
        files.directoriesReadOnly = directoriesReadOnly;
        files.diskFull = true;
        EXPECT_FALSE(LineFile::ReplaceWhole(target, bytes(std::string(5000, 'x'))));
        EXPECT_EQ(readFile(target), "the calls of yesterday");
        EXPECT_FALSE(fs::exists(dir / "Tarvolin.lis.new"));
    }
}
