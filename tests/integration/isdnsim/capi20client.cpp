/*
 * Loads libcapi20.so.3 once per process, binds its ten CAPI 2.0 entry points, and wraps one
 * registered application around them. Messages are built as little-endian byte frames and put
 * through the library from an oversized buffer. Incoming messages are copied into Received,
 * together with the data block of any DATA_B3_IND. Received reads fields by offset and throws
 * std::out_of_range on short messages. expect() turns a missing or wrong message into a test
 * failure and an empty Received, so callers check `bytes.empty()` before reading fields.
 */
#include "capi20client.h"

#include "isdnsim/bytewriter.h"
#include "isdnsim/capicommand.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>

namespace isdnsim::testing {

// The result is cached in function statics, so a failed load is not retried: later calls get the
// same nullptr and the same error. On success `error` is set to the empty loadError.
Capi20* Capi20::instance(std::string& error)
{
    static std::once_flag once;
    static std::unique_ptr<Capi20> loaded;
    static std::string loadError;
    std::call_once(once, [] {
        int code = 0;
        std::string message;
        auto library = platform::SharedLibrary::open("libcapi20.so.3", code, message);
        if (!library) {
            loadError = "cannot load libcapi20.so.3: " + message;
            return;
        }
        auto capi = std::make_unique<Capi20>();
        bool complete = true;
        auto bind = [&](auto& function, const char* name) {
            // Casts the symbol to the member's own pointer type; a missing symbol leaves the
            // member null and clears `complete`.
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library->symbol(name));
            complete = complete && function != nullptr;
        };
        bind(capi->isInstalled, "capi20_isinstalled");
        bind(capi->registerApplication, "capi20_register");
        bind(capi->release, "capi20_release");
        bind(capi->putMessage, "capi20_put_message");
        bind(capi->getMessage, "capi20_get_message");
        bind(capi->waitForMessage, "capi20_waitformessage");
        bind(capi->getManufacturer, "capi20_get_manufacturer");
        bind(capi->getVersion, "capi20_get_version");
        bind(capi->getSerialNumber, "capi20_get_serial_number");
        bind(capi->getProfile, "capi20_get_profile");
        if (!complete) {
            loadError = "libcapi20.so.3 lacks one of the ten CAPI 2.0 entry points";
            return;
        }
        // The library handle is kept inside the instance so the bound pointers stay valid for the
        // life of the process.
        capi->m_library = std::move(library);
        loaded = std::move(capi);
    });
    error = loadError;
    return loaded.get();
}

std::string Received::name() const
{
    // Eight bytes cover the header through the command, subcommand and message number; anything
    // shorter, such as an empty Received from expect(), is named "(none)".
    return bytes.size() >= 8 ? commandName(command(), subcommand()) : "(none)";
}

uint16_t Received::u16(size_t offset) const
{
    // Little-endian: bytes 0x34 0x12 at `offset` give 0x1234.
    return static_cast<uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

uint32_t Received::u32(size_t offset) const
{
    // Two little-endian halves, for example bytes 01 00 01 00 give 0x00010001.
    return static_cast<uint32_t>(u16(offset)) | (static_cast<uint32_t>(u16(offset + 2)) << 16);
}

std::vector<uint8_t> Received::structureAt(size_t offset) const
{
    const size_t length = bytes.at(offset);
    // The first byte is the length of the content. A 3-byte message {2, a, b} gives {a, b}, while
    // {5, a, b} throws.
    if (length > bytes.size() - offset - 1)
        throw std::out_of_range("struct runs past the end of the message");
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1),
        bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1 + length));
}

CapiApplication::CapiApplication(
    Capi20& capi, unsigned maxB3Blocks, unsigned maxB3BlockSize, unsigned maxLogicalConnections)
    : m_capi(capi)
{
    // The library takes the logical-connection count first, unlike this constructor's parameter
    // order.
    m_registerResult = m_capi.registerApplication(maxLogicalConnections, maxB3Blocks, maxB3BlockSize, &m_id);
}

CapiApplication::~CapiApplication()
{
    // Only a successful registration has an id to release.
    if (m_registerResult == 0)
        m_capi.release(m_id);
}

