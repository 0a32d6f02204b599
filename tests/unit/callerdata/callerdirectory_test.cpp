/*
 * Tests CallerDirectory, which keeps CallerEntry records sorted by number and saves them as a
 * 4-byte version word followed by fixed 330-byte records. It finds a caller by exact number and
 * service, or else by the nearest '*' pattern before the number in sort order, which for nested
 * patterns is the longer one. Loading happens in the constructor from the given directory. Files
 * of versions 1 and 2 are converted and rewritten as version 3, while a version 3 file is taken as
 * it stands. AddOrReplace, AssignFromCall and Remove change the list, and SaveDirectory writes it
 * out. The helpers build record images at the file's own offsets, so the layout is checked byte
 * for byte. The fixture fills the string table from which the write-failure warning is built.
 */
#include "callerdata/callerdirectory.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <array>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using callerdata::CallerDirectory;
using callerdata::CallerEntry;
using Wildcards = CallerDirectory::Wildcards;
using CallOrigin = CallerDirectory::CallOrigin;

namespace {

using Bytes = std::vector<unsigned char>;

CallerEntry makeEntry(
    std::string_view number, std::string_view name, std::int16_t service = 0, std::uint32_t flags = 0)
{
    CallerEntry e {};
    base::setFixedText(e.Number, number);
    base::setFixedText(e.Name, name);
    // The wildcard flag is set whenever the number holds a '*', as a current file would store it.
    // Tests that need an unflagged pattern overwrite Number afterwards.
    e.Flags = flags | (number.find('*') != std::string_view::npos ? CallerEntry::WildcardFlag : 0u);
    e.Service = service;
    return e;
}

Bytes bytesOf(const CallerEntry& e)
{
    // Copies the struct's bytes as they lie in memory; the layout test compares exactly these
    // bytes with the file image.
    const auto* p = reinterpret_cast<const unsigned char*>(&e);
    return Bytes(p, p + sizeof(e));
}

void put(Bytes& bytes, std::size_t offset, std::string_view text)
{
    std::memcpy(bytes.data() + offset, text.data(), text.size());
}

void put(Bytes& bytes, std::size_t offset, std::initializer_list<unsigned char> values)
{
    std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

void putLittleEndian(Bytes& bytes, std::size_t offset, std::uint32_t value, std::size_t size)
{
    // Writes the low `size` bytes of value, lowest first: 0x01020304 over 4 bytes gives 04 03 02
    // 01.
    for (std::size_t i = 0; i < size; ++i)
        bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

// A record of the first 62 bytes (version 1 files), built at the file's offsets.
Bytes version1Record(
    std::string_view number, std::string_view name, std::uint32_t flags, std::uint16_t service)
{
    // Only the first 62 bytes exist in a version 1 record. AddService 3 and Reject 1 are fixed
    // values, so the conversion can be checked to carry them over.
    Bytes r(62, 0);
    put(r, 0, number); //  0: Number
    put(r, 24, name); //  24: Name
    putLittleEndian(r, 52, flags, 4); // 52: Flags
    putLittleEndian(r, 56, service, 2); // 56: Service
    putLittleEndian(r, 58, 3, 2); // 58: AddService
    putLittleEndian(r, 60, 1, 2); // 60: Reject
    return r;
}

Bytes fileImage(std::uint32_t version, const std::vector<Bytes>& records)
{
    // The version word comes first in little-endian order, then the records back to back, with no
    // count and no padding.
    Bytes image(4, 0);
    putLittleEndian(image, 0, version, 4);
    for (const auto& r : records)
        image.insert(image.end(), r.begin(), r.end());
    return image;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator takes every byte unchanged, including zeros, CR and LF.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> numbers(const CallerDirectory& directory)
{
    std::vector<std::string> result;
    for (std::size_t i = 0; i < directory.count(); ++i)
        result.emplace_back(directory.entry(i).number());
    return result;
}

class CallerDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Strings 2430 and 2401 to 2403 are joined into the warning text and 107 is its caption,
        // as the write-failure test checks.
        services.strings.set(2430, "Emergency: The file Tarvolin.nam (caller to name)");
        services.strings.set(2401, " could not be written back to the harddisk.\n");
        services.strings.set(2402, "Check your filesystem (e.g. use 'ScanDisk').");
        services.strings.set(2403, " Is the file write protected ?");
        services.strings.set(107, "Errormessage Tarvolin");
    }

    // The current file name; the version 1 test writes an older name beside it.
    std::filesystem::path nam() const { return dir / "Tarvol01.nam"; }

    testsupport::ScopedServices services;
    testsupport::TempDir dir;
};

} // namespace

TEST_F(CallerDirectoryTest, RecordLayoutIsTheFileLayout)
{
    CallerEntry e = makeEntry("0401*", "Meier", 1, CallerEntry::RejectWithMessageFlag);
    e.AddService = -2;
    e.Reject = 1;
    e.PreviousCall = 0x01020304;
    e.LastCall = 0xA0B0C0D0;
    e.CallCount = 7;
    base::setFixedText(e.Notes, "a\r\nb");
    e.Reserved[0] = 0xBE;
    e.Reserved[1] = 0xEF;

    Bytes expected(330, 0);
    put(expected, 0, "0401*"); //                    0: Number
    put(expected, 24, "Meier"); //                  24: Name
    // The two flags together fill the top byte of the little-endian Flags word.
    put(expected, 52, { 0x00, 0x00, 0x00, 0x30 }); // 52: Flags, wildcard | reject with message
    put(expected, 56, { 0x01, 0x00 }); //             56: Service 1
    put(expected, 58, { 0xFE, 0xFF }); //             58: AddService -2
    put(expected, 60, { 0x01, 0x00 }); //             60: Reject 1
    put(expected, 62, { 0x04, 0x03, 0x02, 0x01 }); // 62: PreviousCall 0x01020304
    put(expected, 66, { 0xD0, 0xC0, 0xB0, 0xA0 }); // 66: LastCall 0xA0B0C0D0
    put(expected, 70, { 0x07, 0x00, 0x00, 0x00 }); // 70: CallCount 7
    put(expected, 74, "a\r\nb"); //                  74: Notes
    // Reserved bytes are stored as they are, so whatever is there survives a load and a save.
    put(expected, 328, { 0xBE, 0xEF }); //           328: reserved, carried along
    EXPECT_EQ(bytesOf(e), expected);
    // wildcardPrefix is the number without its trailing '*'.
    EXPECT_EQ(e.wildcardPrefix(), "0401");

    CallerDirectory directory(dir.path());
    // AddOrReplace returns the index of the entry, which is 0 in an empty list.
    ASSERT_EQ(directory.AddOrReplace(e), 0);
    ASSERT_TRUE(directory.SaveDirectory());
    // The saved file is version 3 with this one record, and no .nam.new file is left beside it.
    EXPECT_EQ(readFile(nam()), fileImage(3, { expected }));
    EXPECT_FALSE(std::filesystem::exists(dir / "Tarvol01.nam.new"));
}

TEST_F(CallerDirectoryTest, FindCallerExactServicesAndWildcards)
{
    // A current file, in list order (sorted, flagged).
    writeFile(nam(),
        fileImage(3,
            {
                bytesOf(makeEntry("040*", "Hamburg")),
                bytesOf(makeEntry("0401*", "Firma 0401")),
                bytesOf(makeEntry("0511", "Datenleitung", 7)),
                bytesOf(makeEntry("0511", "Zentrale", 0)),
                bytesOf(makeEntry("0611", "Fax", 7)),
                bytesOf(makeEntry("089*", "Muenchen Sprache", 1)),
                bytesOf(makeEntry("40*", "Vierzig")),
            }));
    CallerDirectory directory(dir.path());
    // List order: 0 040*, 1 0401*, 2 and 3 the two 0511 entries, 4 0611, 5 089*, 6 40*.
    ASSERT_EQ(directory.count(), 7u);

    struct Case {
        const char* number;
        int service;
        Wildcards wildcards;
        const char* name; // "-": nothing found
    };
    const std::vector<Case> cases = {
        { "04012345", 1, Wildcards::Included, "Firma 0401" }, // the longer of two nested patterns
        { "04022345", 1, Wildcards::Included, "Hamburg" },
        { "04012345", 1, Wildcards::Exact, "-" },
        { "40123", 1, Wildcards::Included, "Vierzig" },
        { "0401", 7, Wildcards::Included, "Hamburg" }, // 0401* sorts after 0401: not before it
        { "0511", 1, Wildcards::Exact, "Zentrale" }, // the first entry with service 7 does not fit
        { "0511", 7, Wildcards::Exact, "Datenleitung" },
        { "0611", 1, Wildcards::Included, "-" },
        { "08912", 1, Wildcards::Included, "Muenchen Sprache" },
        { "08912", 7, Wildcards::Included, "-" },
        { "A0401", 1, Wildcards::Included, "-" },
        { "<unknown>", 1, Wildcards::Included, "-" },
        { "", 1, Wildcards::Included, "-" },
    };
    for (const auto& c : cases) {
        // Every call in these tests passes 0 as the third argument.
        const CallerEntry* found = directory.FindCaller(c.number, c.service, 0, c.wildcards);
        EXPECT_EQ(found ? found->name() : "-", c.name) << c.number << " service " << c.service;
    }

    // The cursor: the entry of an exact hit, the insertion point otherwise.
    directory.FindCaller("0511", 1, 0, Wildcards::Exact);
    // An exact hit on 0511 with service 1 skips Datenleitung (service 7) and lands on Zentrale at
    // index 3.
    EXPECT_EQ(directory.cursor(), 3u);
    directory.FindCaller("04012345", 1, 0, Wildcards::Included);
    // 04012345 is not in the list; since '*' sorts below the digits, it would go after 0401* at
    // index 1, so the cursor is 2.
    EXPECT_EQ(directory.cursor(), 2u);
    directory.FindCaller("0300", 1, 0, Wildcards::Included);
    // 0300 sorts before 040*, so its insertion point is 0.
    EXPECT_EQ(directory.cursor(), 0u);
    directory.FindCaller("0599", 1, 0, Wildcards::Included);
    EXPECT_EQ(directory.cursor(), 4u); // after both 0511, before 0611
}

TEST_F(CallerDirectoryTest, AddOrReplaceKeepsTheOrderAndRefusesPlaceholders)
{
    CallerDirectory directory(dir.path());
    int changes = 0;
    // The notifier counts changes, so refused entries must leave it untouched.
    directory.setChangeNotifier([&] { ++changes; });

    for (const char* number : { "0401", "0300", "0401*", "040", "04012", "0401" })
        EXPECT_GE(directory.AddOrReplace(makeEntry(number, "Name", 1)), 0) << number;
    // All six calls count as changes, the replacement of 0401 included.
    EXPECT_EQ(changes, 6);
    // The second 0401 (same services) overwrote the first.
    EXPECT_EQ(numbers(directory), (std::vector<std::string> { "0300", "040", "0401", "0401*", "04012" }));

    // Same number, other service: a second entry. Same number and service: overwritten. (An
    // entry of service 0 would have been taken for any service.)
    CallerEntry data = makeEntry("0401", "Modem", 7);
    // 0401 with service 7 does not match the existing 0401 with service 1, so a second entry is
    // added and the count rises to 6.
    int index = directory.AddOrReplace(data);
    EXPECT_EQ(directory.entry(static_cast<std::size_t>(index)).name(), "Modem");
    EXPECT_EQ(directory.count(), 6u);
    data.Reject = 1;
    // Same number and same service returns the same index and overwrites the record, Reject
    // included.
    EXPECT_EQ(directory.AddOrReplace(data), index);
    EXPECT_EQ(directory.entry(static_cast<std::size_t>(index)).Reject, 1);
    EXPECT_EQ(directory.count(), 6u);

    changes = 0;
    // Empty names, names in angle brackets, numbers in angle brackets and numbers with letters are
    // all refused with -1. None of them calls the notifier.
    EXPECT_EQ(directory.AddOrReplace(makeEntry("0402", "")), -1);
    EXPECT_EQ(directory.AddOrReplace(makeEntry("0402", "<Hamburg>")), -1);
    EXPECT_EQ(directory.AddOrReplace(makeEntry("<?? ISDN>", "Name")), -1);
    EXPECT_EQ(directory.AddOrReplace(makeEntry("Test", "Name")), -1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(directory.count(), 6u);

    // The wildcard flag follows the number, whatever the record said.
    CallerEntry unflagged = makeEntry("0402", "Kiel");
    base::setFixedText(unflagged.Number, "0402*");
    // The number now ends in '*' while Flags lacks the wildcard flag; AddOrReplace sets the flag
    // from the number.
    index = directory.AddOrReplace(unflagged);
    EXPECT_TRUE(directory.entry(static_cast<std::size_t>(index)).isWildcard());
    EXPECT_EQ(directory.FindCaller("04021", 1, 0, Wildcards::Included),
        &directory.entry(static_cast<std::size_t>(index)));
}

TEST_F(CallerDirectoryTest, AssignFromCallMakesAnExactEntryBesideAPattern)
{
    CallerDirectory directory(dir.path());
    directory.AddOrReplace(makeEntry("0401*", "Firma"));
    directory.AddOrReplace(makeEntry("0402", "Kiel"));

    // The call's fields, as the assertions below read them, are number, name, service, added
    // service, reject and time.
    const CallerEntry* e = directory.AssignFromCall({ "040123", "Meier", 1, 2, 0, 1000 }, CallOrigin::Local);
    ASSERT_NE(e, nullptr);
    // 040123 sorts after 0401* (because '*' is below '2') and before 0402. It gets its own exact
    // entry even though 0401* does not cover it.
    EXPECT_EQ(numbers(directory), (std::vector<std::string> { "0401*", "040123", "0402" }));
    EXPECT_EQ(directory.entry(0).name(), "Firma"); // the pattern keeps its name
    EXPECT_EQ(e->name(), "Meier");
    EXPECT_FALSE(e->isWildcard());
    EXPECT_EQ(e->Service, 1);
    EXPECT_EQ(e->AddService, 2);
    // A local call starts the count at 1 and sets both call times to the call's time, 1000.
    EXPECT_EQ(e->CallCount, 1u);
    EXPECT_EQ(e->PreviousCall, 1000u);
    EXPECT_EQ(e->LastCall, 1000u);

    // The exact entry is found now, and renamed; its statistics stay.
    const CallerEntry* again
        = directory.AssignFromCall({ "040123", "Meier GmbH", 1, 0, 1, 2000 }, CallOrigin::Local);
    EXPECT_EQ(again, e);
    EXPECT_EQ(e->name(), "Meier GmbH");
    EXPECT_EQ(e->Reject, 1);
    EXPECT_EQ(e->CallCount, 1u);
    EXPECT_EQ(directory.count(), 3u);

    // From the network: no statistics.
    const CallerEntry* net
        = directory.AssignFromCall({ "0301", "Berlin", 1, 0, 0, 3000 }, CallOrigin::Network);
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->CallCount, 0u);
    EXPECT_EQ(net->LastCall, 0u);

    // Naming the pattern itself renames it.
    const CallerEntry* pattern
        = directory.AssignFromCall({ "0401*", "Firma AG", 0, 0, 0, 0 }, CallOrigin::Network);
    EXPECT_EQ(pattern, &directory.entry(1));
    EXPECT_EQ(pattern->name(), "Firma AG");

    EXPECT_EQ(directory.AssignFromCall({ "040999", "<Hamburg>", 1, 0, 0, 0 }, CallOrigin::Local), nullptr);
    EXPECT_EQ(directory.AssignFromCall({ "040999", "", 1, 0, 0, 0 }, CallOrigin::Local), nullptr);
    EXPECT_EQ(directory.AssignFromCall({ "<?? ISDN>", "Anonym", 1, 0, 0, 0 }, CallOrigin::Local), nullptr);
    // The three refused calls added nothing: 0301, 0401*, 040123 and 0402 remain.
    EXPECT_EQ(directory.count(), 4u);

    // RecordCall counts the call and sets LastCall to 5000; PreviousCall still reads 1000, as the
    // assertions show.
    directory.RecordCall(*e, 5000);
    EXPECT_EQ(e->CallCount, 2u);
    EXPECT_EQ(e->PreviousCall, 1000u);
    EXPECT_EQ(e->LastCall, 5000u);
}

TEST_F(CallerDirectoryTest, Version1FileIsConvertedAndRewrittenAsVersion3)
{
    // Under the old name, unsorted, with a pattern that is not flagged yet.
    writeFile(dir / "Tarvolin.nam",
        fileImage(1,
            {
                version1Record("0511", "Hannover", CallerEntry::NoNoteForwardingFlag, 1),
                version1Record("040*", "Hamburg", 0, 0),
                version1Record("0300", "Berlin", CallerEntry::WildcardFlag, 7), // a stray flag without '*'
            }));
    const Bytes old = readFile(dir / "Tarvolin.nam");

    CallerDirectory directory(dir.path());
    ASSERT_EQ(numbers(directory), (std::vector<std::string> { "0300", "040*", "0511" }));
    const CallerEntry& hannover = directory.entry(2);
    EXPECT_EQ(hannover.name(), "Hannover");
    // Version 1 flags are kept, except the wildcard flag, which follows the '*'.
    EXPECT_EQ(hannover.Flags, CallerEntry::NoNoteForwardingFlag); // version 1 flags are kept
    EXPECT_EQ(hannover.Service, 1);
    EXPECT_EQ(hannover.AddService, 3);
    EXPECT_EQ(hannover.Reject, 1);
    EXPECT_EQ(hannover.CallCount, 0u);
    EXPECT_EQ(hannover.LastCall, 0u);
    EXPECT_EQ(hannover.notes(), "");
    // 040* gains the wildcard flag from its '*', and 0300 loses the stray flag.
    EXPECT_TRUE(directory.entry(1).isWildcard());
    EXPECT_EQ(directory.entry(0).Flags, 0u);
    // Without the flag, 0300 does not act as a pattern for 03001.
    EXPECT_EQ(directory.FindCaller("03001", 1, 0, Wildcards::Included), nullptr);

    std::vector<Bytes> records;
    for (std::size_t i = 0; i < directory.count(); ++i) {
        records.push_back(bytesOf(directory.entry(i)));
        // Everything past byte 62 (statistics, notes and reserved bytes) starts at zero after
        // conversion.
        EXPECT_EQ(Bytes(records.back().begin() + 62, records.back().end()), Bytes(330 - 62, 0)); // all zero
    }
    // The converted list is written under the current name as version 3.
    EXPECT_EQ(readFile(nam()), fileImage(3, records));
    EXPECT_EQ(readFile(dir / "Tarvolin.nam"), old); // the old file is left as it was
}

TEST_F(CallerDirectoryTest, Version2FileLosesItsFlagsAndIsRewritten)
{
    CallerEntry pattern = makeEntry("0401*", "Firma", 0, 0x0F0F0F0F);
    // Every flag except the wildcard flag is set, so the load must clear them and then flag the
    // pattern by its '*'.
    pattern.Flags = 0xFFFFFFFF & ~CallerEntry::WildcardFlag;
    CallerEntry plain = makeEntry("0300", "Berlin", 0, 0x7FFFFFFF);
    writeFile(nam(), fileImage(2, { bytesOf(pattern), bytesOf(plain) }));

    CallerDirectory directory(dir.path());
    ASSERT_EQ(numbers(directory), (std::vector<std::string> { "0300", "0401*" }));
    // Version 2 flags are dropped: the plain entry ends with 0, and the pattern ends with only the
    // wildcard flag.
    EXPECT_EQ(directory.entry(0).Flags, 0u);
    EXPECT_EQ(directory.entry(1).Flags, CallerEntry::WildcardFlag);
    EXPECT_NE(directory.FindCaller("04015", 1, 0, Wildcards::Included), nullptr);
    EXPECT_EQ(readFile(nam()), fileImage(3, { bytesOf(directory.entry(0)), bytesOf(directory.entry(1)) }));
}

TEST_F(CallerDirectoryTest, Version3FileIsTakenAsItIsAndNotRewritten)
{
    // A '*' without the flag stays an ordinary entry: a current file is trusted to be flagged.
    CallerEntry unflagged = makeEntry("0401", "Firma");
    base::setFixedText(unflagged.Number, "0401*");
    const Bytes image = fileImage(3, { bytesOf(makeEntry("0300", "Berlin")), bytesOf(unflagged) });
    writeFile(nam(), image);
    // Sets the file time to the clock's epoch, so any rewrite during loading would change it.
    std::filesystem::last_write_time(nam(), std::filesystem::file_time_type {});

    CallerDirectory directory(dir.path());
    EXPECT_EQ(directory.count(), 2u);
    // The unflagged '*' entry is not used as a pattern, and the unchanged time and bytes show that
    // the file was not rewritten.
    EXPECT_EQ(directory.FindCaller("04015", 1, 0, Wildcards::Included), nullptr);
    EXPECT_EQ(std::filesystem::last_write_time(nam()), std::filesystem::file_time_type {});
    EXPECT_EQ(readFile(nam()), image);
}

TEST_F(CallerDirectoryTest, DamagedFilesKeepEveryWholeRecord)
{
    std::vector<Bytes> many;
    // 120 records of the current version cross two block boundaries of the reader.
    for (int i = 0; i < 120; ++i) // more than two read blocks of 50 records
        many.push_back(bytesOf(makeEntry("0" + std::to_string(1000 + i), "N" + std::to_string(i))));
    std::vector<Bytes> manyOld;
    // 450 version 1 records cross two boundaries of that version's larger blocks.
    for (int i = 0; i < 450; ++i) // more than two read blocks of 200 records
        manyOld.push_back(version1Record("0" + std::to_string(1000 + i), "Alt", 0, 0));

    struct Case {
        const char* name;
        Bytes image;
        std::size_t entries;
    };
    // Drops `drop` bytes from the end of the image.
    auto cut = [](Bytes b, std::size_t drop) {
        return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(b.size() - drop));
    };
    // Random junk with a version word of 3 holds three whole 330-byte records and a 17-byte tail,
    // so three entries load.
    Bytes junk(4 + 3 * 330 + 17);
    std::mt19937 random(7);
    for (auto& b : junk)
        b = static_cast<unsigned char>(random());
    junk[0] = 3;
    junk[1] = junk[2] = junk[3] = 0;
    const std::vector<Case> cases = {
        { "truncated last record", cut(fileImage(3, many), 100), 119 },
        { "whole records across blocks", fileImage(3, many), 120 },
        { "truncated version 1 record", cut(fileImage(1, manyOld), 1), 449 },
        { "binary junk after a version word", junk, 3 },
        { "only part of the version word", Bytes { 3, 0 }, 0 },
        { "empty file", Bytes {}, 0 },
        { "version word only", fileImage(3, {}), 0 },
    };
    for (const auto& c : cases) {
        std::filesystem::remove(nam());
        writeFile(nam(), c.image);
        CallerDirectory directory(dir.path());
        EXPECT_EQ(directory.count(), c.entries) << c.name;
        // Whatever was loaded must still be in order, and a lookup in it must work.
        for (std::size_t i = 1; i < directory.count(); ++i)
            EXPECT_LE(directory.entry(i - 1).number(), directory.entry(i).number()) << c.name;
        directory.FindCaller("04711", 1, 0, Wildcards::Included);
    }
}

