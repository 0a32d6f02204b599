#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace callerdata {

// Place and country names for the prefix of a calling number, from the two built-in tables of
// 28-byte records (the German area codes with the mobile networks, and the country codes).
//
// Record layout, the same in both tables:
//   bytes 0-5   the prefix, digits only, without the leading "0" or "00"; zero-terminated, zero-padded
//   bytes 6-27  the name, at most 21 characters (Windows-1252); zero-terminated, zero-padded
// Each table is sorted ascending by prefix, byte-wise, so a short prefix sorts before its longer
// relatives ("1" before "1809"), and the first matching record wins.
class AreaLookup {
public:
    static constexpr size_t RecordSize = 28;
    static constexpr size_t PrefixFieldSize = 6;
    static constexpr size_t NameFieldSize = 22;
    static constexpr size_t MaxPrefixLength = PrefixFieldSize - 1;
    static constexpr size_t MaxNameLength = NameFieldSize - 1;

    // The result of a lookup: a name (or none) and the number of leading characters of the
    // looked-up number that form its prefix, leading zeros included. The name is held inside the
    // result, so it stays valid however long the result is kept.
    class Match {
    public:
        Match() = default;
        Match(std::string_view name, size_t prefixLength);

        bool hasName() const { return m_nameLength > 0; }
        std::string_view name() const { return { m_name.data(), m_nameLength }; }
        size_t prefixLength() const { return m_prefixLength; }

    private:
        std::array<char, NameFieldSize> m_name {};
        size_t m_nameLength = 0;
        size_t m_prefixLength = 0;
    };

    // Whether the parenthesised form of a number puts the area code in parentheses (the display
    // option of the same name) or leaves the number as it is.
    enum class Parentheses { Off, On };

    // Builds the lookup over two tables of 28-byte records. A trailing partial record is
    // ignored, and so is a record whose prefix is empty, longer than five characters, not all
    // digits or not terminated inside its field, and a record without a name. An empty area-code table counts as "not loaded":
    // every lookup then finds nothing.
    AreaLookup(std::span<const char> areaCodeTable, std::span<const char> countryCodeTable);

    // The lookup over the tables built into the program.
    static const AreaLookup& BuiltIn();

    // `number` is a calling number as the monitor stores it: national numbers with their leading
    // "0", international ones with "00". A number that does not begin with "0", or has three
    // characters or fewer, finds nothing.
    Match Find(std::string_view number) const;

    // The number with its prefix in parentheses and a blank after them ("(0201) 1234567");
    // unchanged when no prefix is known or the option is off.
    std::string Parenthesised(std::string_view number, Parentheses parentheses) const;

    size_t areaCodeCount() const { return m_areaCodes.records.size(); }
    size_t countryCodeCount() const { return m_countryCodes.records.size(); }

private:
    struct Record {
        std::string_view prefix;
        std::string_view name;
    };

    // One table with the index of its blocks: for every first digit the records whose prefix is
    // that digit alone, and for every pair of first digits the records that begin with the pair.
    // A prefix can only match a number whose digits it begins with, so these two small runs are
    // all a lookup has to walk, in table order.
    struct Table {
        struct Range {
            uint32_t begin = 0;
            uint32_t end = 0;
        };
        std::vector<Record> records;
        std::array<Range, 10> single {};
        std::array<std::array<Range, 10>, 10> pairs {};

        void load(std::span<const char> bytes);
        // The first record whose prefix begins `digits` (in table order); nullptr when none does.
        const Record* firstPrefixOf(std::string_view digits) const;
    };

    Table m_areaCodes;
    Table m_countryCodes;
};

// The generated tables of the program, in the record format above (defined in the generated
// source built from the lists in data/).
std::span<const char> AreaCodeTable();
std::span<const char> CountryCodeTable();

} // namespace callerdata
