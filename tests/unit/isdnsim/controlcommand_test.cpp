/*
 * Tests ControlCommand::run, which parses a verb and its options, acts on a Simulator's exchange
 * and writes any reply text to a string. It returns an Outcome, and a refused command carries a
 * non-empty error.
 */
#include "isdnsim/controlcommand.h"
#include "isdnsim/simulator.h"
#include "support/tempdir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace isdnsim;

namespace {

// The verbs run against a simulator that was never started: they only need its exchange.
class ControlCommandTest : public ::testing::Test {
protected:
    // output holds only the last command's text, as the second call's "2\n" shows.
    Outcome run(std::vector<std::string> arguments)
    {
        return ControlCommand::run(simulator, arguments, output);
    }

    Simulator simulator;
    std::string output;
};

TEST_F(ControlCommandTest, CallPrintsItsIdAndTakesEveryOption)
{
    ASSERT_TRUE(run({ "call", "--from", "4930123", "--to", "5551", "--cip", "16", "--type", "international",
                        "--ring-seconds", "5", "--restricted" })
                    .ok());
    // A new call prints its id, counting from 1.
    EXPECT_EQ(output, "1\n");
    ASSERT_TRUE(run({ "datacall", "--from", "301", "--to", "5552" }).ok());
    EXPECT_EQ(output, "2\n");
    const auto status = simulator.status();
    ASSERT_EQ(status.calls.size(), 2u);
    EXPECT_EQ(status.calls[0].cip, 16);
    EXPECT_EQ(status.calls[0].from, "4930123");
    // datacall without --cip gives the call cip 2.
    EXPECT_EQ(status.calls[1].cip, 2);

    ASSERT_TRUE(run({ "status" }).ok());
    EXPECT_NE(output.find("\"state\":\"ringing\""), std::string::npos) << output;
    ASSERT_TRUE(run({ "hangup", "1" }).ok());
    // hangup puts the call in the Ended state.
    EXPECT_EQ(simulator.call(1)->state, CallState::Ended);
}

TEST_F(ControlCommandTest, BadArgumentsAreRefusedWithAReason)
{
    // A call with id 1 exists, so the info, dtmf, send and play cases fail on their other
    // arguments rather than on the id.
    ASSERT_TRUE(run({ "call", "--from", "1", "--to", "2" }).ok());
    const std::vector<std::vector<std::string>> cases {
        {},
        { "dance" },
        { "call", "--to", "5551" },
        { "call", "--from", "1", "--to", "2", "--cip", "29" },
        { "call", "--from", "1", "--to", "2", "--type", "local" },
        { "call", "--from", "1", "--to", "2", "--color", "red" },
        { "call", "--from", "1", "--to" },
        { "hangup", "x" },
        { "hangup", "0" },
        { "hangup", "99" },
        { "info", "1" },
        { "info", "1", "--cause", "0x100" },
        { "info", "1", "--units", "-3" },
        { "dtmf", "1" },
        { "send", "1", "0g" },
        { "send", "1", "123" },
        { "send", "1", "@/nonexistent/file" },
        { "send", "1", "@/dev/zero" },
        { "play", "1", "/dev/zero" },
        { "number", "12ab", "busy" },
        { "number", "123", "maybe" },
        { "channels", "3" },
        { "channels", "1", "--controller", "2" },
        { "status", "extra" },
    };
    // Every case must fail and give a reason.
    for (const auto& arguments : cases) {
        std::string joined;
        for (const auto& word : arguments)
            joined += word + " ";
        const auto outcome = run(arguments);
        EXPECT_FALSE(outcome.ok()) << joined;
        EXPECT_FALSE(outcome.error.empty()) << joined;
    }
}

TEST_F(ControlCommandTest, LineSettingsReachTheExchange)
{
    ASSERT_TRUE(run({ "channels", "0" }).ok());
    // "channels 0" leaves channel 0 as the only free one.
    EXPECT_EQ(simulator.status().freeChannels, std::vector<unsigned> { 0 });
    ASSERT_TRUE(run({ "number", "0301234", "busy" }).ok());
    ASSERT_TRUE(run({ "call", "--from", "1", "--to", "2" }).ok());
    ASSERT_TRUE(
        run({ "info", "1", "--units", "3", "--cause", "0xBB", "--display", "Hi", "--datetime", "x" }).ok());
    ASSERT_TRUE(run({ "send", "1", "01 02:ff" }).ok());
    // "01 02:ff" queues three bytes.
    EXPECT_EQ(simulator.call(1)->bytesQueued, 3u);

    testsupport::TempDir dir;
    std::ofstream((dir / "tone.alw").string(), std::ios::binary) << "abcd";
    ASSERT_TRUE(run({ "play", "1", (dir / "tone.alw").string() }).ok());
    // Playing a four-byte file adds its bytes to the three already queued, making 7.
    EXPECT_EQ(simulator.call(1)->bytesQueued, 7u);
    ASSERT_TRUE(run({ "record", "1", (dir / "in.wav").string() }).ok());
    EXPECT_EQ(simulator.call(1)->recording, (dir / "in.wav").string());
    ASSERT_TRUE(run({ "reset" }).ok());
    // reset removes every call.
    EXPECT_TRUE(simulator.status().calls.empty());
}

} // namespace
