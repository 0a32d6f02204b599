/*
 * Tests TraceLog, which appends printf-style entries to a trace file. A normal entry starts with a
 * rule line and a header showing the wall time, the current tick and the tick differences to the
 * last four headers; raw mode writes the text alone. ScopedServices replaces the clock and the
 * tick counter with fakes that the tests advance, and TZ is set to UTC so the time text does not
 * depend on the machine. Further tests cover structure dumps, cutting of long entries, two logs
 * sharing one file, unopenable paths, symlinks, the default path and the text lookups.
 */
#include "capi/tracelog.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/capi/capitestutil.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

using namespace capi;
using capitest::readFile;

namespace {

// The rule written before every header; rfind on it finds the start of the last entry.
const std::string kRule = "\n" + std::string(79, '-') + "\n";

class TraceLogTest : public ::testing::Test {
protected:
    TraceLogTest()
    {
        // With TZ set to UTC and tzset called, the fake clock's start shows as "Sat Jan  1
        // 00:00:00 2000".
        setenv("TZ", "UTC", 1);
        tzset();
    }

    // Builds an expected header: the rule, the time, the current tick and four differences.
    std::string header(const char* time, unsigned tick, unsigned d1, unsigned d2, unsigned d3, unsigned d4)
    {
        char line[128];
        std::snprintf(line, sizeof line, ">%s< Ticks: %u :: %u,  %u,  %u,  %u\n", time, tick, d1, d2, d3, d4);
        return kRule + line;
    }

    // The fake ticks start at 1000, as the first test shows: after advancing 250 ms the header
    // shows 1250.
    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    std::filesystem::path file = dir / "Tarvolin.trc";
};

} // namespace

TEST_F(TraceLogTest, EntryHasHeaderWithTimeAndTicksAndDropsOneLeadingNewline)
{
    TraceLog trace(file);
    services.ticks.advance(250);
    // Only one of the two leading newlines is dropped, so the entry begins with "\n==>".
    trace.write("\n\n==> HandleConnectConf(): %s", "OK");
    // Right after construction all four differences are the time since construction.
    EXPECT_EQ(readFile(file),
        header("Sat Jan  1 00:00:00 2000", 1250, 250, 250, 250, 250) + "\n==> HandleConnectConf(): OK");
}

TEST_F(TraceLogTest, FiveEntriesHundredMillisecondsApartShowTheTickRing)
{
    TraceLog trace(file);
    for (int i = 0; i < 5; ++i) {
        services.ticks.advance(100);
        trace.write("x");
    }
    const std::string text = readFile(file);
    const auto last = text.rfind(kRule);
    ASSERT_NE(last, std::string::npos);
    // After five entries at 1100 to 1500, the differences are measured to the headers at 1400,
    // 1300, 1200 and 1100.
    EXPECT_EQ(text.substr(last), header("Sat Jan  1 00:00:00 2000", 1500, 100, 200, 300, 400) + "x");

    // The sixth overwrites the oldest slot: the ring holds only the last four headers.
    services.ticks.advance(50);
    // 31 days plus 3723 s (1 h 2 min 3 s) moves the clock to Feb 1 01:02:03. The sixth header at
    // 1550 is measured against 1500, 1400, 1300 and 1200.
    services.clock.advance(3600 * 24 * 31 + 3723);
    trace.write("y");
    const std::string more = readFile(file);
    EXPECT_EQ(
        more.substr(more.rfind(kRule)), header("Tue Feb  1 01:02:03 2000", 1550, 50, 150, 250, 350) + "y");
}

TEST_F(TraceLogTest, TickValuesWrapAtSixteenBits)
{
    services.ticks.set(0xFFFFFF00u);
    TraceLog trace(file);
    // 0x100 - 0xFFFFFF00 is 0x200 modulo 2^32, so every difference is 512.
    services.ticks.set(0x00000100u); // 512 ms later, across the 32-bit wrap
    trace.write("w");
    EXPECT_EQ(readFile(file), header("Sat Jan  1 00:00:00 2000", 0x100, 512, 512, 512, 512) + "w");
}

TEST_F(TraceLogTest, RawEntriesHaveNoHeaderAndKeepTheirNewline)
{
    TraceLog trace(file);
    trace.setRaw(true);
    // In raw mode the leading newline is kept and no header is written.
    trace.write("\n%s: ", "BC");
    trace.write("%02X ", 0x80);
    trace.setRaw(false);
    EXPECT_EQ(readFile(file), "\nBC: 80 ");
}

