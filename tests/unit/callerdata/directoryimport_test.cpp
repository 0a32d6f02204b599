/*
 * Tests DirectoryImport: ParseLine turns one text line into a CallerEntry or nothing, and
 * ImportText reads a file in blocks of BlockSize bytes, hands each line to the directory, counts
 * taken and skipped lines, reports progress and writes the directory file. LineCase tables pair a
 * line with the fields it should give; the fixture writes the bytes to a temporary file and
 * imports it. Tests cover number clean-up and cutting, the choice of separator, narrowing of
 * numeric fields, notes cut at NotesLength, line ends split between blocks, stopping at the first
 * empty line, sorting afterwards, and an export read back over the same directory.
 */
#include "callerdata/directoryexport.h"
#include "callerdata/directoryimport.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using callerdata::CallerDirectory;
using callerdata::CallerEntry;
using callerdata::DirectoryExport;
using callerdata::DirectoryImport;

namespace {

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    // Binary mode, so the CR and LF bytes reach the file unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}

CallerEntry entry(std::string_view number, std::string_view name, std::string_view notes = "")
{
    CallerEntry e {};
    base::setFixedText(e.Number, number);
    base::setFixedText(e.Name, name);
    base::setFixedText(e.Notes, notes);
    return e;
}

// What a line should give; no number: the line holds no entry.
struct LineCase {
    const char* what;
    std::string line;
    std::optional<std::string> number;
    std::string name;
    std::int16_t service = 0;
    std::int16_t reject = 0;
    std::int16_t addService = 0;
    std::uint32_t previousCall = 0;
    std::uint32_t lastCall = 0;
    std::uint32_t callCount = 0;
    std::string notes {};
};

// 26 letters: a name of 29 letters comes back as these 26, so names keep at most 26 characters.
const std::string Long26 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

TEST(DirectoryImportLine, ReadsTheFieldsAsWrittenAndRefusesLinesWithoutAnEntry)
{
    // Traces: "123 / 45-67" keeps only the digits 1234567, and seven digits gain a leading 0 while
    // five do not; 25 digits with the added 0 make 26, cut to 22; 65537 keeps 1, 70000 keeps 4464,
    // and "-1" in a 32-bit field gives 4294967295.
    const std::vector<LineCase> cases = {
        { "number and name", "0301234;Hanse", "0301234", "Hanse" },
        { "written with blanks and slashes, 7 digits", "123 / 45-67|Meier", "01234567", "Meier" },
        { "5 digits stay local", "12345;Kurz", "12345", "Kurz" },
        { "a '*' ends the number", "0401*99;Pattern", "0401*", "Pattern" },
        { "'|' first even after ';'", "0301;x|Name|1", "0301", "Name", 1 },
        { "';' fields stay in the name with '|'", "0301234|A;B", "0301234", "A;B" },
        { "name cut", "0301234;" + Long26 + "XYZ", "0301234", Long26 },
        { "number cut to 22 with its added 0", "1234567890123456789012345;N", "0123456789012345678901", "N" },
        { "a pattern cut to 22 is none", "123456789012345678901*;N", "0123456789012345678901", "N" },
        { "every field", "0301234;N;1;2;3;4;5;6;a\\nb;c", "0301234", "N", 1, 2, 3, 4, 5, 6, "a\r\nb;c" },
        { "only the fields whose separator is there", "0301234;N;7;1", "0301234", "N", 7, 1 },
        { "16-bit fields keep their low bits", "0301234;N;65537;-1;70000;4294967295;-1;x", "0301234", "N", 1,
            -1, 4464, 4294967295u, 4294967295u, 0 },
        { "no separator", "0301234 Hanse", std::nullopt, "" },
        { "no digits", "unknown;Hanse", std::nullopt, "" },
        { "a '*' alone", "*;Hanse", std::nullopt, "" },
        { "no name", "0301234;", std::nullopt, "" },
        { "empty name before fields", "0301234;;1;2", std::nullopt, "" },
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<CallerEntry> e = DirectoryImport::ParseLine(c.line);
        ASSERT_EQ(e.has_value(), c.number.has_value());
        if (!e)
            continue;
        EXPECT_EQ(e->number(), *c.number);
        EXPECT_EQ(e->name(), c.name);
        // Only a '*' that survives the cut makes the entry a wildcard, as the case cut to 22
        // shows.
        EXPECT_EQ(e->isWildcard(), c.number->find('*') != std::string::npos);
        EXPECT_EQ(e->Service, c.service);
        EXPECT_EQ(e->Reject, c.reject);
        EXPECT_EQ(e->AddService, c.addService);
        EXPECT_EQ(e->PreviousCall, c.previousCall);
        EXPECT_EQ(e->LastCall, c.lastCall);
        EXPECT_EQ(e->CallCount, c.callCount);
        EXPECT_EQ(e->notes(), c.notes);
    }
}

TEST(DirectoryImportLine, NotesAreCutToTheFieldWithoutHalfALineBreak)
{
    const std::string prefix = "0301234;N;0;0;0;0;0;0;";
    const auto full = DirectoryImport::ParseLine(prefix + std::string(400, 'x'));
    ASSERT_TRUE(full);
    // Exactly NotesLength characters are kept, the last byte of Notes stays zero and Reserved is
    // untouched.
    EXPECT_EQ(full->notes(), std::string(DirectoryImport::NotesLength, 'x'));
    EXPECT_EQ(full->Notes[sizeof(full->Notes) - 1], '\0');
    EXPECT_EQ(full->Reserved[0], 0);

    // The line break would need the last byte and one more: neither half is taken.
    const auto cut
        = DirectoryImport::ParseLine(prefix + std::string(DirectoryImport::NotesLength - 1, 'x') + "\\nyz");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->notes(), std::string(DirectoryImport::NotesLength - 1, 'x'));
}

