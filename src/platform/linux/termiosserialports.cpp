/*
 * Maps a COM number to a device path, which the environment variable may override, and opens that
 * path on the shared event loop.
 */
#include "platform/linux/termiosserialports.h"

#include "platform/linux/termiosserialport.h"

#include <cstdlib>
#include <string>

namespace platform {

std::filesystem::path TermiosSerialPorts::devicePath(unsigned comNumber)
{
    if (const char* device = std::getenv(DeviceVariable); device != nullptr && *device != '\0')
        return device;
    // COM3 becomes /dev/ttyS2; COM0 and COM1 both become /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(comNumber == 0 ? 0 : comNumber - 1);
}

std::unique_ptr<SerialPort> TermiosSerialPorts::open(unsigned comNumber)
{
    return TermiosSerialPort::open(devicePath(comNumber), m_loop);
}

} // namespace platform
