#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// A placeholder of a command line and the text that stands for it.
struct CommandToken {
    std::string_view token;
    std::string_view value;
};

// The words of a command line the user configured, split as a shell splits them but without
// a shell: blanks separate words, double or single quotes group blanks into a word and are
// removed; nothing else is interpreted. The first occurrence of each token in the line stands
// for its value (a text from outside, such as a caller's number or name): the value is put into
// its word as it is, so that it can neither split the word nor be read as quotes, options of a
// shell or another command, nor hold a token that is replaced in turn. A value that would begin
// a word with '-', and so be read as an option of the program, gives no words at all: such a
// command is not started.
std::vector<std::string> commandWords(std::string_view commandLine, std::span<const CommandToken> tokens);

// The line with the first occurrence of each token replaced by its value, for a text that is
// handed on as one text and never split into words (a DDE poke); values are not scanned again.
std::string replaceTokens(std::string_view text, std::span<const CommandToken> tokens);

inline std::vector<std::string> commandWords(
    std::string_view commandLine, std::string_view token, std::string_view value)
{
    const CommandToken one[] = { { token, value } };
    return commandWords(commandLine, one);
}

} // namespace base
