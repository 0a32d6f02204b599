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
std::vector<std::string> commandWords(
    std::string_view commandLine, std::string_view token, std::string_view value);

} // namespace base