class DirectoryImportTest : public ::testing::Test {
protected:
    // Each call writes the same file anew and imports it into the fixture's directory.
    DirectoryImport::Result import(const std::string& bytes)
    {
        writeFile(dir / "import.csv", bytes);
        return DirectoryImport::ImportText(directory, dir / "import.csv");
    }

    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    CallerDirectory directory { dir.path() };
};

TEST_F(DirectoryImportTest, CountsDamagedLinesAndStopsAtTheFirstEmptyLine)
{
    // Taken: 0301234, 0303 and 0304; skipped: the line without separator, "<Privat>" and the
    // 1500-digit line as one whole line. LF alone and CR alone each end a line, and the empty CR
    // LF line stops the read before 0305.
    const auto result = import("0301234;Hanse\r\n"
                               "no separator\r\n"
                               "0302;<Privat>\r\n" // refused by the directory
        + std::string(1500, '7')
        + ";Overlong;\n" // no part of it is an entry
          "0303|Bar\n"
          "0304;Cr only\r"
          "\r\n"
          "0305;After the end\r\n");
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.taken, 3u);
    EXPECT_EQ(result.skipped, 3u);
    ASSERT_EQ(directory.count(), 3u);
    EXPECT_EQ(directory.entry(0).number(), "0301234");
    EXPECT_EQ(directory.entry(1).name(), "Bar");
    EXPECT_EQ(directory.entry(2).name(), "Cr only");
    EXPECT_TRUE(std::filesystem::exists(directory.filePath())) << "the directory is written after an import";
}

