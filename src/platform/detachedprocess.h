#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The words of a command line the user configured, split as a shell splits them but without
// a shell: blanks separate words, double or single quotes group blanks into a word and are
// removed; nothing else is interpreted. The first `token` in the line stands for `value` (a
// text from outside, such as a caller's number): it is put into its word as it is, so that
// it can neither split the word nor be read as quotes, options of a shell or another command.
std::vector<std::string> commandWords(
    std::string_view commandLine, std::string_view token, std::string_view value);

// Starts the program of `words[0]` (looked up in PATH when it has no slash) with the others as
// its arguments, detached from this program: it is not waited for, and it goes on when this
// program ends. False when it could not be started (no words, no such program, not
// executable).
bool startDetached(const std::vector<std::string>& words);

} // namespace platform
