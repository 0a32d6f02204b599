/*
 * Splits a configured command line into words and substitutes placeholders. Both steps rely on
 * tokenPositions, which fixes beforehand where each token's first occurrence stands in the
 * original line, so a value put in later is never searched for tokens. replaceTokens and
 * commandWords then walk the line character by character. At a recorded position they emit the
 * token's value and jump past the token. commandWords also tracks quotes and blank separators.
 */
#include "base/commandwords.h"

#include <optional>

namespace base {

namespace {

// Where the first occurrence of each token stands in the line; a token that overlaps one found
// before it is not replaced there.
std::vector<std::optional<std::size_t>> tokenPositions(
    std::string_view commandLine, std::span<const CommandToken> tokens)
{
    std::vector<std::optional<std::size_t>> positions;
    for (const CommandToken& token : tokens) {
        std::optional<std::size_t> at;
        // An empty token never gets a position, so the later skip of size - 1 never meets a
        // zero-length token.
        if (!token.token.empty()) {
            if (const std::size_t found = commandLine.find(token.token); found != std::string_view::npos)
                at = found;
        }
        // An occurrence that overlaps an earlier token's occurrence is dropped. With tokens "%N"
        // and "%NAME" in "%NAME", "%N" takes position 0 with length 2. "%NAME", also at 0 with
        // length 5, overlaps it, so only "%N" is replaced.
        for (std::size_t other = 0; at && other < positions.size(); ++other) {
            const auto& taken = positions[other];
            if (taken && *at < *taken + tokens[other].token.size() && *taken < *at + token.token.size())
                at.reset();
        }
        positions.push_back(at);
    }
    return positions;
}

} // namespace

std::string replaceTokens(std::string_view text, std::span<const CommandToken> tokens)
{
    const std::vector<std::optional<std::size_t>> positions = tokenPositions(text, tokens);
    std::string replaced;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t tokenIndex = 0;
        while (tokenIndex < tokens.size() && positions[tokenIndex] != i)
            ++tokenIndex;
        if (tokenIndex < tokens.size()) {
            replaced += tokens[tokenIndex].value;
            i += tokens[tokenIndex].token.size() - 1;
        } else {
            replaced += text[i];
        }
    }
    return replaced;
}

std::vector<std::string> commandWords(std::string_view commandLine, std::span<const CommandToken> tokens)
{
    const std::vector<std::optional<std::size_t>> positions = tokenPositions(commandLine, tokens);
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = '\0';
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        std::size_t tokenIndex = 0;
        while (tokenIndex < tokens.size() && positions[tokenIndex] != i)
            ++tokenIndex;
        if (tokenIndex < tokens.size()) {
            const CommandToken& token = tokens[tokenIndex];
            // A value that would begin a word with a dash would be read as an option of the
            // program: the command is refused rather than changed.
            if (word.empty() && token.value.starts_with('-'))
                return {};
            word += token.value;
            inWord = true;
            i += token.token.size() - 1;
            continue;
        }
        const char c = commandLine[i];
        if (quote != '\0') {
            if (c == quote)
                quote = '\0';
            else
                word += c;
        } else if (c == '"' || c == '\'') {
            // Marking the word as started lets an empty pair of quotes still produce an empty
            // word.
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
