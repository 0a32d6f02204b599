/*
 * Reads a ';'-separated address book, one contact per line. Each line is split at every ';'. The
 * first five columns become name, first name, street, postcode and city. Every further column is a
 * number, and an optional "Fax:" or "Mobil:" mark in front chooses its kind. Texts are trimmed and
 * cut by bounded to the vCard reader's field limit.
 */
#include "semicolonbookreader.h"

#include "phonenumber.h"
#include "vcardreader.h"

#include <string>

namespace dircd {

namespace {

// Blanks and double quotes are stripped from both ends, so a quoted cell reads like an unquoted
// one.
std::string bounded(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '"'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '"'))
        text.remove_suffix(1);
    return std::string(text.substr(0, VCardReader::MaxFieldLength));
}

} // namespace

std::vector<Contact> SemicolonBookReader::Read(std::string_view text)
{
    std::vector<Contact> contacts;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // When no '\n' is left, end is text.size(), so pos passes the end and the loop stops after
        // this line.
        pos = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // An overlong line is skipped whole, not cut.
        if (line.size() > VCardReader::MaxLineLength)
            continue;

        std::vector<std::string_view> columns;
        std::size_t start = 0;
        while (true) {
            const std::size_t semicolon = line.find(';', start);
            // For the last column semicolon is npos, and substr then takes the rest of the line.
            // Example: "a;b;" gives the columns "a", "b" and "".
            columns.push_back(line.substr(start, semicolon - start));
            if (semicolon == std::string_view::npos)
                break;
            start = semicolon + 1;
        }
        // A heading line has enough columns to pass this test, but it is dropped below because its
        // number column does not normalise.
        if (columns.size() < 6)
            continue;
        Contact contact;
        contact.name = bounded(columns[0]);
        contact.firstName = bounded(columns[1]);
        contact.street = bounded(columns[2]);
        contact.postcode = bounded(columns[3]);
        contact.city = bounded(columns[4]);
        for (std::size_t i = 5; i < columns.size() && contact.phones.size() < VCardReader::MaxPhones; ++i) {
            std::string_view number = columns[i];
            Contact::Kind kind = Contact::Kind::Voice;
            if (number.starts_with("Fax:")) {
                kind = Contact::Kind::Fax;
                number.remove_prefix(4);
            } else if (number.starts_with("Mobil:")) {
                kind = Contact::Kind::Mobile;
                number.remove_prefix(6);
            }
            // The number is tested after its mark is removed, but is stored only trimmed; the book
            // normalises it again for its index.
            if (!PhoneNumber::Normalised(number).empty())
                contact.phones.push_back({ bounded(number), kind });
        }
        if ((!contact.name.empty() || !contact.firstName.empty()) && !contact.phones.empty())
            contacts.push_back(std::move(contact));
    }
    return contacts;
}

} // namespace dircd