unsigned CapiApplication::put(uint8_t command, uint8_t subcommand, uint16_t number,
    const std::vector<uint8_t>& parameters, const std::vector<uint8_t>& data)
{
    ByteWriter message;
    // Only DATA_B3_REQ carries a data block; every other message goes out with its parameters
    // unchanged.
    const bool withData = command == command::DataB3 && subcommand == subcommand::Req;
    std::vector<uint8_t> fields = parameters;
    if (withData) {
        // The 64-bit form of DATA_B3_REQ: Data (32 bits) unused, Data64 at offset 22.
        fields.resize(14, 0);
        ByteWriter pointer;
        // Writes the address of `data` into Data64. With the 14 bytes padded above, the fields
        // come to 22 bytes and the message to 8 + 22 = 30.
        pointer.u64(reinterpret_cast<uintptr_t>(data.data()));
        fields.insert(fields.end(), pointer.data().begin(), pointer.data().end());
    }
    // The header gives the total length, counting its own 8 bytes, then the application id, the
    // command pair and the message number.
    message.u16(static_cast<uint16_t>(8 + fields.size())).u16(static_cast<uint16_t>(m_id));
    message.u8(command).u8(subcommand).u16(number).bytes(fields);
    std::vector<uint8_t> bytes = message.take();
    // libcapi20 builds the frame in the caller's buffer: it copies the data block right behind
    // the message. It also reads far beyond the end of short messages (valgrind sees 8-byte reads
    // some 2 KB past a 26-byte LISTEN_REQ), so every message goes out of a buffer of a few KB.
    constexpr size_t Guard = 64;
    constexpr size_t Room = 8192;
    // The 0xEE fill before the message is checked after the call, to catch writes in front of the
    // frame.
    std::vector<uint8_t> buffer(Guard + Room + data.size(), 0xEE);
    std::copy(bytes.begin(), bytes.end(), buffer.begin() + Guard);
    const unsigned result = m_capi.putMessage(m_id, buffer.data() + Guard);
    for (size_t i = 0; i < Guard; ++i) {
        if (buffer[i] != 0xEE)
            ADD_FAILURE() << "put_message wrote before the message at -" << (Guard - i);
    }
    return result;
}

uint16_t CapiApplication::request(
    uint8_t command, const std::vector<uint8_t>& parameters, const std::vector<uint8_t>& data)
{
    // Each request gets the next number; the 16-bit counter wraps after 65535.
    const uint16_t number = m_nextNumber++;
    EXPECT_EQ(put(command, subcommand::Req, number, parameters, data), 0u)
        << commandName(command, subcommand::Req);
    return number;
}

void CapiApplication::respond(const Received& indication, const std::vector<uint8_t>& parameters)
{
    // A response reuses the indication's command and message number, with subcommand Resp.
    EXPECT_EQ(put(indication.command(), subcommand::Resp, indication.number(), parameters), 0u)
        << commandName(indication.command(), subcommand::Resp);
}

std::optional<Received> CapiApplication::get(std::chrono::milliseconds timeout)
{
    // get_message of this library blocks while the queue is empty: wait first.
    timeval wait {};
    // A timeout of 2500 ms gives tv_sec 2 and tv_usec 500000.
    wait.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    wait.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    m_lastWait = m_capi.waitForMessage(m_id, &wait);
    // Reset so a failed wait is not reported together with the previous get's result.
    m_lastGet = 0;
    if (m_lastWait != 0)
        return std::nullopt;
    unsigned char* message = nullptr;
    m_lastGet = m_capi.getMessage(m_id, &message);
    if (m_lastGet != 0 || !message)
        return std::nullopt;
    // The first two bytes of every CAPI message hold its total length.
    const size_t length = static_cast<size_t>(message[0] | (message[1] << 8));
    Received received;
    received.bytes.assign(message, message + length);
    if (received.command() == command::DataB3 && received.subcommand() == subcommand::Ind) {
        const uint16_t dataLength = received.u16(16);
        // The 32-bit Data field at offset 12 is used unless the message is at least 30 bytes long.
        // In that case the 64-bit Data64 at offsets 22 and 26 (low and high word) replaces it.
        uintptr_t pointer = received.u32(12);
        if (length >= 30)
            pointer
                = static_cast<uintptr_t>(received.u32(22)) | (static_cast<uintptr_t>(received.u32(26)) << 32);
        const auto* data = reinterpret_cast<const uint8_t*>(pointer);
        // A null data pointer leaves `data` empty.
        if (data)
            received.data.assign(data, data + dataLength);
    }
    return received;
}

Received CapiApplication::expect(const std::string& name, std::chrono::milliseconds timeout)
{
    auto received = get(timeout);
    if (!received) {
        // Both library result codes go into the message, in hex, to tell a timeout from a failed
        // fetch.
        ADD_FAILURE() << "expected " << name << ", got nothing (waitformessage " << std::hex << m_lastWait
                      << ", get_message " << m_lastGet << ")";
        return {};
    }
    if (received->name() != name) {
        ADD_FAILURE() << "expected " << name << ", got " << received->name();
        return {};
    }
    return *received;
}

void CapiApplication::listen(uint32_t cipMask, uint32_t infoMask, uint32_t controller)
{
    ByteWriter parameters;
    // Controller, info mask, CIP mask, a further 32-bit 0, then two empty structures.
    parameters.u32(controller).u32(infoMask).u32(cipMask).u32(0).emptyStructure().emptyStructure();
    const uint16_t number = request(command::Listen, parameters.data());
    const auto confirmation = expect("LISTEN_CONF");
    // Only a LISTEN_CONF that arrived is checked; a missing one has already been reported by
    // expect().
    if (!confirmation.bytes.empty()) {
        EXPECT_EQ(confirmation.number(), number);
        EXPECT_EQ(confirmation.u16(12), 0) << "LISTEN_CONF Info";
    }
}

} // namespace isdnsim::testing
