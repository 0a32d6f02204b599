/*
 * Indexes each normalised number of every subscriber once, then answers queries from that sorted
 * index. Find normalises the query and takes either the exact keys or, through range, every key
 * beginning with a prefix. Each Hit points into m_contacts, so a hit is valid only while its book
 * lives.
 */
#include "phonebook.h"

#include "phonenumber.h"

namespace dircd {

PhoneBook::PhoneBook(std::vector<Contact> contacts)
    : m_contacts(std::move(contacts))
{
    for (std::size_t c = 0; c < m_contacts.size(); ++c) {
        for (std::size_t p = 0; p < m_contacts[c].phones.size(); ++p) {
            std::string number = PhoneNumber::Normalised(m_contacts[c].phones[p].written);
            // Numbers that do not normalise stay out of the index, so numberCount can be smaller
            // than the number of written numbers.
            if (!number.empty())
                m_index.emplace(std::move(number), std::make_pair(c, p));
        }
    }
}

std::vector<PhoneBook::Hit> PhoneBook::range(std::string_view prefix) const
{
    std::vector<Hit> hits;
    // lower_bound finds the first key not less than the prefix; all keys beginning with it sort
    // together from there, so the walk stops at the first key that does not begin with it.
    for (auto it = m_index.lower_bound(prefix); it != m_index.end() && it->first.starts_with(prefix); ++it) {
        const Contact& contact = m_contacts[it->second.first];
        hits.push_back({ &contact, &contact.phones[it->second.second], it->first });
    }
    return hits;
}

std::vector<PhoneBook::Hit> PhoneBook::Find(std::string_view query, Wildcard wildcard) const
{
    const bool star = query.ends_with('*');
    if (star)
        query.remove_suffix(1);
    const std::string number = PhoneNumber::Normalised(query);
    if (number.empty())
        return {};
    if (star)
        return range(number);
    std::vector<Hit> hits;
    const auto [first, last] = m_index.equal_range(number);
    for (auto it = first; it != last; ++it) {
        const Contact& contact = m_contacts[it->second.first];
        hits.push_back({ &contact, &contact.phones[it->second.second], it->first });
    }
    // Example: with TrailingZero, "02011230" names no number exactly and is longer than four
    // digits, so the answer is range("0201123").
    if (hits.empty() && wildcard == Wildcard::TrailingZero && number.ends_with('0') && number.size() > 4)
        return range(std::string_view(number).substr(0, number.size() - 1));
    return hits;
}

} // namespace dircd
