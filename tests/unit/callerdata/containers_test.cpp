/*
 * Tests the two containers: PointerArray, a growable array of values with a fill value, and
 * ObjectArray, which holds fixed-size records and sorts them by a list of SortKey. The helpers
 * build 17-byte Row records, copy them into an ObjectArray and read each record's tag back, so a
 * test can check an order as one string. Tests cover growth in steps of ten, reading one past the
 * end creating an element, out-of-range removes and swaps being ignored, assertion deaths further
 * out, deep copies, and sort order for byte-wise text, case-folded text, and signed and unsigned
 * numbers.
 */
#include "base/littleendian.h"
#include "callerdata/objectarray.h"
#include "callerdata/pointerarray.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using base::LittleEndian;
using callerdata::ObjectArray;
using callerdata::PointerArray;
using callerdata::SortKey;

namespace {

// A small record for the sort: a text key, a number key and a tag that shows where a record
// ended up among its equals.
struct Row {
    // Fixed 12 bytes, zero-padded by row() and not terminated when full; the text keys compare all
    // 12 bytes from offset 0.
    char text[12];
    // Stored byte-wise in little-endian order at offset 12, so the Int32 and UInt32 keys read the
    // same bytes whatever the host order is.
    LittleEndian<std::int32_t> number;
    char tag;
};
// 12 + 4 + 1 = 17 proves there is no padding, so the key offsets 0 and 12 land exactly on text and
// number.
static_assert(sizeof(Row) == 17);

// String keys name their length of 12 bytes; the number keys below read the four bytes at offset
// 12, as signed or unsigned.
constexpr SortKey TextAscending { SortKey::Order::Ascending, 0, SortKey::Type::String, 12 };
constexpr SortKey TextNoCase { SortKey::Order::Ascending, 0, SortKey::Type::StringNoCase, 12 };
constexpr SortKey NumberAscending { SortKey::Order::Ascending, 12, SortKey::Type::Int32 };
constexpr SortKey NumberDescending { SortKey::Order::Descending, 12, SortKey::Type::Int32 };
constexpr SortKey NumberUnsigned { SortKey::Order::Ascending, 12, SortKey::Type::UInt32 };

// Zero-initialised, so unused text bytes are 0: "0401" fills four bytes and leaves eight zeros,
// and a text of 12 bytes or more is cut to 12 with no terminator.
Row row(const std::string& text, std::int32_t number = 0, char tag = ' ')
{
    Row r {};
    std::memcpy(r.text, text.data(), std::min(text.size(), sizeof(r.text)));
    r.number = number;
    r.tag = tag;
    return r;
}

// Records are added in list order; the array is built for records of sizeof(Row) bytes.
ObjectArray rows(const std::vector<Row>& list)
{
    ObjectArray array(sizeof(Row));
    for (const Row& r : list)
        array.Add(&r);
    return array;
}

// One character per record in array order; a zero-filled record gives a '\0' in the string.
std::string tags(const ObjectArray& array)
{
    std::string result;
    for (std::size_t i = 0; i < array.count(); ++i)
        result += array.as<Row>(i).tag;
    return result;
}

} // namespace

TEST(PointerArray, GrowsInStepsOfTenAndAppendsOnePastTheEnd)
{
    PointerArray array;
    for (PointerArray::Value v = 1; v <= 10; ++v)
        array.Append(v);
    EXPECT_EQ(array.count(), 10u);
    EXPECT_EQ(array.capacity(), 10u);

    // Position 10 equals the count, so Get appends the fill value (0 by default) and returns it:
    // the count becomes 11 and the capacity steps from 10 to 20.
    EXPECT_EQ(array.Get(10), 0u);
    EXPECT_EQ(array.count(), 11u);
    EXPECT_EQ(array.capacity(), 20u);
    EXPECT_EQ(array[9], 10u);

    // The constructor argument is the fill value: Get(0) on the empty array creates an element
    // holding 7, with the first capacity step of 10.
    PointerArray filled(7);
    EXPECT_EQ(filled.Get(0), 7u);
    EXPECT_EQ(filled.capacity(), 10u);
}

