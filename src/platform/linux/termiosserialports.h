#pragma once

#include "platform/eventloop.h"
#include "platform/serialport.h"

#include <filesystem>

namespace platform {

// The serial ports of a Linux machine: COMn is /dev/ttyS(n-1). TARVOLIN_SERIAL_DEVICE, when
// set, names the device every port number opens instead (a USB adapter, /dev/ttyUSB0, or one
// side of a pseudo-terminal pair).
class TermiosSerialPorts final : public SerialPorts {
public:
    static constexpr const char* DeviceVariable = "TARVOLIN_SERIAL_DEVICE";

    explicit TermiosSerialPorts(EventLoop& loop)
        : m_loop(loop)
    {
    }

    std::unique_ptr<SerialPort> open(unsigned comNumber) override;

    // The device of COM`comNumber`.
    static std::filesystem::path devicePath(unsigned comNumber);

private:
    EventLoop& m_loop;
};

} // namespace platform
