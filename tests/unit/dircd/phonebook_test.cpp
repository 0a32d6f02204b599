/*
 * Tests PhoneBook::Find, which matches a query against every number of every contact in their
 * normalised form, whatever way each was written. Each hit gives its contact and that normalised
 * number. Wildcard::Star treats a trailing '*' as a prefix match. Wildcard::TrailingZero first
 * tries the query as it stands and widens only when nothing matches.
 */
#include "phonebook.h"

#include <gtest/gtest.h>

namespace dircd {
namespace {

// Every number given here is stored as a Voice number.
Contact contact(const char* name, std::initializer_list<const char*> numbers)
{
    Contact c;
    c.name = name;
    for (const char* number : numbers)
        c.phones.push_back({ number, Contact::Kind::Voice });
    return c;
}

// Each hit shows as the contact name and the normalised number, so "+49 201 123456" appears as
// "0201123456".
std::vector<std::string> names(const std::vector<PhoneBook::Hit>& hits)
{
    std::vector<std::string> result;
    for (const PhoneBook::Hit& hit : hits)
        result.push_back(hit.contact->name + " " + hit.number);
    return result;
}

class PhoneBookTest : public ::testing::Test {
protected:
    PhoneBook book { {
        contact("Muster", { "+49 201 123456" }),
        contact("Zentrale", { "(0201) 800-0" }),
        contact("Nachbar", { "0201/1234567" }),
        contact("London", { "+44 20 7946 0000" }),
    } };
};

TEST_F(PhoneBookTest, AnExactQueryFindsTheNumberInWhateverFormItWasWritten)
{
    EXPECT_EQ(names(book.Find("0201123456", PhoneBook::Wildcard::Star)),
        std::vector<std::string> { "Muster 0201123456" });
    EXPECT_EQ(names(book.Find("+49 201 123456", PhoneBook::Wildcard::Star)).size(), 1u);
    EXPECT_EQ(names(book.Find("00442079460000", PhoneBook::Wildcard::Star)).size(), 1u);
    // One digit short is no match without a '*'.
    EXPECT_TRUE(book.Find("020112345", PhoneBook::Wildcard::Star).empty());
    EXPECT_TRUE(book.Find("R;x", PhoneBook::Wildcard::Star).empty());
}

TEST_F(PhoneBookTest, AStarQueryFindsEveryNumberBeginningWithItsDigits)
{
    EXPECT_EQ(names(book.Find("020112345*", PhoneBook::Wildcard::Star)),
        (std::vector<std::string> { "Muster 0201123456", "Nachbar 02011234567" }));
    EXPECT_EQ(names(book.Find("0201800*", PhoneBook::Wildcard::Star)),
        std::vector<std::string> { "Zentrale 02018000" });
    EXPECT_TRUE(book.Find("0301*", PhoneBook::Wildcard::Star).empty());
}

TEST_F(PhoneBookTest, TheOldestProductsTrailingZeroWidensOnlyWhenNothingMatchesExactly)
{
    // "02018000" is the switchboard itself; "020180010" names nobody, so it stands for 02018001...
    EXPECT_EQ(names(book.Find("02018000", PhoneBook::Wildcard::TrailingZero)).size(), 1u);
    // Nothing equals "020112340", so the trailing zero is dropped and "02011234" matches as a
    // prefix, which finds two numbers.
    EXPECT_EQ(names(book.Find("020112340", PhoneBook::Wildcard::TrailingZero)),
        (std::vector<std::string> { "Muster 0201123456", "Nachbar 02011234567" }));
    // Under Star the same query counts only as an exact number.
    EXPECT_TRUE(book.Find("020112340", PhoneBook::Wildcard::Star).empty());
}

} // namespace
} // namespace dircd
