#pragma once

// The client side for tests: the real libcapi20.so.3, loaded with dlopen, and a small CAPI 2.0
// application on top of it. The ten entry points are declared here from the published CAPI 2.0
// interface for Linux.

#include "platform/sharedlibrary.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/time.h>
#include <vector>

namespace isdnsim::testing {

struct Capi20 {
    unsigned (*isInstalled)() = nullptr;
    unsigned (*registerApplication)(
        unsigned maxLogicalConnections, unsigned maxB3Blocks, unsigned maxB3BlockSize, unsigned* applId)
        = nullptr;
    unsigned (*release)(unsigned applId) = nullptr;
    unsigned (*putMessage)(unsigned applId, unsigned char* message) = nullptr;
    unsigned (*getMessage)(unsigned applId, unsigned char** message) = nullptr;
    unsigned (*waitForMessage)(unsigned applId, struct timeval* timeout) = nullptr;
    unsigned char* (*getManufacturer)(unsigned controller, unsigned char* buffer) = nullptr;
    unsigned char* (*getVersion)(unsigned controller, unsigned char* buffer) = nullptr;
    unsigned char* (*getSerialNumber)(unsigned controller, unsigned char* buffer) = nullptr;
    unsigned (*getProfile)(unsigned controller, unsigned char* buffer) = nullptr;

    // Loads the library once per process. The library reads ~/.capi20rc the first time it is
    // used and keeps that configuration for the life of the process.
    static Capi20* instance(std::string& error);

private:
    std::unique_ptr<platform::SharedLibrary> m_library;
};

// One message as the application received it (the library's copy), with the data block of a
// DATA_B3_IND copied out.
struct Received {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> data;

    uint8_t command() const { return bytes.at(4); }
    uint8_t subcommand() const { return bytes.at(5); }
    uint16_t number() const { return u16(6); }
    std::string name() const;
    uint16_t u16(size_t offset) const;
    uint32_t u32(size_t offset) const;
    std::vector<uint8_t> structureAt(size_t offset) const; // the content of the struct at offset
};

class CapiApplication {
public:
    CapiApplication(Capi20& capi, unsigned maxB3Blocks = 3, unsigned maxB3BlockSize = 2048,
        unsigned maxLogicalConnections = 2);
    ~CapiApplication();
    CapiApplication(const CapiApplication&) = delete;
    CapiApplication& operator=(const CapiApplication&) = delete;

    unsigned id() const { return m_id; }
    unsigned registerResult() const { return m_registerResult; }

    // Puts a message; for DATA_B3_REQ `data` is the block (sent in the 64-bit form, length 30).
    unsigned put(uint8_t command, uint8_t subcommand, uint16_t number, const std::vector<uint8_t>& parameters,
        const std::vector<uint8_t>& data = {});
    uint16_t request(
        uint8_t command, const std::vector<uint8_t>& parameters, const std::vector<uint8_t>& data = {});
    void respond(const Received& indication, const std::vector<uint8_t>& parameters);

    std::optional<Received> get(std::chrono::milliseconds timeout);
    // The next message, which must be `name` ("CONNECT_IND"); an empty message when it is not.
    Received expect(const std::string& name, std::chrono::milliseconds timeout = std::chrono::seconds(3));

    void listen(uint32_t cipMask = 0x1FFF03FF, uint32_t infoMask = 0x7F, uint32_t controller = 1);

private:
    Capi20& m_capi;
    unsigned m_id = 0;
    unsigned m_registerResult = 0;
    uint16_t m_nextNumber = 1;
    unsigned m_lastWait = 0;
    unsigned m_lastGet = 0;
};

} // namespace isdnsim::testing
