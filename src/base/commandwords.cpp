#include "base/commandwords.h"

namespace base {

std::vector<std::string> commandWords(
    std::string_view commandLine, std::string_view token, std::string_view value)
{
    const size_t tokenAt = token.empty() ? std::string_view::npos : commandLine.find(token);
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = '\0';
    for (size_t i = 0; i < commandLine.size(); ++i) {
        if (i == tokenAt) {
            // A value that would begin a word with a dash would be read as an option of the
            // program: the command is refused rather than changed.
            if (word.empty() && value.starts_with('-'))
                return {};
            word += value;
            inWord = true;
            i += token.size() - 1;
            continue;
        }
        const char c = commandLine[i];
        if (quote != '\0') {
            if (c == quote)
                quote = '\0';
            else
                word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

} // namespace base
