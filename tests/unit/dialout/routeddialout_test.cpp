/*
 * Tests RoutedDialOut, which cleans a number and then sends it one of several ways, chosen by the
 * settings. It can write a dial string or a frame to a serial port, open a "tel:" URI through the
 * launcher, dial through the card, or pass the request to a connected server. Recording fakes
 * stand in for every collaborator and log each call. ManualEventLoop lets a test fire the settle
 * timer by hand. Each test then calls tick() itself to run the countdown that closes the serial
 * port.
 */
#include "dialout/routeddialout.h"

#include "base/fixedtext.h"
#include "callerdata/arealookup.h"
#include "callerdata/settings.h"
#include "dialout/dialhost.h"
#include "dialout/dialserver.h"
#include "platform/programlauncher.h"
#include "platform/screen.h"
#include "support/manualeventloop.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Bytes = std::vector<std::uint8_t>;
using dialout::RoutedDialOut;
using platform::MessageAnswer;

// Stores the last status text and counts settings edits. The edit reports whatever onEditSettings
// returns, or false when it is unset, so by default the user gives up. A card dial always succeeds
// and is recorded.
struct RecordingHost final : dialout::DialHost {
    void setStatusText(const std::string& text) override { status = text; }
    bool editDialSettings() override
    {
        ++settingsOpened;
        return onEditSettings ? onEditSettings() : false;
    }
    bool dialThroughCard(const std::string& number) override
    {
        cardDialled.push_back(number);
        return true;
    }
    std::string status;
    int settingsOpened = 0;
    std::function<bool()> onEditSettings;
    std::vector<std::string> cardDialled;
};

// isConnected decides whether the network route is open to a dial. Anwahl stores the number and
// dial template it is handed, as a pair.
struct RecordingServer final : dialout::DialServer {
    bool connected() const override { return isConnected; }
    void Anwahl(const std::string& number, const std::string& dialTemplate) override
    {
        requests.emplace_back(number, dialTemplate);
    }
    bool isConnected = false;
    std::vector<std::pair<std::string, std::string>> requests;
};

// start records the words it gets and returns starts, so a test can make the tel handler fail.
struct RecordingLauncher final : platform::ProgramLauncher {
    bool start(const std::vector<std::string>& words) override
    {
        started.push_back(words);
        return starts;
    }
    bool starts = true;
    std::vector<std::vector<std::string>> started;
};

// What happened on the serial port, kept beyond the port's own life.
struct PortLog {
    std::vector<unsigned> opened;
    std::vector<platform::SerialPort::Baud> configured;
    std::vector<std::string> events; // "purge", "write"
    std::vector<Bytes> written;
    // Counts RecordingPort destructions, which is how a close shows up here.
    int closed = 0;
};

// Writes into a log it does not own, so the log must outlive the port. RecordingPorts owns the log
// and lives as long as the fixture.
struct RecordingPort final : platform::SerialPort {
    explicit RecordingPort(PortLog& log)
        : m_log(log)
    {
    }
    ~RecordingPort() override { ++m_log.closed; }
    bool configure(Baud baud) override
    {
        m_log.configured.push_back(baud);
        return true;
    }
    void purge() override { m_log.events.push_back("purge"); }
    bool write(std::span<const std::uint8_t> data) override
    {
        m_log.events.push_back("write");
        m_log.written.emplace_back(data.begin(), data.end());
        return false; // a device that takes nothing: the port stays open all the same
    }
    PortLog& m_log;
};

// Every open request is logged, even a failing one. While exists is false, open returns null as a
// missing device would.
struct RecordingPorts final : platform::SerialPorts {
    std::unique_ptr<platform::SerialPort> open(unsigned comNumber) override
    {
        log.opened.push_back(comNumber);
        if (!exists)
            return nullptr;
        return std::make_unique<RecordingPort>(log);
    }
    bool exists = true;
    PortLog log;
};

