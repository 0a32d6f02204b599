// The link's worker thread against the program's transport: the test's thread plays the host
// (it owns the line, takes the library's sends when woken and hands in the peer's blocks) and
// the requester on the far side of the line.

#include "notelib/notedatachannel.h"
#include "notelib/quillbox.h"
#include "platform/programlauncher.h"
#include "support/tempdir.h"
#include "unit/notelib/memorytransport.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using namespace notelib;
using namespace notelibtest;
using namespace std::chrono_literals;

// The worker thread starts programs while the test's thread reads the list afterwards, so both go
// through the mutex.
class RecordingLauncher final : public platform::ProgramLauncher {
public:
    bool start(const std::vector<std::string>& words) override
    {
        const std::lock_guard lock(mutex);
        started.push_back(words);
        return true;
    }
    std::mutex mutex;
    std::vector<std::vector<std::string>> started;
};

// The host's side: the channel, the wake-up the worker raises, and the requester.
class LinkThreadTest : public ::testing::Test {
protected:
    // s_channel is set before QuillboxInit so that the static callbacks can reach the channel. The
    // settings allow the caller that connect() uses, and the script gives the writer a program to
    // start.
    LinkThreadTest()
    {
        s_channel = &channel;
        std::ofstream(dir / "Skrivset.cfg") << "[RemoteLink]\nallow=0401234\n";
        std::ofstream(dir / "skriv") << "#!/bin/sh\n";
        EXPECT_EQ(quillbox.QuillboxInit(&callbacks), 1);
    }
    // The worker is stopped before the pointer is cleared, so it cannot call the callbacks through
    // a null s_channel. Because quillbox is declared after channel, it is also destroyed first.
    ~LinkThreadTest() override
    {
        quillbox.QuillboxStop();
        s_channel = nullptr;
    }

    // CROCallbacks takes plain function pointers, so these static functions forward to the one
    // channel through s_channel. fetch takes *length as the capacity and sets it to the length
    // fetched.
    static int32_t getData(uint8_t* buffer, uint32_t* length) { return s_channel->fetch(buffer, *length); }
    static int32_t sendData(const uint8_t* data, uint32_t length) { return s_channel->send(data, length); }

    // The flag is set under the lock before notifying, so a wake raised while nobody waits is
    // still seen by the predicate of the next wait.
    void wake()
    {
        {
            const std::lock_guard lock(m_wakeMutex);
            m_woken = true;
        }
        m_wakeSignal.notify_one();
    }

    // The next block the library sent, as the host's loop would take it after a wake-up.
    std::optional<Bytes> nextSent(std::chrono::milliseconds timeout = 5s)
    {
        // One deadline covers all the waits, so the whole call returns by the timeout even across
        // several wakes.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (m_pending.empty()) {
            std::unique_lock lock(m_wakeMutex);
            if (!m_wakeSignal.wait_until(lock, deadline, [this] { return m_woken; }))
                return std::nullopt;
            // The flag is cleared before the sends are taken, so a send made after takeSends
            // raises a new wake instead of being missed. The lock is released first, so the
            // worker's wake is not held up while the channel is emptied.
            m_woken = false;
            lock.unlock();
            // One wake can stand for several sends; all of them are kept in m_pending and handed
            // out one per call.
            for (Bytes& block : channel.takeSends())
                m_pending.push_back(std::move(block));
        }
        Bytes block = std::move(m_pending.front());
        m_pending.pop_front();
        return block;
    }

    void deliver(const Bytes& block)
    {
        ASSERT_TRUE(channel.received(block));
        // The block is queued before the library is told, so the worker finds it when it fetches.
        quillbox.RCODataRecvInd();
    }

    // One request and its response, as the remote note program exchanges them.
    std::optional<Response> exchange(const Bytes& message)
    {
        // Each request frame must be acknowledged with its own number and 0x0A before the next
        // frame is delivered.
        for (const Bytes& frame : framesOf(message)) {
            deliver(frame);
            const auto ack = nextSent();
            if (!ack || *ack != Bytes { frame[0], 0x0A })
                return std::nullopt;
        }
        std::vector<Bytes> frames;
        for (;;) {
            const auto frame = nextSent();
            // A block of 8 bytes or fewer carries no response data, so the exchange fails rather
            // than waiting on.
            if (!frame || frame->size() <= 8)
                return std::nullopt;
            frames.push_back(*frame);
            deliver({ (*frame)[0], 0x0A });
            // The response ends with the frame whose count equals its own data length. For
            // example, a 9-byte response comes as one 17-byte frame counting 9.
            const uint32_t remaining = static_cast<uint32_t>((*frame)[4] | ((*frame)[5] << 8));
            if (remaining == frame->size() - 8)
                break;
        }
        Response response;
        return responseOf(frames, response) ? std::optional(response) : std::nullopt;
    }

    // As the program does: what waited from an earlier connection is dropped.
    void connect()
    {
        // Blocks left from an earlier connection are dropped before the listed caller is accepted.
        // The worker then answers the peer's identification with its own.
        channel.clear();
        ASSERT_EQ(quillbox.RCOConnectInd("0401234"), 1);
        ASSERT_EQ(quillbox.QuillboxStart(), 1);
        deliver({ 0x00, 0x05 });
        EXPECT_EQ(nextSent(), (Bytes { 0x00, 0x05 }));
    }

    static inline NoteDataChannel* s_channel = nullptr;
    testsupport::TempDir dir;
    RecordingLauncher launcher;
    NoteDataChannel channel { [this] { wake(); } };
    // Only the fetch and send entries are set; the first three are null.
    const CROCallbacks callbacks { nullptr, nullptr, nullptr, &getData, &sendData };
    Quillbox quillbox { dir / "libquillbox.so", dir.path(), launcher, [](const std::string&, const std::string&) { },
        [] { return std::time(nullptr); } };