TEST_F(CallerDirectoryTest, UnknownVersionLoadsNothingAndIsPutAsideBeforeItIsOverwritten)
{
    // A version word the loader does not know makes it load nothing.
    Bytes garbage = fileImage(0x33CC0001, { bytesOf(makeEntry("0300", "Berlin")) });
    writeFile(nam(), garbage);

    CallerDirectory directory(dir.path());
    EXPECT_TRUE(directory.empty());
    // Saving an empty list writes nothing, so the unreadable file stays as it was.
    EXPECT_TRUE(directory.SaveDirectory()); // empty: nothing written
    EXPECT_EQ(readFile(nam()), garbage);

    directory.AddOrReplace(makeEntry("0511", "Hannover"));
    ASSERT_TRUE(directory.SaveDirectory());
    // Before the file is overwritten, its old bytes are copied to a .bak file beside it.
    EXPECT_EQ(readFile(dir / "Tarvol01.nam.bak"), garbage);
    EXPECT_EQ(readFile(nam()), fileImage(3, { bytesOf(directory.entry(0)) }));
}

TEST_F(CallerDirectoryTest, UnsortedCurrentFileIsSortedSoThatEveryEntryIsFound)
{
    writeFile(nam(),
        fileImage(3,
            { bytesOf(makeEntry("0511", "Hannover")), bytesOf(makeEntry("0300", "Berlin")),
                bytesOf(makeEntry("0401", "Kiel")) }));
    CallerDirectory directory(dir.path());
    for (const char* number : { "0511", "0300", "0401" })
        EXPECT_NE(directory.FindCaller(number, 1, 0, Wildcards::Exact), nullptr) << number;
}

