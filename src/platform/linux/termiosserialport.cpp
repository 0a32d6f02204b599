/*
 * Drives a serial device through termios. open opens it non-blocking and rejects anything that is
 * not a terminal. The constructor registers a readable watch whose drain reads and discards every
 * byte the device sends. configure sets raw 8N1 at 2400 or 9600 baud, and write loops over partial
 * writes.
 */
#include "platform/linux/termiosserialport.h"

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

std::unique_ptr<TermiosSerialPort> TermiosSerialPort::open(const std::filesystem::path& device, EventLoop& loop)
{
    // O_NONBLOCK makes a write the device cannot take at once fail with EAGAIN instead of waiting.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (!isatty(fd)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<TermiosSerialPort>(new TermiosSerialPort(fd, loop));
}

TermiosSerialPort::TermiosSerialPort(int fd, EventLoop& loop)
    : m_fd(fd)
    , m_watch(loop.watchReadable(fd, [this] { drain(); }))
{
}

TermiosSerialPort::~TermiosSerialPort()
{
    // The watch is removed before the descriptor closes, so the loop never watches a closed or
    // reused descriptor.
    m_watch.reset();
    ::close(m_fd);
}

bool TermiosSerialPort::configure(Baud baud)
{
    termios line {};
    if (tcgetattr(m_fd, &line) != 0)
        return false;
    cfmakeraw(&line);
    // 8 data bits, no parity, one stop bit; no modem-control lines needed to read.
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    // Every Baud value other than Rate2400 gets 9600.
    const speed_t speed = baud == Baud::Rate2400 ? B2400 : B9600;
    if (cfsetispeed(&line, speed) != 0 || cfsetospeed(&line, speed) != 0)
        return false;
    return tcsetattr(m_fd, TCSANOW, &line) == 0;
}

void TermiosSerialPort::purge()
{
    tcflush(m_fd, TCIOFLUSH);
}

bool TermiosSerialPort::write(std::span<const std::uint8_t> data)
{
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(m_fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero write or any error, EAGAIN included, fails; bytes written before it stay sent.
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

void TermiosSerialPort::drain()
{
    std::uint8_t bytes[256];
    for (;;) {
        const ssize_t n = ::read(m_fd, bytes, sizeof bytes);
        // Reading continues until the queue is empty, so a readable watch is not left with data in
        // it.
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing more waits, or the device went away (a USB adapter pulled out): stop
        // watching, so that a hung-up descriptor does not keep reporting itself.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            m_watch->setEnabled(false);
        return;
    }
}

} // namespace platform