class RoutedDialOutTest : public ::testing::Test {
protected:
    RoutedDialOutTest()
    {
        // The status line is this template with %s replaced by the cleaned number.
        services.strings.set(4530, "Call to number: %s");
        // $R stands for the number, so "ATDT$R" with 010190301234 gives "ATDT010190301234".
        base::setFixedText(settings.DialString, "ATDT$R");
        // DialDevice is one less than the COM number passed to open: 1 opens 2.
        settings.DialDevice = 1; // COM2
    }

    // Gives an empty string when no box was shown, so tests can compare without a size check.
    std::string lastMessage() const
    {
        return services.messageBox.shown().empty() ? std::string() : services.messageBox.shown().back().text;
    }
    // The write that the port gets once its settling time is over.
    void settle() { ASSERT_TRUE(loop.expireTimers()); }

    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    platform::FixedScreen screen;
    callerdata::Settings settings { dir.path(), screen };
    RecordingHost host;
    RecordingServer server;
    RecordingLauncher launcher;
    RecordingPorts ports;
    testsupport::ManualEventLoop loop;
    // Declared last so that it is constructed after every collaborator it holds a reference to,
    // since members are built in declaration order.
    RoutedDialOut dialOut { settings, host, server, launcher, ports, loop, callerdata::AreaLookup::BuiltIn() };
};

TEST_F(RoutedDialOutTest, SerialPortGetsTheDialStringAfterSettlingAndClosesAfterTwentyTicks)
{
    // Separators are dropped and LcrPrefix1 goes in front: "(030) 12-34" becomes "0301234", then
    // "010190301234".
    base::setFixedText(settings.LcrPrefix1, "01019");
    base::setFixedText(settings.LcrLocalPrefix, "0201");
    dialOut.dial("(030) 12-34");
    EXPECT_EQ(host.status, "Call to number: 010190301234");
    EXPECT_EQ(ports.log.opened, std::vector<unsigned> { 2 });
    // Without FlagSlowPort the port runs at 9600 baud.
    EXPECT_EQ(ports.log.configured, std::vector { platform::SerialPort::Baud::Rate9600 });
    // Nothing is written before the device had its moment.
    EXPECT_EQ(loop.timerPeriod(), RoutedDialOut::SettleMilliseconds);
    EXPECT_TRUE(ports.log.written.empty());
    // A second request while the first one waits is ignored.
    dialOut.dial("999");
    // The second dial opened nothing.
    EXPECT_EQ(ports.log.opened.size(), 1u);

    settle();
    const std::string line = "ATDT010190301234\r\n";
    // The port is purged before the single write.
    EXPECT_EQ(ports.log.events, (std::vector<std::string> { "purge", "write" }));
    EXPECT_EQ(ports.log.written, std::vector<Bytes> { Bytes(line.begin(), line.end()) });
    // The settle timer is stopped once it has fired.
    EXPECT_EQ(loop.timerPeriod(), 0);

    // The write failed; the port stays open for the countdown, then closes and the status goes.
    for (int tick = 1; tick < RoutedDialOut::CloseTicks; ++tick)
        dialOut.tick();
    // After CloseTicks - 1 ticks the port is still open.
    EXPECT_TRUE(dialOut.portOpen());
    EXPECT_EQ(ports.log.closed, 0);
    // The CloseTicks-th tick closes the port and clears the status.
    dialOut.tick();
    EXPECT_FALSE(dialOut.portOpen());
    EXPECT_EQ(ports.log.closed, 1);
    EXPECT_EQ(host.status, "");
}

TEST_F(RoutedDialOutTest, FramedDialAtTwoThousandFourHundredBaudReusesTheOpenPort)
{
    // FlagSlowPort drops the port to 2400 baud. FlagFramed writes the frame that SerialFrame
    // builds, here for an empty dial string part and "123".
    settings.DialFlags = RoutedDialOut::FlagFramed | RoutedDialOut::FlagSlowPort;
    base::setFixedText(settings.DialString, "$R");
    dialOut.dial("123");
    settle();
    // The first dial's countdown is still running, so this dial uses the same port but configures
    // it again.
    dialOut.dial("123");
    settle();
    EXPECT_EQ(ports.log.opened.size(), 1u);
    EXPECT_EQ(ports.log.configured,
        std::vector(2, platform::SerialPort::Baud::Rate2400));
    const Bytes frame { 0xF0, 0x03, 0x02, 0x14, 0x87, 0x72, 0x01, 0x09, 'P', 'D', 'I', 'A', 'L', '1', '2', '3', 0x00,
        0x14, 0x0D };
    EXPECT_EQ(ports.log.written, std::vector(2, frame));
}

