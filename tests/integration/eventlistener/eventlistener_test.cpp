// tarv-event-listener as a user runs it: started under a private X server, each call put into
// the shared block and announced to the window titled "TarvEventHandler" with the program's own
// platform code, each line it prints compared whole.

#include "callerdata/callerentry.h"
#include "callerdata/callrecord.h"
#include "notify/calldatablock.h"
#include "platform/linux/x11connection.h"
#include "platform/linux/x11windowcommandsender.h"
#include "platform/sharedmemory.h"
#include "support/commandrunner.h"
#include "support/tempdir.h"
#include "support/xvfbserver.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using notify::CallDataBlock;

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Waits up to `timeout` for `done`, looking every 20 ms.
template <class Condition> bool waitFor(Condition done, std::chrono::milliseconds timeout = 5000ms)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The listener process, its standard output and error going to files of the test.
class Listener {
public:
    Listener(const std::vector<std::string>& options, const testsupport::TempDir& dir)
        : m_out(dir / "listener.out")
        , m_err(dir / "listener.err")
    {
        std::vector<std::string> words { LISTENER_BINARY };
        words.insert(words.end(), options.begin(), options.end());
        m_pid = testsupport::startWithOutputFiles(words, m_out, m_err);
    }

    ~Listener()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Whether it said within a few seconds that its window is there.
    bool ready() const
    {
        return m_pid > 0
            && waitFor([this] { return errors().find("listening as window 0x") != std::string::npos; });
    }

    // The next line it prints (without the newline); empty when none comes within a few seconds.
    std::string nextLine()
    {
        std::string line;
        waitFor([&] {
            const std::string out = readFile(m_out);
            const std::size_t end = out.find('\n', m_consumed);
            if (end == std::string::npos)
                return false;
            line = out.substr(m_consumed, end - m_consumed);
            m_consumed = end + 1;
            return true;
        });
        return line;
    }

    // Everything printed after the lines taken so far.
    std::string unreadOutput() const { return readFile(m_out).substr(m_consumed); }

    std::string errors() const { return readFile(m_err); }

    // The exit code once it has ended by itself; -1 when it is still running after a few
    // seconds or ended through a signal.
    int exitCode()
    {
        int status = 0;
        if (!waitFor([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }))
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::filesystem::path m_out;
    std::filesystem::path m_err;
    pid_t m_pid = -1;
    std::size_t m_consumed = 0;
};

class EventListenerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<testsupport::XvfbServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        block = platform::openSharedMemory(blockName, CallDataBlock::Size);
        ASSERT_TRUE(block->isOpen());
        ASSERT_TRUE(block->created()) << blockName << " was left behind by an earlier run";
        connection = platform::X11Connection::open();
        ASSERT_NE(connection, nullptr);
        sender = std::make_unique<platform::X11WindowCommandSender>(connection);
    }

    // What the program does for a call: fill the block, then tell the receiver window.
    void announce(const callerdata::CallRecord& call, const callerdata::CallerEntry* entry)
    {
        ASSERT_TRUE(block->write(0, CallDataBlock::Fill(call, entry)));
        ASSERT_TRUE(sender->sendToTitle(CallDataBlock::ReceiverTitle, CallDataBlock::ReceiverCommand, 0));
    }

    const std::string blockName = "/TarvolinListenerTest-" + std::to_string(getpid());
    testsupport::TempDir dir;
    std::unique_ptr<platform::SharedMemory> block;
    std::shared_ptr<platform::X11Connection> connection;
    std::unique_ptr<platform::X11WindowCommandSender> sender;

private:
    static inline std::unique_ptr<testsupport::XvfbServer> s_server;
};

