/*
 * Binds the CAPI 2.0 driver library at run time. The constructor opens the library through
 * CapiLibraryLoader::current() and looks up each entry point by name; the binding counts as valid
 * only when every required one is found. A failed load can be shown in a message box, with a text
 * chosen by the loader's code. Each call method checks validity first: on an unusable binding it
 * shows a message box and returns 0, otherwise it forwards to the driver. CapiAvailability and
 * ResetCapi each build a short-lived binding of their own.
 */
#include "capi/capifunc.h"

#include "capi/capilibraryloader.h"
#include "capi/tracelog.h"
#include "platform/messagebox.h"
#include "platform/services.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace capi {

namespace {

// GetMsg returns this itself when the driver reports success but hands back no message buffer.
constexpr unsigned kQueueEmpty = 0x1104;
// Sizes the CAPI 2.0 interface fixes for the text queries.
constexpr size_t kManufacturerLength = 64;
constexpr size_t kSerialLength = 8;

// Maps a loader error code to a fixed text for the load-failure box. Several codes share one text,
// and any code not listed gets the generic fallback.
const char* loadErrorText(int code)
{
    switch (code) {
    case 0:
    case 11:
        return "Kein Speicher mehr oder ung\xFC"
               "ltige Datei";
    case 2:
    case 3:
        return "Datei nicht gefunden";
    case 8:
        return "Nicht genug Speicher vorhanden";
    case 10:
        return "Ung\xFC"
               "ltige Windows-Version";
    case 12:
        return "Nicht f\xFC"
               "r dieses Betriebssystem";
    case 20:
        return "Ung\xFC"
               "ltige DLL-Datei";
    case 21:
        return "32-bit Windows-Erweiterung ist erforderlich";
    default:
        return "<No detailed error description>";
    }
}

// The remote-CAPI library talks to the router over TCP. When the router drops the connection,
// the next write must come back as an error instead of ending the whole program with SIGPIPE.
// A handler the program installed itself is left alone.
void ignoreBrokenConnections()
{
    // Only queries the current disposition (new action nullptr); SIGPIPE is changed only if it
    // still has the default action.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
}

// Shows one exclamation box with an OK button. Every failed validity check and the load failure go
// through here.
void fatalBox(const std::string& text, const char* caption)
{
    platform::services().messageBox->show(
        text, caption, platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
}

// Yields nullptr when the library lacks the symbol, since symbol() returns nullptr then. The
// constructor relies on this to compute m_valid.
template <typename Fn> Fn entryPoint(const CapiLibrary& library, const char* name)
{
    return reinterpret_cast<Fn>(library.symbol(name));
}

} // namespace

// The first argument is ignored. On a failed load every entry point stays nullptr and m_valid
// stays false, so later calls take the invalid path.
CAPIFunc::CAPIFunc(int, LoadErrorReport showLoadError, TraceLog* trace)
    : m_trace(trace)
{
    int loadError = 0;
    std::string why;
    m_library = CapiLibraryLoader::current().open(kLibraryName, loadError, why);
    // The message box appears only when the caller asked for it; CapiAvailability passes Silent.
    if (!m_library) {
        if (showLoadError == LoadErrorReport::MessageBox) {
            char text[160];
            std::snprintf(text, sizeof text, "%s not loaded. Code %d: ", kLibraryName, loadError);
            fatalBox(std::string(text) + loadErrorText(loadError), "Kestra: Fatal Error");
        }
        return;
    }

    // Set before the validity check below, so capi20_get_profile is always required as well.
    m_isCapi20 = true;
    ignoreBrokenConnections();
    if (m_trace)
        m_trace->write("CAPIFunc: 2.0-32Handle=%u\n", m_library->handleValue());

    const CapiLibrary& library = *m_library;
    m_register = entryPoint<CapiRegisterFn>(library, "capi20_register");
    m_release = entryPoint<CapiReleaseFn>(library, "capi20_release");
    m_putMessage = entryPoint<CapiPutMessageFn>(library, "capi20_put_message");
    m_getMessage = entryPoint<CapiGetMessageFn>(library, "capi20_get_message");
    m_waitForMessage = entryPoint<CapiWaitForMessageFn>(library, "capi20_waitformessage");
    m_getManufacturer = entryPoint<CapiGetManufacturerFn>(library, "capi20_get_manufacturer");
    m_getVersion = entryPoint<CapiGetVersionFn>(library, "capi20_get_version");
    m_getSerialNumber = entryPoint<CapiGetSerialNumberFn>(library, "capi20_get_serial_number");
    m_isInstalled = entryPoint<CapiIsInstalledFn>(library, "capi20_isinstalled");
    m_getProfile = entryPoint<CapiGetProfileFn>(library, "capi20_get_profile");

    // A single missing symbol makes the whole binding invalid, even though the library stays
    // loaded.
    m_valid = m_register && m_release && m_putMessage && m_getMessage && m_waitForMessage && m_getManufacturer
        && m_getVersion && m_getSerialNumber && m_isInstalled && (!m_isCapi20 || m_getProfile);
    if (!m_valid && m_trace)
        m_trace->write("CAPIFunc: Dynalink-Err\n");
}

CAPIFunc::~CAPIFunc() = default;

// Shows a box on every call made while invalid, not just once.
bool CAPIFunc::checkValid(const char* text) const
{
    if (m_valid)
        return true;
    fatalBox(text, "Fatal");
    return false;
}

// On a driver failure `applId` still receives whatever id the driver left in `id`; it starts at 0.
unsigned CAPIFunc::Reg(unsigned messageBufferSize, unsigned maxLogicalConnections, unsigned maxBDataBlocks,
    unsigned maxBDataLen, uint32_t& applId)
{
    if (!checkValid("Kestra Reg(): CAPIFunc-Obj nicht g\xFC"
                    "ltig!"))
        return 0;
    if (m_trace) {
        m_trace->write("CAPIFunc: Reg( MsgBufSize=%u, MaxLogCon=%u, MaxB3Blocks=%u, MaxB3Len=%u )\n",
            messageBufferSize, maxLogicalConnections, maxBDataBlocks, maxBDataLen);
    }
    unsigned id = 0;
    const unsigned result = m_register(maxLogicalConnections, maxBDataBlocks, maxBDataLen, &id);
    applId = id;
    return result;
}

// Unlike the other calls, it stays silent when invalid; ResetCapi calls it 33 times.
unsigned CAPIFunc::release(uint32_t applId)
{
    if (!m_valid)
        return 0;
    return m_release(applId);
}

unsigned CAPIFunc::PutMsg(uint32_t applId, uint8_t* message)
{
    if (!checkValid("PutMsg(): CAPIFunc-Obj nicht g\xFC"
                    "ltig!"))
        return 0;
    return m_putMessage(applId, message);
}

// `message` is cleared first, so every non-zero return leaves it empty. A non-zero answer from the
// zero-timeout wait is passed back unchanged before any fetch.
unsigned CAPIFunc::GetMsg(uint32_t applId, std::span<const uint8_t>& message)
{
    message = {};
    if (!checkValid("GetMsg(): CAPIFunc-Obj nicht g\xFC"
                    "ltig!"))
        return 0;
    // get_message of the Linux library blocks on an empty queue; the program polls.
    timeval noWait {};
    const unsigned waiting = m_waitForMessage(applId, &noWait);
    if (waiting != 0)
        return waiting;
    unsigned char* bytes = nullptr;
    const unsigned result = m_getMessage(applId, &bytes);
    if (result != 0)
        return result;
    if (!bytes)
        return kQueueEmpty;
    // The driver delivers as many bytes as the message's own length field says.
    const size_t length = static_cast<size_t>(bytes[0]) | static_cast<size_t>(bytes[1]) << 8;
    message = std::span<const uint8_t>(bytes, length);
    return 0;
}

unsigned CAPIFunc::WaitForSignal(uint32_t applId)
{
    if (!checkValid("WaitForSignal(): CAPIFunc-Obj nicht g\xFC"
                    "ltig!"))
        return 0;
    return m_waitForMessage(applId, nullptr);
}

// Returns kNotInstalled when the driver returns nullptr. An empty `buffer` is left untouched but
// still reports 0.
unsigned CAPIFunc::queryText(CapiGetManufacturerFn entry, std::span<char> buffer, size_t driverLength)
{
    // The driver writes up to `driverLength` bytes without a terminator of its own promise;
    // it gets a zeroed scratch buffer one byte longer and the text is copied over, cut.
    std::array<unsigned char, 256> scratch {};
    // Keeps at least one zero byte at the end of the scratch buffer, so strnlen always stops
    // inside it.
    driverLength = std::min(driverLength, scratch.size() - 1);
    if (!entry(0, scratch.data()))
        return kNotInstalled;
    if (buffer.empty())
        return 0;
    // Example: a 64-byte manufacturer text and a 16-byte buffer give 15 characters plus the
    // terminator.
    const size_t length
        = std::min(strnlen(reinterpret_cast<const char*>(scratch.data()), driverLength), buffer.size() - 1);
    std::memcpy(buffer.data(), scratch.data(), length);
    buffer[length] = '\0';
    return 0;
}

unsigned CAPIFunc::GetManufacturer(std::span<char> buffer)
{
    if (!checkValid("GetManufacturer(): CAPIFunc-Obj nicht g\xFC"
                    "ltig!"))
        return 0;
    return queryText(m_getManufacturer, buffer, kManufacturerLength);
}

unsigned CAPIFunc::GetSerialNo(std::span<char> buffer)
{
    if (!checkValid("GetSerialNo(): CAPIFunc-Obj nicht g\xFC"
                    "ltig!"))
        return 0;
    return queryText(m_getSerialNumber, buffer, kSerialLength);
}

unsigned CAPIFunc::GetVersion(std::span<char> buffer)
{
    if (!checkValid("GetVersion(): CAPIFunc-Obj nicht g\xFC"
                    "ltig!"))
        return 0;
    // Four 32-bit numbers: CAPI major and minor, manufacturer major and minor.
    alignas(uint32_t) std::array<unsigned char, 64> scratch {};
    // The driver's return value is not checked; on failure the zeroed scratch yields "CAPI: 0.0
    // Manu: 0.0".
    m_getVersion(0, scratch.data());
    uint32_t numbers[4];
    std::memcpy(numbers, scratch.data(), sizeof numbers);
    if (!buffer.empty()) {
        // snprintf cuts the text to the buffer and always terminates it.
        std::snprintf(buffer.data(), buffer.size(), "CAPI: %d.%d  Manu: %d.%d", static_cast<int>(numbers[0]),
            static_cast<int>(numbers[1]), static_cast<int>(numbers[2]), static_cast<int>(numbers[3]));
    }
    return 0;
}

bool CAPIFunc::installed()
{
    // The driver reports an installed CAPI with 0.
    return m_valid && m_isInstalled() == 0;
}

// Builds a silent binding of its own, so calling this shows no load-error box.
int CapiAvailability()
{
    CAPIFunc binding(3, LoadErrorReport::Silent, nullptr);
    if (!binding.valid() || !binding.installed())
        return 0;
    return 2;
}

void ResetCapi()
{
    CAPIFunc binding(3, LoadErrorReport::MessageBox, nullptr);
    if (!binding.valid())
        return;
    for (uint32_t id = 0; id <= 32; ++id)
        binding.release(id);
}

} // namespace capi