TEST_F(RoutedDialOutTest, MissingPortIsToldAndTheNextDialTriesAgain)
{
    services.strings.set(2093, "This COM-port is not available.");
    ports.exists = false;
    // The failed open is reported and no settle timer is started.
    dialOut.dial("123");
    EXPECT_EQ(lastMessage(), "This COM-port is not available.");
    EXPECT_EQ(loop.timerPeriod(), 0);
    ports.exists = true;
    dialOut.dial("123");
    settle();
    // Nothing was left pending, so the second dial opens COM2 again and writes once.
    EXPECT_EQ(ports.log.opened, (std::vector<unsigned> { 2, 2 }));
    EXPECT_EQ(ports.log.written.size(), 1u);
}

TEST_F(RoutedDialOutTest, NumbersThatAreNoNumbersAreRefusedBeforeAnyRoute)
{
    settings.DialFlags = RoutedDialOut::FlagTelephony;
    struct Case {
        const char* number;
        std::optional<int> messageId;
    };
    const Case cases[] = {
        { "0201x555", std::nullopt }, // a letter: refused without a word
        { "--  -", 2206 },
        { "", 2206 },
        { "12*3", 2207 },
        { "-1 --help", std::nullopt }, // letters again: an option word never reaches a device
    };
    services.strings.set(2206, "\nYou must supply a number !");
    services.strings.set(2207, "\nwildcards '*' only valid at the end of the number !");
    for (const Case& c : cases) {
        services.messageBox.clear();
        dialOut.dial(c.number);
        if (c.messageId) {
            ASSERT_EQ(services.messageBox.shown().size(), 1u) << c.number;
            EXPECT_EQ(lastMessage(), services.strings.text(*c.messageId)) << c.number;
            EXPECT_EQ(services.messageBox.shown().back().caption, "#103");
        } else {
            EXPECT_TRUE(services.messageBox.shown().empty()) << c.number;
        }
        // No case reaches the launcher or sets a status.
        EXPECT_TRUE(launcher.started.empty()) << c.number;
        EXPECT_EQ(host.status, "") << c.number;
    }
}

TEST_F(RoutedDialOutTest, TelephonyStartsTheTelHandlerWithTheInternationalForm)
{
    settings.DialFlags = RoutedDialOut::FlagTelephony;
    dialOut.dial("0201 1234567");
    ASSERT_EQ(launcher.started.size(), 1u);
    // AreaLookup::BuiltIn turns "0201 1234567" into the international form, with the area code in
    // parentheses. The status shows only the digits.
    EXPECT_EQ(launcher.started[0], (std::vector<std::string> { "xdg-open", "tel:+49(201)1234567" }));
    EXPECT_EQ(host.status, "Call to number: 02011234567");
    // The telephony route never opens a serial port.
    EXPECT_TRUE(ports.log.opened.empty());

    services.strings.set(4533, "Can not load TAPI.");
    launcher.starts = false;
    dialOut.dial("555");
    // "555" has no area code and goes as it is. The launcher then fails, so the text for 4533 is
    // shown.
    EXPECT_EQ(launcher.started.back(), (std::vector<std::string> { "xdg-open", "tel:555" }));
    EXPECT_EQ(lastMessage(), "Can not load TAPI.");
    EXPECT_EQ(services.messageBox.shown().back().caption, "#101");
}

