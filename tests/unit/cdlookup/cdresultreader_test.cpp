#include "cdlookup/cdresultreader.h"

#include <gtest/gtest.h>

namespace cdlookup {
namespace {

using Formats = CdResultReader::PhoneFormats;

// A line of ten tagged fields: the tags are as wide as the reader skips, their letters do not
// matter.
std::string line(std::string_view name, std::string_view first, std::string_view kind, std::string_view area,
    std::string_view number)
{
    return "NAM=" + std::string(name) + ";VNA=" + std::string(first)
        + ";ZUS1=Praxis;STRA=Heidestr.;HSNR=17;PLZ1=51147;" + "ORT1=K\xF6ln;ARTNUM=" + std::string(kind)
        + ";VWA=" + std::string(area) + ";RUFN=" + std::string(number) + "\r\n";
}

TEST(CdResultReader, FieldsLoseTheirTagsAndPairsAreJoined)
{
    const auto entries
        = CdResultReader::Read("header\r\n" + line("Muster", "Erika", "", "0221", "4711"), Formats {});
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    const CdResultEntry& e = entries->front();
    EXPECT_EQ(e.field1, "Muster");
    EXPECT_EQ(e.field2, "Erika");
    EXPECT_EQ(e.field3, "Praxis");
    EXPECT_EQ(e.street, "Heidestr. 17");
    EXPECT_EQ(e.place, "51147 K\xF6ln");
    EXPECT_EQ(e.phone, "0221-4711");
    EXPECT_EQ(e.addressText(), "Muster, Erika\r\nPraxis\r\nHeidestr. 17\r\n51147 K\xF6ln");
}

TEST(CdResultReader, AnOemFileIsReadInWindows1252)
{
    // CP850 as D-Info 3.0 writes it: 0x94 is "ö", 0x81 "ü", 0xE1 "ß"; a box-drawing
    // character has no Windows-1252 form.
    const std::string oem = "header\r\nNAM=M\x81ller;VNA=J\x94rg;ZUS1=Stra\xE1" "e \xC4;STRA=;HSNR=;PLZ1=;ORT1=;"
                            "ARTNUM=;VWA=0201;RUFN=8000\r\n";
    const auto entries = CdResultReader::Read(oem, Formats {}, CdResultReader::Charset::Oem);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().field1, "M\xFCller");
    EXPECT_EQ(entries->front().field2, "J\xF6rg");
    EXPECT_EQ(entries->front().field3, "Stra\xDF" "e ?");
    // Read as Windows-1252, the same bytes stay as they are.
    EXPECT_EQ(CdResultReader::Read(oem, Formats {})->front().field1, "M\x81ller");
}

TEST(CdResultReader, TheKindOfNumberShapesThePhoneText)
{
    const auto entries = CdResultReader::Read("h\n" + line("A", "", "Telefax", "0221", "4712")
            + line("B", "", "Mobil", "0171", "123") + line("C", "", "", "030", "9"),
        Formats {});
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].phone, "Fax: 0221-4712");
    EXPECT_EQ((*entries)[1].phone, "(Mobil)0171-123");
    EXPECT_EQ((*entries)[2].phone, "030-9");
}

TEST(CdResultReader, ErrorEndsTheListAndShortLinesAreSkipped)
{
    // "ERROR" as the first line: nothing found; after an entry it ends the list there.
    const auto none
        = CdResultReader::Read("h\r\nERROR;nicht gefunden\r\n" + line("A", "", "", "1", "2"), Formats {});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    const auto one = CdResultReader::Read("h\r\nNAM=Kurz;VNA=zu wenig Felder\r\n"
            + line("A", "", "", "1", "2") + "ERROR\r\n" + line("B", "", "", "1", "3"),
        Formats {});
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ(one->front().field1, "A");
    // A field shorter than its tag is empty, not a piece of the tag.
    const auto bare = CdResultReader::Read("h\n;;;;;;;;;\n", Formats {});
    ASSERT_TRUE(bare);
    ASSERT_EQ(bare->size(), 1u);
    EXPECT_EQ(bare->front().phone, "-");
}

TEST(CdResultReader, ADamagedFileCountsAsNothingFound)
{
    const std::string good = line("A", "", "", "1", "2");
    EXPECT_FALSE(CdResultReader::Read("", Formats {})); // no header
    EXPECT_FALSE(CdResultReader::Read("h\n" + good + std::string(513, 'x') + "\n", Formats {}));
    EXPECT_FALSE(CdResultReader::Read("h\n" + good + std::string("NAM=\0x", 6), Formats {}));
    EXPECT_FALSE(CdResultReader::Read(std::string(CdResultReader::MaxFileSize + 1, '\n'), Formats {}));
    // 512 characters are still a line.
    EXPECT_TRUE(CdResultReader::Read("h\n" + std::string(512, 'x') + "\n", Formats {}));
}

TEST(CdResultEntry, NamesAndSelectionLinesAreCut)
{
    EXPECT_EQ(CdResultEntry::assignedName("Muster", "Erika", "Praxis"), "Muster, Erika");
    EXPECT_EQ(CdResultEntry::assignedName("", "Erika", "Praxis Dr. Muster-Schmidt"), "Praxis Dr. Muster-Sc");
    EXPECT_EQ(CdResultEntry::assignedName("Muster", "", "Praxis"), "Muster");
    CdResultEntry entry;
    entry.field1 = std::string(40, 'N');
    entry.phone = "0221-4711";
    EXPECT_EQ(entry.selectionLine(), std::string(30, 'N') + std::string(2, ' ') + "0221-4711");
}

} // namespace
} // namespace cdlookup
