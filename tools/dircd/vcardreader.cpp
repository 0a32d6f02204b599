/*
 * Reads vCard text into contacts in two layers. Read joins physical lines into logical property
 * lines. handleLine splits each logical line into name, parameters and value, then gives it to the
 * CardBuilder of the open card. The builder collects the name, organisation, first address and
 * numbers, and finish decides whether the card is kept. BEGIN:VCARD opens a fresh builder and
 * END:VCARD finishes it; properties outside a card are ignored.
 */
#include "vcardreader.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace dircd {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // The comparison ignores ASCII case. Each char is cast to unsigned char before tolower,
    // because tolower is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool containsNoCase(std::string_view text, std::string_view word)
{
    if (word.size() > text.size())
        return false;
    // Tries every start position, so "TYPE=work,FAX" contains "fax".
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        if (equalsNoCase(text.substr(i, word.size()), word))
            return true;
    }
    return false;
}

// The components of a structured value (N, ADR), split at unescaped ';' and unescaped.
std::vector<std::string> components(std::string_view value)
{
    // The value starts with one empty part, so an empty value still yields one component, and
    // component(parts, 0) is "".
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        // A backslash takes the next character literally, except "\n" or "\N", which becomes a
        // space. A backslash that is the last character of the value is kept as it is.
        if (c == '\\' && i + 1 < value.size()) {
            c = value[++i];
            if (c == 'n' || c == 'N')
                c = ' ';
        } else if (c == ';') {
            parts.emplace_back();
            continue;
        } else if (c == '\r' || c == '\n') {
            c = ' ';
        }
        // Characters past MaxFieldLength are dropped, but the walk goes on, so a later ';' still
        // opens a new component.
        if (parts.back().size() < VCardReader::MaxFieldLength)
            parts.back().push_back(c);
    }
    return parts;
}

std::string component(const std::vector<std::string>& parts, std::size_t index)
{
    // Missing components, such as the first name of an N that holds only a surname, read as empty.
    return index < parts.size() ? parts[index] : std::string();
}

struct Property {
    std::string_view name; // without a group ("item1.")
    std::string_view parameters; // everything between the name and ':'
    std::string_view value;
};

std::optional<Property> splitProperty(std::string_view line)
{
    // The first ':' ends the head; later colons, as in a "tel:" URI, stay in the value.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view head = line.substr(0, colon);
    const std::size_t semicolon = head.find(';');
    std::string_view name = head.substr(0, semicolon);
    // A group prefix is removed, so "item1.TEL" is handled as TEL.
    if (const std::size_t dot = name.find('.'); dot != std::string_view::npos)
        name.remove_prefix(dot + 1);
    const std::string_view parameters
        = semicolon == std::string_view::npos ? std::string_view() : head.substr(semicolon + 1);
    return Property { name, parameters, line.substr(colon + 1) };
}

Contact::Kind phoneKind(std::string_view parameters)
{
    // The parameters are searched as plain text, so both "TYPE=FAX" and a bare "FAX" match. Fax is
    // tested first, so a number typed as both fax and cell counts as a fax.
    if (containsNoCase(parameters, "fax"))
        return Contact::Kind::Fax;
    if (containsNoCase(parameters, "cell"))
        return Contact::Kind::Mobile;
    return Contact::Kind::Voice;
}

class CardBuilder {
public:
    void take(const Property& property)
    {
        if (equalsNoCase(property.name, "N")) {
            const auto parts = components(property.value);
            m_contact.name = component(parts, 0);
            m_contact.firstName = component(parts, 1);
        } else if (equalsNoCase(property.name, "FN")) {
            m_formattedName = component(components(property.value), 0);
        } else if (equalsNoCase(property.name, "ORG")) {
            m_contact.organisation = component(components(property.value), 0);
        } else if (equalsNoCase(property.name, "ADR") && !m_hasAddress) {
            const auto parts = components(property.value);
            m_hasAddress = true;
            m_contact.street = component(parts, 2);
            m_contact.city = component(parts, 3);
            m_contact.postcode = component(parts, 5);
        } else if (equalsNoCase(property.name, "TEL") && m_contact.phones.size() < VCardReader::MaxPhones) {
            std::string number = component(components(property.value), 0);
            if (!number.empty())
                m_contact.phones.push_back({ std::move(number), phoneKind(property.parameters) });
        }
    }

    // The finished card, when it names somebody with a number.
    std::optional<Contact> finish()
    {
        // Without N, the name falls back to FN, or else to the organisation. If the name then
        // equals the organisation, the organisation is cleared so that it is not written twice.
        // Example: a card with only ORG:Stadtwerke gets the name Stadtwerke and an empty
        // organisation.
        if (m_contact.name.empty() && m_contact.firstName.empty()) {
            m_contact.name = m_formattedName.empty() ? m_contact.organisation : m_formattedName;
            if (m_contact.name == m_contact.organisation)
                m_contact.organisation.clear();
        }
        if (m_contact.name.empty() && m_contact.firstName.empty())
            return std::nullopt;
        if (m_contact.phones.empty())
            return std::nullopt;
        // handleLine resets the builder right after finish, so the contact is moved out.
        return std::move(m_contact);
    }

private:
    Contact m_contact;
    std::string m_formattedName;
    bool m_hasAddress = false;
};

} // namespace

std::vector<Contact> VCardReader::Read(std::string_view text)
{
    std::vector<Contact> contacts;
    std::optional<CardBuilder> card;
    std::string line;
    bool lineTooLong = false;

    // Runs once for each logical line: when the next line that is not a continuation arrives, and
    // once more at the end of the text.
    const auto handleLine = [&]() {
        // A line marked too long is dropped whole, together with all of its continuations.
        if (lineTooLong || line.empty())
            return;
        const std::optional<Property> property = splitProperty(line);
        if (!property)
            return;
        if (equalsNoCase(property->name, "BEGIN") && equalsNoCase(property->value, "VCARD")) {
            // A second BEGIN replaces the open builder, and its properties are lost.
            card.emplace(); // a card that never ended is dropped
        } else if (equalsNoCase(property->name, "END") && equalsNoCase(property->value, "VCARD")) {
            if (card) {
                if (std::optional<Contact> contact = card->finish())
                    contacts.push_back(std::move(*contact));
            }
            card.reset();
        } else if (card) {
            card->take(*property);
        }
    };

    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view physical = text.substr(pos, end - pos);
        pos = end + 1;
        if (physical.ends_with('\r'))
            physical.remove_suffix(1);
        // A line that begins with a blank or a tab continues the one before it.
        if (!physical.empty() && (physical.front() == ' ' || physical.front() == '\t')) {
            // Only the one leading blank or tab is removed; the rest of the continuation is
            // appended unchanged.
            physical.remove_prefix(1);
        } else {
            // A line that does not continue ends the logical line collected so far. That line is
            // handled, then the buffer starts again from this one.
            handleLine();
            line.clear();
            lineTooLong = false;
        }
        // Once a logical line would pass MaxLineLength it stays marked and later continuations are
        // not appended, so the buffer never grows past the limit.
        if (line.size() + physical.size() > MaxLineLength)
            lineTooLong = true;
        else
            line.append(physical);
    }
    // The last logical line has no following line to end it, so it is handled here. A card still
    // open after it had no END:VCARD and is dropped.
    handleLine();
    return contacts;
}

} // namespace dircd
