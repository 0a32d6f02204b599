// Reads arbitrary bytes as a directory program's result file. A file is read whole or not at
// all: every entry's texts come from inside one line of the file, the phone text is one of the
// three forms, and what the windows and the caller directory make of an entry stays in bounds.

#include "cdlookup/cdresultreader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const auto entries = cdlookup::CdResultReader::Read(file, {});
    if (!entries)
        return 0;
    check(file.find('\0') == std::string_view::npos);
    for (const cdlookup::CdResultEntry& entry : *entries) {
        for (const std::string* text :
            { &entry.field1, &entry.field2, &entry.field3, &entry.street, &entry.place }) {
            check(text->size() <= cdlookup::CdResultReader::MaxLineLength);
            check(text->find('\n') == std::string::npos && text->find(';') == std::string::npos);
        }
        check(entry.phone.find('-') != std::string::npos);
        check(entry.addressText().size() <= cdlookup::CdResultEntry::MaxAddress);
        check(cdlookup::CdResultEntry::assignedName(entry.field1, entry.field2, entry.field3).size()
            <= cdlookup::CdResultEntry::MaxName);
        check(entry.selectionLine().size() <= 32 + entry.phone.size());
    }
    return 0;
}
