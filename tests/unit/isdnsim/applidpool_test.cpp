#include "isdnsim/applidpool.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace isdnsim;
using namespace std::chrono_literals;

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
}

TEST(ApplIdPoolTest, AnIdGivenBackComesAgainOnlyAfterEveryOther)
{
    // A client of an exchange that went away releases its id late, and its release would clear
    // the library's entry of the next holder: a freed id waits as long as it can.
    testsupport::TempDir dir;
    const std::string shared = (dir / "applids").string();
    ApplIdPool first(shared);
    ApplIdPool second(shared);
    EXPECT_EQ(first.claim(), 1);
    first.release(1);
    EXPECT_EQ(second.claim(), 2);
    second.release(2);
    std::vector<uint16_t> handedOut;
    for (uint16_t i = 3; i <= ApplIdPool::HighestId; ++i)
        handedOut.push_back(first.claim().value_or(0));
    EXPECT_EQ(handedOut.front(), 3);
    EXPECT_EQ(handedOut.back(), ApplIdPool::HighestId);
    EXPECT_EQ(second.claim(), 1) << "the longest free";
    EXPECT_EQ(second.claim(), 2);
    EXPECT_EQ(second.claim(), std::nullopt) << "every id is held";

    // What counts is when an id was given back, not when it was handed out: id 3, held since
    // long, given back after id 4, comes after it.
    first.release(4);
    std::this_thread::sleep_for(20ms); // past the file system's clock granularity
    first.release(3);
    EXPECT_EQ(second.claim(), 4);
    EXPECT_EQ(second.claim(), 3);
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