TEST_F(CallerDirectoryTest, WriteFailureWarnsAndKeepsTheList)
{
    // The directory does not exist, so SaveDirectory cannot write and must warn instead.
    CallerDirectory directory(dir / "no-such-directory");
    directory.AddOrReplace(makeEntry("0511", "Hannover"));
    EXPECT_FALSE(directory.SaveDirectory());
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    const auto& box = services.messageBox.shown()[0];
    // The five strings from the fixture are joined in order into one text.
    EXPECT_EQ(box.text,
        "Emergency: The file Tarvolin.nam (caller to name) could not be written back to the harddisk.\n"
        "Check your filesystem (e.g. use 'ScanDisk'). Is the file write protected ?");
    EXPECT_EQ(box.caption, "Errormessage Tarvolin");
    EXPECT_EQ(box.icon, platform::MessageIcon::Exclamation);
    // The failed save leaves the list in memory as it was.
    EXPECT_EQ(directory.count(), 1u);
}

TEST_F(CallerDirectoryTest, SavingThroughALinkKeepsTheLink)
{
    std::filesystem::create_directory(dir / "data");
    writeFile(dir / "data" / "real.nam", fileImage(3, { bytesOf(makeEntry("0300", "Berlin")) }));
    // The current file name is a symbolic link to data/real.nam.
    std::filesystem::create_symlink(dir / "data" / "real.nam", nam());

    CallerDirectory directory(dir.path());
    directory.AddOrReplace(makeEntry("0511", "Hannover"));
    ASSERT_TRUE(directory.SaveDirectory());
    EXPECT_TRUE(std::filesystem::is_symlink(nam()));
    // The link's target received the new contents: a 4-byte version word and two 330-byte records,
    // 664 bytes.
    EXPECT_EQ(readFile(dir / "data" / "real.nam").size(), 4u + 2 * 330);
}