private:
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeSignal;
    bool m_woken = false;
    std::deque<Bytes> m_pending;
};

TEST_F(LinkThreadTest, RequesterIsServedByTheWorkerThread)
{
    connect();
    struct Case {
        const char* what;
        Bytes request;
        uint16_t result;
        std::string data;
    };
    // A text of 4000 characters makes the request span many frames, each acknowledged before the
    // next.
    std::string longNote(4000, 'n');
    for (const Case& c : { Case { "VERSION", request(0x01, ""), 0, "1" },
             Case { "unknown", request(0x99, "x"), 255, "" },
             Case { "NOTE", request(0x10, "Anna|Meier|Betreff|Hallo Welt"), 0, "" },
             Case { "long NOTE", request(0x10, "Anna|Meier|Lang|" + longNote), 0, "" },
             Case { "SHDOWN", request(0x20, ""), 0, "" } }) {
        const auto response = exchange(c.request);
        ASSERT_TRUE(response) << c.what;
        EXPECT_EQ(response->result, c.result) << c.what;
        EXPECT_EQ(response->data, c.data) << c.what;
    }
    // Only the two NOTE requests write files, and each also starts the program; only regular files
    // are counted.
    std::size_t notes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "InNotes"))
        notes += entry.is_regular_file() ? 1u : 0u;
    EXPECT_EQ(notes, 2u);
    const std::lock_guard lock(launcher.mutex);
    EXPECT_EQ(launcher.started.size(), 2u);
}

TEST_F(LinkThreadTest, StopEndsTheThreadAtOnceEvenInTheMiddleOfAWait)
{
    connect();
    // The worker now waits for a request, up to 250 fetches of 100 ms.
    std::this_thread::sleep_for(150ms);
    // The sleep above puts the worker inside that wait, which could last 25 seconds, so a quick
    // return shows that the stop cut the wait short.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(quillbox.QuillboxStop(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);

    // Nobody serves the line any more.
    deliver(framesOf(request(0x01, ""))[0]);
    // 300 ms with no sent block shows that no worker fetched the frame.
    EXPECT_EQ(nextSent(300ms), std::nullopt);

    // A new start serves the next connection from its identification on.
    quillbox.RCODisconnectInd(0);
    // The old connection is closed first; connect() then accepts the caller again and starts the
    // worker anew.
    connect();
    const auto response = exchange(request(0x01, ""));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->data, "1");
}

