#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace callerdata {

// The text forms of a date; the numbers are those the program's files store (there is no 3).
enum class DateFormat { DDMMYY = 0, DD_MM_YY = 1, DD_MM = 2, YYYYMMDD = 4, DD_MM_YYYY = 5 };

// A calendar date as seconds since 1970 (local midnight of the day), with the text forms the
// program's files and dialogs use. 0 is the empty date, -1 the invalid one.
//
// | DateFormat | text       | reading                                             |
// |------------|------------|-----------------------------------------------------|
// | DDMMYY     | 010105     | six digits; a year below 30 is 20xx, others 19xx    |
// | DD_MM_YY   | 01.01.95   | eight characters, dots at 3 and 6; the year is 19xx |
// | DD_MM      | 01.01      | five characters, a dot at 3; the current year       |
// | YYYYMMDD   | 20050101   | eight digits                                        |
// | DD_MM_YYYY | 01.01.2005 | as DD_MM_YY with a four-digit year                  |
//
// The two-digit forms write the year modulo 100. A text that does not fit its form, or names
// a day that does not exist or lies before 1970, reads as the invalid date.
class DateValue {
public:
    static constexpr std::int64_t EmptyDate = 0;
    static constexpr std::int64_t InvalidDate = -1;

    DateValue() = default;
    explicit DateValue(std::int64_t seconds, DateFormat format = DateFormat::DDMMYY)
        : m_seconds(seconds)
        , m_format(format)
    {
    }
    // Local midnight of the given day; the invalid date when the day does not exist.
    static DateValue fromDay(int year, int month, int day, DateFormat format = DateFormat::DDMMYY);
    // Today (by the platform clock), at local midnight.
    static DateValue today(DateFormat format = DateFormat::DDMMYY);

    std::int64_t seconds() const { return m_seconds; }
    DateFormat format() const { return m_format; }
    void setFormat(DateFormat format) { m_format = format; }
    bool isEmpty() const { return m_seconds == EmptyDate; }
    bool isValid() const { return m_seconds > 0; }

    // Reads `text` in the value's own form; false (and the invalid date) when it does not fit.
    bool Parse(std::string_view text);
    bool Parse(std::string_view text, DateFormat format)
    {
        m_format = format;
        return Parse(text);
    }

    // Writes the date in `format` into `buffer`, zero-terminated. False for the empty or the
    // invalid date, or when the buffer is too small.
    bool Format(DateFormat format, std::span<char> buffer) const;
    // The text in `format`, or an empty text for the empty or the invalid date.
    std::string text(DateFormat format) const;
    std::string text() const { return text(m_format); }

    // Calendar arithmetic on the local date (29 February plus one year is 1 March). The empty
    // and the invalid date stay as they are.
    void AddYears(int years);
    void AddDays(int days);

    // True when from <= this <= to.
    bool Between(const DateValue& from, const DateValue& to) const;

    auto operator<=>(const DateValue& other) const { return m_seconds <=> other.m_seconds; }
    bool operator==(const DateValue& other) const { return m_seconds == other.m_seconds; }

private:
    std::int64_t m_seconds = EmptyDate;
    DateFormat m_format = DateFormat::DDMMYY;
};

} // namespace callerdata
