#pragma once

#include "cdlookup/cdresultentry.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace cdlookup {

// Reads the result file a directory program writes for a query. After a header line come the
// subscribers, one a line, until the end or a line that begins with "ERROR" (nothing found).
// A line holds at least ten fields separated by ';', each behind a tag of a fixed width
// (TagWidths) that is skipped: name, first name, a third line, two parts each of the street
// and of the place, the kind of number, the area code and the number. Lines with fewer fields
// are skipped.
//
// The file comes from another program: a file larger than MaxFileSize, a line longer than
// MaxLineLength or a zero byte makes it damaged, and a damaged file counts as nothing found
// (not as the lines before the damage), so that no half-read answer names a caller.
class CdResultReader {
public:
    static constexpr std::size_t MaxLineLength = 512;
    static constexpr std::size_t MaxFileSize = 1 << 20;
    static constexpr std::array<std::size_t, 10> TagWidths = { 4, 4, 5, 5, 5, 5, 5, 7, 4, 5 };

    // The texts of the phone line: the kind of number that marks a fax, and the three forms.
    struct PhoneFormats {
        std::string_view faxKind = "Telefax";
        std::string_view fax = "Fax: %s-%s";
        std::string_view plain = "%s-%s";
        std::string_view withKind = "(%s)%s-%s";
    };

    // How the program writes its text: Windows-1252 ("ANSI"), or DOS code page 850 ("OEM",
    // D-Info 3.0), which is converted line by line.
    enum class Charset { Ansi, Oem };

    // The entries of `file`; none when the header is missing or the file is damaged.
    static std::optional<std::vector<CdResultEntry>> Read(
        std::string_view file, const PhoneFormats& formats, Charset charset = Charset::Ansi);
};

} // namespace cdlookup
