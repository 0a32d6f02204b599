/*
 * Turns the hits of a query into the result file's text: a header line with the query and the hit
 * count, then either the nothing-found line or one line of ten tagged fields per hit. Each text
 * taken from a contact or the query goes through field, which converts it to Windows-1252 and
 * keeps it to one bounded line.
 */
#include "resultfilewriter.h"

#include "base/windows1252.h"
#include "callerdata/arealookup.h"

namespace dircd {

namespace {

// A field as the result file holds it: Windows-1252, one line, no separator, bounded.
std::string field(std::string_view utf8)
{
    // Text that cannot be converted to Windows-1252 becomes an empty field, and the file is still
    // written.
    std::string text = base::windows1252FromUtf8(utf8).value_or(std::string());
    for (char& c : text) {
        // A ';' would split the field, and a control character such as CR or LF would break the
        // line, so either becomes a space.
        if (c == ';' || static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    }
    if (text.size() > ResultFileWriter::MaxFieldLength)
        text.resize(ResultFileWriter::MaxFieldLength);
    return text;
}

std::string_view kindText(Contact::Kind kind)
{
    switch (kind) {
    case Contact::Kind::Fax:
        return "Telefax";
    case Contact::Kind::Mobile:
        return "Mobil";
    case Contact::Kind::Voice:
        break;
    }
    // A plain telephone gets an empty kind field.
    return {};
}

} // namespace

std::string ResultFileWriter::Write(std::string_view query, const std::vector<PhoneBook::Hit>& hits)
{
    std::string file = "DIRCD;" + field(query) + ";" + std::to_string(hits.size()) + "\r\n";
    if (hits.empty()) {
        file += NothingFound;
        file += "\r\n";
        return file;
    }
    for (const PhoneBook::Hit& hit : hits) {
        // The number splits at its area code (or country code) as the monitor's tables know it.
        const std::size_t prefix = callerdata::AreaLookup::BuiltIn().Find(hit.number).prefixLength();
        const Contact& c = *hit.contact;
        // The fields follow the order of Tags, so index i pairs each text with its tag; the house
        // number field stays empty.
        const std::array<std::string, 10> fields = { field(c.name), field(c.firstName), field(c.organisation),
            field(c.street), std::string(), field(c.postcode), field(c.city),
            std::string(kindText(hit.phone->kind)), hit.number.substr(0, prefix), hit.number.substr(prefix) };
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                file += ';';
            file += Tags[i];
            file += fields[i];
        }
        file += "\r\n";
    }
    return file;
}

} // namespace dircd
