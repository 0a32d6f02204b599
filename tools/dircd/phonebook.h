#pragma once

#include "contact.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dircd {

// The address book as the directory searches it: every number of every subscriber in the
// monitor's form (phonenumber.h), sorted, so that an exact query and a query for all numbers
// that begin with some digits ("0201123*") are both a search in the sorted index.
class PhoneBook {
public:
    // How a query names several numbers: newer products end it with '*'; the oldest one
    // replaces the digits it leaves open by a single "0".
    enum class Wildcard { Star, TrailingZero };

    struct Hit {
        const Contact* contact;
        const Contact::Phone* phone;
        std::string number; // the monitor's form
    };

    explicit PhoneBook(std::vector<Contact> contacts);

    std::size_t contactCount() const { return m_contacts.size(); }
    std::size_t numberCount() const { return m_index.size(); }

    // The subscribers whose numbers answer `query` (digits, maybe in any written form, maybe
    // ending in '*'), in number order. With TrailingZero a query ending in "0" that names no
    // number exactly stands for all numbers that begin with the digits before it.
    std::vector<Hit> Find(std::string_view query, Wildcard wildcard) const;

private:
    std::vector<Hit> range(std::string_view prefix) const;

    std::vector<Contact> m_contacts;
    std::multimap<std::string, std::pair<std::size_t, std::size_t>, std::less<>> m_index;
};

} // namespace dircd
