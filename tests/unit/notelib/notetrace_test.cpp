/*
 * Checks that NoteTrace writes nothing before enable, stamps each line with an asctime-style time
 * and a colon, and dumps blocks as 16-byte rows of offset, hex and text.
 */
#include "notelib/notetrace.h"
#include "support/tempdir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

TEST(NoteTraceTest, LinesCarryTheTimeAndBlocksAreDumpedAsHexAndText)
{
    testsupport::TempDir dir;
    notelib::NoteTrace trace;
    trace.line("not written while off\n");
    trace.enable(dir / "Debug.txt");
    trace.line("++RCOThread\n");
    // Non-printable bytes show as dots while '~' prints, and the 17th byte opens a second row
    // padded to line up its text column.
    const uint8_t block[] = { 0x01, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 'N', 'o', 't', 'i', 'z', ' ', '~',
        0x7F, 0x0A };
    trace.dump("CRComInterface::Get", block);

    std::ifstream in(dir / "Debug.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::regex expected(R"(\w{3} \w{3} \d\d \d\d:\d\d:\d\d \d{4}:\+\+RCOThread
\w{3} \w{3} \d\d \d\d:\d\d:\d\d \d{4}:CRComInterface::Get: \(Laenge=17\)
0x00000000 01 00 00 00 11 00 00 00 4E 6F 74 69 7A 20 7E 7F \.\.\.\.\.\.\.\.Notiz\.~\.
0x00000010 0A                                              \.
)");
    EXPECT_TRUE(std::regex_match(text.str(), expected)) << text.str();
}

} // namespace
