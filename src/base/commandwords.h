#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace base {

// The words of a command line the user configured, split as a shell splits them but without
// a shell: blanks separate words, double or single quotes group blanks into a word and are
// removed; nothing else is interpreted. The first `token` in the line stands for `value` (a
// text from outside, such as a caller's number): it is put into its word as it is, so that
// it can neither split the word nor be read as quotes, options of a shell or another command.
// A value that would begin a word with '-', and so be read as an option of the program, gives
// no words at all: such a command is not started.
std::vector<std::string> commandWords(
    std::string_view commandLine, std::string_view token, std::string_view value);

} // namespace base
