// Feeds arbitrary bytes to the import of caller-directory text files and checks what the
// directory must be able to rely on: every entry taken has a number of digits that may end in
// '*' (flagged as a pattern), a name that the directory accepts, texts that end inside their
// fields, and no byte of the reserved field set; lines are counted at most once. The entries are
// then exported and imported again, which must give back the same records.

#include "callerdata/callerdirectory.h"
#include "callerdata/directoryexport.h"
#include "callerdata/directoryimport.h"
#include "fuzz/fuzzworkdirectory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

using callerdata::CallerDirectory;
using callerdata::CallerEntry;
using callerdata::DirectoryExport;
using callerdata::DirectoryImport;

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_directoryimport: %s\n", what);
    std::abort();
}

void checkEntry(const CallerEntry& e)
{
    if (e.Number[sizeof(e.Number) - 1] != '\0' || e.Name[sizeof(e.Name) - 1] != '\0'
        || e.Notes[sizeof(e.Notes) - 1] != '\0')
        fail("a text runs to the end of its field");
    const std::string_view number = e.number();
    if (number.empty() || number.size() > DirectoryImport::NumberLength || number[0] < '0' || number[0] > '9')
        fail("a number is empty, too long or does not begin with a digit");
    const std::size_t star = number.find('*');
    if (star != std::string_view::npos && star != number.size() - 1)
        fail("a '*' stands inside a number");
    if (number.find_first_not_of("0123456789*") != std::string_view::npos)
        fail("a number holds other characters");
    if (e.isWildcard() != (star != std::string_view::npos) || (e.Flags & ~CallerEntry::WildcardFlag) != 0)
        fail("the flags do not follow the number");
    if (e.name().empty() || e.name()[0] == '<' || e.name().size() > DirectoryImport::NameLength)
        fail("a name the directory refuses was taken");
    if (e.Reserved[0] != 0 || e.Reserved[1] != 0)
        fail("the reserved bytes were written");
}

CallerDirectory& freshDirectory(const std::filesystem::path& dir, std::unique_ptr<CallerDirectory>& holder)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const char* name : { "Tarvol01.nam", "Tarvolin.nam" })
        std::filesystem::remove(dir / name, ec);
    holder = std::make_unique<CallerDirectory>(dir);
    return *holder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto& work = fuzzsupport::workDirectory();
    const auto input = work / "import.csv";
    if (std::FILE* file = std::fopen(input.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    std::unique_ptr<CallerDirectory> first;
    CallerDirectory& directory = freshDirectory(work / "first", first);
    const DirectoryImport::Result result = DirectoryImport::ImportText(directory, input);
    if (!result.opened)
        fail("the file was not opened");
    std::size_t lineEnds = 1;
    for (std::size_t i = 0; i < size; ++i)
        lineEnds += data[i] == '\n' || data[i] == '\r';
    if (result.taken + result.skipped > lineEnds || directory.count() > result.taken)
        fail("more lines were counted than the file has");

    bool roundTrips = true;
    for (std::size_t i = 0; i < directory.count(); ++i) {
        const CallerEntry& e = directory.entry(i);
        checkEntry(e);
        if (i > 0 && directory.entry(i - 1).number() > e.number())
            fail("the directory is not sorted");
        // A ';' in a name or a '|' in the notes reads as a separator when the export is read.
        roundTrips = roundTrips && e.name().find(';') == std::string_view::npos
            && e.notes().find('|') == std::string_view::npos;
    }
    if (directory.empty() || !roundTrips)
        return 0;

    const auto exported = work / "Tarvolin.csv";
    if (!DirectoryExport::ExportCsv(directory, exported, "<unknown>"))
        fail("the export could not be written");
    std::unique_ptr<CallerDirectory> second;
    CallerDirectory& again = freshDirectory(work / "second", second);
    const DirectoryImport::Result reread = DirectoryImport::ImportText(again, exported);
    if (reread.skipped != 0 || reread.taken != directory.count())
        fail("an exported line did not import again");
    for (std::size_t i = 0; i < again.count(); ++i) {
        bool found = false;
        for (std::size_t j = 0; j < directory.count() && !found; ++j)
            found = std::memcmp(&again.entry(i), &directory.entry(j), sizeof(CallerEntry)) == 0;
        if (!found)
            fail("an exported entry came back changed");
    }
    return 0;
}
