/*
 * Tests where platform::XdgAutostartFile places tarvolin.desktop and how it writes, replaces and
 * removes that file. An absolute XDG_CONFIG_HOME is used as given; when it is unset or relative,
 * the file goes under HOME/.config. Writing twice leaves only the last contents and no other file
 * in the autostart directory. Removing a missing entry still succeeds, and a failed write names
 * the path in its error text.
 */
#include "platform/linux/xdgautostartfile.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using testsupport::ScopedEnv;

std::string contents(const std::filesystem::path& path)
{
    // Binary mode reads the bytes exactly as written, with no newline translation.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(XdgAutostartFile, LivesInTheConfigHomeOrElseInDotConfig)
{
    testsupport::TempDir home;
    ScopedEnv homeEnv("HOME", home.path().string());
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/elsewhere/config");
        EXPECT_EQ(platform::XdgAutostartFile().path(), "/elsewhere/config/autostart/tarvolin.desktop");
    }
    // Both an unset and a relative XDG_CONFIG_HOME must fall back to HOME/.config.
    for (const std::optional<std::string>& config :
        { std::optional<std::string>(), std::optional<std::string>("relative/dir") }) {
        ScopedEnv configEnv("XDG_CONFIG_HOME", config);
        EXPECT_EQ(platform::XdgAutostartFile().path(), home / ".config/autostart/tarvolin.desktop");
    }
}

TEST(XdgAutostartFile, WritesReplacesAndRemovesTheEntry)
{
    testsupport::TempDir config;
    ScopedEnv configEnv("XDG_CONFIG_HOME", config.path().string());
    platform::XdgAutostartFile file;
    std::string error;

    // The first write creates the autostart directory; the second must replace the whole file
    // rather than append to it.
    ASSERT_TRUE(file.write("first\n", error)) << error;
    ASSERT_TRUE(file.write("[Desktop Entry]\n", error)) << error;
    EXPECT_EQ(contents(config / "autostart/tarvolin.desktop"), "[Desktop Entry]\n");
    // Nothing else is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config / "autostart"), {}), 1);

    EXPECT_TRUE(file.remove(error)) << error;
    EXPECT_FALSE(std::filesystem::exists(config / "autostart/tarvolin.desktop"));
    EXPECT_TRUE(file.remove(error)) << "an entry that is not there counts as removed";
}

TEST(XdgAutostartFile, AnEntryThatCannotBeWrittenSaysWhy)
{
    // The configuration directory is a file: no autostart directory can be made in it.
    testsupport::TempDir scratch;
    // An ordinary file stands where the configuration directory would be, so creating autostart
    // inside it fails.
    std::ofstream(scratch / "config") << "not a directory";
    ScopedEnv configEnv("XDG_CONFIG_HOME", (scratch / "config").string());
    platform::XdgAutostartFile file;
    std::string error;
    EXPECT_FALSE(file.write("[Desktop Entry]\n", error));
    // The error text must contain that path so the user can see which directory failed.
    EXPECT_NE(error.find((scratch / "config").string()), std::string::npos) << error;
}

} // namespace
