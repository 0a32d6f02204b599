#pragma once

#include "platform/eventloop.h"
#include "platform/serialport.h"

#include <filesystem>
#include <memory>

namespace platform {

// A serial device opened through termios, without becoming the program's controlling
// terminal and without blocking: a dial string is a few bytes, and a device that does not take
// them at once fails the write instead of stopping the window. What the device sends back (a
// modem's "OK") is read and dropped through the event loop, so its queue never fills.
class TermiosSerialPort final : public SerialPort {
public:
    // Empty when the device cannot be opened for reading and writing or is no terminal.
    static std::unique_ptr<TermiosSerialPort> open(const std::filesystem::path& device, EventLoop& loop);
    ~TermiosSerialPort() override;

    bool configure(Baud baud) override;
    void purge() override;
    bool write(std::span<const std::uint8_t> data) override;

private:
    TermiosSerialPort(int fd, EventLoop& loop);
    void drain();

    int m_fd;
    std::unique_ptr<EventLoop::Watch> m_watch;
};

} // namespace platform
