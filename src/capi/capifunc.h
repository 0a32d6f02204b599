#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <sys/time.h>

namespace capi {

class CapiLibrary;
class TraceLog;

// The published CAPI 2.0 interface of Linux, as the driver library exports it (C linkage).
extern "C" {
using CapiRegisterFn = unsigned (*)(
    unsigned maxLogicalConnection, unsigned maxBDataBlocks, unsigned maxBDataLen, unsigned* applId);
using CapiReleaseFn = unsigned (*)(unsigned applId);
using CapiPutMessageFn = unsigned (*)(unsigned applId, unsigned char* message);
using CapiGetMessageFn = unsigned (*)(unsigned applId, unsigned char** message);
using CapiWaitForMessageFn = unsigned (*)(unsigned applId, struct timeval* timeout);
using CapiGetManufacturerFn = unsigned char* (*)(unsigned controller, unsigned char* buffer);
using CapiGetVersionFn = unsigned char* (*)(unsigned controller, unsigned char* buffer);
using CapiGetSerialNumberFn = unsigned char* (*)(unsigned controller, unsigned char* buffer);
using CapiIsInstalledFn = unsigned (*)();
using CapiGetProfileFn = unsigned (*)(unsigned controller, unsigned char* buffer);
}

// Whether a failed load of the driver library is reported in a message box.
enum class LoadErrorReport { Silent, MessageBox };

// The binding to the CAPI 2.0 driver library, made at run time so that the program starts
// and runs (as a network client) on a machine without ISDN hardware or CAPI library.
//
// The library is "libcapi20.so.3"; all ten entry points are required. Its get_message blocks
// while the queue is empty, so GetMsg asks waitformessage with a zero timeout first and
// reports the empty queue (0x1104) itself: the program polls, it never waits for the driver.
class CAPIFunc {
public:
    static constexpr const char* kLibraryName = "libcapi20.so.3";

    // `versionPreference` (3 for CAPI 2.0, 2 for 1.1) is accepted for the settings' sake; only
    // the CAPI 2.0 library exists here.
    CAPIFunc(int versionPreference, LoadErrorReport showLoadError, TraceLog* trace);
    ~CAPIFunc();
    CAPIFunc(const CAPIFunc&) = delete;
    CAPIFunc& operator=(const CAPIFunc&) = delete;

    bool valid() const { return m_valid; }
    bool isCapi20() const { return m_isCapi20; }

    // `messageBufferSize` is part of the CAPI 2.0 registration on other systems; the Linux
    // interface sizes its buffers itself, so the value only goes into the trace.
    unsigned Reg(unsigned messageBufferSize, unsigned maxLogicalConnections, unsigned maxBDataBlocks,
        unsigned maxBDataLen, uint32_t& applId);
    // 0 without calling the driver when the binding is not valid.
    unsigned release(uint32_t applId);
    unsigned PutMsg(uint32_t applId, uint8_t* message);
    // On success `message` holds the fetched message exactly as long as its header says;
    // it stays in the driver's buffer and is valid until the next fetch.
    unsigned GetMsg(uint32_t applId, std::span<const uint8_t>& message);
    // Blocks until a message is there. The program never calls it; it polls.
    unsigned WaitForSignal(uint32_t applId);
    // The texts fill `buffer` zero-terminated, cut to its size.
    unsigned GetManufacturer(std::span<char> buffer);
    unsigned GetVersion(std::span<char> buffer);
    unsigned GetSerialNo(std::span<char> buffer);
    bool installed();

    // Info value of CAPI 2.0 for a driver that is not installed, also used when a text query
    // of the library fails.
    static constexpr unsigned kNotInstalled = 0x1009;

private:
    bool checkValid(const char* text) const;
    unsigned queryText(CapiGetManufacturerFn entry, std::span<char> buffer, size_t driverLength);

    TraceLog* m_trace = nullptr;
    bool m_valid = false;
    bool m_isCapi20 = false;
    std::unique_ptr<CapiLibrary> m_library;

    CapiRegisterFn m_register = nullptr;
    CapiReleaseFn m_release = nullptr;
    CapiPutMessageFn m_putMessage = nullptr;
    CapiGetMessageFn m_getMessage = nullptr;
    CapiWaitForMessageFn m_waitForMessage = nullptr;
    CapiGetManufacturerFn m_getManufacturer = nullptr;
    CapiGetVersionFn m_getVersion = nullptr;
    CapiGetSerialNumberFn m_getSerialNumber = nullptr;
    CapiIsInstalledFn m_isInstalled = nullptr;
    CapiGetProfileFn m_getProfile = nullptr;
};

// 2 when a CAPI 2.0 driver is bound and installed, else 0; never shows a message box.
int CapiAvailability();

// Releases the application ids 0 through 32 on a temporary binding, whatever each release
// answers: clears registrations that an earlier run of the program left in the driver.
void ResetCapi();

} // namespace capi
