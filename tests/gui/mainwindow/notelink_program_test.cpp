// tarvol32 with its note library, started as a program: a remote note program calls the note
// number over the simulated exchange and speaks the frame protocol through the exchange's data
// path (the test sends with "isdnsim send" and reads what the program sent from the call's
// recording); a plain call becomes a phone-call item.

#include "base/profilefile.h"
#include "gui/mainwindow/guifixture.h"
#include "support/privatesessionbus.h"

#include <fstream>
#include <iostream>

namespace guitest {
namespace {

using Bytes = std::vector<uint8_t>;

// Reads the whole file as bytes. A file that does not exist yet gives an empty string rather than
// an error, which the polling loops below rely on while the recording or skriv-args is still
// missing.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Appends the value least significant byte first, e.g. 300 becomes 2C 01 00 00.
void putLe32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The exchange records the line in A-law's bit order; the program's bytes have the reverse one.
uint8_t lineOrder(uint8_t byte)
{
    // Mirrors the eight bits, e.g. 0x01 becomes 0x80 and 0x0A becomes 0x50. Mirroring twice gives
    // the byte back, so take() applies it once to turn recorded bytes into the program's own.
    uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
        reversed = static_cast<uint8_t>(reversed | (((byte >> bit) & 1) << (7 - bit)));
    return reversed;
}

// Filled from the reassembled answer: command from byte 0, result from bytes 2 and 3
// little-endian, data from byte 8 on.
struct Response {
    uint8_t command = 0;
    uint16_t result = 0;
    std::string data;
};

// The remote note program at the far end of a data call.
class Requester {
public:
    // One Requester per recording: m_consumed counts the recorded bytes already handed out, so
    // successive take() calls read consecutive bytes of the line.
    Requester(std::string call, std::filesystem::path recording)
        : m_call(std::move(call))
        , m_recording(std::move(recording))
    {
    }

    // Each byte goes as two lowercase hex digits, high nibble first, e.g. { 0x00, 0x05 } becomes
    // "0005". True means only that the exchange command answered, not that the program got the
    // bytes.
    bool send(const Bytes& block)
    {
        static constexpr char Digits[] = "0123456789abcdef";
        std::string hex;
        for (const uint8_t byte : block) {
            hex.push_back(Digits[byte >> 4]);
            hex.push_back(Digits[byte & 15]);
        }
        return exchangeCommand({ "send", m_call, hex }).has_value();
    }

    // The next `count` bytes the program sent.
    std::optional<Bytes> take(std::size_t count, std::chrono::milliseconds timeout = 10s)
    {
        // Rereads the whole recording on each poll until it holds `count` bytes beyond those
        // already taken. On timeout m_consumed stays as it was, so a later call waits for the same
        // bytes.
        std::string line;
        if (!runUntil(
                [&] {
                    line = readFile(m_recording);
                    return line.size() >= m_consumed + count;
                },
                timeout))
            return std::nullopt;
        Bytes bytes;
        for (std::size_t i = m_consumed; i < m_consumed + count; ++i)
            bytes.push_back(lineOrder(static_cast<uint8_t>(line[i])));
        m_consumed += count;
        return bytes;
    }

