/*
 * Carries out one dial request over the route the settings pick and manages the serial port around
 * it. dial() sets m_dialling, so a request that arrives while another is handled is dropped. run()
 * returns true only when sendToPort() has queued bytes and started the settle timer, and
 * m_dialling then stays set until writePending() sends them. After the write, tick() counts
 * m_closeCountdown down and closes the port at zero, while release() drops the timer's wait, the
 * bytes and the port at once.
 */
#include "dialout/routeddialout.h"

#include "base/fixedtext.h"
#include "base/textformat.h"
#include "callerdata/settings.h"
#include "dialout/dialhost.h"
#include "dialout/dialnumbercheck.h"
#include "dialout/dialserver.h"
#include "dialout/dialtext.h"
#include "dialout/serialframe.h"
#include "platform/messagebox.h"
#include "platform/programlauncher.h"
#include "platform/services.h"
#include "platform/stringtable.h"

namespace dialout {

// Each serial dial restarts this timer, and its firing is the only path to writePending().
RoutedDialOut::RoutedDialOut(const callerdata::Settings& settings, DialHost& host, DialServer& server,
    platform::ProgramLauncher& launcher, platform::SerialPorts& ports, platform::EventLoop& loop,
    const callerdata::AreaLookup& areas)
    : m_settings(settings)
    , m_host(host)
    , m_server(server)
    , m_launcher(launcher)
    , m_ports(ports)
    , m_areas(areas)
    , m_settle(loop.timer([this] { writePending(); }))
{
}

RoutedDialOut::~RoutedDialOut() = default;

std::string RoutedDialOut::text(int id) const
{
    return platform::services().strings->text(id);
}

void RoutedDialOut::message(int id, int caption) const
{
    platform::services().messageBox->show(
        text(id), text(caption), platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
}

void RoutedDialOut::dial(const std::string& number)
{
    if (m_dialling)
        return;
    // Set before run() because run() can wait in a message box or the settings dialog, and a dial
    // asked meanwhile must be ignored.
    m_dialling = true;
    // Stays true only while a serial write is pending.
    m_dialling = run(number);
}

bool RoutedDialOut::run(const std::string& number)
{
    const std::string dialString(base::fixedText(m_settings.DialString));
    const bool card = m_settings.DialDevice == CardDevice;
    const bool framed = (m_settings.DialFlags & FlagFramed) != 0;

    // The server gets the number as typed, not cleaned, and gets the dial string only for a framed
    // card dial.
    if (m_server.connected() && m_settings.NetDialLocal == 0) {
        m_server.Anwahl(number, card && framed ? dialString : std::string());
        m_host.setStatusText(base::formatText(text(StatusCallId), { number }));
        return false;
    }

    const DialNumberCheck::Result checked = DialNumberCheck::Check(number);
    // An empty number or a misplaced '*' gets a message; a foreign character gives messageId 0 and
    // is refused silently.
    if (!checked.ok()) {
        if (const int id = checked.messageId(); id != 0)
            message(id, DialNumberCheck::CaptionId);
        return false;
    }
    // With LcrPrefix1 "01013", own area "089" and number "030123", the result is "01013030123";
    // "0891234" stays unchanged.
    const std::string dialled = DialText::WithCarrierPrefix(checked.number,
        { base::fixedText(m_settings.LcrPrefix1), base::fixedText(m_settings.LcrPrefix2),
            base::fixedText(m_settings.LcrLocalPrefix) });
    m_host.setStatusText(base::formatText(text(StatusCallId), { dialled }));

    if ((m_settings.DialFlags & FlagTelephony) != 0) {
        // The number is one word after "tel:": xdg-open cannot read it as an option, and no
        // shell sees it.
        const std::string uri = "tel:" + DialText::TelephonyNumber(dialled, m_areas);
        // Every telephony dial ends here with false, whether or not the start succeeded.
        if (!m_launcher.start({ "xdg-open", uri }))
            message(NoTelephonyId, ProgramCaptionId);
        return false;
    }

    // Read afresh, since the settings dialog may fill the dial string; the dial goes on only after
    // Yes, a successful dialog and a non-empty string.
    if (base::fixedText(m_settings.DialString).empty()) {
        const auto answer = platform::services().messageBox->show(text(NoDialStringId), text(RequestCaptionId),
            platform::MessageIcon::Question, platform::MessageButtons::YesNo);
        if (answer != platform::MessageAnswer::Yes || !m_host.editDialSettings()
            || base::fixedText(m_settings.DialString).empty())
            return false;
    }
    // The settings dialog may have changed the route.
    if (m_settings.DialDevice != CardDevice)
        return sendToPort(dialled);

    const std::string current(base::fixedText(m_settings.DialString));
    // With DialString "0" in framed mode and number "030123", the expanded text is "99980030123".
    const std::string dialTemplate = (m_settings.DialFlags & FlagFramed) != 0
        ? std::string(DialText::CardDialPrefix) + current + std::string(DialText::NumberMark)
        : current;
    // What the card dials must itself be a number: a dial string with letters (a modem's
    // command) dials nothing there.
    const DialNumberCheck::Result expanded = DialNumberCheck::Check(DialText::Expand(dialTemplate, dialled));
    if (expanded.ok())
        m_host.dialThroughCard(expanded.number);
    return false;
}

bool RoutedDialOut::sendToPort(const std::string& number)
{
    const std::string dialString(base::fixedText(m_settings.DialString));
    if ((m_settings.DialFlags & FlagFramed) != 0) {
        // Without "$R", find gives npos and the whole dial string is the prefix; a text too long
        // for the frame ends the dial silently.
        const auto frame = SerialFrame::Build(dialString.substr(0, dialString.find(DialText::NumberMark)), number);
        if (!frame)
            return false;
        m_pending = *frame;
    } else {
        // With DialString "ATDT$R" and number "030123", the line is "ATDT030123\r\n".
        const std::string line = DialText::Expand(dialString, number) + "\r\n";
        m_pending.assign(line.begin(), line.end());
    }

    // A port still open from an earlier dial's countdown is reused; DialDevice 0 opens COM1.
    if (!m_port)
        m_port = m_ports.open(m_settings.DialDevice + 1);
    const auto baud = (m_settings.DialFlags & FlagSlowPort) != 0 ? platform::SerialPort::Baud::Rate2400
                                                                 : platform::SerialPort::Baud::Rate9600;
    if (!m_port || !m_port->configure(baud)) {
        m_port.reset();
        m_pending.clear();
        message(PortMissingId, ProgramCaptionId);
        return false;
    }
    // The device gets a moment to take the new line settings before it is written to; the
    // window goes on meanwhile.
    m_settle->start(SettleMilliseconds);
    return true;
}

void RoutedDialOut::writePending()
{
    m_settle->stop();
    if (m_port) {
        m_port->purge();
        // A failed write ends the dial all the same; the port stays open for the countdown.
        m_port->write(m_pending);
        // Each write restarts the 20-tick countdown.
        m_closeCountdown = CloseTicks;
    }
    m_pending.clear();
    // Clearing this also resumes tick(), which does nothing while a dial is in progress.
    m_dialling = false;
}

void RoutedDialOut::tick()
{
    if (!m_port || m_closeCountdown <= 0 || m_dialling)
        return;
    if (--m_closeCountdown == 0) {
        m_port.reset();
        // The status line is cleared only here, when the port closes.
        m_host.setStatusText({});
    }
}

void RoutedDialOut::release()
{
    m_settle->stop();
    m_pending.clear();
    m_port.reset();
    m_closeCountdown = 0;
    m_dialling = false;
}

} // namespace dialout
