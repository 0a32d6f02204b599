#pragma once

#include "dialout/dialout.h"
#include "platform/eventloop.h"
#include "platform/serialport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace callerdata {
class AreaLookup;
class Settings;
} // namespace callerdata

namespace platform {
class ProgramLauncher;
}

namespace dialout {

class DialHost;
class DialServer;

// The dial-out over the route the settings choose. A number is cleaned (digits and a final
// '*'; blanks, "-", "(", ")", "/" and "+" dropped), gets a carrier prefix when it leaves the own
// area, is shown in the status line (4530) and is dialled:
//   - by the network server, for a network client with a server connection (NetDialLocal off);
//   - by the desktop's telephony handler (DialFlags 0x04): `xdg-open tel:NUMBER`, started
//     without a shell, the number in its international form where the area code is known;
//   - by the ISDN card (DialDevice 4): the monitor's link places the call, with "9998" in front
//     of the dial string when DialFlags 0x01 is set;
//   - by the serial port COM(DialDevice + 1): the dial string with the number for "$R" and
//     CR LF, or the frame of SerialFrame with DialFlags 0x01, at 9600 baud (2400 with 0x02).
// The serial port is written 200 ms after it was set up and stays open for 20 ticks of the
// window's timer after the write, so that a modem keeps the line while the user picks up.
// A request that comes while one is handled (the settings dialog is open, the port waits) is
// ignored.
class RoutedDialOut final : public DialOut {
public:
    static constexpr int StatusCallId = 4530; // "Call to number: %s"
    static constexpr int NoTelephonyId = 4533; // "Can not load TAPI."
    static constexpr int NoDialStringId = 2256; // "There is no Dial-String defined. ..."
    static constexpr int PortMissingId = 2093; // "This COM-port is not available."
    static constexpr int ProgramCaptionId = 101;
    static constexpr int RequestCaptionId = 104;
    static constexpr std::uint32_t CardDevice = 4;
    static constexpr std::uint32_t FlagFramed = 0x01; // card: "9998"; serial: the frame
    static constexpr std::uint32_t FlagSlowPort = 0x02; // 2400 baud
    static constexpr std::uint32_t FlagTelephony = 0x04;
    static constexpr int SettleMilliseconds = 200;
    static constexpr int CloseTicks = 20;

    RoutedDialOut(const callerdata::Settings& settings, DialHost& host, DialServer& server,
        platform::ProgramLauncher& launcher, platform::SerialPorts& ports, platform::EventLoop& loop,
        const callerdata::AreaLookup& areas);
    ~RoutedDialOut() override;

    bool available() const override { return true; }
    void dial(const std::string& number) override;
    void tick() override;
    void release() override;

    bool portOpen() const { return m_port != nullptr; }

private:
    // The steps of one dial; true when a serial write is still to come.
    bool run(const std::string& number);
    bool sendToPort(const std::string& number);
    void writePending();
    std::string text(int id) const;
    void message(int id, int caption) const;

    const callerdata::Settings& m_settings;
    DialHost& m_host;
    DialServer& m_server;
    platform::ProgramLauncher& m_launcher;
    platform::SerialPorts& m_ports;
    const callerdata::AreaLookup& m_areas;
    std::unique_ptr<platform::EventLoop::Timer> m_settle;
    std::unique_ptr<platform::SerialPort> m_port;
    std::vector<std::uint8_t> m_pending;
    int m_closeCountdown = 0;
    bool m_dialling = false;
};

} // namespace dialout
