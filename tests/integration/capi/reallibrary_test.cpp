/*
 * Binds the real CAPI library with HOME pointed at an empty directory, and checks that the binding
 * is still complete and CAPI 2.0 while CapiAvailability reports 0 and no message box appears.
 * PrivateHome swaps HOME for its own lifetime only.
 */
#include "capi/capiaccess.h"
#include "capi/capifunc.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace capi;

namespace {

// Points libcapi20 at an empty home directory (no .capi20rc) for the lifetime of the object.
class PrivateHome {
public:
    // Keeps HOME only if it was set, so the destructor can tell restoring it from removing it.
    PrivateHome()
    {
        if (const char* home = std::getenv("HOME"))
            m_saved = home;
        setenv("HOME", m_dir.path().c_str(), 1);
    }
    ~PrivateHome()
    {
        // HOME is restored in the destructor's body, before m_dir is destroyed, so HOME never
        // names a removed directory.
        if (m_saved)
            setenv("HOME", m_saved->c_str(), 1);
        else
            unsetenv("HOME");
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    testsupport::TempDir m_dir;
    std::optional<std::string> m_saved;
};

} // namespace

TEST(RealCapiLibrary, BindsAllTenEntryPointsAndReportsNoCapiWithoutConfiguration)
{
    testsupport::ScopedServices services;
    PrivateHome home;

    CAPIFunc binding(3, LoadErrorReport::MessageBox, nullptr);
    EXPECT_TRUE(binding.valid());
    EXPECT_TRUE(binding.isCapi20());
    EXPECT_EQ(CapiAvailability(), 0);
    EXPECT_TRUE(services.messageBox.shown().empty());
}