    // One request and its response: each frame waits for the program's acknowledgement, each
    // frame of the response is acknowledged.
    std::optional<Response> exchange(uint32_t command, std::string_view parameters)
    {
        Bytes message;
        putLe32(message, command);
        putLe32(message, static_cast<uint32_t>(parameters.size()));
        message.insert(message.end(), parameters.begin(), parameters.end());
        uint8_t number = 0;
        // Each frame is an 8-byte header (frame number, three zero bytes, bytes still to send)
        // plus data. The rest goes whole if it fits in 128 bytes with the header, otherwise 120
        // bytes. For a 4000-byte message: 33 frames of 120, then 40 bytes, 34 frames in all.
        for (std::size_t offset = 0; offset < message.size();) {
            const std::size_t remaining = message.size() - offset;
            const std::size_t data = remaining + 8 <= 128 ? remaining : 120;
            // The first frame is numbered 1. After 254 the number wraps to 0, so 255 is never
            // used.
            number = static_cast<uint8_t>((number + 1) % 255);
            Bytes frame { number, 0, 0, 0 };
            putLe32(frame, static_cast<uint32_t>(remaining));
            frame.insert(frame.end(), message.begin() + static_cast<std::ptrdiff_t>(offset),
                message.begin() + static_cast<std::ptrdiff_t>(offset + data));
            // The acknowledgement must be exactly the frame's number followed by 0x0A. Any other
            // two bytes, or none in time, end the exchange with nullopt.
            if (!send(frame) || take(2) != Bytes { number, 0x0A })
                return std::nullopt;
            offset += data;
        }
        Bytes answer;
        for (;;) {
            const auto header = take(8);
            if (!header)
                return std::nullopt;
            // Only header bytes 4 and 5 are read as the remaining count. The same 120/128 rule as
            // for sending gives this frame's data length, and the frame that carries all of the
            // rest is the last.
            const uint32_t remaining = static_cast<uint32_t>((*header)[4] | ((*header)[5] << 8));
            const std::size_t data = remaining + 8 <= 128 ? remaining : 120;
            const auto bytes = take(data);
            // Acknowledges with the number from the program's own header, byte 0.
            if (!bytes || !send({ (*header)[0], 0x0A }))
                return std::nullopt;
            answer.insert(answer.end(), bytes->begin(), bytes->end());
            if (remaining == data)
                break;
        }
        // Fewer than 8 bytes cannot hold the command, result and length read below.
        if (answer.size() < 8)
            return std::nullopt;
        return Response { answer[0], static_cast<uint16_t>(answer[2] | (answer[3] << 8)),
            std::string(answer.begin() + 8, answer.end()) };
    }

private:
    std::string m_call;
    std::filesystem::path m_recording;
    std::size_t m_consumed = 0;
};

class NoteLinkProgram : public ProgramGui {
protected:
    // The program with its libraries and (unless left out) a stand-in companion program in a
    // directory of its own; the note library's files are with the program's data.
    std::filesystem::path install(const std::filesystem::path& data, bool withCompanion = true)
    {
        // The program runs from a directory of its own, apart from its data, so that files written
        // beside the program and files written with the data can be told apart (see the check on
        // Notes.dat).
        const auto program = dir / "program";
        std::filesystem::create_directories(program);
        for (const char* file : { "tarvol32", "tarvl32e.so", "tarvl32d.so", "libquillbox.so" })
            std::filesystem::copy_file(binDirectory() / file, program / file);
        if (withCompanion) {
            std::ofstream(program / "skriv")
                << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << (program / "skriv-args").string() << "'\n";
            std::filesystem::permissions(program / "skriv", std::filesystem::perms::owner_all);
        }
        // Only caller 401234 is allowed, so the other test's call from 309999 is refused.
        // antwort.txt is the response text read back through command 0x11.
        std::ofstream(data / "Skrivset.cfg") << "[Parameters]\nrespMsgID=1\nrespMsg1=antwort.txt\n"
                                             << "[RemoteLink]\nallow=401234\n";
        std::string response;
        // 300 letters, a to z repeating, more than the 255 bytes the program returns.
        for (int i = 0; i < 300; ++i)
            response.push_back(static_cast<char>('a' + i % 26));
        std::ofstream(data / "antwort.txt") << response;
        return program;
    }

    std::unique_ptr<Child> startProgram(
        const std::filesystem::path& program, const std::filesystem::path& data)
    {
        // The note program's number is the data call's called number.
        std::ofstream(data / "Tarvolin.dat", std::ios::binary) << "$N 1\r\n$W 5559\r\n";
        // Output goes to output.txt, which is shown when the exit code check fails.
        return std::make_unique<Child>(std::vector<std::string> { (program / "tarvol32").string(), "debug" },
            programEnvironment(data), data / "output.txt");
    }
};

TEST_F(NoteLinkProgram, RemoteNoteProgramIsServedOverADataCall)
{
    const auto data = dataDirectory("notes");
    const auto program = install(data);
    auto tarvol32 = startProgram(program, data);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));

    const auto placed = exchangeCommand({ "datacall", "--from", "401234", "--to", "5559" });
    ASSERT_TRUE(placed);
    // The first line of the datacall output names the call, used for send, record and hangup.
    const std::string call = placed->substr(0, placed->find('\n'));
    ASSERT_TRUE(runUntil([] { return inExchangeStatus("\"state\":\"connected\"") > 0; }, 10s))
        << exchangeCommand({ "status" }).value_or("");
    const auto recording = dir / "line.raw";
    // The recording captures what the program sends on the line, and the Requester reads its
    // answers from it.
    ASSERT_TRUE(exchangeCommand({ "record", call, recording.string() }));

    Requester requester(call, recording);
    // Two bytes sent before any framed exchange; the program must send the same two back.
    ASSERT_TRUE(requester.send({ 0x00, 0x05 }));
    EXPECT_EQ(requester.take(2), (Bytes { 0x00, 0x05 }))
        << readFile(data / "Tarvolin.trc") << exchangeCommand({ "status" }).value_or("");

