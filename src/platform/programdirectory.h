#pragma once

#include <filesystem>

namespace platform {

// The directory that holds the program's data files: $TARVOLIN_DIR when set; otherwise the
// executable's own directory, unless that is not writable (an installed copy), in which case
// $XDG_DATA_HOME/tarvolin (default ~/.local/share/tarvolin), created when missing.
std::filesystem::path programDirectory();

// The directory of the running executable; the resource libraries, the note library and
// the companion program are looked up beside it.
std::filesystem::path executableDirectory();

} // namespace platform