TEST_F(DirectoryImportTest, LinesAcrossBlocksAreWholeAndACrLfSplitByABlockIsOneLineEnd)
{
    // Lines of one entry, then a line without digits that fills the block so that the CR of
    // the last line is the block's last byte and its LF the next block's first.
    const std::string tail = "0309999;Second\r";
    // Every one of these lines has the same number, so together they give one entry; the long name
    // is cut to 26 characters.
    const std::string line = "0301111;" + std::string(490, 'n') + "\r\n";
    std::string bytes;
    // The loop leaves at least 12 bytes before the tail, so the filler line keeps some 'x'
    // characters.
    while (bytes.size() + line.size() + tail.size() + 12 <= DirectoryImport::BlockSize)
        bytes += line;
    bytes += std::string(DirectoryImport::BlockSize - bytes.size() - tail.size() - 3, 'x') + ";\r\n";
    bytes += tail;
    ASSERT_EQ(bytes.size(), DirectoryImport::BlockSize);
    bytes += "\n0308888;Third\r\n";

    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    writeFile(dir / "import.csv", bytes);
    const auto result = DirectoryImport::ImportText(directory, dir / "import.csv",
        [&](std::uint64_t done, std::uint64_t total) { progress.emplace_back(done, total); });
    // 0301111, 0308888 and 0309999 make three entries, and sorting puts Third before Second.
    EXPECT_EQ(result.skipped, 1u) << "the filler line has no digits";
    ASSERT_EQ(directory.count(), 3u) << "the LF after the block's CR must not read as an empty line";
    EXPECT_EQ(directory.entry(2).name(), "Second");
    EXPECT_EQ(directory.entry(1).name(), "Third");
    // One call per block read: the first after BlockSize bytes, the last at the file's total size.
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0],
        std::make_pair(std::uint64_t { DirectoryImport::BlockSize }, std::uint64_t { bytes.size() }));
    EXPECT_EQ(progress[1], std::make_pair(std::uint64_t { bytes.size() }, std::uint64_t { bytes.size() }));
}

TEST_F(DirectoryImportTest, ADirectoryOutOfOrderIsSortedAfterTheImport)
{
    // As a version 3 file, which is trusted to be sorted, may come.
    directory.Append(entry("0309", "Last"));
    // Appended out of order on purpose; the import has to sort the whole directory, not only the
    // new entry.
    directory.Append(entry("0301", "First"));
    import("0305;Middle\r\n");
    ASSERT_EQ(directory.count(), 3u);
    EXPECT_EQ(directory.entry(0).number(), "0301");
    EXPECT_EQ(directory.entry(1).number(), "0305");
    EXPECT_EQ(directory.entry(2).number(), "0309");
}

TEST_F(DirectoryImportTest, AFileThatCannotBeOpenedTakesNothing)
{
    const auto result = DirectoryImport::ImportText(directory, dir / "missing.csv");
    EXPECT_FALSE(result.opened);
    EXPECT_EQ(result.taken, 0u);
    // Nothing was taken, so the directory file is not written.
    EXPECT_FALSE(std::filesystem::exists(directory.filePath()));
}

TEST_F(DirectoryImportTest, AnExportImportsBackOverItself)
{
    CallerEntry known = entry("0301234", "Hanse GmbH", "first line\r\nsecond line");
    known.Service = 1;
    known.Reject = 1;
    known.AddService = 2;
    known.PreviousCall = 1600000000;
    known.LastCall = 4000000000u;
    known.CallCount = 12;
    directory.AddOrReplace(known);
    directory.AddOrReplace(entry("12345", "Local"));
    directory.AddOrReplace(entry("0401*", "Pattern"));
    directory.AddOrReplace(entry("1234567", "No zero")); // comes back as a new entry 01234567
    directory.Append(entry("0202", "<Privat>")); // refused on import
    // The export follows this order; saved keeps each entry's bytes for the comparison after the
    // import.
    directory.SortByNumber();
    std::vector<CallerEntry> saved;
    for (std::size_t i = 0; i < directory.count(); ++i)
        saved.push_back(directory.entry(i));

    ASSERT_TRUE(DirectoryExport::ExportCsv(directory, dir / "Tarvolin.csv", "<unknown>"));
    const auto result = DirectoryImport::ImportText(directory, dir / "Tarvolin.csv");
    // Taken: the four entries with numbers; skipped: the <Privat> line.
    EXPECT_EQ(result.taken, 4u);
    EXPECT_EQ(result.skipped, 1u);

    ASSERT_EQ(directory.count(), saved.size() + 1);
    for (const CallerEntry& old : saved) {
        bool same = false;
        for (std::size_t i = 0; i < directory.count() && !same; ++i)
            same = std::memcmp(&old, &directory.entry(i), sizeof(CallerEntry)) == 0;
        EXPECT_TRUE(same) << old.number();
    }
    // The seven-digit number was read back with its added 0, so it is found as 01234567.
    const CallerEntry* added = directory.FindCaller("01234567", 1, 0, CallerDirectory::Wildcards::Exact);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->name(), "No zero");
}

} // namespace