    const auto version = requester.exchange(0x01, "");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->result, 0);
    EXPECT_EQ(version->data, "1");

    const auto note = requester.exchange(0x10, "Anna|Meier|Betreff|Hallo aus der Ferne");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->result, 0);
    const base::ProfileFile index(data / "Notes.dat");
    const std::string record = index.text("InNotes", "newItem");
    EXPECT_EQ(record.find("-1|0|"), 0u) << record;
    EXPECT_NE(record.find("|Meier|Anna|Betreff|N"), std::string::npos) << record;
    // The record's last field names the file under InNotes that holds the note's text.
    const std::string file = record.substr(record.rfind('|') + 1);
    EXPECT_EQ(readFile(data / "InNotes" / file), "Hallo aus der Ferne");
    // The companion is started with the single argument -n once the note is stored.
    EXPECT_TRUE(runUntil([&] { return readFile(program / "skriv-args") == "-n\n"; }, 5s))
        << readFile(program / "skriv-args");

    const auto raw = requester.exchange(0x11, "1|Kurz|3|0409999|Name|Thema|Roher Text");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->result, 0);
    // The response data is cut to the first 255 of antwort.txt's 300 bytes.
    EXPECT_EQ(raw->data, readFile(data / "antwort.txt").substr(0, 255));
    EXPECT_NE(index.text("InNotes", "newItem").find("|Kurz|401234|0|"), std::string::npos);

    // An unrecognised command is echoed back with result 255 and no data.
    const auto unknown = requester.exchange(0x33, "");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->command, 0x33);
    EXPECT_EQ(unknown->result, 255);
    EXPECT_EQ(unknown->data, "");

    // A long note: 4000 bytes of text in 34 frames, timed against what the line could carry.
    const std::string text(4000 - 8 - 16, 'x');
    const auto started = std::chrono::steady_clock::now();
    const auto longNote = requester.exchange(0x10, "Anna|Meier|Lang|" + text);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(longNote);
    EXPECT_EQ(longNote->result, 0);
    // The time is only printed and recorded as a property, never asserted against the 0.5 s limit.
    std::cout << "4000-byte NOTE request and its response: " << seconds
              << " s; the line's limit for the request " << 4000.0 / 8000.0
              << " s (4000 bytes / 8000 bytes per second)\n";
    RecordProperty("long_note_seconds", std::to_string(seconds));

    const auto shutdown = requester.exchange(0x20, "");
    ASSERT_TRUE(shutdown);
    EXPECT_EQ(shutdown->result, 0);
    // The program asks for no disconnection of its own; the remote side clears the call.
    ASSERT_TRUE(exchangeCommand({ "hangup", call }));
    EXPECT_TRUE(runUntil([] { return inExchangeStatus("\"state\":\"connected\"") == 0; }, 10s));

    // The link is released: the line is free for the next note call, served from the start.
    const auto again = exchangeCommand({ "datacall", "--from", "401234", "--to", "5559" });
    ASSERT_TRUE(again);
    const std::string second = again->substr(0, again->find('\n'));
    ASSERT_TRUE(runUntil([] { return inExchangeStatus("\"state\":\"connected\"") > 0; }, 10s));
    const auto secondRecording = dir / "line2.raw";
    ASSERT_TRUE(exchangeCommand({ "record", second, secondRecording.string() }));
    Requester next(second, secondRecording);
    ASSERT_TRUE(next.send({ 0x00, 0x05 }));
    EXPECT_EQ(next.take(2), (Bytes { 0x00, 0x05 }));
    const auto secondVersion = next.exchange(0x01, "");
    ASSERT_TRUE(secondVersion);
    EXPECT_EQ(secondVersion->data, "1");
    ASSERT_TRUE(exchangeCommand({ "hangup", second }));

    tarvol32->terminate();
    // An orderly end must exit with 0.
    EXPECT_EQ(tarvol32->wait(20s), 0) << readFile(data / "output.txt");
}

