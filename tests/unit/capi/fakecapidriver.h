#pragma once

#include "capi/capilibraryloader.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <sys/time.h>
#include <vector>

namespace capitest {

// An in-process CAPI 2.0 driver that stands in for libcapi20.so.3.
//
// While it lives it is the loader CAPIFunc gets its library from; the "library" it hands out
// exports the ten capi20_* entry points as C functions that act on this object. It delivers
// queued messages the way the Linux library does (the message in a buffer of its own, valid
// until the next fetch; DATA_B3_IND with its data block behind a 64-bit pointer at offset
// 22), records every message put (with the data block of a DATA_B3_REQ), and can be told to
// fail: no library, a missing entry point, not installed, registration or put refused.
class FakeCapiDriver final : public capi::CapiLibraryLoader {
public:
    struct Registration {
        unsigned maxLogicalConnections;
        unsigned maxBDataBlocks;
        unsigned maxBDataLen;
    };
    struct PutRecord {
        std::vector<uint8_t> message;
        std::vector<uint8_t> data; // the block of a DATA_B3_REQ
    };

    FakeCapiDriver();
    ~FakeCapiDriver() override;
    FakeCapiDriver(const FakeCapiDriver&) = delete;
    FakeCapiDriver& operator=(const FakeCapiDriver&) = delete;

    // --- failure injection ---
    void failLoad(int code) { m_loadFails = true, m_loadError = code; }
    void removeEntryPoint(const std::string& name) { m_missing.insert(name); }
    void setInstalled(bool installed) { m_installed = installed; }
    void refuseRegister(unsigned code) { m_registerResult = code; }
    void refusePut(unsigned code) { m_putResult = code; }
    void setApplId(unsigned id) { m_applId = id; }
    void setReleaseResult(unsigned code) { m_releaseResult = code; }
    void setManufacturer(std::string text) { m_manufacturer = std::move(text); }
    void setSerialNumber(std::string text) { m_serial = std::move(text); }
    // The descriptor capi20_fileno reports for the registration (-1: none, as a local driver).
    void setFileDescriptor(int fd) { m_fileDescriptor = fd; }
    void setVersion(uint32_t capiMajor, uint32_t capiMinor, uint32_t manuMajor, uint32_t manuMinor)
    {
        m_version[0] = capiMajor, m_version[1] = capiMinor, m_version[2] = manuMajor,
        m_version[3] = manuMinor;
    }

    // --- messages to deliver ---
    // Queues a message in CAPI 2.0 numbering. The buffer handed out is exactly as long as
    // the message's length field (padded with zeros when the bytes are fewer). For a
    // DATA_B3_IND of at least 22 bytes, the bytes behind its length field are the part of its
    // block that arrived, as from deliverDataB3.
    void deliver(std::vector<uint8_t> message);
    // Queues a DATA_B3_IND message and the bytes of its block that arrived. As the Linux
    // library does, the message is extended to 30 bytes and handed out with a buffer slot of
    // the registered block size right behind it, pointed at by the 64-bit pointer at offset 22:
    // the bytes that arrived (as many as the slot takes), then zeros.
    void deliverDataB3(std::vector<uint8_t> message, std::vector<uint8_t> data);
    size_t queued() const { return m_inbox.size(); }

    // --- what happened ---
    const std::vector<PutRecord>& puts() const { return m_puts; }
    void clearPuts() { m_puts.clear(); }
    const std::vector<unsigned>& released() const { return m_released; }
    const std::vector<Registration>& registrations() const { return m_registrations; }
    const std::vector<std::string>& openedNames() const { return m_openedNames; }
    int waitCalls() const { return m_waitCalls; }
    int getCalls() const { return m_getCalls; }
    // How often the program asked whether a driver is there.
    int installedChecks() const { return m_installedChecks; }

    std::unique_ptr<capi::CapiLibrary> open(
        const std::string& name, int& loadError, std::string& message) override;

    // The driver that the exported entry points act on.
    static FakeCapiDriver& current();

    // The entry points (C linkage in the table the library exports).
    static unsigned capiRegister(
        unsigned maxLogicalConnection, unsigned maxBDataBlocks, unsigned maxBDataLen, unsigned* applId);
    static unsigned capiRelease(unsigned applId);
    static unsigned capiPutMessage(unsigned applId, unsigned char* message);
    static unsigned capiGetMessage(unsigned applId, unsigned char** message);
    static unsigned capiWaitForMessage(unsigned applId, struct timeval* timeout);
    static unsigned char* capiGetManufacturer(unsigned controller, unsigned char* buffer);
    static unsigned char* capiGetVersion(unsigned controller, unsigned char* buffer);
    static unsigned char* capiGetSerialNumber(unsigned controller, unsigned char* buffer);
    static unsigned capiIsInstalled();
    static unsigned capiGetProfile(unsigned controller, unsigned char* buffer);
    static int capiFileno(unsigned applId);

private:
    struct Pending {
        std::vector<uint8_t> message;
        std::vector<uint8_t> data;
    };

    capi::CapiLibraryLoader* m_previousLoader = nullptr;
    FakeCapiDriver* m_previousDriver = nullptr;

    bool m_loadFails = false;
    int m_loadError = 0;
    std::set<std::string> m_missing;
    bool m_installed = true;
    unsigned m_registerResult = 0;
    unsigned m_putResult = 0;
    unsigned m_releaseResult = 0;
    unsigned m_applId = 1;
    int m_fileDescriptor = -1;
    int m_installedChecks = 0;
    bool m_registered = false;
    std::string m_manufacturer = "AVM Berlin";
    std::string m_serial = "0004711";
    uint32_t m_version[4] = { 2, 0, 0, 5 };

    std::deque<Pending> m_inbox;
    std::unique_ptr<uint8_t[]> m_delivered;

    std::vector<PutRecord> m_puts;
    std::vector<unsigned> m_released;
    std::vector<Registration> m_registrations;
    std::vector<std::string> m_openedNames;
    int m_waitCalls = 0;
    int m_getCalls = 0;
};

} // namespace capitest