TEST(PointerArray, InsertRemoveAndSwapMoveTheOtherElements)
{
    PointerArray array;
    for (PointerArray::Value v : { 1u, 2u, 3u })
        array.Append(v);
    // Value first, position second: 9 at 1 moves 2 and 3 one place right; position 4 then equals
    // the count, so 8 is appended.
    array.Insert(9, 1);
    array.Insert(8, 4); // at the end
    EXPECT_EQ(std::vector<PointerArray::Value>(array.values().begin(), array.values().end()),
        (std::vector<PointerArray::Value> { 1, 9, 2, 3, 8 }));

    // Trace: {1,9,2,3,8} loses position 0 to give {9,2,3,8}; Swap(0,3) gives {8,2,3,9}; position 4
    // equals the count and is ignored.
    array.Remove(0);
    array.Remove(17); // outside: ignored
    array.Swap(0, 3);
    array.Swap(0, 4); // outside: ignored
    EXPECT_EQ(std::vector<PointerArray::Value>(array.values().begin(), array.values().end()),
        (std::vector<PointerArray::Value> { 8, 2, 3, 9 }));

    // A removed slot takes the fill value again, so appending one past the end shows it.
    array.Remove(3);
    EXPECT_EQ(array.Get(3), 0u);
}

// Each pattern is matched against the program's error output; Get and At accept the count itself
// but die on count + 1. The first and third patterns also hold the assertion's file and line, so
// moving those assertions changes the expected text.
TEST(ObjectArrayDeathTest, PositionsBeyondTheEndAreProgrammingErrors)
{
    EXPECT_DEATH(
        {
            PointerArray array;
            array.Get(1);
        },
        "Assertion failed: pos <= nAnzahl, file darray, line 168");
    EXPECT_DEATH(
        {
            PointerArray array;
            array.Insert(5, 1);
        },
        "nPos <= nAnzahl");
    EXPECT_DEATH(
        {
            ObjectArray array(4);
            array.At(1);
        },
        "nPos <= PointerArray->GetCount\\(\\), file darray, line 231");
}

TEST(ObjectArray, OnePastTheEndCreatesAZeroRecordAndCopiesAreDeep)
{
    ObjectArray array(sizeof(Row));
    Row first = row("0401", 5, 'a');
    array.Add(&first);
    // Position 1 equals the count, so At appends a record of zero bytes and returns a pointer to
    // it.
    auto* created = static_cast<Row*>(array.At(1));
    EXPECT_EQ(array.count(), 2u);
    EXPECT_EQ(std::string(created->text, sizeof(created->text)), std::string(12, '\0'));
    EXPECT_EQ(created->number, 0);

    Row inserted = row("0300", 1, 'b');
    array.InsertAt(&inserted, 0);
    // Unlike PointerArray::Insert, a position past the end appends: "ba" and the zero record are
    // followed by "b".
    array.InsertAt(&inserted, 99); // beyond the end: appended
    EXPECT_EQ(tags(array), std::string("ba") + '\0' + "b");

    // The copy starts with record size 1; assignment takes over the source's record size and
    // records, and the check below shows the records are separate storage.
    ObjectArray copy(1);
    copy = array;
    copy.as<Row>(0).tag = 'z';
    EXPECT_EQ(array.as<Row>(0).tag, 'b');
    EXPECT_EQ(copy.count(), 4u);

    // Removing position 1 takes out 'a', leaving "b", the zero record and "b".
    array.RemoveAt(1);
    array.RemoveAt(10); // outside: ignored
    EXPECT_EQ(tags(array), std::string("b") + '\0' + "b");
    array.Clear();
    EXPECT_TRUE(array.empty());
}

TEST(ObjectArraySort, ShorterPrefixFirstAndStarBeforeDigits)
{
    ObjectArray array
        = rows({ row("0401*", 0, 'p'), row("0401", 0, 'n'), row("040", 0, 's'), row("04012", 0, 'l') });
    // Zero padding decides the order: "040" has 0 at byte 3, below '1'; "0401" has 0 at byte 4,
    // below '*' (0x2A), which is below '2' (0x32).
    array.Sort({ TextAscending });
    EXPECT_EQ(tags(array), "snpl"); // 040, 0401, 0401*, 04012
}

