// Feeds arbitrary bytes to the caller directory as its file Tarvol01.nam and checks what the
// loader must guarantee: every whole record of a known version is kept, the list is sorted,
// converted lists carry the wildcard flag exactly where the number has a '*', lookups stay
// inside the list, and what is written back loads again as the same records.

#include "callerdata/callerdirectory.h"
#include "fuzz/fuzzworkdirectory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using callerdata::CallerDirectory;
using callerdata::CallerEntry;

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_directory: %s\n", what);
    std::abort();
}

bool sameRecords(const CallerDirectory& a, const CallerDirectory& b)
{
    if (a.count() != b.count())
        return false;
    for (std::size_t i = 0; i < a.count(); ++i) {
        if (std::memcmp(&a.entry(i), &b.entry(i), sizeof(CallerEntry)) != 0)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto& dir = fuzzsupport::workDirectory();
    std::error_code ec;
    for (const char* name : { "Tarvol01.nam", "Tarvol01.nam.bak", "Tarvolin.nam" })
        std::filesystem::remove(dir / name, ec);
    if (std::FILE* file = std::fopen((dir / "Tarvol01.nam").c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }

    std::uint32_t version = 0;
    if (size >= 4)
        version = static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8)
            | (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    std::size_t expected = 0;
    if (version == 1)
        expected = (size - 4) / CallerEntry::Version1Size;
    else if (version == 2 || version == 3)
        expected = (size - 4) / CallerEntry::Size;

    CallerDirectory directory(dir);
    if (directory.count() != expected)
        fail("a whole record was lost or one was invented");
    for (std::size_t i = 0; i < directory.count(); ++i) {
        const CallerEntry& e = directory.entry(i);
        if (i > 0 && directory.entry(i - 1).number() > e.number())
            fail("the list is not sorted");
        if (version != 3 && e.isWildcard() != (e.number().find('*') != std::string_view::npos))
            fail("the wildcard flag does not follow the number");
    }

    // Every number found again, with and without the patterns; results lie inside the list.
    for (std::size_t i = 0; i < directory.count(); i += 1 + directory.count() / 16) {
        std::string number(directory.entry(i).number());
        for (const std::string& probe : { number, number + "1" }) {
            const CallerEntry* found
                = directory.FindCaller(probe, 1, 0, CallerDirectory::Wildcards::Included);
            bool inside = found == nullptr;
            for (std::size_t j = 0; !inside && j < directory.count(); ++j)
                inside = found == &directory.entry(j);
            if (!inside || directory.cursor() > directory.count())
                fail("a lookup left the list");
        }
    }

    // Written and read again: the same records.
    if (!directory.empty()) {
        if (!directory.SaveDirectory())
            fail("the directory could not be written");
        CallerDirectory reloaded(dir);
        if (!sameRecords(directory, reloaded))
            fail("the written file does not load as the same records");
    }
    return 0;
}
