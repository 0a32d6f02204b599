// The remote command link over an in-memory transport: frames, acknowledgements, the
// identification, requests and responses, and damaged input from the peer.

#include "notelib/crserverobj.h"
#include "notelib/notecommands.h"
#include "notelib/noteitemwriter.h"
#include "notelib/notetrace.h"
#include "notelib/rcoresult.h"
#include "platform/programlauncher.h"
#include "support/tempdir.h"
#include "unit/notelib/memorytransport.h"

#include <gtest/gtest.h>

namespace {

using namespace notelib;
using namespace notelibtest;

class NoLauncher final : public platform::ProgramLauncher {
public:
    bool start(const std::vector<std::string>&) override { return false; }
};

class CommandLinkTest : public ::testing::Test {
protected:
    // The link gets the memory transport's callbacks before the connect indication, so every block
    // it sends or fetches goes through the transport. The connection must be open, since
    // WaitForRemCmd answers NotConnected once it is closed.
    CommandLinkTest()
    {
        server.comInterface().link().setCallbacks(transport.callbacks());
        server.comInterface().connectInd("0301234567");
    }

    // Builds a requester's frame: the frame number, three zero bytes, the remaining count as a
    // 32-bit little-endian value, then `data` filler bytes. For example, frame(1, 10, 10) is 18
    // bytes, {1,0,0,0,10,0,0,0} followed by ten 'x'. The count and the data length are set apart
    // so that damaged frames can be built.
    Bytes frame(uint8_t number, uint32_t remaining, std::size_t data)
    {
        Bytes block { number, 0, 0, 0 };
        putLe32(block, remaining);
        block.resize(8 + data, 'x');
        return block;
    }

    testsupport::TempDir dir;
    NoteTrace trace;
    InstantPacer pacer;
    NoLauncher launcher;
    // A fixed clock keeps item times independent of the wall clock, and warnings are dropped.
    NoteItemWriter writer { dir.path(), dir.path(), launcher, [](const std::string&, const std::string&) { }, trace,
        [] { return std::time_t { 1700000000 }; } };
    NoteCommands commands { writer, trace };
    MemoryTransport transport;
    // Declared last, so it is built after the pacer, commands and transport it uses and destroyed
    // before them.
    CRServerObj server { trace, pacer, commands };
};

TEST_F(CommandLinkTest, MessagesAreCutIntoAcknowledgedFrames)
{
    struct Case {
        std::size_t length;
        std::vector<std::pair<std::size_t, uint32_t>> frames; // block length, remaining count
    };
    // 120 bytes fit one 128-byte frame (8 header bytes plus 120) counting 120. 121 bytes need a
    // full frame counting 121 and a 9-byte frame counting 1. The 4096-byte case is checked only
    // for reassembly.
    for (const Case& c : { Case { 120, { { 128, 120 } } }, Case { 121, { { 128, 121 }, { 9, 1 } } },
             Case { 4096, {} } }) {
        transport.sent.clear();
        Bytes message(c.length);
        for (std::size_t i = 0; i < message.size(); ++i)
            message[i] = static_cast<uint8_t>(i);
        ASSERT_EQ(server.SendMessage(message), rco::Ok) << c.length;
        if (!c.frames.empty()) {
            ASSERT_EQ(transport.sent.size(), c.frames.size());
            for (std::size_t i = 0; i < c.frames.size(); ++i) {
                const Bytes& sent = transport.sent[i];
                EXPECT_EQ(sent.size(), c.frames[i].first);
                // Frame numbers restart at 1 for each message.
                EXPECT_EQ(sent[0], i + 1);
                // Only the two low bytes of the count are compared, and every count in these cases
                // fits in them.
                EXPECT_EQ(sent[4] | (sent[5] << 8), c.frames[i].second);
            }
        }
        // Whatever the cut, the frames carry the message whole and in order.
        Bytes carried;
        for (const Bytes& sent : transport.sent)
            carried.insert(carried.end(), sent.begin() + 8, sent.end());
        EXPECT_EQ(carried, message);
    }
    // This is left from the 4096-byte case: 34 frames carry 4080 bytes, and the 16 bytes still
    // left need a 35th frame.
    EXPECT_EQ(transport.sent.size(), 35u);
}

TEST_F(CommandLinkTest, AcknowledgementFaultsEndTheMessageWithTheirCode)
{
    struct Case {
        const char* what;
        Bytes ack; // empty: none comes
        uint16_t result;
    };
    // A correct acknowledgement is the frame number followed by 0x0A. Each fault ends the message:
    // a wrong number, a wrong second byte, no acknowledgement, or a block of 3 or 1 bytes.
    for (const Case& c : { Case { "wrong number", { 2, 0x0A }, rco::WrongMsgId },
             Case { "wrong mark", { 1, 0x0D }, rco::WrongRespId }, Case { "none", {}, rco::AckNotReceived },
             Case { "too long", { 1, 0x0A, 0 }, rco::AckNotReceived },
             Case { "one byte", { 1 }, rco::AckNotReceived } }) {
        transport.sent.clear();
        transport.incoming.clear();
        // Replaces the default peer, which acknowledges correctly, with one that answers each
        // frame with the case's block or with nothing.
        transport.onFrame = [&](const Bytes&) {
            if (!c.ack.empty())
                transport.incoming.push_back(c.ack);
        };
        // 200 bytes would need two frames, so a single sent frame shows that the fault stopped the
        // message.
        EXPECT_EQ(server.SendMessage(Bytes(200, 1)), c.result) << c.what;
        EXPECT_EQ(transport.sent.size(), 1u) << c.what << ": no frame after a fault";
    }
    // A send refused by the transport ends the message with CallFailed.
    transport.failSends = true;
    EXPECT_EQ(server.SendMessage(Bytes(10, 1)), rco::CallFailed);
}

TEST_F(CommandLinkTest, ReceivedMessageIsAcknowledgedFrameByFrame)
{
    Bytes message(300);
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<uint8_t>(i * 7);
    // The 300 bytes arrive in three frames carrying 120, 120 and 60 data bytes.
    for (const Bytes& f : framesOf(message))
        transport.incoming.push_back(f);
    Bytes buffer(CRServerObj::ReceiveBuffer);
    uint32_t length = 0;
    ASSERT_EQ(server.GetMessage(buffer, length), rco::Ok);
    ASSERT_EQ(length, 300u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 300), message);
    // The transport's peer answers only blocks longer than two bytes, so these acknowledgements
    // are recorded but not answered.
    EXPECT_EQ(transport.sent, (std::vector<Bytes> { { 1, 0x0A }, { 2, 0x0A }, { 3, 0x0A } }));
}