TEST_F(LinkThreadTest, DisconnectEndsTheExchangeAndInitReplacesTheObjects)
{
    connect();
    quillbox.RCODisconnectInd(0x3490);
    // A second initialisation while the thread runs ends it first; then the link is new.
    EXPECT_EQ(quillbox.QuillboxInit(&callbacks), 1);
    EXPECT_EQ(quillbox.QuillboxStart(), 1);
    deliver(framesOf(request(0x01, ""))[0]);
    EXPECT_EQ(nextSent(300ms), std::nullopt) << "not connected: nothing is served";
    // connect() drops the frame that was never served.
    connect();
    ASSERT_TRUE(exchange(request(0x01, "")));
}

TEST(NoteDataChannelTest, BlocksAreBoundedAndNeverPassTheBuffer)
{
    int wakes = 0;
    NoteDataChannel channel([&wakes] { ++wakes; });
    // A block over MaxBlock and an empty block are both refused.
    EXPECT_FALSE(channel.received(Bytes(NoteDataChannel::MaxBlock + 1, 1)));
    EXPECT_FALSE(channel.received(Bytes {})) << "an empty block would read as none";
    ASSERT_TRUE(channel.received(Bytes(200, 1)));
    ASSERT_TRUE(channel.received(Bytes { 1, 0x0A }));

    uint8_t buffer[136] = {};
    uint32_t length = sizeof buffer;
    // The 200-byte block does not fit the 136-byte buffer, so fetch returns 0 with length 0. The
    // block is dropped, because the next fetch yields the acknowledgement queued behind it.
    EXPECT_EQ(channel.fetch(buffer, length), 0) << "too large for the buffer: refused";
    EXPECT_EQ(length, 0u);
    // Offering 2 exactly fits the 2-byte acknowledgement.
    length = 2;
    EXPECT_EQ(channel.fetch(buffer, length), 1);
    EXPECT_EQ(length, 2u);
    length = sizeof buffer;
    // With nothing queued, fetch still returns 1, with length 0.
    EXPECT_EQ(channel.fetch(buffer, length), 1);
    EXPECT_EQ(length, 0u) << "nothing waits";

    // The queue takes MaxBlocks received blocks, and one more is refused.
    for (std::size_t i = 0; i < NoteDataChannel::MaxBlocks; ++i)
        ASSERT_TRUE(channel.received(Bytes { 1 }));
    EXPECT_FALSE(channel.received(Bytes { 1 }));

    const uint8_t frame[] = { 1, 2, 3 };
    for (std::size_t i = 0; i < NoteDataChannel::MaxBlocks; ++i)
        ASSERT_EQ(channel.send(frame, sizeof frame), 1);
    EXPECT_EQ(channel.send(frame, sizeof frame), 0);
    // Each accepted send raises one wake; the refused send raises none.
    EXPECT_EQ(wakes, static_cast<int>(NoteDataChannel::MaxBlocks));
    EXPECT_EQ(channel.takeSends().size(), NoteDataChannel::MaxBlocks);
    // takeSends empties the queue, so a second call finds nothing.
    EXPECT_TRUE(channel.takeSends().empty());
}

} // namespace

namespace {

TEST(LinkPacerTest, DataAndStopCutAPauseShort)
{
    notelib::LinkPacer pacer;
    const auto timed = [&pacer](std::chrono::milliseconds duration, bool& result) {
        const auto before = std::chrono::steady_clock::now();
        result = pacer.pause(duration);
        return std::chrono::steady_clock::now() - before;
    };
    bool result = false;
    // A nudge given before the pause is kept and ends the next pause at once, returning true.
    pacer.nudge();
    EXPECT_LT(timed(5s, result), 1s) << "data came: the pause ends";
    EXPECT_TRUE(result);
    EXPECT_GE(timed(50ms, result), 50ms) << "the data's nudge is used up";
    EXPECT_TRUE(result);

    std::thread stopper([&pacer] {
        std::this_thread::sleep_for(50ms);
        // A stop requested from another thread ends a running pause early, and that pause returns
        // false.
        pacer.requestStop();
    });
    EXPECT_LT(timed(5s, result), 2s);
    stopper.join();
    EXPECT_FALSE(result) << "the thread is to end";
    EXPECT_FALSE(pacer.pause(5s)) << "and every later pause ends at once";
    // reset clears the stop so that the pacer can serve a new run.
    pacer.reset();
    EXPECT_FALSE(pacer.stopRequested());
}

} // namespace
