// The serial route on a real terminal device: one side of a pseudo-terminal pair stands for
// the modem's port (named by TARVOLIN_SERIAL_DEVICE, as a USB adapter would be), the test
// reads the other side as the modem would.

#include "base/fixedtext.h"
#include "callerdata/arealookup.h"
#include "callerdata/settings.h"
#include "dialout/dialhost.h"
#include "dialout/dialserver.h"
#include "dialout/routeddialout.h"
#include "platform/linux/termiosserialports.h"
#include "platform/programlauncher.h"
#include "platform/screen.h"
#include "support/manualeventloop.h"
#include "support/scopedenv.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <fcntl.h>
#include <fstream>
#include <optional>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using dialout::RoutedDialOut;

// Every method does nothing or refuses, since only the serial route is run here.
struct QuietHost final : dialout::DialHost {
    void setStatusText(const std::string&) override { }
    bool editDialSettings() override { return false; }
    bool dialThroughCard(const std::string&) override { return false; }
};

// start always fails, so telephony would never go through.
struct NoLauncher final : platform::ProgramLauncher {
    bool start(const std::vector<std::string>&) override { return false; }
};

class SerialPortDialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal.
        // O_NONBLOCK makes reads return at once when nothing is waiting.
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(m_master, 0);
        // grantpt and unlockpt must succeed before the other side can be opened by name.
        ASSERT_EQ(grantpt(m_master), 0);
        ASSERT_EQ(unlockpt(m_master), 0);
        // Points the port provider at the slave side. The ScopedEnv sits in an optional so it can
        // be set only after the master exists, and the variable is restored when the fixture goes.
        m_device.emplace(platform::TermiosSerialPorts::DeviceVariable, std::string(ptsname(m_master)));
        // With "$R" the device receives the number alone unless a test sets another dial string.
        base::setFixedText(settings.DialString, "$R");
    }
    void TearDown() override
    {
        if (m_master >= 0)
            ::close(m_master);
    }

    // What the modem side has received, once the dial's write is due.
    Bytes dialAndRead(const std::string& number)
    {
        dialOut.dial(number);
        // Fires the settle timer, which is what makes the port write.
        EXPECT_TRUE(loop.expireTimers());
        Bytes received;
        pollfd fd { m_master, POLLIN, 0 };
        // Keeps reading until 200 ms pass with nothing new, taking up to 256 bytes per read.
        while (::poll(&fd, 1, 200) > 0) {
            std::uint8_t buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            // Stops on end of file, an error, or EAGAIN from the non-blocking master.
            if (n <= 0)
                break;
            received.insert(received.end(), buffer, buffer + n);
        }
        return received;
    }

    // The line settings of the port, as the device has them now.
    termios lineSettings() const
    {
        termios line {};
        // Opens the slave again to read the line settings that the port applied to the device.
        const int fd = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(tcgetattr(fd, &line), 0);
        ::close(fd);
        return line;
    }

    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    platform::FixedScreen screen;
    callerdata::Settings settings { dir.path(), screen };
    QuietHost host;
    dialout::NoDialServer server;
    NoLauncher launcher;
    testsupport::ManualEventLoop loop;
    // Built with the loop, which it uses to watch the open port's descriptor.
    platform::TermiosSerialPorts ports { loop };
    RoutedDialOut dialOut { settings, host, server, launcher, ports, loop, callerdata::AreaLookup::BuiltIn() };
    int m_master = -1;

private:
    // Empty until SetUp, because its value is the slave's path.
    std::optional<testsupport::ScopedEnv> m_device;
};

