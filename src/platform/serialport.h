#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace platform {

// An open serial port (a modem or an ISDN terminal adapter) that the program writes dial
// requests to. What the device answers is read and dropped while the port is open.
class SerialPort {
public:
    enum class Baud { Rate2400, Rate9600 };

    virtual ~SerialPort() = default;
    // Raw 8 data bits, no parity, one stop bit at `baud`; false when the device refuses.
    virtual bool configure(Baud baud) = 0;
    // Drops what waits in either direction.
    virtual void purge() = 0;
    // False when not all of `data` could be written.
    virtual bool write(std::span<const std::uint8_t> data) = 0;
};

// Opens the serial ports COM1 to COM4 by their number.
class SerialPorts {
public:
    virtual ~SerialPorts() = default;
    // Empty when the port does not exist or cannot be opened for reading and writing.
    virtual std::unique_ptr<SerialPort> open(unsigned comNumber) = 0;
};

} // namespace platform
