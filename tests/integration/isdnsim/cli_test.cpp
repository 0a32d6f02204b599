// The real `isdnsim serve` binary, driven by the `isdnsim` verbs over its control socket.

#include "support/commandrunner.h"
#include "support/tempdir.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>


namespace {

using namespace std::chrono_literals;

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Starts the isdnsim binary with `arguments`, its output going to files in `dir`.
pid_t spawn(const std::vector<std::string>& arguments, const std::filesystem::path& out,
    const std::filesystem::path& err)
{
    // The binary's path goes first so that `arguments` follow it as the process's argv.
    std::vector<std::string> words { ISDNSIM_BINARY };
    words.insert(words.end(), arguments.begin(), arguments.end());
    const pid_t pid = testsupport::startWithOutputFiles(words, out, err);
    // A non-positive pid is recorded as a failure without leaving the function, so callers still
    // get the pid back.
    EXPECT_GT(pid, 0);
    return pid;
}

// `exitCode` stays -1 when the verb did not exit on its own, for example when a signal ended it.
struct Finished {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The socket lives in this test's own temporary directory, so each test gets a fresh
        // server and control path.
        control = (dir / "control.sock").string();
        // `--port 0` leaves the port to the server, which announces it in the banner line checked
        // below.
        server = spawn(
            { "serve", "--port", "0", "--control", control, "--log", (dir / "events.jsonl").string() },
            dir / "serve.out", dir / "serve.err");
        // Polls every 20 ms for up to 10 s until the first complete line appears on stdout. On
        // timeout the assertion below reports both outputs.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (readFile(dir / "serve.out").find('\n') == std::string::npos
            && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        banner = readFile(dir / "serve.out");
        ASSERT_NE(banner.find("isdnsim: port "), std::string::npos) << banner << readFile(dir / "serve.err");
    }

    void TearDown() override
    {
        // A test that already stopped the server sets `server` to -1, so this does not signal or
        // reap it a second time.
        if (server > 0) {
            ::kill(server, SIGTERM);
            int status = 0;
            ::waitpid(server, &status, 0);
        }
    }

    Finished run(std::vector<std::string> arguments)
    {
        // Every verb is pointed at this test's server by appending the control path after its own
        // arguments.
        arguments.push_back("--control");
        arguments.push_back(control);
        const pid_t pid = spawn(arguments, dir / "verb.out", dir / "verb.err");
        int status = 0;
        ::waitpid(pid, &status, 0);
        // `WEXITSTATUS` is only meaningful after a normal exit, so a signalled verb reports -1.
        return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir / "verb.out"),
            readFile(dir / "verb.err") };
    }

    testsupport::TempDir dir;
    std::string control;
    std::string banner;
    pid_t server = -1;
};

TEST_F(CliTest, CallStatusAndHangupThroughTheControlSocket)
{
    struct stat info { };
    ASSERT_EQ(::stat(control.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // Only the permission bits are compared; 0600 leaves group and others without access.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "only this user may drive the exchange";

    const auto call = run({ "call", "--from", "301234567", "--to", "5551", "--type", "national" });
    ASSERT_EQ(call.exitCode, 0) << call.err;
    // The verb prints the new call's id, which is 1 on a fresh server.
    EXPECT_EQ(call.out, "1\n");

    const auto ringing = run({ "status" });
    ASSERT_EQ(ringing.exitCode, 0) << ringing.err;
    EXPECT_NE(
        ringing.out.find("\"from\":\"301234567\",\"to\":\"5551\",\"state\":\"ringing\""), std::string::npos)
        << ringing.out;

    EXPECT_EQ(run({ "hangup", "1" }).exitCode, 0);
    const auto ended = run({ "status" });
    EXPECT_NE(ended.out.find("\"state\":\"ended\",\"alerted\":false,\"cause\":\"0x80\""), std::string::npos)
        << ended.out;

    // A second hangup of an ended call fails with exit code 1. An unknown verb exits with 2, and a
    // call missing `--to` exits with 1.
    const auto again = run({ "hangup", "1" });
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("already ended"), std::string::npos) << again.err;
    EXPECT_EQ(run({ "dance" }).exitCode, 2);
    EXPECT_EQ(run({ "call", "--from", "1" }).exitCode, 1);

    const std::string log = readFile(dir / "events.jsonl");
    EXPECT_NE(log.find("\"event\":\"call\",\"call\":1,\"direction\":\"incoming\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"event\":\"state\",\"call\":1,\"state\":\"ended\""), std::string::npos) << log;

    ::kill(server, SIGTERM);
    int status = 0;
    ::waitpid(server, &status, 0);
    // Marks the server as reaped for TearDown.
    server = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(::stat(control.c_str(), &info), 0) << "the control socket goes with the server";
}

TEST_F(CliTest, SecondServerOnTheSameControlSocketIsRefused)
{
    // Same control path as the running server, but no `--log`.
    const pid_t second
        = spawn({ "serve", "--port", "0", "--control", control }, dir / "second.out", dir / "second.err");
    int status = 0;
    ::waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(readFile(dir / "second.err").find("another isdnsim serves"), std::string::npos);
    // The running server must still answer after the refused start.
    EXPECT_EQ(run({ "status" }).exitCode, 0) << "the first one is unharmed";
}

} // namespace
