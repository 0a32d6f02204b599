#include "platform/programdirectory.h"
#include "platform/sharedlibrary.h"
#include "support/tempdir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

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
    const char* m_name;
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
    EXPECT_TRUE(std::filesystem::exists(platform::executableDirectory() / "test_platform"));
}

TEST(SharedLibrary, LoadsByNameAndFindsEntryPoints)
{
    int code = -1;
    std::string message;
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
    EXPECT_EQ(code, 0);
    EXPECT_NE(message.find("libdoes-not-exist.so.9"), std::string::npos);
}

} // namespace
