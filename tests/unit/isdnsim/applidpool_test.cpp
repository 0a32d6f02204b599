#include "isdnsim/applidpool.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace isdnsim;

namespace {

TEST(ApplIdPoolTest, PoolsSharingADirectoryNeverHandOutTheSameId)
{
    testsupport::TempDir dir;
    const std::string shared = (dir / "applids").string();
    ApplIdPool first(shared);
    ApplIdPool second(shared);
    ASSERT_TRUE(first.isMachineWide());
    EXPECT_EQ(first.claim(), 1);
    EXPECT_EQ(second.claim(), 2) << "id 1 is held by the other simulator";
    EXPECT_EQ(first.claim(), 3);
    first.release(1);
    EXPECT_EQ(second.claim(), 1);
    EXPECT_EQ(first.claim(), 4);
}

TEST(ApplIdPoolTest, DirectoryOthersCanWriteIsNotTrusted)
{
    testsupport::TempDir dir;
    const auto open = dir / "open";
    ::mkdir(open.c_str(), 0777);
    ::chmod(open.c_str(), 0777);
    ApplIdPool pool(open.string());
    EXPECT_FALSE(pool.isMachineWide());
    EXPECT_EQ(pool.claim(), 1) << "ids stay unique within the pool";
    EXPECT_EQ(pool.claim(), 2);
}

} // namespace
