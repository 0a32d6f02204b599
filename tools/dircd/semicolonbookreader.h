#pragma once

#include "contact.h"

#include <string_view>
#include <vector>

namespace dircd {

// Reads an address book kept as a ';'-separated text file, one subscriber a line:
//
//   Name;Vorname;Strasse;PLZ;Ort;Rufnummer[;Rufnummer ...]
//
// A number may be marked "Fax:" or "Mobil:" in front. Lines that hold no name or no number
// (a heading, a comment) are left out; texts are cut like those of a vCard.
class SemicolonBookReader {
public:
    static std::vector<Contact> Read(std::string_view text);
};

} // namespace dircd