TEST_F(NoteLinkProgram, CallerNotListedIsClearedAndAPlainCallBecomesAPhoneCallItem)
{
    const auto data = dataDirectory("plain");
    const auto program = install(data);
    auto tarvol32 = startProgram(program, data);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));

    // A data call from a number that is not allowed to use the link is cleared by the program.
    const auto placed = exchangeCommand({ "datacall", "--from", "309999", "--to", "5559" });
    ASSERT_TRUE(placed);
    EXPECT_TRUE(runUntil([] { return inExchangeStatus("\"state\":\"ended\"") > 0; }, 10s))
        << exchangeCommand({ "status" }).value_or("");
    EXPECT_FALSE(std::filesystem::exists(data / "InNotes"));

    // A voice call (--cip 16) to 5551 rather than a data call to the note number.
    ASSERT_TRUE(exchangeCommand(
        { "call", "--from", "301234567", "--to", "5551", "--cip", "16", "--ring-seconds", "1" }));
    const base::ProfileFile index(data / "Notes.dat");
    ASSERT_TRUE(runUntil([&] { return !index.text("PhoneCalls", "newItem").empty(); }, 10s));
    const std::string record = index.text("PhoneCalls", "newItem");
    std::vector<std::string> fields;
    // Splits on '|', keeping empty fields. The last piece is pushed before the loop stops, so "a|"
    // yields two fields.
    for (std::size_t start = 0;;) {
        const std::size_t bar = record.find('|', start);
        fields.push_back(record.substr(start, bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    ASSERT_EQ(fields.size(), 12u) << record;
    EXPECT_EQ(fields[0], "-1");
    EXPECT_EQ(fields[1], "5");
    EXPECT_EQ(fields[2], fields[7]);
    EXPECT_EQ(fields[4], "TEL");
    EXPECT_EQ(fields[5], "5551");
    EXPECT_EQ(fields[6], "0");
    EXPECT_EQ(fields[9], "0301234567");
    EXPECT_EQ(fields[10], "Anruf");
    EXPECT_EQ(fields[11].substr(0, 1), "N");
    EXPECT_EQ(index.text("PhoneCalls", "newItemFlag"), "1");
    EXPECT_TRUE(std::filesystem::is_directory(data / "PhoneCalls"));
    // Notes.dat is written only with the data, never beside the program.
    EXPECT_FALSE(std::filesystem::exists(program / "Notes.dat"));

    tarvol32->terminate();
    EXPECT_EQ(tarvol32->wait(20s), 0) << readFile(data / "output.txt");
}

TEST_F(NoteLinkProgram, AMissingCompanionProgramIsSaidOnceAndTheItemsKept)
{
    testsupport::PrivateSessionBus sessionBus;
    ASSERT_FALSE(sessionBus.address().empty());
    const auto popups = dir / "popups.log";
    // Logs every Notifications call on the private bus. NameAcquired in the log shows the monitor
    // is attached before the program starts.
    testsupport::BackgroundCommand monitor(
        { "dbus-monitor", "--session", "interface='org.freedesktop.Notifications'" }, popups.string());
    ASSERT_TRUE(runUntil([&] { return readFile(popups).find("NameAcquired") != std::string::npos; }, 5s));
    const auto data = dataDirectory("nocompanion");
    const auto program = install(data, false);
    auto tarvol32 = startProgram(program, data);
    ASSERT_TRUE(runUntil([] { return listening(); }, 20s));

    // Each call is an item; the pop-up telling that the companion program is missing comes
    // with the first only, beside the calls' own pop-ups.
    const base::ProfileFile index(data / "Notes.dat");
    size_t ended = 0;
    for (const char* caller : { "301234567", "301234568" }) {
        ASSERT_TRUE(exchangeCommand(
            { "call", "--from", caller, "--to", "5551", "--cip", "16", "--ring-seconds", "1" }));
        ASSERT_TRUE(runUntil(
            [&] { return index.text("PhoneCalls", "newItem").find(caller) != std::string::npos; }, 10s))
            << index.text("PhoneCalls", "newItem");
        ++ended;
        // Waits until the exchange shows this many ended calls, so the second call starts only
        // after the first has cleared.
        ASSERT_TRUE(runUntil([&] { return inExchangeStatus("\"state\":\"ended\"") >= ended; }, 10s));
    }
    EXPECT_TRUE(runUntil(
        [&] {
            const std::string calls = readFile(popups);
            size_t notify = 0;
            for (size_t at = calls.find("member=Notify"); at != std::string::npos;
                 at = calls.find("member=Notify", at + 1))
                ++notify;
            // Three Notify calls: per the test's own comment, one for each call plus the warning
            // about the missing companion.
            return notify >= 3;
        },
        10s))
        << readFile(popups);
    // Lets any late pop-ups reach the log before the warnings are counted.
    runFor(500ms);
    const std::string calls = readFile(popups);
    size_t warnings = 0;
    for (size_t at = calls.find("string \"Quillbox.dll\""); at != std::string::npos;
         at = calls.find("string \"Quillbox.dll\"", at + 1))
        ++warnings;
    // The missing library is named in exactly one pop-up, however many calls there were.
    EXPECT_EQ(warnings, 1u) << calls;
    EXPECT_NE(calls.find("wurde nicht gefunden"), std::string::npos);

    tarvol32->terminate();
    EXPECT_EQ(tarvol32->wait(20s), 0) << readFile(data / "output.txt");
}

} // namespace
} // namespace guitest
