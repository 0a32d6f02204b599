#include "callerdata/arealookup.h"

#include <algorithm>
#include <cstring>

namespace callerdata {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

size_t digitIndex(char c)
{
    return static_cast<size_t>(c - '0');
}

// The text of a zero-terminated field; `terminated` tells whether the field holds its
// terminator at all (the text is empty when it does not).
std::string_view fieldText(std::span<const char> field, bool& terminated)
{
    const void* end = std::memchr(field.data(), 0, field.size());
    terminated = end != nullptr;
    if (!terminated)
        return {};
    return { field.data(), static_cast<size_t>(static_cast<const char*>(end) - field.data()) };
}

// A record's prefix matches when the number's digits begin with it.
bool begins(std::string_view digits, std::string_view prefix)
{
    return digits.size() >= prefix.size() && digits.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

AreaLookup::Match::Match(std::string_view name, size_t prefixLength)
    : m_nameLength(std::min(name.size(), MaxNameLength))
    , m_prefixLength(prefixLength)
{
    std::memcpy(m_name.data(), name.data(), m_nameLength);
}

void AreaLookup::Table::load(std::span<const char> bytes)
{
    records.clear();
    records.reserve(bytes.size() / RecordSize);
    for (size_t offset = 0; bytes.size() - offset >= RecordSize; offset += RecordSize) {
        const auto record = bytes.subspan(offset, RecordSize);
        bool prefixTerminated = false;
        bool nameTerminated = false;
        const auto prefix = fieldText(record.first(PrefixFieldSize), prefixTerminated);
        const auto name = fieldText(record.subspan(PrefixFieldSize), nameTerminated);
        if (!prefixTerminated || prefix.empty() || !std::all_of(prefix.begin(), prefix.end(), isDigit))
            continue;
        // A prefix without a name would be found and still name nothing.
        if (nameTerminated && name.empty())
            continue;
        // A name without its terminator still has its 22 bytes; show the 21 a name may have.
        records.push_back({ prefix,
            nameTerminated ? name : std::string_view(record.data() + PrefixFieldSize, MaxNameLength) });
    }
    // The tables are delivered sorted; putting a stray record in its place keeps the block index
    // true without changing the order of a sorted table.
    std::stable_sort(
        records.begin(), records.end(), [](const Record& a, const Record& b) { return a.prefix < b.prefix; });

    const auto lowerBound = [this](std::string_view key) {
        return static_cast<uint32_t>(std::lower_bound(records.begin(), records.end(), key,
                                         [](const Record& r, std::string_view k) { return r.prefix < k; })
            - records.begin());
    };
    for (char first = '0'; first <= '9'; ++first) {
        const std::string digit(1, first);
        auto& one = single[digitIndex(first)];
        one.begin = lowerBound(digit);
        one.end = one.begin;
        while (one.end < records.size() && records[one.end].prefix == digit)
            ++one.end;
        for (char second = '0'; second <= '9'; ++second) {
            const std::string pair { first, second };
            const std::string next { first, static_cast<char>(second + 1) };
            pairs[digitIndex(first)][digitIndex(second)] = { lowerBound(pair), lowerBound(next) };
        }
    }
}

const AreaLookup::Record* AreaLookup::Table::firstPrefixOf(std::string_view digits) const
{
    if (digits.empty() || !isDigit(digits[0]))
        return nullptr;
    // A one-digit prefix sorts before every longer prefix that begins with the same digit, so
    // it comes first in table order too.
    const auto& one = single[digitIndex(digits[0])];
    for (uint32_t i = one.begin; i < one.end; ++i) {
        if (begins(digits, records[i].prefix))
            return &records[i];
    }
    if (digits.size() < 2 || !isDigit(digits[1]))
        return nullptr;
    const auto& run = pairs[digitIndex(digits[0])][digitIndex(digits[1])];
    for (uint32_t i = run.begin; i < run.end; ++i) {
        if (begins(digits, records[i].prefix))
            return &records[i];
    }
    return nullptr;
}

AreaLookup::AreaLookup(std::span<const char> areaCodeTable, std::span<const char> countryCodeTable)
{
    m_areaCodes.load(areaCodeTable);
    m_countryCodes.load(countryCodeTable);
}

const AreaLookup& AreaLookup::BuiltIn()
{
    static const AreaLookup instance(AreaCodeTable(), CountryCodeTable());
    return instance;
}

AreaLookup::Match AreaLookup::Find(std::string_view number) const
{
    if (m_areaCodes.records.empty() || number.size() <= 3 || number[0] != '0')
        return {};

    if (number[1] == '0') {
        // International: the country code follows the "00". There is no fallback: a number from
        // abroad without a known country code has no name.
        const auto digits = number.substr(2);
        const Record* record = m_countryCodes.firstPrefixOf(digits);
        if (record == nullptr || record->prefix.size() == digits.size())
            return {};
        return { record->name, record->prefix.size() + 2 };
    }

    const auto digits = number.substr(1);
    if (const Record* record = m_areaCodes.firstPrefixOf(digits)) {
        // The area code alone is not yet a number of that place.
        if (record->prefix.size() == digits.size())
            return {};
        return { record->name, record->prefix.size() + 1 };
    }

    // Numbers the table does not know: Hohnstorf keeps its name even where a table lacks its
    // code, every 017x network is a mobile one, and anything else (service numbers such as 0180
    // included) is named after its first four characters.
    if (digits.starts_with("4139"))
        return { "Hohnstorf", 5 };
    if (digits.starts_with("17"))
        return { "Mobilfunk", 4 };
    std::array<char, 14> name { '0', number[1], number[2], number[3] };
    std::memcpy(name.data() + 4, "er Vorwahl", 10);
    return { std::string_view(name.data(), name.size()), 4 };
}

std::string AreaLookup::Parenthesised(std::string_view number, Parentheses parentheses) const
{
    if (parentheses == Parentheses::Off)
        return std::string(number);
    const size_t length = std::min(Find(number).prefixLength(), number.size());
    if (length == 0)
        return std::string(number);
    std::string result;
    result.reserve(number.size() + 3);
    result += '(';
    result += number.substr(0, length);
    result += ") ";
    result += number.substr(length);
    return result;
}

} // namespace callerdata
