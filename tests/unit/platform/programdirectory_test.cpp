/*
 * Tests how platform::programDirectory chooses where the program keeps its data, and how
 * platform::libraryFile chooses where a library is loaded from. The tests do this by changing
 * environment variables and building throwaway prefixes. TARVOLIN_DIR overrides everything.
 * Without it, a build or copied folder uses the executable's directory, while a prefix that has
 * lib/tarvolin/ counts as installed and uses tarvolin under XDG_DATA_HOME. SharedLibrary::open is
 * checked with the system math library and with a name that does not exist.
 */
#include "platform/programdirectory.h"
#include "platform/sharedlibrary.h"
#include "support/tempdir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Saves one environment variable on construction and restores it on destruction, unsetting it if
// it had not been set, so a test may change that variable freely.
class EnvGuard {
public:
    explicit EnvGuard(const char* name)
        : m_name(name)
    {
        if (const char* v = std::getenv(name)) {
            m_had = true;
            m_value = v;
        }
    }
    ~EnvGuard()
    {
        if (m_had)
            setenv(m_name, m_value.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* m_name;
    // Tells an unset variable apart from one set to an empty string, so each is restored as it
    // was.
    bool m_had = false;
    std::string m_value;
};

TEST(ProgramDirectory, TarvolinDirWins)
{
    EnvGuard guard("TARVOLIN_DIR");
    testsupport::TempDir dir;
    setenv("TARVOLIN_DIR", dir.path().c_str(), 1);
    EXPECT_EQ(platform::programDirectory(), dir.path());
}

TEST(ProgramDirectory, WithoutTarvolinDirTheWritableExecutableDirectory)
{
    EnvGuard guard("TARVOLIN_DIR");
    unsetenv("TARVOLIN_DIR");
    // The test binary lives in the writable build tree.
    EXPECT_EQ(platform::programDirectory(), platform::executableDirectory());
    // Shows that executableDirectory is the test binary's own directory, which gives the previous
    // expectation its meaning.
    EXPECT_TRUE(std::filesystem::exists(platform::executableDirectory() / "test_platform"));
}

// A prefix as an installation makes it: bin/ with the executable, lib/tarvolin/ with the
// libraries; what each case puts into it is said by the flags.
struct LayoutCase {
    const char* name;
    bool besideExecutable; // the library lies beside the executable
    bool installedDirectory; // lib/tarvolin/ exists
    bool installedFile; // the library lies in lib/tarvolin/
    // Relative to the prefix, so each case compares against its own fresh temporary directory.
    const char* expected; // relative to the prefix
};

TEST(ProgramDirectory, LibrariesAreTakenBesideTheExecutableFirstThenFromTheInstalledDirectory)
{
    // The library beside the executable wins whenever it exists; otherwise lib/tarvolin/ is chosen
    // once that directory exists, even without the file; with neither, bin/ is chosen.
    const LayoutCase cases[] = {
        { "build or copied folder", true, false, false, "bin/tarvl32e.so" },
        { "copied folder in an installed prefix", true, true, true, "bin/tarvl32e.so" },
        { "installed copy", false, true, true, "lib/tarvolin/tarvl32e.so" },
        { "installed copy that lost the file", false, true, false, "lib/tarvolin/tarvl32e.so" },
        { "lonely executable", false, false, false, "bin/tarvl32e.so" },
    };
    for (const LayoutCase& c : cases) {
        testsupport::TempDir prefix;
        std::filesystem::create_directories(prefix / "bin");
        // A temporary ofstream creates an empty file and closes it at once, which is enough for
        // the existence checks.
        if (c.besideExecutable)
            std::ofstream(prefix / "bin" / "tarvl32e.so");
        if (c.installedDirectory)
            std::filesystem::create_directories(prefix / "lib" / "tarvolin");
        if (c.installedFile)
            std::ofstream(prefix / "lib" / "tarvolin" / "tarvl32e.so");
        // libraryFile is given the executable's directory explicitly, so no real executable has to
        // be in bin/.
        EXPECT_EQ(platform::libraryFile(prefix / "bin", "tarvl32e.so"), prefix / c.expected) << c.name;
    }
}

TEST(ProgramDirectory, AnInstalledCopyKeepsItsDataInTheUsersDataDirectoryEvenWithAWritableBin)
{
    EnvGuard dirGuard("TARVOLIN_DIR");
    EnvGuard dataGuard("XDG_DATA_HOME");
    unsetenv("TARVOLIN_DIR");
    testsupport::TempDir prefix;
    testsupport::TempDir data;
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    std::filesystem::create_directories(prefix / "bin");

    // Beside a writable executable without an installed library directory: a build or a folder.
    EXPECT_EQ(platform::programDirectory(prefix / "bin"), prefix / "bin");

    std::filesystem::create_directories(prefix / "lib" / "tarvolin");
    // Once lib/tarvolin/ exists the prefix counts as installed, and data moves to
    // XDG_DATA_HOME/tarvolin even though bin/ is writable.
    EXPECT_EQ(platform::programDirectory(prefix / "bin"), data / "tarvolin");
    // programDirectory creates that data directory itself.
    EXPECT_TRUE(std::filesystem::is_directory(data / "tarvolin"));
}

TEST(SharedLibrary, LoadsByNameAndFindsEntryPoints)
{
    int code = -1;
    std::string message;
    // code and message are out-parameters that open fills when loading fails.
    auto lib = platform::SharedLibrary::open("libm.so.6", code, message);
    ASSERT_TRUE(lib);
    EXPECT_NE(lib->symbol("cos"), nullptr);
    EXPECT_EQ(lib->symbol("no_such_entry_point"), nullptr);
}

TEST(SharedLibrary, MissingLibraryReportsCodeZeroAndTheLoaderText)
{
    int code = -1;
    std::string message;
    auto lib = platform::SharedLibrary::open("libdoes-not-exist.so.9", code, message);
    EXPECT_FALSE(lib);
    // Code 0 together with a loader message naming the library marks a load failure.
    EXPECT_EQ(code, 0);
    EXPECT_NE(message.find("libdoes-not-exist.so.9"), std::string::npos);
}

} // namespace
