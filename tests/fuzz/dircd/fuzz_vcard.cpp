// Reads arbitrary bytes as an address book, vCard and ';' list alike, searches it with a query
// taken from the same bytes and writes the result file, which the monitor's reader must take
// whole: every subscriber found becomes one entry, nothing reads past its bounds.

#include "cdlookup/cdresultreader.h"
#include "phonebook.h"
#include "phonenumber.h"
#include "resultfilewriter.h"
#include "semicolonbookreader.h"
#include "vcardreader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void search(const dircd::PhoneBook& book, std::string_view query)
{
    for (auto wildcard : { dircd::PhoneBook::Wildcard::Star, dircd::PhoneBook::Wildcard::TrailingZero }) {
        const auto hits = book.Find(query, wildcard);
        for (const auto& hit : hits) {
            check(hit.number.size() <= dircd::PhoneNumber::MaxDigits);
            check(dircd::PhoneNumber::Normalised(hit.number) == hit.number);
        }
        const std::string file = dircd::ResultFileWriter::Write(query, hits);
        const auto entries = cdlookup::CdResultReader::Read(file, {});
        check(entries.has_value());
        check(entries->size() == hits.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (auto contacts : { dircd::VCardReader::Read(text), dircd::SemicolonBookReader::Read(text) }) {
        for (const dircd::Contact& contact : contacts) {
            check(!contact.phones.empty() && contact.phones.size() <= dircd::VCardReader::MaxPhones);
            check(contact.name.size() <= dircd::VCardReader::MaxFieldLength);
            check(contact.street.size() <= dircd::VCardReader::MaxFieldLength);
        }
        const dircd::PhoneBook book(contacts);
        // The query is the first line, as a caller's number or a star query would be.
        search(book, text.substr(0, std::min<std::size_t>(text.find('\n'), 40)));
        for (const dircd::Contact& contact : contacts) {
            for (const dircd::Contact::Phone& phone : contact.phones)
                search(book, phone.written);
        }
    }
    return 0;
}