TEST(ObjectArraySort, RecordsWithEqualKeysEndWhereTheShellWalkLeavesThem)
{
    // Seven records, three groups of equal keys. The gaps 3 and 1 of the walk carry the first
    // 3 (tag a) past its equals, so equal records do not keep their order.
    ObjectArray array = rows({ row("", 3, 'a'), row("", 1, 'b'), row("", 3, 'c'), row("", 2, 'd'),
        row("", 1, 'e'), row("", 3, 'f'), row("", 2, 'g') });
    // All texts are empty, so only the number decides: the 1s (b, e), then the 2s (d, g), then the
    // 3s (c, f, a).
    array.Sort({ NumberAscending });
    EXPECT_EQ(tags(array), "bedgcfa");

    ObjectArray pair = rows({ row("b", 0, '1'), row("a", 0, '2') });
    pair.Sort({ TextAscending });
    EXPECT_EQ(tags(pair), "21");
}

// Traces: byte-wise 'Z' 0x5A < 'a' 0x61 < 'b' < 0xC4 < 0xE4; folded, the two umlaut rows tie and
// the number puts -1 (d) first; descending, the 5s tie and 'Z' < 'b' gives a then e; unsigned,
// 0xFFFFFFFF sorts after 0x7FFFFFFF. The last expected string is the input order, so five keys
// leave the records where they are.
TEST(ObjectArraySort, KeyTypesAndOrders)
{
    struct Case {
        const char* name;
        std::vector<SortKey> keys;
        std::string expected;
    };
    // Tags: a "Zeta" 5, b "alpha" -1, c "\xC4rger" (Ärger) 0x7FFFFFFF, d "\xE4rger" (ärger) -1 as 0xFFFFFFFF,
    // e "beta" 5.
    const std::vector<Case> cases = {
        { "byte-wise: capitals before small letters, 0xC4 and 0xE4 last", { TextAscending }, "abecd" },
        { "without case: A-umlaut and a-umlaut equal, after z", { TextNoCase, NumberAscending }, "beadc" },
        { "signed descending", { NumberDescending, TextAscending }, "caebd" },
        { "unsigned: -1 is the largest", { NumberUnsigned, TextAscending }, "aecbd" },
        { "five keys sort nothing",
            { TextAscending, TextAscending, TextAscending, TextAscending, TextAscending }, "abcde" },
    };
    for (const auto& c : cases) {
        ObjectArray array = rows({ row("Zeta", 5, 'a'), row("alpha", -1, 'b'),
            row("\xC4rger", 0x7FFFFFFF, 'c'), row("\xE4rger", -1, 'd'), row("beta", 5, 'e') });
        // Each case takes a fresh array, so one case's order never feeds the next.
        array.Sort(std::span<const SortKey>(c.keys));
        EXPECT_EQ(tags(array), c.expected) << c.name;
    }
}

TEST(ObjectArraySort, LongListsEndFullySorted)
{
    // The fixed seed makes the 1000 rows the same on every run; texts hold up to three digits and
    // numbers 0 to 6, so many texts repeat and the second key is exercised.
    std::mt19937 random(42);
    std::vector<Row> list;
    for (int i = 0; i < 1000; ++i)
        list.push_back(row(std::to_string(random() % 300), static_cast<std::int32_t>(random() % 7)));
    ObjectArray array = rows(list);
    array.Sort({ TextAscending, NumberDescending });
    for (std::size_t i = 1; i < array.count(); ++i) {
        const Row& a = array.as<Row>(i - 1);
        const Row& b = array.as<Row>(i);
        // Every text is short and zero-terminated, so strncmp gives the same order as the 12-byte
        // key.
        int c = std::strncmp(a.text, b.text, sizeof(a.text));
        ASSERT_TRUE(c < 0 || (c == 0 && a.number >= b.number)) << i;
    }
}