TEST_F(SerialPortDialTest, FramesArriveByteForByteAsBuiltByHand)
{
    settings.DialFlags = RoutedDialOut::FlagFramed;
    const Bytes plain {
        0xF0, 0x03, 0x02, 0x14, 0x87, // 0: start, checksum
        0x72, 0x01, 0x09, 'P', 'D', 'I', 'A', 'L', '1', '2', '3', 0x00, // 5: body
        0x14, 0x0D, // 17: end
    };
    // At the default 9600 baud the device receives exactly the frame built by hand for "123".
    EXPECT_EQ(dialAndRead("123"), plain);
    // L = 0C is stuffed; the raw line passes 0C, 0D and 0A on unchanged.
    const Bytes stuffed {
        0xF0, 0x03, 0x02, 0x14, 0x1A, // 0: start, checksum
        0x72, 0x01, 0x0C, 0x07, 'P', 'D', 'I', 'A', 'L', '1', '2', '3', '4', '5', '6', 0x00, // 5
        0x14, 0x0D,
    };
    EXPECT_EQ(dialAndRead("123456"), stuffed);

    const termios line = lineSettings();
    // The line is 9600 baud, 8 data bits, no parity and one stop bit. Output processing is off, so
    // no byte is translated on the way.
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B9600));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
}

TEST_F(SerialPortDialTest, DialStringGoesWithCrLfAtTheSlowSpeed)
{
    // FlagSlowPort sets 2400 baud for both input and output.
    settings.DialFlags = RoutedDialOut::FlagSlowPort;
    base::setFixedText(settings.DialString, "ATDT$R");
    const std::string expected = "ATDT0201555\r\n";
    // "0201-555" is cleaned to "0201555" before $R is replaced.
    EXPECT_EQ(dialAndRead("0201-555"), Bytes(expected.begin(), expected.end()));
    const termios line = lineSettings();
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B2400));
    EXPECT_EQ(cfgetispeed(&line), static_cast<speed_t>(B2400));
}

TEST_F(SerialPortDialTest, TheModemsAnswerIsReadAwayAndThePortClosesAfterItsTicks)
{
    dialAndRead("1");
    ASSERT_TRUE(dialOut.portOpen());
    // While the port is open the loop watches its descriptor for the modem's answer.
    const int watched = loop.watchedDescriptor();
    ASSERT_GE(watched, 0);
    ASSERT_EQ(::write(m_master, "OK\r\n", 4), 4);
    pollfd fd { watched, POLLIN, 0 };
    ASSERT_EQ(::poll(&fd, 1, 1000), 1);
    // Firing the watch makes the port read the "OK" answer so none of it stays buffered.
    EXPECT_TRUE(loop.fire(watched));
    EXPECT_EQ(::poll(&fd, 1, 0), 0) << "the answer is still waiting";

    for (int tick = 0; tick < RoutedDialOut::CloseTicks; ++tick)
        dialOut.tick();
    EXPECT_FALSE(dialOut.portOpen());
    // Closing the port also ends the watch, which leaves -1.
    EXPECT_EQ(loop.watchedDescriptor(), -1);
}

TEST_F(SerialPortDialTest, ComNumbersNameTheMachinesPortsUnlessAnotherDeviceIsNamed)
{
    // While the variable names a device, every COM number maps to it, 3 as much as any other.
    EXPECT_EQ(platform::TermiosSerialPorts::devicePath(3), std::filesystem::path(ptsname(m_master)));
    testsupport::ScopedEnv none(platform::TermiosSerialPorts::DeviceVariable, std::nullopt);
    // Without the variable, COM n maps to /dev/ttyS(n-1): 1 gives ttyS0, 4 gives ttyS3.
    EXPECT_EQ(platform::TermiosSerialPorts::devicePath(1), "/dev/ttyS0");
    EXPECT_EQ(platform::TermiosSerialPorts::devicePath(4), "/dev/ttyS3");
    // A file that is no terminal is no port.
    testsupport::ScopedEnv file(platform::TermiosSerialPorts::DeviceVariable, (dir.path() / "Tarvolin.dat").string());
    // The file is created after the variable names it, so open finds a regular file and returns
    // null.
    std::ofstream(dir.path() / "Tarvolin.dat") << "";
    EXPECT_EQ(ports.open(1), nullptr);
}

} // namespace