TEST_F(CommandLinkTest, DamagedFramesGiveTheirCodesAndNeverPassTheBuffer)
{
    struct Case {
        const char* what;
        std::vector<Bytes> blocks;
        uint16_t result;
    };
    // In "count below its data" the frame claims 5 bytes left but carries 10. In "block larger
    // than a frame", getData refuses a block longer than the capacity it is offered, and the link
    // reports that refusal as CallFailed.
    const std::vector<Case> cases {
        { "nothing comes", {}, rco::ZeroLengthMessage },
        { "header only", { frame(1, 0, 0) }, rco::ZeroLengthMessage },
        { "short header", { { 1, 0, 0 } }, rco::ZeroLengthMessage },
        { "first frame numbered 2", { frame(2, 10, 10) }, rco::WrongMsgId },
        { "second frame repeats 1", { frame(1, 130, 120), frame(1, 10, 10) }, rco::WrongMsgId },
        { "count below its data", { frame(1, 5, 10) }, rco::ZeroLengthMessage },
        { "count past the buffer", { frame(1, 5000, 120) }, rco::NoMemory },
        { "count wraps the total", { frame(1, 0xFFFFFFFF, 120) }, rco::NoMemory },
        { "frames past the buffer",
            [&] {
                // Each frame claims the whole buffer is still to come.
                std::vector<Bytes> blocks;
                // Together the frames carry 4800 bytes. The count never shrinks, so the total only
                // grows until it no longer fits the buffer.
                for (uint8_t n = 1; n <= 40; ++n)
                    blocks.push_back(frame(n, 4096, 120));
                return blocks;
            }(),
            rco::NoMemory },
        { "block larger than a frame", { Bytes(200, 1) }, rco::CallFailed },
    };
    for (const Case& c : cases) {
        transport.incoming.assign(c.blocks.begin(), c.blocks.end());
        transport.sent.clear();
        Bytes buffer(CRServerObj::ReceiveBuffer);
        // Every damaged input must reset length to 0, overwriting this 99.
        uint32_t length = 99;
        EXPECT_EQ(server.GetMessage(buffer, length), c.result) << c.what;
        EXPECT_EQ(length, 0u) << c.what;
    }
    // A valid frame whose acknowledgement cannot be sent gives AckNotSent.
    transport.incoming.assign({ frame(1, 10, 10) });
    transport.failSends = true;
    Bytes buffer(CRServerObj::ReceiveBuffer);
    uint32_t length = 0;
    EXPECT_EQ(server.GetMessage(buffer, length), rco::AckNotSent);
}

