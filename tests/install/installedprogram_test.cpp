// The installed copy on a display, as a user runs it after installing the package: installed
// into a fresh root (prefix /usr), tarvol32 starts against the exchange with nothing but its
// home directory, takes its resource libraries from lib/tarvolin, keeps its files in
// ~/.local/share/tarvolin, and lists a call.

#include "gui/mainwindow/guifixture.h"
#include "monitor/calllist.h"
#include "monitor/calllistfile.h"

#include <fstream>
#include <set>

namespace guitest {
namespace {

std::set<std::filesystem::path> filesUnder(const std::filesystem::path& root)
{
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        files.insert(entry.path());
    return files;
}

class InstalledProgram : public MainWindowGui { };

TEST_F(InstalledProgram, StartsFromTheInstalledTreeListsACallAndKeepsItsFilesInTheUsersDataDirectory)
{
    const auto root = dir / "root";
    Child install({ CMAKE_COMMAND, "--install", TARVOLIN_BUILD_DIR, "--prefix", "/usr" },
        { "DESTDIR=" + root.string() }, dir / "install.txt");
    ASSERT_EQ(install.wait(60s), 0);
    const auto usr = root / "usr";
    ASSERT_TRUE(std::filesystem::exists(usr / "lib/tarvolin/tarvl32e.so"));
    ASSERT_FALSE(std::filesystem::exists(usr / "bin/tarvl32e.so"));
    const auto installed = filesUnder(root);

    // The language has been chosen (English) and the welcome read, in the user's data directory.
    const auto data = GuiEnvironment::home->path() / ".local/share/tarvolin";
    std::filesystem::create_directories(data);
    std::ofstream(data / "Tarvolin.dat", std::ios::binary) << "$N 1\r\n$W \r\n";

    // Nothing names a data directory: an empty variable counts as unset.
    Child program({ (usr / "bin/tarvol32").string() },
        { "TARVOLIN_DIR=", "XDG_DATA_HOME=", "ASAN_OPTIONS=detect_leaks=0" }, dir / "program.txt");
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s)) << "the installed program does not listen";

    ASSERT_TRUE(exchangeCommand(
        { "call", "--from", "301234567", "--to", "5551", "--cip", "16", "--ring-seconds", "1" }));
    ASSERT_TRUE(runUntil(
        [] {
            return exchangeCommand({ "status" }).value_or("").find("\"state\":\"ended\"")
                != std::string::npos;
        },
        10s))
        << exchangeCommand({ "status" }).value_or("");

    // The end of the session writes the call list, beside the settings it read.
    program.terminate();
    EXPECT_EQ(program.wait(20s), 0);
    monitor::CallList calls;
    ASSERT_EQ(monitor::CallListFile::Load(
                  data / "Tarvolin.lis", monitor::CallListFile::Selection::LastCalls(10), calls),
        1u);
    EXPECT_NE(calls.at(0).displayNumber().find("1234567"), std::string::npos) << calls.at(0).displayNumber();
    // Nothing of the user's went into the installed tree.
    EXPECT_EQ(filesUnder(root), installed);
}

} // namespace
} // namespace guitest
