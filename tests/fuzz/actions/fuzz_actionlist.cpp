// Reads arbitrary bytes as a Tarvolin.Act, writes what was read, and reads that again: the
// second reading must give the same list, so that nothing the reader accepts is changed or lost
// when the list is saved and read at the next start. Only a first line of numbers too long for
// its buffer (which the program never writes for the values a user can choose) is exempt.

#include "actions/actionlistfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const actions::ActionList first = actions::ActionListFile::Read(text).list;
    const std::string written = actions::ActionListFile::Write(first);
    if (written.find('\n') >= actions::ActionListFile::FirstLineBuffer - 1)
        return 0;
    const actions::ActionListFile::ReadResult second = actions::ActionListFile::Read(written);
    if (second.converted || !(second.list == first) || actions::ActionListFile::Write(second.list) != written)
        std::abort();
    return 0;
}