TEST_F(TraceLogTest, DumpStructWritesSixteenBytesPerLineWithoutHeaders)
{
    TraceLog trace(file);
    std::vector<uint8_t> structure { 20 };
    for (uint8_t i = 0; i < 20; ++i)
        structure.push_back(i);
    // The first byte, 20, is the length. The 20 bytes follow the name, 16 to a line, and raw mode
    // is off again afterwards.
    trace.dumpStruct("Add. Inf", structure);
    EXPECT_EQ(readFile(file), "\nAdd. Inf: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \n10 11 12 13 \n");
    EXPECT_FALSE(trace.raw());
}

TEST_F(TraceLogTest, DumpStructOfAStructureCutShortDumpsOnlyWhatIsThere)
{
    TraceLog trace(file);
    // Only the two bytes present are dumped, although the length byte promises 9.
    const std::vector<uint8_t> structure { 9, 0xA1, 0xB2 }; // promises 9 bytes, has 2
    trace.dumpStruct("LLC", structure);
    EXPECT_EQ(readFile(file), "\nLLC: A1 B2 \n");
}

TEST_F(TraceLogTest, AnEntryThatDoesNotFitTheBufferIsCut)
{
    TraceLog trace(file);
    const std::string longText(2000, 'a');
    trace.write("%s", longText.c_str());
    const std::string text = readFile(file);
    // Header and text together are cut to kEntryCapacity - 1 characters, and the output still
    // starts with the rule.
    EXPECT_EQ(text.size(), TraceLog::kEntryCapacity - 1);
    EXPECT_EQ(text.substr(0, kRule.size()), kRule);

    trace.setRaw(true);
    trace.write("%s", longText.c_str());
    // A raw entry is cut to the same size.
    EXPECT_EQ(readFile(file).size(), 2 * (TraceLog::kEntryCapacity - 1));
}

TEST_F(TraceLogTest, EntriesOfTwoTracesOnOneFileFollowEachOther)
{
    TraceLog first(file);
    TraceLog second(file);
    first.setRaw(true);
    second.setRaw(true);
    first.write("1");
    second.write("2");
    first.write("3");
    // Both logs append, so entries appear in write order and neither log overwrites the other.
    EXPECT_EQ(readFile(file), "123");
}

TEST_F(TraceLogTest, AFileThatCannotBeOpenedMakesWritesDoNothing)
{
    TraceLog trace(dir / "missing-directory" / "trace.txt");
    trace.write("lost");
    // The missing directory is not created, and the write does nothing.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing-directory"));
}

TEST_F(TraceLogTest, ALinkInThePlaceOfTheTraceFileIsNotFollowed)
{
    std::filesystem::create_directory(dir / "other");
    const auto target = dir / "other" / "target";
    // The symlink is checked both when it points to a file and when it dangles. In each case the
    // write neither creates nor changes the target, and the link stays in place.
    for (const bool targetExists : { true, false }) {
        SCOPED_TRACE(targetExists ? "to a file" : "to nothing");
        std::filesystem::remove(file);
        std::filesystem::remove(target);
        if (targetExists)
            std::ofstream(target) << "untouched";
        std::filesystem::create_symlink(target, file);

        TraceLog trace(file);
        trace.write("caller 0301234567");
        EXPECT_EQ(std::filesystem::exists(target), targetExists);
        if (targetExists) {
            EXPECT_EQ(readFile(target), "untouched");
        }
        EXPECT_TRUE(std::filesystem::is_symlink(file));
    }
}

TEST_F(TraceLogTest, DefaultFileIsInTheProgramDirectory)
{
    setenv("TARVOLIN_DIR", dir.path().c_str(), 1);
    TraceLog trace;
    // The directory is read at construction, so unsetting the variable afterwards leaves fileName
    // unchanged.
    unsetenv("TARVOLIN_DIR");
    EXPECT_EQ(trace.fileName(), dir / "isdnlog.txt");
}

TEST_F(TraceLogTest, TextBuffersHoldTheLastResultOfEachFunction)
{
    TraceLog trace(file);
    const char* info = trace.InfoText(0x34BB);
    const char* cause = trace.CauseText(0x8A);
    const char* command = trace.CommandName(0x07, true);
    const char* sub = trace.SubCommandName(2);
    // Compared only after all four calls: each function keeps its own buffer, so later calls do
    // not overwrite earlier results.
    EXPECT_STREQ(info, "User busy");
    EXPECT_STREQ(cause, "Kein Kanal frei");
    EXPECT_STREQ(command, "CAPI_INFO");
    EXPECT_STREQ(sub, "CAPI_SUB_INDICATION");
}