// The plain walk that the pattern index replaces: binary search, then from the cursor down to
// the first entry. The index must give the same entry for every directory and number.
namespace {

// A binary search sets the cursor. On an exact hit it backs up to the first entry with that number
// and returns the first whose service is 0 or equal to the one asked for. Otherwise it walks down
// from the cursor and returns the first pattern that is a prefix of the number and fits the
// service.
const CallerEntry* walkedFind(const CallerDirectory& d, std::string_view number, int service)
{
    std::ptrdiff_t low = 0;
    std::ptrdiff_t high = static_cast<std::ptrdiff_t>(d.count()) - 1;
    std::ptrdiff_t cursor = 0;
    while (low <= high) {
        cursor = (low + high) / 2;
        int c = number.compare(d.entry(static_cast<std::size_t>(cursor)).number());
        if (c == 0) {
            while (cursor > 0 && d.entry(static_cast<std::size_t>(cursor - 1)).number() == number)
                --cursor;
            for (; cursor < static_cast<std::ptrdiff_t>(d.count()); ++cursor) {
                const CallerEntry& e = d.entry(static_cast<std::size_t>(cursor));
                if (e.number() != number)
                    break;
                if (e.Service == 0 || e.Service == service)
                    return &e;
            }
            // The loop leaves the cursor one past the run of equal numbers; stepping back starts
            // the pattern walk on the run's last entry.
            --cursor;
            break;
        }
        (c < 0 ? high = cursor - 1 : low = cursor + 1);
    }
    // The check on count() keeps an empty directory from being read at index 0, where the cursor
    // still stands.
    for (std::ptrdiff_t i = cursor; i >= 0 && d.count() > 0; --i) {
        const CallerEntry& e = d.entry(static_cast<std::size_t>(i));
        if (e.isWildcard() && number.starts_with(e.wildcardPrefix())
            && (e.Service == 0 || e.Service == service))
            return &e;
    }
    return nullptr;
}

} // namespace