TEST_F(RoutedDialOutTest, CardDialsTheCleanedTextWithNineNineNineEightWhenFramed)
{
    settings.DialDevice = RoutedDialOut::CardDevice;
    base::setFixedText(settings.DialString, "$R");
    // Unframed, "$R" gives the card the bare cleaned number "0301234".
    dialOut.dial("030/1234");
    settings.DialFlags = RoutedDialOut::FlagFramed;
    base::setFixedText(settings.DialString, "**");
    dialOut.dial("030/1234");
    // A modem's dial string is no number for the card: nothing is dialled.
    settings.DialFlags = 0;
    base::setFixedText(settings.DialString, "ATDT$R");
    dialOut.dial("030/1234");
    // Only the first of the three dials reached the card.
    EXPECT_EQ(host.cardDialled, (std::vector<std::string> { "0301234" }));
    // "9998**0301234" has its '*' inside: the check refuses it too.
    settings.DialFlags = RoutedDialOut::FlagFramed;
    base::setFixedText(settings.DialString, "0");
    // Framed card dials put "9998" and the dial string before the number: "9998" + "0" + "1234"
    // gives "999801234".
    dialOut.dial("1234");
    EXPECT_EQ(host.cardDialled, (std::vector<std::string> { "0301234", "999801234" }));
    // The card route opens no serial port.
    EXPECT_TRUE(ports.log.opened.empty());
}

TEST_F(RoutedDialOutTest, WithoutADialStringTheSettingsAreOfferedFirst)
{
    services.strings.set(2256, "There is no Dial-String defined. Do you want to define one now?");
    base::setFixedText(settings.DialString, "");
    services.messageBox.answerNext(MessageAnswer::No);
    // Answering No skips the settings and nothing is dialled.
    dialOut.dial("123");
    EXPECT_EQ(host.settingsOpened, 0);
    EXPECT_EQ(services.messageBox.shown().back().caption, "#104");

    // The user defines one: the dial goes on with it.
    services.messageBox.answerNext(MessageAnswer::Yes);
    host.onEditSettings = [&] {
        base::setFixedText(settings.DialString, "ATD$R");
        return true;
    };
    dialOut.dial("123");
    // Answering Yes opens the settings once. They return true with a new dial string, and the same
    // dial goes on with it.
    EXPECT_EQ(host.settingsOpened, 1);
    settle();
    const std::string line = "ATD123\r\n";
    // "ATD$R" with 123 gives "ATD123", followed by CR LF.
    EXPECT_EQ(ports.log.written, std::vector<Bytes> { Bytes(line.begin(), line.end()) });
}

TEST_F(RoutedDialOutTest, NetworkClientHasTheServerDialUnlessItDialsLocally)
{
    server.isConnected = true;
    settings.DialDevice = RoutedDialOut::CardDevice;
    settings.DialFlags = RoutedDialOut::FlagFramed;
    base::setFixedText(settings.DialString, "0");
    dialOut.dial("0201 555");
    ASSERT_EQ(server.requests.size(), 1u);
    // The server gets the number and the dial string as written, not cleaned.
    EXPECT_EQ(server.requests[0], (std::pair<std::string, std::string> { "0201 555", "0" }));
    // The status also shows the raw number on this route.
    EXPECT_EQ(host.status, "Call to number: 0201 555");
    EXPECT_TRUE(host.cardDialled.empty());

    // With NetDialLocal set, the connected server is passed over and the card dials "9998" + "0" +
    // "0201555".
    settings.NetDialLocal = 1;
    dialOut.dial("0201 555");
    EXPECT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(host.cardDialled, std::vector<std::string> { "999800201555" });
}

TEST_F(RoutedDialOutTest, ReleaseDropsAWaitingWriteAndClosesThePort)
{
    dialOut.dial("123");
    // release comes while the write is still waiting for the settle timer.
    dialOut.release();
    EXPECT_FALSE(dialOut.portOpen());
    EXPECT_EQ(loop.timerPeriod(), 0);
    EXPECT_TRUE(ports.log.written.empty());
    // Nothing is left half done: the next dial goes through.
    dialOut.dial("123");
    settle();
    // After release the next dial opens, settles and writes as usual.
    EXPECT_EQ(ports.log.written.size(), 1u);
}

} // namespace
