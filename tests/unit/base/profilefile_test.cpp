/*
 * Tests ProfileFile, which reads and writes INI-style files made of bracketed sections and
 * key=value lines. Reads match section and key names regardless of case, trim spaces around names
 * and values, keep the inner spaces of quoted values, and fall back to the given default when the
 * key, the section or the file is missing. write() edits the file in place: it replaces a key
 * within its section, appends a new key at the end of its section, or appends a new section at the
 * end of the file, and it keeps every other line as it was.
 */
#include "base/profilefile.h"
#include "support/tempdir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Reads the file in binary mode, so line endings can be compared byte for byte.
std::string contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void store(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

TEST(ProfileFileTest, ReadsSectionsAndKeysWithoutRegardToCase)
{
    testsupport::TempDir dir;
    const auto file = dir / "a.ini";
    // The file has CRLF endings, a comment line that looks like a key, a section name in spaces
    // and a key with spaces on both sides.
    store(file, "; comment=no\r\n[Other]\r\nkey=other\r\n[ Parameters ]\r\n  Debug = 1 \r\nquoted=\" x \"\r\n"
                "number=-42abc\r\nword=abc\r\n");
    const base::ProfileFile profile(file);

    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    for (const Case& c : { Case { "parameters", "DEBUG", "1" }, Case { "PARAMETERS", "quoted", " x " },
             Case { "Other", "key", "other" }, Case { "Parameters", "key", "fallback" },
             Case { "Missing", "debug", "fallback" } })
        EXPECT_EQ(profile.text(c.section, c.key, "fallback"), c.expected) << c.section << "/" << c.key;
    // integer() takes the leading number and ignores the rest: "-42abc" gives -42.
    EXPECT_EQ(profile.integer("Parameters", "number", 7), -42);
    // A value without leading digits reads as 0; only a missing key gives the default 7.
    EXPECT_EQ(profile.integer("Parameters", "word", 7), 0);
    EXPECT_EQ(profile.integer("Parameters", "absent", 7), 7);
    EXPECT_EQ(base::ProfileFile(dir / "none.ini").text("Parameters", "debug", "d"), "d");
}

TEST(ProfileFileTest, WriteReplacesAddsAndKeepsEveryOtherLine)
{
    testsupport::TempDir dir;
    const auto file = dir / "Notes.dat";
    store(file, "[InNotes]\nfolderPath=\n; kept\nnewItem=old\n\n[PhoneCalls]\nfolderPath=Calls\n");
    const base::ProfileFile profile(file);

    ASSERT_TRUE(profile.write("innotes", "newItem", "new"));
    ASSERT_TRUE(profile.write("InNotes", "newItemFlag", "1"));
    // CR and LF in a value are written as spaces, so "line\r\nnewItem=injected" becomes one line
    // and creates no key of its own, as the read below shows.
    ASSERT_TRUE(profile.write("Fresh", "key", "line\r\nnewItem=injected"));
    EXPECT_EQ(contents(file),
        "[InNotes]\nfolderPath=\n; kept\nnewItem=new\nnewItemFlag=1\n\n[PhoneCalls]\nfolderPath=Calls\n"
        "[Fresh]\nkey=line  newItem=injected\n");
    EXPECT_EQ(profile.text("Fresh", "newItem", "none"), "none");

    const base::ProfileFile created(dir / "new.ini");
    ASSERT_TRUE(created.write("S", "k", "v"));
    EXPECT_EQ(contents(dir / "new.ini"), "[S]\nk=v\n");
    // Writing fails when the file's directory does not exist.
    EXPECT_FALSE(base::ProfileFile(dir / "no" / "such.ini").write("S", "k", "v"));
}

} // namespace
