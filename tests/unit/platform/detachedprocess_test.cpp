/*
 * Checks that base::commandWords splits a command line into argument words the way a shell would,
 * replacing a token such as $R by a value that can never split, quote or run anything. A command
 * is refused, returned as no words, when a replaced value would stand alone as a word beginning
 * with a dash. A second test covers several tokens at once and base::replaceTokens for display
 * text. The last test starts a real shell through platform::startDetached with such words and
 * polls its output file to see the value arrive unchanged. It then checks that programs that
 * cannot start are reported as failures.
 */
#include "base/commandwords.h"
#include "platform/linux/detachedprocess.h"
#include "support/tempdir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace {

using Words = std::vector<std::string>;

TEST(CommandWordsTest, SplitsLikeAShellWithoutOne)
{
    // Each case gives the command line, the value $R stands for, and the words expected; an empty
    // list is what commandWords returns both for an empty line and for a refused command.
    struct Case {
        const char* line;
        const char* value;
        Words words;
    };
    const Case cases[] = {
        { "notify $R", "0301234567", { "notify", "0301234567" } },
        { "  a\tb  c ", "", { "a", "b", "c" } },
        { "\"/opt/my tools/dial\" --to=$R", "0201", { "/opt/my tools/dial", "--to=0201" } },
        { "echo '' x", "", { "echo", "", "x" } },
        // Only the first token stands for the value, as in the text the user is shown.
        { "log $R $R", "1", { "log", "1", "$R" } },
        // Whatever the value holds stays inside its one word.
        { "log $R", "1 2; rm -rf / \"x' $(id)", { "log", "1 2; rm -rf / \"x' $(id)" } },
        { "log \"<$R>\"", "a b", { "log", "<a b>" } },
        { "", "1", {} },
        // A value that would stand as an option of its own refuses the whole command; inside a
        // word it is only text.
        { "prog $R", "-rf", {} },
        { "prog '$R'", "--help", {} },
        { "prog --to=$R x", "-1", { "prog", "--to=-1", "x" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::commandWords(c.line, "$R", c.value), c.words) << c.line;
}

TEST(CommandWordsTest, EachTokenStandsForItsValueOnceAndValuesAreNotScannedAgain)
{
    // The value of $N itself contains $R and $M.
    const base::CommandToken tokens[] = { { "$R", "0201" }, { "$M", "25" }, { "$D", "1" }, { "$N", "Kurt $R; $M" } };
    // The expected words show that $N's value keeps its $R and $M as literal text. The second $R
    // in the line stays unreplaced because a token is replaced only at its first occurrence.
    EXPECT_EQ(base::commandWords("log $N --from=$R $M $D $R", tokens),
        (Words { "log", "Kurt $R; $M", "--from=0201", "25", "1", "$R" }));
    // replaceTokens applies the same single, non-rescanning substitution to plain text without
    // splitting it into words.
    EXPECT_EQ(base::replaceTokens("$N rief $R an ($M, $D) $R", tokens), "Kurt $R; $M rief 0201 an (25, 1) $R");
    const base::CommandToken dash[] = { { "$R", "1" }, { "$N", "-x" } };
    // A dash-led value refuses the command even when it belongs to a token other than the first.
    EXPECT_TRUE(base::commandWords("log $R $N", dash).empty());
}

TEST(DetachedProcessTest, StartsTheProgramWithItsWordsAndReportsWhatCannotStart)
{
    testsupport::TempDir dir;
    const auto file = dir.path() / "out";
    // The value holds a space, a semicolon and a touch command; if a shell ever parsed it, the
    // file named injected would appear.
    const std::string number = "0301 234; touch " + (dir.path() / "injected").string();
    // sh -c gets the script as one word, the value as $1 and the output file as $2, so printf %s
    // writes the value without the shell interpreting it; $1 and $2 are not tokens and pass
    // through untouched.
    ASSERT_TRUE(platform::startDetached(
        base::commandWords("sh -c 'printf %s \"$1\" > \"$2\"' sh $R " + file.string(), "$R", number)));
    std::string written;
    // The child runs detached, so the test polls up to 500 times at 10 ms, about five seconds,
    // until the file holds at least as many bytes as the value.
    for (int i = 0; i < 500 && written.size() < number.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        written.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(written, number);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "injected"));

    // Each of these must return false: a path that does not exist, an existing file without
    // execute permission, and an empty word list.
    EXPECT_FALSE(platform::startDetached({ (dir.path() / "no-such-program").string() }));
    EXPECT_FALSE(platform::startDetached({ file.string() })); // not executable
    EXPECT_FALSE(platform::startDetached({}));
}

} // namespace
