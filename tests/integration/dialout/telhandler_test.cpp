// Dialling through the desktop's telephony handler: the real xdg-open finds the handler of
// x-scheme-handler/tel in a private XDG configuration and hands it the number.

#include "base/fixedtext.h"
#include "callerdata/arealookup.h"
#include "callerdata/settings.h"
#include "dialout/dialhost.h"
#include "dialout/dialserver.h"
#include "dialout/routeddialout.h"
#include "platform/linux/detachedprocess.h"
#include "platform/serialport.h"
#include "platform/screen.h"
#include "support/manualeventloop.h"
#include "support/scopedenv.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <list>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using dialout::RoutedDialOut;

// Records the last status text and refuses both the dial-settings dialog and dialling through a
// card, so the dial can only take the telephony route.
struct StatusHost final : dialout::DialHost {
    void setStatusText(const std::string& text) override { status = text; }
    bool editDialSettings() override { return false; }
    bool dialThroughCard(const std::string&) override { return false; }
    std::string status;
};

// Opens no serial port at all, so no modem route can be taken.
struct NoPorts final : platform::SerialPorts {
    std::unique_ptr<platform::SerialPort> open(unsigned) override { return nullptr; }
};

// A missing file gives an empty string, which lets the polling below treat "not yet written" and
// "written but empty" alike.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TelHandlerTest : public ::testing::Test {
protected:
    // Builds a private XDG tree under the temporary directory: a shell script as the handler, a
    // desktop entry that names it for x-scheme-handler/tel, and a mimeapps.list that makes it the
    // default. The environment is then switched to that tree.
    TelHandlerTest()
    {
        const auto data = dir.path() / "data";
        const auto config = dir.path() / "config";
        std::filesystem::create_directories(data / "applications");
        std::filesystem::create_directories(config);
        // The handler notes what it was given, one argument a line.
        const auto handler = dir.path() / "tel-handler";
        // Each argument is appended on its own line, so a single "tel:..." line proves the URI
        // came as exactly one argument.
        std::ofstream(handler) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                               << received.string() << "'\n";
        // Without the execute bit xdg-open could not start the script.
        std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
        // %u hands the URI to the script as one argument.
        std::ofstream(data / "applications" / "test-dialer.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test dialer\nExec=" << handler.string()
            << " %u\nMimeType=x-scheme-handler/tel;\nNoDisplay=true\n";
        std::ofstream(config / "mimeapps.list")
            << "[Default Applications]\nx-scheme-handler/tel=test-dialer.desktop\n";
        m_env.emplace_back("XDG_DATA_HOME", data.string());
        m_env.emplace_back("XDG_CONFIG_HOME", config.string());
        // Pointing the system data and config paths at a directory that does not exist keeps
        // handlers installed on the machine out of the lookup.
        m_env.emplace_back("XDG_DATA_DIRS", (dir.path() / "none").string());
        m_env.emplace_back("XDG_CONFIG_DIRS", (dir.path() / "none").string());
        // No desktop of the machine's own: xdg-open takes its generic way, which asks the
        // scheme's handler only on a graphical session. A display name is all it looks at.
        for (const char* name : { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                 "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                 "BROWSER" })
            m_env.emplace_back(name, std::nullopt);
        m_env.emplace_back("WAYLAND_DISPLAY", "tarvolin-test");
        // Selects the telephony route for every dial in these tests.
        settings.DialFlags = RoutedDialOut::FlagTelephony;
        // The status text expected in the first test comes from this format, with %s replaced by
        // the number with its punctuation removed.
        services.strings.set(4530, "Call to number: %s");
        // The second test expects exactly this text in its message box.
        services.strings.set(4533, "Can not load TAPI.");
    }

    // Polls every 20 ms until the script has written at least one full line; returns false when
    // the timeout passes first.
    bool receivedWithin(std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (readFile(received).find('\n') != std::string::npos)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    // Must stay declared after `dir`, whose path it uses during member initialisation.
    const std::filesystem::path received = dir.path() / "received.txt";
    platform::FixedScreen screen;
    callerdata::Settings settings { dir.path(), screen };
    StatusHost host;
    dialout::NoDialServer server;
    platform::DetachedProcess launcher;
    NoPorts ports;
    testsupport::ManualEventLoop loop;
    // Declared last because it takes references to every member above it.
    RoutedDialOut dialOut { settings, host, server, launcher, ports, loop, callerdata::AreaLookup::BuiltIn() };

private:
    // A std::list builds each ScopedEnv in place and never moves it as more are added.
    std::list<testsupport::ScopedEnv> m_env;
};

TEST_F(TelHandlerTest, TheHandlerGetsTheNumberInItsInternationalForm)
{
    // The status shows "02011234567", while the handler gets "+49" in place of the leading 0, with
    // the area code in parentheses.
    dialOut.dial("(0201) 123-4567");
    EXPECT_EQ(host.status, "Call to number: 02011234567");
    ASSERT_TRUE(receivedWithin(10s)) << "the tel: handler was not started";
    // Give a second argument, if any, the time to arrive too.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(readFile(received), "tel:+49(201)1234567\n");
    EXPECT_TRUE(services.messageBox.shown().empty());

    // A local number goes as it is.
    std::filesystem::remove(received);
    dialOut.dial("555 12");
    ASSERT_TRUE(receivedWithin(10s));
    // Without an area code the spaces are dropped and no prefix is added.
    EXPECT_EQ(readFile(received), "tel:55512\n");
}

TEST_F(TelHandlerTest, WithoutXdgOpenTheTelephonyCannotBeLoaded)
{
    // With PATH on an empty directory the launcher cannot find xdg-open, so the telephony load
    // fails.
    testsupport::ScopedEnv path("PATH", (dir.path() / "empty").string());
    dialOut.dial("0201 1234567");
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text, "Can not load TAPI.");
    EXPECT_EQ(services.messageBox.shown()[0].caption, "#101");
    // Leaves the same time as the first test for a stray handler to write before checking that
    // none ran.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(std::filesystem::exists(received));
}

} // namespace
