#pragma once

#include <array>
#include <string>

namespace cdlookup {

// One subscriber of a directory program's result file, as the result and selection windows
// show it and the caller directory stores it. Texts are Windows-1252.
struct CdResultEntry {
    // The longest name and address text the caller directory takes.
    static constexpr std::size_t MaxName = 20;
    static constexpr std::size_t MaxAddress = 240;
    static constexpr std::size_t MaxSelectionName = 30;

    std::string phone; // "0201-123456", "Fax: 0201-123457", "(Mobil)0171-1234567"
    std::string field1; // the name
    std::string field2; // the first name
    std::string field3;
    std::string street; // fields 4 and 5
    std::string place; // fields 6 and 7

    // Field 1, ", " and field 2, then field 3, the street and the place on lines of their own
    // ("\r\n"), empty parts left out; at most MaxAddress characters.
    std::string addressText() const;

    // The six texts of the result window, in the order of its controls 150 to 155.
    std::array<std::string, 6> windowTexts() const
    {
        return { field1, field2, field3, street, place, phone };
    }

    // A line of the selection window: the name, cut to MaxSelectionName, and the phone text.
    std::string selectionLine() const;

    // The caller's name as it is stored from the window's texts (controls 150, 151 and 152):
    // the name, ", " and the first name when there is one; the third field when there is no
    // name; at most MaxName characters.
    static std::string assignedName(
        const std::string& name, const std::string& firstName, const std::string& third);
};

} // namespace cdlookup
