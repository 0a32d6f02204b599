#pragma once

#include "phonebook.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dircd {

// The result file that the directory programs write for the monitor, Windows-1252 text with
// CR LF line ends:
//
//   DIRCD;<query>;<hits>                       a header line the monitor skips
//   NAM=Muster;VOR=Erika;ZUS1=;STRA=Heidestr. 17;HSNR=;PLZ1=51147;ORT1=Koeln;ARTNUM=;VOR=0221;RUFN=4711
//   ...                                         one line per number found
//   ERROR;nicht gefunden                        instead of the lines when nothing matches
//
// Every field stands behind a tag of a fixed width (4, 4, 5, 5, 5, 5, 5, 7, 4 and 5
// characters): name, first name, organisation, street, house number (kept in the street
// here), postcode, city, the kind of number ("" for a telephone, "Telefax", "Mobil"), the
// area code and the subscriber's number. Field texts lose ';' and line breaks and are cut,
// so that no line reaches the 512 characters the monitor reads.
class ResultFileWriter {
public:
    static constexpr std::array<std::string_view, 10> Tags
        = { "NAM=", "VNA=", "ZUS1=", "STRA=", "HSNR=", "PLZ1=", "ORT1=", "ARTNUM=", "VWA=", "RUFN=" };
    static constexpr std::size_t MaxFieldLength = 40;
    static constexpr std::string_view NothingFound = "ERROR;nicht gefunden";

    static std::string Write(std::string_view query, const std::vector<PhoneBook::Hit>& hits);
};

} // namespace dircd
