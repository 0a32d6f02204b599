/*
 * Checks how an executable path becomes the Exec argument of an autostart desktop entry, and that
 * the generated entry text has the header and keys it needs.
 */
#include "mainwindow/autostartentry.h"

#include <gtest/gtest.h>

namespace {

TEST(AutostartEntry, ExecArgumentsAreQuotedAndEscapedAsTheDesktopEntryLayersAsk)
{
    // The exec column holds C literals of the file text: "/x$y" is written quoted with one
    // backslash from Exec quoting, doubled by value escaping; '%' is doubled without quotes.
    const struct {
        const char* path;
        const char* exec; // as it stands in the file
    } cases[] = {
        { "/usr/bin/tarvol32", "/usr/bin/tarvol32" },
        { "/home/a b/tarvol32", "\"/home/a b/tarvol32\"" },
        { "/opt/100%/tarvol32", "/opt/100%%/tarvol32" },
        { "/x$y/tarvol32", "\"/x\\\\$y/tarvol32\"" },
        { "/say\"hi\"/t", "\"/say\\\\\"hi\\\\\"/t\"" },
        { "/back\\slash", "\"/back\\\\\\\\slash\"" },
        { "/tab\there", "\"/tab\\there\"" },
        { "/it's", "\"/it's\"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(mainwindow::AutostartEntry::execArgument(c.path), c.exec) << c.path;

    // The header must begin the text, while the other lines only have to appear somewhere in it.
    const std::string entry = mainwindow::AutostartEntry::text("/home/a b/tarvol32");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    for (const char* line : { "\nType=Application\n", "\nName=Tarvolin\n", "\nExec=\"/home/a b/tarvol32\"\n",
             "\nIcon=org.tarvolin.Tarvolin\n" })
        EXPECT_NE(entry.find(line), std::string::npos) << line;
}

} // namespace
