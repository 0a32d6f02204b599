#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// The directory that holds the program's data files: $TARVOLIN_DIR when set; otherwise the
// executable's own directory, unless the executable is an installed copy or its directory is
// not writable, in which case $XDG_DATA_HOME/tarvolin (default ~/.local/share/tarvolin),
// created when missing.
std::filesystem::path programDirectory();
// The same for an executable in `executableDirectory`.
std::filesystem::path programDirectory(const std::filesystem::path& executableDirectory);

// The running executable.
std::filesystem::path executablePath();

// The directory of the running executable; the note library's companion program is looked up
// beside it, the resource libraries beside it first.
std::filesystem::path executableDirectory();

// Where an installed copy keeps its libraries: lib/tarvolin beside the bin directory that holds
// the executable. Its presence is what makes an executable an installed copy, whose data never
// goes beside it, even where its directory is writable (as it is for root).
std::filesystem::path installedLibraryDirectory(const std::filesystem::path& executableDirectory);

// The program's library `name` (a resource library): beside the executable, as in a build or a
// copied folder; otherwise in the installed library directory. When it is in neither place,
// the place it belongs to, so that a message names the file that went missing there: the
// installed library directory for an installed copy, else the executable's directory.
std::filesystem::path libraryFile(const std::filesystem::path& executableDirectory, std::string_view name);

} // namespace platform