TEST_F(EventListenerTest, PrintsEachCallAsOneJsonLineAndSurvivesABlockCutShort)
{
    Listener listener({ "--shm", blockName, "--count", "3" }, dir);
    ASSERT_TRUE(listener.ready()) << listener.errors();

    // Another command to the same window is none of the listener's business.
    ASSERT_TRUE(sender->sendToTitle(CallDataBlock::ReceiverTitle, 971, 0));

    // A caller with a directory entry; name and notes need escaping and Windows-1252 (0xFC is
    // "ü", 0x80 is the euro sign, which Latin-1 does not have).
    auto known = callerdata::CallRecord::Cleared();
    known.setCallerNumber("02011234");
    known.setCalledNumber("5551");
    known.setCallerName("Ann \"Fix\" M\xFCller\\Co");
    known.Service = 1;
    callerdata::CallerEntry entry {};
    base::setFixedText(entry.Number, "02011234");
    base::setFixedText(entry.Name, known.callerName());
    entry.PreviousCall = 1700000000;
    entry.CallCount = 3;
    base::setFixedText(entry.Notes, "pays\tlate\r\n\x80 42");
    announce(known, &entry);
    EXPECT_EQ(listener.nextLine(),
        R"({"callerNumber":"02011234","calledNumber":"5551","callerName":"Ann \"Fix\" M)"
        "\xC3\xBC"
        R"(ller\\Co","service":"1","reject":"0","previousCall":"1700000000","callCount":"3",)"
        R"("notes":"pays\tlate\r\n)"
        "\xE2\x82\xAC"
        R"( 42"})");

    // A caller without an entry, rejected: the entry's fields of the call before are gone.
    auto unknown = callerdata::CallRecord::Cleared();
    unknown.setCallerNumber("0301234");
    unknown.setCalledNumber("5552");
    unknown.setCallerName("<Berlin>");
    unknown.Service = 7;
    unknown.AutoReject = 1;
    announce(unknown, nullptr);
    EXPECT_EQ(listener.nextLine(),
        R"({"callerNumber":"0301234","calledNumber":"5552","callerName":"<Berlin>","service":"7",)"
        R"("reject":"1","previousCall":"","callCount":"","notes":""})");

    // Some other program cuts the block to 50 bytes: the two numbers are still whole in it.
    const int fd = shm_open(blockName.c_str(), O_RDWR | O_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 50), 0);
    close(fd);
    ASSERT_TRUE(sender->sendToTitle(CallDataBlock::ReceiverTitle, CallDataBlock::ReceiverCommand, 0));
    EXPECT_EQ(listener.nextLine(),
        R"({"callerNumber":"0301234","calledNumber":"5552","callerName":"","service":"",)"
        R"("reject":"","previousCall":"","callCount":"","notes":""})");

    EXPECT_EQ(listener.exitCode(), 0) << listener.errors();
    EXPECT_EQ(listener.unreadOutput(), "");
}

TEST_F(EventListenerTest, TheWindowCarriesTheTitleForBothKindsOfSearch)
{
    Listener listener({ "--shm", blockName, "--title", "Other Receiver" }, dir);
    ASSERT_TRUE(listener.ready()) << listener.errors();
    const std::string errors = listener.errors();
    const std::string id = errors.substr(errors.find("0x"), errors.find('\n') - errors.find("0x"));
    const testsupport::CommandResult properties
        = testsupport::runCommand({ "xprop", "-id", id, "WM_NAME", "_NET_WM_NAME" });
    ASSERT_EQ(properties.exitCode, 0) << properties.output;
    EXPECT_NE(properties.output.find("WM_NAME(STRING) = \"Other Receiver\""), std::string::npos)
        << properties.output;
    EXPECT_NE(properties.output.find("_NET_WM_NAME(UTF8_STRING) = \"Other Receiver\""), std::string::npos)
        << properties.output;
    EXPECT_EQ(sender->findWindow(CallDataBlock::ReceiverTitle), std::nullopt);
}

TEST_F(EventListenerTest, ABlockThatCannotBeReadGivesALineOfEmptyFields)
{
    Listener listener({ "--shm", blockName + "-missing", "--count", "1" }, dir);
    ASSERT_TRUE(listener.ready()) << listener.errors();
    ASSERT_TRUE(sender->sendToTitle(CallDataBlock::ReceiverTitle, CallDataBlock::ReceiverCommand, 0));
    EXPECT_EQ(listener.nextLine(),
        R"({"callerNumber":"","calledNumber":"","callerName":"","service":"","reject":"",)"
        R"("previousCall":"","callCount":"","notes":""})");
    EXPECT_EQ(listener.exitCode(), 0);
    EXPECT_NE(listener.errors().find("cannot open " + blockName + "-missing"), std::string::npos)
        << listener.errors();
}

TEST(EventListenerOptionsTest, WrongOptionsAreRefusedWithTheirReason)
{
    const struct {
        std::vector<std::string> options;
        const char* said;
    } cases[] = {
        { { "--verbose" }, "unknown option --verbose" },
        { { "--shm" }, "--shm needs a value" },
        { { "--count", "0" }, "--count needs a number of calls above 0, not '0'" },
        { { "--count", "2x" }, "not '2x'" },
        { { "--count", "-1" }, "not '-1'" },
        { { "--title", "" }, "the title must not be empty" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> words { LISTENER_BINARY };
        words.insert(words.end(), c.options.begin(), c.options.end());
        const testsupport::CommandResult result = testsupport::runCommand(words);
        SCOPED_TRACE(result.output);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.output.find(c.said), std::string::npos);
    }
    const testsupport::CommandResult help = testsupport::runCommand({ LISTENER_BINARY, "--help" });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--shm NAME"), std::string::npos) << help.output;
}

} // namespace
