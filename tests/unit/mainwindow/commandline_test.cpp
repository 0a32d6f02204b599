#include "mainwindow/commandline.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* line;
    bool debug;
    bool service;
    bool noLarge;
};

// Position and case do not matter, and the words are found inside others as well.
const Case cases[] = {
    { "", false, false, false },
    { "debug", true, false, false },
    { "/Service", false, true, false },
    { "x NoLarge y DEBUG", true, false, true },
    { "DEBUGSERVICE", true, true, false },
    { "-serv -debu -large", false, false, false },
};

TEST(CommandLine, FindsTheSwitchesAnywhereInAnyCase)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parsed = mainwindow::CommandLine::parse(c.line);
        EXPECT_EQ(parsed.debug, c.debug);
        EXPECT_EQ(parsed.service, c.service);
        EXPECT_EQ(parsed.noLarge, c.noLarge);
    }
}

TEST(CommandLine, JoinsTheArgumentsAfterTheProgramName)
{
    const char* argv[] = { "/opt/DEBUG/tarvol32", "servi", "ce" };
    const auto parsed = mainwindow::CommandLine::fromArguments(3, argv);
    // The program's own path is not part of the line; the words are joined with a blank.
    EXPECT_FALSE(parsed.debug);
    EXPECT_FALSE(parsed.service);
}

} // namespace