TEST_F(CommandLinkTest, IdentificationAtTheStartOfAConnection)
{
    bool answered = true;
    // Nothing within the tries: the server identifies itself all the same.
    EXPECT_EQ(server.WaitForId(answered), rco::Ok);
    EXPECT_FALSE(answered);
    EXPECT_EQ(transport.sent, (std::vector<Bytes> { { 0x00, 0x05 } }));
    // The pacer counts every pause since the fixture was built. This is the first wait, so the
    // count equals the tries.
    EXPECT_EQ(pacer.pauses, CRComObj::IdTries);

    transport.sent.clear();
    // Here the peer identifies first, and the server answers with the same identification block.
    transport.incoming.push_back({ 0x00, 0x05 });
    EXPECT_EQ(server.WaitForId(answered), rco::Ok);
    EXPECT_EQ(transport.sent, (std::vector<Bytes> { { 0x00, 0x05 } }));

    // A requester that starts with its first request frame gets the version at once.
    transport.sent.clear();
    // request(1, "") is 8 bytes, so it travels as one 16-byte frame.
    transport.incoming.push_back(framesOf(request(1, ""))[0]);
    EXPECT_EQ(server.WaitForId(answered), rco::Ok);
    EXPECT_TRUE(answered);
    // Two blocks are sent: the acknowledgement of that frame and one response frame, since the
    // answer "1" needs 8 header bytes plus 1.
    ASSERT_EQ(transport.sent.size(), 2u);
    EXPECT_EQ(transport.sent[0], (Bytes { 1, 0x0A }));
    Response response;
    ASSERT_TRUE(responseOf(transport.sent, response));
    EXPECT_EQ(response.command, 1);
    EXPECT_EQ(response.data, "1");

    transport.sent.clear();
    transport.incoming.push_back({ 0x07, 0x05 });
    // An identification whose first byte is wrong is refused, and nothing is sent back.
    EXPECT_EQ(server.WaitForId(answered), rco::WrongRespId);
    EXPECT_TRUE(transport.sent.empty());

    transport.failSends = true;
    EXPECT_EQ(server.WaitForId(answered), rco::IdNotSent);
    // After the disconnect the result is IdNotReceived, even though sends still fail.
    server.comInterface().disconnectInd(0x3490);
    EXPECT_EQ(server.WaitForId(answered), rco::IdNotReceived);
}

TEST_F(CommandLinkTest, CommandsAreAnsweredWithTheirResults)
{
    struct Case {
        const char* what;
        Bytes request;
        uint8_t command;
        uint16_t result;
        std::string data;
    };
    // The response's command is the low byte of the request's 32-bit command, so 0x7701 answers as
    // 0x01. A NOTE with fewer than four fields answers with result 2.
    const std::vector<Case> cases {
        { "VERSION", request(0x01, ""), 0x01, 0, "1" },
        { "unknown", request(0x42, "abc"), 0x42, rco::UnknownCommand, "" },
        { "low byte selects", request(0x7701, ""), 0x01, 0, "1" },
        { "NOTE", request(0x10, "Anna|Meier|Betreff|Hallo"), 0x10, 0, "" },
        { "NOTE without separators", request(0x10, "Anna|Meier"), 0x10, 2, "" },
        { "RAWNOTE", request(0x11, "1|Kurz|3|0401234|Name|Thema|Text"), 0x11, 0, "" },
        { "SHDOWN", request(0x20, ""), 0x20, 0, "" },
    };
    for (const Case& c : cases) {
        transport.sent.clear();
        // WaitForRemCmd reads, runs and answers one whole request on the test's own thread.
        for (const Bytes& f : framesOf(c.request))
            transport.incoming.push_back(f);
        EXPECT_EQ(server.WaitForRemCmd(), rco::Ok) << c.what;
        Response response;
        ASSERT_TRUE(responseOf(transport.sent, response)) << c.what;
        EXPECT_EQ(response.command, c.command) << c.what;
        EXPECT_EQ(response.result, c.result) << c.what;
        EXPECT_EQ(response.data, c.data) << c.what;
    }
}

TEST_F(CommandLinkTest, RequestsThatPromiseMoreThanCameAreNotRun)
{
    // The first message is 4 bytes, shorter than the 8-byte request header. In the second, byte 4
    // is the low byte of the parameter length, raised to 200 while only 7 parameter bytes follow.
    for (const Bytes& message : { Bytes { 0x10, 0, 0, 0 }, [] {
             Bytes cut = request(0x10, "a|b|c|d");
             cut[4] = 200; // parameter length past the message
             return cut;
         }() }) {
        transport.sent.clear();
        for (const Bytes& f : framesOf(message))
            transport.incoming.push_back(f);
        EXPECT_EQ(server.WaitForRemCmd(), rco::ZeroLengthMessage);
        Response response;
        // Acknowledgements are 2 bytes, and responseOf skips blocks of 8 bytes or fewer, so false
        // means no response frame was sent.
        EXPECT_FALSE(responseOf(transport.sent, response));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "Notes.dat"));

    server.comInterface().disconnectInd(0);
    EXPECT_EQ(server.WaitForRemCmd(), rco::NotConnected);
}

TEST(ResultTextTest, EveryCodeHasItsText)
{
    EXPECT_STREQ(rco::resultText(rco::AckNotReceived), "Kein ACK empfangen");
    EXPECT_STREQ(rco::resultText(rco::ZeroLengthMessage), "Nachricht mit L\xE4nge Null empfangen");
    EXPECT_STREQ(rco::resultText(rco::CallFailed), "Funktionsaufruf fehlgeschlagen");
    // Ok has no text of its own; it gets the text that carries its number, 0.
    EXPECT_STREQ(rco::resultText(rco::Ok), "Unbekannter Fehler (0)");
    // UnknownCommand gets a null pointer rather than the numbered text.
    EXPECT_EQ(rco::resultText(rco::UnknownCommand), nullptr);
}

} // namespace