TEST_F(CallerDirectoryTest, PatternIndexAgreesWithThePlainWalkWhileTheListChanges)
{
    std::mt19937 random(1234);
    // Numbers are "0" followed by up to three binary digits, which gives few distinct values, so
    // duplicates and nested patterns are frequent.
    auto randomNumber = [&](bool pattern) {
        std::string n = "0";
        for (std::size_t i = random() % 4; i > 0; --i)
            n += static_cast<char>('0' + random() % 2);
        if (pattern)
            n += "*";
        return n;
    };
    for (int round = 0; round < 20; ++round) {
        CallerDirectory directory(dir.path());
        for (int step = 0; step < 150; ++step) {
            switch (random() % 4) {
            case 0:
            case 1: {
                // Service 0 comes one time in three; otherwise the service is 1 or 2.
                auto service = static_cast<std::int16_t>(random() % 3 == 0 ? 0 : 1 + random() % 2);
                directory.AddOrReplace(makeEntry(randomNumber(random() % 2 == 0), "x", service));
                break;
            }
            case 2:
                directory.AssignFromCall(
                    { randomNumber(false), "y", static_cast<std::int16_t>(1 + random() % 2), 0, 0, 1 },
                    CallOrigin::Local);
                break;
            case 3:
                if (!directory.empty())
                    directory.Remove(random() % directory.count());
                break;
            }
            for (std::size_t i = 1; i < directory.count(); ++i)
                ASSERT_LE(directory.entry(i - 1).number(), directory.entry(i).number());
            for (int probe = 0; probe < 5; ++probe) {
                // Probes are one digit longer than generated numbers, so patterns can match them
                // and exact hits stay possible.
                std::string number = randomNumber(false) + static_cast<char>('0' + random() % 2);
                int service = static_cast<int>(1 + random() % 2);
                const CallerEntry* expected = walkedFind(directory, number, service);
                // Compares pointers, so the index must find the very same entry as the walk, not
                // just an equal one.
                ASSERT_EQ(directory.FindCaller(number, service, 0, Wildcards::Included), expected)
                    << "round " << round << " step " << step << " number " << number;
            }
        }
    }
}
