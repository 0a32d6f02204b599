#pragma once

#include <string>
#include <vector>

namespace dircd {

// One subscriber of the address book as the directory answers with it. Texts are UTF-8 as the
// address book holds them; the result file converts them.
struct Contact {
    enum class Kind { Voice, Fax, Mobile };
    struct Phone {
        std::string written; // as the address book writes it
        Kind kind = Kind::Voice;
    };

    std::string name; // the family name, or the whole name when the book has no parts
    std::string firstName;
    std::string organisation;
    std::string street;
    std::string postcode;
    std::string city;
    std::vector<Phone> phones;
};

} // namespace dircd
