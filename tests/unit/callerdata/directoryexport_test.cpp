/*
 * Tests DirectoryExport::ExportCsv, which writes a CallerDirectory as semicolon-separated lines
 * ending in CR LF and returns the number of entries it went through. Entries are built with
 * entry(), sorted by number and exported into a temporary directory, and the file is read back
 * byte for byte. Checks cover field order, line breaks in notes written as the two characters
 * backslash and n, a name that is the start of the placeholder text left out yet counted, and
 * unwritable paths reported as no value.
 */
#include "callerdata/directoryexport.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

using callerdata::CallerDirectory;
using callerdata::CallerEntry;
using callerdata::DirectoryExport;

namespace {

std::string contents(const std::filesystem::path& path)
{
    // Binary mode keeps CR LF exactly as written.
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

CallerEntry entry(std::string_view number, std::string_view name, std::string_view notes = "")
{
    // Zero-initialised, so the fields a test does not set export as 0.
    CallerEntry e {};
    base::setFixedText(e.Number, number);
    base::setFixedText(e.Name, name);
    base::setFixedText(e.Notes, notes);
    return e;
}

class DirectoryExportTest : public ::testing::Test {
protected:
    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    // Declared after dir, so the temporary directory exists before the directory is given its
    // path.
    CallerDirectory directory { dir.path() };
};

TEST_F(DirectoryExportTest, WritesEveryFieldInItsOrderAndLeavesPlaceholderNamesOut)
{
    CallerEntry full = entry("0301234", "Hanse GmbH", "first\r\nsecond");
    // Service is written signed as -1 and PreviousCall as unsigned, as the expected text shows.
    full.Service = -1;
    full.Reject = 2;
    full.AddService = 3;
    full.PreviousCall = 4000000000u; // beyond a signed 32-bit value
    full.LastCall = 1700000000;
    full.CallCount = 17;
    directory.AddOrReplace(full);
    directory.AddOrReplace(entry("0401*", "Pattern", "cr\ronly and lf\nonly"));
    // Refused by AddOrReplace, so put in as an old settings file would.
    directory.Append(entry("0201", "<unkno", "left out"));
    directory.Append(entry("0202", "<Privat>"));
    // The export writes in directory order, so sorting puts 0202, 0301234 and 0401* in that order.
    directory.SortByNumber();

    const auto count = DirectoryExport::ExportCsv(directory, dir / "Tarvolin.csv", "<unknown>");
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(*count, 4u) << "the count includes the entries left out";
    // CR LF, a lone CR and a lone LF in the notes all become backslash n; empty notes leave the
    // line ending in ';'.
    EXPECT_EQ(contents(dir / "Tarvolin.csv"),
        "0202;<Privat>;0;0;0;0;0;0;\r\n"
        "0301234;Hanse GmbH;-1;2;3;4000000000;1700000000;17;first\\nsecond\r\n"
        "0401*;Pattern;0;0;0;0;0;0;cr\\nonly and lf\\nonly\r\n");
}

TEST_F(DirectoryExportTest, AFileThatCannotBeWrittenIsReported)
{
    directory.AddOrReplace(entry("0301234", "Hanse"));
    // A missing parent directory and a directory sitting at the file's path both give an empty
    // result.
    EXPECT_FALSE(DirectoryExport::ExportCsv(directory, dir / "missing" / "Tarvolin.csv", "<unknown>"));
    std::filesystem::create_directory(dir / "Tarvolin.csv");
    EXPECT_FALSE(DirectoryExport::ExportCsv(directory, dir / "Tarvolin.csv", "<unknown>"));
}

} // namespace
