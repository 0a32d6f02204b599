/*
 * Builds the texts of one result entry for the windows, the selection list and the caller
 * directory, each cut by bytes to what its destination takes.
 */
#include "cdlookup/cdresultentry.h"

#include "base/textformat.h"

namespace cdlookup {

std::string CdResultEntry::addressText() const
{
    std::string text = field1;
    if (!field2.empty())
        text += (text.empty() ? "" : ", ") + field2;
    for (const std::string* part : { &field3, &street, &place }) {
        if (part->empty())
            continue;
        if (!text.empty())
            text += "\r\n";
        text += *part;
    }
    if (text.size() > MaxAddress)
        text.resize(MaxAddress);
    return text;
}

std::string CdResultEntry::selectionLine() const
{
    // Padding to 31 columns with the name cut to 30 leaves at least one space, so every phone text
    // starts in the same column.
    std::string name = field2.empty() ? field1 : field1 + ", " + field2;
    if (name.size() > MaxSelectionName)
        name.resize(MaxSelectionName);
    return base::formatText("%-31s %s", { std::string_view(name), std::string_view(phone) });
}

std::string CdResultEntry::assignedName(
    const std::string& name, const std::string& firstName, const std::string& third)
{
    // Without a name the first name is dropped even when given; only the third field stands in.
    std::string text = name.empty() ? third : name;
    if (!name.empty() && !firstName.empty())
        text += ", " + firstName;
    if (text.size() > MaxName)
        text.resize(MaxName);
    return text;
}

} // namespace cdlookup
